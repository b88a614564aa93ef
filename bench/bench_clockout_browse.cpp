// Cost of one "next" step through 100,000 clock-out records (about 200
// employees over two years, a few of them missing from 人事資料), at the
// start, the middle and the end of the browse order: the data step alone (a
// connection, the seeks, closed) and the whole window step (the step and the
// display of the record), beside two floors on a plain connection kept
// open, their statements written apart from the program's and kept
// prepared: the step from the current record's number (one statement
// seeking from the record's key, read where it stands), and a bare keyset
// seek (one statement from the key the walk last read, kept in memory). All four take turns, step by
// step; each walks from the same record and must meet the same records.
// Prints the medians, their ratios and the goals; exits non-zero when a
// goal is missed or a walk differs.
//
// Goals: the data step within 1.5 times the step from the number and within
// 3 times the keyset seek; every step within 20 ms.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Application.h"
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
constexpr double FromNumberGoal = 1.5;
constexpr double SeekGoal = 3.0;
const QString Browsable = QStringLiteral("EXISTS (SELECT 1 FROM 人事資料 p WHERE p.員工代號 = o.員工代號)");

bool fill(TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    {
        QSqlQuery employee = db.prepare(
            QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號) VALUES (?, ?, ?, ?, ?)"));
        for (int e = MissingEmployees; e < Employees; ++e) {
            const QString code = QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
            if (!db.exec(employee, {code, QStringLiteral("員工%1").arg(e), QStringLiteral("男"),
                                    QStringLiteral("生產部"), QStringLiteral("C%1").arg(e)}))
                return false;
        }
        QSqlQuery clockOut = db.prepare(QStringLiteral(
            "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, ?, ?, ?, '', '')"));
        const int perDay = 137;
        const QDate first(2023, 1, 1);
        for (int i = 0; i < Records; ++i) {
            const int day = i / perDay;
            const int slot = i % perDay;
            const QString date = dateToRoc(first.addDays(day));
            const int employeeIndex = (day * 37 + slot) % Employees;
            // Many employees leave at the same minute: ties on date and time.
            const QString time = QStringLiteral("%1:%2:00")
                                     .arg(17 + slot % 4, 2, 10, QLatin1Char('0'))
                                     .arg(slot % 7 * 5, 2, 10, QLatin1Char('0'));
            if (!db.exec(clockOut, {date + QStringLiteral("%1").arg(slot + 1, 3, 10, QLatin1Char('0')), date, time,
                                    QStringLiteral("E%1").arg(employeeIndex, 4, 10, QLatin1Char('0'))}))
                return false;
        }
    }
    return db.commit();
}

// The browsable record at `position` of the order (0-based).
QString recordAt(TempDatabase &temp, int position)
{
    return temp.value(
        QStringLiteral("SELECT o.流水單號 FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號 "
                       "ORDER BY o.下班日期, o.下班時間, o.流水單號 LIMIT 1 OFFSET ?"),
        {position});
}

// A key of the browse order: date, time, number.
struct Key {
    QVariant date, time, number;
};

// The bare walks on one open connection, each statement prepared once.
class BareBrowse
{
public:
    explicit BareBrowse(const QSqlDatabase &db) : m_query(db) { }

    // The step as one statement from the current record's number: the
    // next record at the same date and time, else later that day, else on a
    // later day, each a seek on the date's index from the record's own key,
    // the first found ending the statement. The next number, "" past the
    // last record.
    QString step(const QString &current)
    {
        const QString arm = QStringLiteral(
            "SELECT * FROM (SELECT o.流水單號 FROM 下班資料 k JOIN 下班資料 o ON %1 WHERE k.流水單號 = ? AND %2 "
            "ORDER BY %3 LIMIT 1)");
        static const QString sql =
            QStringLiteral("SELECT 流水單號 FROM (%1 UNION ALL %2 UNION ALL %3) LIMIT 1")
                .arg(arm.arg(QStringLiteral("o.下班日期 = k.下班日期 AND o.下班時間 = k.下班時間 AND o.流水單號 > "
                                            "k.流水單號"),
                             Browsable, QStringLiteral("o.流水單號")),
                     arm.arg(QStringLiteral("o.下班日期 = k.下班日期 AND o.下班時間 > k.下班時間"), Browsable,
                             QStringLiteral("o.下班時間, o.流水單號")),
                     arm.arg(QStringLiteral("o.下班日期 > k.下班日期"), Browsable,
                             QStringLiteral("o.下班日期, o.下班時間, o.流水單號")));
        if (!m_query.run(sql, {current, current, current}))
            return QStringLiteral("?");
        return m_query.next() ? m_query.value(0).toString().trimmed() : QString();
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
    std::vector<double> data, window, fromNumber, seek;
    QStringList dataPath, windowPath, fromNumberPath, seekPath;
};

// `Steps` steps of each kind from `start`, taking turns; false when one failed.
bool walk(frmVelmora &form, BareBrowse &bare, const QString &start, Walks *walks)
{
    form.OpenRecordForEdit(start);
    QString data = start, fromNumber = start;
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
        fromNumber = bare.step(fromNumber);
        walks->fromNumber.push_back(msSince(timer));
        walks->fromNumberPath << fromNumber;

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
    // The application as the programs start it: their font and style.
    const auto app = startApplication(argc, argv, QStringLiteral("bench_clockout_browse"));
    MessageBox::setScripted(true);

    TempDatabase temp;
    if (!temp.isValid() || !fill(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    ConnectionString = temp.connectionString();
    const int browsable =
        temp.value(QStringLiteral("SELECT COUNT(*) FROM 下班資料 o INNER JOIN 人事資料 p ON o.員工代號 = p.員工代號"))
            .toInt();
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
            if (walks.windowPath != walks.dataPath || walks.fromNumberPath != walks.dataPath
                || walks.seekPath != walks.dataPath) {
                std::fprintf(stderr, "the walks from the %s met different records\n", place.where);
                return 1;
            }
            const double dataMs = median(walks.data), windowMs = median(walks.window);
            const double fromNumberMs = median(walks.fromNumber), seekMs = median(walks.seek);
            std::printf("  %-6s  data step %.3f ms, window step (with display) %.3f ms; bare: from the number %.3f ms, "
                        "keyset seek %.3f ms; data step / from the number %.2f, / keyset seek %.2f\n",
                        place.where, dataMs, windowMs, fromNumberMs, seekMs, dataMs / fromNumberMs, dataMs / seekMs);
            ok = ok && dataMs / fromNumberMs <= FromNumberGoal && dataMs / seekMs <= SeekGoal && dataMs < LimitMs
                 && windowMs < LimitMs;
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare-browse"));
    std::printf(
        "goals: data step at most %.1f x the step from the number and %.1f x the keyset seek, every step within "
        "%.0f ms: %s\n",
        FromNumberGoal, SeekGoal, LimitMs, goalVerdict(ok));
    return ok ? 0 : 1;
}
