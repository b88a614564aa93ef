// Cost of one database operation as the programs do it (a Database, one
// bound select, its end), with the connection taken from the pool and with a
// fresh connection opened and closed, against the bare select: a statement
// prepared once on a connection kept open, given the value, run and read.
// The three are interleaved in one run and must read the same value; medians
// and ratios to the bare select are printed. The select writes nothing, so
// the disk's flush plays no part.
//
// Goal: the pooled operation within 2 times the bare select (the fresh
// connection is shown for what the pool saves). Exits non-zero on a miss.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "Database.h"
#include "TestSupport.h"

namespace {
const QString Select = QStringLiteral("SELECT 員工姓名 FROM 人事資料 WHERE 員工代號 = ?");
const QString Code = QStringLiteral("1000001"); // a demo employee

constexpr double Goal = 2.0;
QString g_read; // what every operation must read: the demo employee's name

bool operation(const QString &connectionString)
{
    Database db(connectionString);
    bool ok = false;
    const QString name = Database::text(db.scalar(Select, {Code}, &ok));
    if (!ok)
        std::fprintf(stderr, "select failed: %s\n", qPrintable(db.errorText()));
    return ok && name == g_read;
}

double timed(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work() && *ok;
    return timer.nsecsElapsed() / 1e3;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempDatabase temp(true);
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    const QString cs = temp.connectionString();
    Database::closeIdleConnections();

    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(temp.file());
    if (!bare.open()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }

    g_read = temp.value(Select, {Code});
    if (g_read.isEmpty()) {
        std::fprintf(stderr, "the demo employee is missing\n");
        return 1;
    }
    QSqlQuery kept(bare);
    kept.setForwardOnly(true);
    if (!kept.prepare(Select)) {
        std::fprintf(stderr, "cannot prepare the bare select\n");
        return 1;
    }
    const int runs = 2000;
    std::vector<double> bareUs, pooledUs, freshUs;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        // A fresh connection: opened, used and closed, as when nothing is idle.
        Database::closeIdleConnections();
        freshUs.push_back(timed(
            [&] {
                const bool done = operation(cs);
                Database::closeIdleConnections();
                return done;
            },
            &ok));
        ok = operation(cs) && ok; // the previous operation's connection, now idle
        bareUs.push_back(timed(
            [&] {
                kept.bindValue(0, Code);
                const bool read = kept.exec() && kept.next() && kept.value(0).toString().trimmed() == g_read;
                kept.finish();
                return read;
            },
            &ok));
        pooledUs.push_back(timed([&] { return operation(cs); }, &ok));
    }
    kept = QSqlQuery();
    if (!ok) {
        std::fprintf(stderr, "an operation failed or read another value\n");
        return 1;
    }
    const double b = median(bareUs), p = median(pooledUs), f = median(freshUs);
    std::printf("one database operation (bound select), medians over %d interleaved runs:\n", runs);
    std::printf("  bare select kept prepared            %6.1f us\n", b);
    std::printf("  pooled connection                    %6.1f us  (%.2f x bare; goal: at most %.0f): %s\n", p, p / b,
                Goal, goalVerdict(p / b <= Goal));
    std::printf("  fresh connection, opened and closed  %6.1f us  (%.1f x bare; what the pool saves)\n", f, f / b);
    return p / b <= Goal ? 0 : 1;
}
