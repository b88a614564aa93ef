// Cost of one database operation as the programs do it (a Database, one
// bound select, its end), with the connection taken from the pool and with a
// fresh connection opened and closed, against the bare select on a
// connection kept open. The three are interleaved in one run; medians and
// ratios to the bare select are printed.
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

bool operation(const QString &connectionString)
{
    Database db(connectionString);
    bool ok = false;
    db.scalar(Select, {Code}, &ok);
    if (!ok)
        std::fprintf(stderr, "select failed: %s\n", qPrintable(db.errorText()));
    return ok;
}

double timed(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work() && *ok;
    return timer.nsecsElapsed() / 1e6;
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

    const int runs = 2000;
    std::vector<double> bareMs, pooledMs, freshMs;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        // A fresh connection: opened, used and closed, as when nothing is idle.
        Database::closeIdleConnections();
        freshMs.push_back(timed(
            [&] {
                const bool done = operation(cs);
                Database::closeIdleConnections();
                return done;
            },
            &ok));
        ok = operation(cs) && ok; // the previous operation's connection, now idle
        bareMs.push_back(timed(
            [&] {
                QSqlQuery query(bare);
                query.setForwardOnly(true);
                query.prepare(Select);
                query.addBindValue(Code);
                return query.exec() && query.next();
            },
            &ok));
        pooledMs.push_back(timed([&] { return operation(cs); }, &ok));
    }
    if (!ok)
        return 1;
    const double b = median(bareMs), p = median(pooledMs), f = median(freshMs);
    std::printf("one database operation (bound select), medians over %d interleaved runs:\n", runs);
    std::printf("  bare select on an open connection    %.3f ms\n", b);
    std::printf("  pooled connection                    %.3f ms  (%.1f x bare)\n", p, p / b);
    std::printf("  fresh connection, opened and closed  %.3f ms  (%.1f x bare)\n", f, f / b);
    return 0;
}
