// Cost of one "next" step through 100,000 clock-out records (about 200
// employees over two years, a few of them missing from 人事資料), at the
// start, the middle and the end of the browse order: the data step alone (a
// connection, the seeks, closed) and the whole window step (the step and the
// display of the record), beside two floors on a plain connection kept
// open, each step preparing what it runs: the data step's own statements
// (the current record's key, then the seeks) and a bare keyset seek (one
// statement from the key the walk last read). All four take turns, step by
// step; each walks from the same record and must meet the same records.
// Prints the medians, their ratios and the goals; exits non-zero when a
// goal is missed or a walk differs.
//
// Goals: the data step within 1.5 times its own statements and within 3 times
// the keyset seek; every step within 20 ms.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "ClockOutData.h"
#include "Database.h"
#include "Globals.h"
#include "MessageBox.h"
#include "RecordBrowser.h"
#include "RocDate.h"
#include "TestSupport.h"
#include "frmVelmora.h"

namespace {
constexpr int Records = 100000;
constexpr int Employees = 200;
constexpr int MissingEmployees = 5; // their clock-outs are skipped
constexpr int Steps = 200;
constexpr double LimitMs = 20.0;
constexpr double StatementsGoal = 1.5;
constexpr double SeekGoal = 3.0;
const QString Browsable = QStringLiteral("EXISTS (SELECT 1 FROM 人事資料 p WHERE p.員工代號 = o.員工代號)");

bool fill(TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    {
        QSqlQuery employee = db.prepare(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號) VALUES (?, ?, ?, ?, ?)"));
        for (int e = MissingEmployees; e < Employees; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            if (!db.exec(employee, {code, QStringLiteral("員工%1").arg(e), QStringLiteral("男"), QStringLiteral("生產部"),
                                    QStringLiteral("C%1").arg(e)}))
                return false;
        }
        QSqlQuery clockOut = db.prepare(
            QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, ?, ?, ?, '', '')"));
        const int perDay = 137;
        const QDate first(2023, 1, 1);
        for (int i = 0; i < Records; ++i) {
            const int day = i / perDay;
            const int slot = i % perDay;
            const QString date = dateToRoc(first.addDays(day));
            const int employee = (day * 37 + slot) % Employees;
            // Many employees leave at the same minute: ties on date and time.
            const QString time = QStringLiteral("%1:%2:00").arg(17 + slot % 4, 2, 10, QLatin1Char('0'))
                                     .arg(slot % 7 * 5, 2, 10, QLatin1Char('0'));
            if (!db.exec(clockOut, {date + QStringLiteral("%1").arg(slot + 1, 3, 10, QLatin1Char('0')), date, time,
                                    QStringLiteral("E%1").arg(employee, 4, 10, QLatin1Char('0'))}))
                return false;
        }
    }
    return db.commit();
}

// The browsable record at `position` of the order (0-based).
QString recordAt(TempDatabase &temp, int position)
{
    return temp.value(QStringLiteral("SELECT o.流水單號 FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號 "
                                     "ORDER BY o.下班日期, o.下班時間, o.流水單號 LIMIT 1 OFFSET ?"),
                      {position});
}

// A key of the browse order: date, time, number.
struct Key {
    QVariant date, time, number;
};

// The bare walks on one open connection; a step prepares what it runs, as a
// bare program answering one "next" would.
class BareBrowse
{
public:
    explicit BareBrowse(const QSqlDatabase &db) : m_query(db) { }

    // The data step's statements: the record's key, then the seeks in turn.
    // The next number, "" past the last record.
    QString step(const QString &current)
    {
        Key key;
        if (!keyOf(current, &key))
            return QStringLiteral("?");
        const QString first = QStringLiteral("SELECT o.流水單號 FROM 下班資料 o WHERE ");
        for (const auto &[sql, values] :
             {std::pair{first + "o.下班日期 = ? AND o.下班時間 = ? AND o.流水單號 > ? AND " + Browsable
                            + " ORDER BY o.流水單號",
                        QVariantList{key.date, key.time, key.number}},
              std::pair{first + "o.下班日期 = ? AND o.下班時間 > ? AND " + Browsable
                            + " ORDER BY o.下班時間, o.流水單號",
                        QVariantList{key.date, key.time}},
              std::pair{first + "o.下班日期 > ? AND " + Browsable + " ORDER BY o.下班日期, o.下班時間, o.流水單號",
                        QVariantList{key.date}}}) {
            if (!m_query.run(sql, values))
                return QStringLiteral("?");
            if (m_query.next())
                return m_query.value(0).toString().trimmed();
        }
        return QString();
    }

    // One keyset seek from the key last read; false past the last record.
    bool seek(Key *key)
    {
        if (!m_query.run("SELECT o.下班日期, o.下班時間, o.流水單號 FROM 下班資料 o WHERE (o.下班日期, o.下班時間, "
                         "o.流水單號) > "
                         "(?, ?, ?) AND "
                             + Browsable + " ORDER BY o.下班日期, o.下班時間, o.流水單號 LIMIT 1",
                         {key->date, key->time, key->number})
            || !m_query.next())
            return false;
        *key = Key{m_query.value(0), m_query.value(1), m_query.value(2)};
        return true;
    }

    bool keyOf(const QString &number, Key *key)
    {
        if (!m_query.run("SELECT o.下班日期, o.下班時間, o.流水單號 FROM 下班資料 o WHERE o.流水單號 = ? AND "
                             + Browsable,
                         {number})
            || !m_query.next())
            return false;
        *key = Key{m_query.value(0), m_query.value(1), m_query.value(2)};
        return true;
    }

private:
    BareStatements m_query;
};

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Walks {
    std::vector<double> data, window, statements, seek;
    QStringList dataPath, windowPath, statementsPath, seekPath;
};

// `Steps` steps of each kind from `start`, taking turns; false when one failed.
bool walk(frmVelmora &form, BareBrowse &bare, const QString &start, Walks *walks)
{
    form.OpenRecordForEdit(start);
    QString data = start, statements = start;
    Key key;
    if (!bare.keyOf(start, &key))
        return false;
    for (int i = 0; i < Steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        BrowseResult result;
        {
            Database db(ConnectionString);
            result = browseStep(db, ClockOut::browseOrder(), BrowseDirection::Next, data);
        }
        walks->data.push_back(msSince(timer));
        if (result.status != RecordStatus::Done)
            return false;
        data = result.serial;
        walks->dataPath << data;

        timer.restart();
        form.MoveNext();
        walks->window.push_back(msSince(timer));
        walks->windowPath << form.CurrentSerial();

        timer.restart();
        statements = bare.step(statements);
        walks->statements.push_back(msSince(timer));
        walks->statementsPath << statements;

        timer.restart();
        const bool found = bare.seek(&key);
        walks->seek.push_back(msSince(timer));
        walks->seekPath << (found ? key.number.toString().trimmed() : QString());
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBox::setScripted(true);

    TempDatabase temp;
    if (!temp.isValid() || !fill(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    ConnectionString = temp.connectionString();
    const int browsable = temp.value(QStringLiteral("SELECT COUNT(*) FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號")).toInt();
    std::printf("%d clock-out records, %d of them browsable; medians of %d \"next\" steps:\n",
                temp.count(QStringLiteral("下班資料")), browsable, Steps);

    QSqlDatabase db = openBareConnection(temp.file(), QStringLiteral("bare-browse"));
    if (!db.isOpen()) {
        std::fprintf(stderr, "cannot open the bare connection\n");
        return 1;
    }
    bool ok = true;
    {
        BareBrowse bare(db);
        frmVelmora form;
        const struct {
            const char *where;
            int position;
        } places[] = {{"start", 0}, {"middle", browsable / 2}, {"end", browsable - Steps - 1}};
        for (const auto &place : places) {
            Walks walks;
            if (!walk(form, bare, recordAt(temp, place.position), &walks)) {
                std::fprintf(stderr, "stepping from the %s failed\n", place.where);
                return 1;
            }
            if (walks.windowPath != walks.dataPath || walks.statementsPath != walks.dataPath
                || walks.seekPath != walks.dataPath) {
                std::fprintf(stderr, "the walks from the %s met different records\n", place.where);
                return 1;
            }
            const double dataMs = median(walks.data), windowMs = median(walks.window);
            const double statementsMs = median(walks.statements), seekMs = median(walks.seek);
            std::printf("  %-6s  data step %.3f ms, window step (with display) %.3f ms; bare: its statements %.3f ms, "
                        "keyset seek %.3f ms; data step / its statements %.2f, / keyset seek %.2f\n",
                        place.where, dataMs, windowMs, statementsMs, seekMs, dataMs / statementsMs, dataMs / seekMs);
            ok = ok && dataMs / statementsMs <= StatementsGoal && dataMs / seekMs <= SeekGoal && dataMs < LimitMs
                 && windowMs < LimitMs;
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare-browse"));
    std::printf("goals: data step at most %.1f x its statements and %.1f x the keyset seek, every step within %.0f ms: "
                "%s\n",
                StatementsGoal, SeekGoal, LimitMs, goalVerdict(ok));
    return ok ? 0 : 1;
}
