// Cost of one clock-out swipe's database work as the kiosk does it (the
// employee lookup on its own connection, then the swipe's transaction:
// the day's clock-out row, the matching clock-in, the holiday test and a new
// overtime row with its audit row), beside the same statements run bare on
// one open connection in one transaction, on an identical copy of a
// database holding a year of history. Prints both medians and their ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Database.h"
#include "EmployeeRecord.h"
#include "KioskSwipePath.h"
#include "RocDate.h"
#include "TestSupport.h"

namespace {
// numberOf pads its counter to three digits, so up to 999 employees keep each number at ten
// characters.
const int Employees = 200;
const int HistoryDays = 365;
// A Monday, so the five swipe days run to Friday 6 March.
const QDate FirstSwipeDay(2026, 3, 2);
const int SwipeDays = 5;
const AuditIdentity Identity{QStringLiteral("BENCH\\kiosk"), QStringLiteral("BENCH")};

QString employeeOf(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}
QString cardOf(int e)
{
    return QStringLiteral("K%1").arg(e, 4, 10, QLatin1Char('0'));
}
// Joins a seven-digit date and a padded counter: "1150302" and 7 give "1150302007". Numbers of one
// day therefore sort by counter as plain text.
QString numberOf(const QString &date, int counter)
{
    return date + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

// A year of clock-ins, clock-outs and overtime before the swipe days, and
// the swipe days' clock-ins.
bool seed(const QString &connection)
{
    Database db(connection);
    // One transaction covers the whole seed; otherwise each of the roughly 180,000 inserts would
    // commit on its own.
    if (!db.transaction())
        return false;
    // Overtime begins at 18:00 for everybody, before the earliest swipe at 19:00, so a swipe has
    // overtime to record.
    for (int e = 0; e < Employees; ++e)
        if (!db.exec(QStringLiteral(
                         "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 加班起算時, 加班起算分, 加班費2, 加班費2_1) "
                         "VALUES (?, ?, ?, '18', '00', '150', '時')"),
                     {employeeOf(e), QStringLiteral("員工%1").arg(e), cardOf(e)}))
            return false;
    QSqlQuery in = db.prepare(
        QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, '08:00:00', ?)"));
    QSqlQuery out = db.prepare(QStringLiteral(
        "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 狀態) VALUES (?, ?, '19:00:00', ?, '')"));
    QSqlQuery overtime =
        db.prepare(QStringLiteral("INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 類別, "
                                  "開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間, 彈性加班) "
                                  "VALUES (?, ?, ?, ?, ?, '加班費1', '18', '00', '19', '00', '1', '60', '0')"));
    // Days -365 to -1 are finished history; days 0 to 4 are the ones main swipes.
    for (int day = -HistoryDays; day < SwipeDays; ++day) {
        const QString date = dateToRoc(FirstSwipeDay.addDays(day));
        for (int e = 0; e < Employees; ++e) {
            const QString number = numberOf(date, e + 1);
            if (!db.exec(in, {number, date, employeeOf(e)}))
                return false;
            // Swipe days get a clock-in only: an existing clock-out for the day makes
            // BareSwipe::swipe return false.
            if (day >= 0)
                continue;
            if (!db.exec(out, {number, date, employeeOf(e)}))
                return false;
            // Even indexes only, so half the staff has overtime each past day and the numbers run
            // 001, 003 up to 199.
            if (e % 2 == 0 && !db.exec(overtime, {number, employeeOf(e), QStringLiteral("員工%1").arg(e), date, date}))
                return false;
        }
    }
    return db.commit();
}

// Sorts its own copy, leaving the caller's order alone. With an even count it takes the upper
// middle value (index 500 of 1000); the list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same statements by hand on one open connection: lookup, clock-out
// row, matching clock-in, holiday, overtime rows, numbers, inserts.
class BareSwipe
{
public:
    explicit BareSwipe(const QString &file)
        : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare")))
    {
        m_db.setDatabaseName(file);
        m_db.open();
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // The order matters: swipe binds its first five values to these five columns by position.
        QStringList columns{QStringLiteral("加班單號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                            QStringLiteral("加班日期"), QStringLiteral("發薪日期")};
        // The first group's names carry no digit (類別, then 類別2), but the 加班費 and 加班金額 names are
        // numbered from 1. Five groups of ten, with the five columns before and two after, make
        // 57.
        for (int n = 1; n <= 5; ++n) {
            const QString s = n == 1 ? QString() : QString::number(n);
            for (const char *base : {"類別", "開始時", "開始分", "結束時", "結束分", "加班工時", "加班時間"})
                columns << QString::fromUtf8(base) + s;
            columns << QStringLiteral("加班費%1").arg(n) << QStringLiteral("加班費%1_1").arg(n)
                    << QStringLiteral("加班金額%1").arg(n);
        }
        columns << QStringLiteral("備註") << QStringLiteral("彈性加班");
        m_overtimeColumns = int(columns.size());
        // The text is put together once here, so a timed swipe pays for preparing and running it
        // but not for building it.
        m_insertOvertime = QStringLiteral("INSERT INTO 加班資料 (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }

    // Follows the one path the seeded data allows: known card, no clock-out yet, an earlier
    // clock-in, no holiday, no overtime row. Anything else returns false, which ends the run in
    // main.
    bool swipe(int e, const QString &date, const QString &time)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT %1 FROM 人事資料 WHERE (員工代號 = ? OR 員工姓名 = ? OR 卡號 = ?) "
                                 "AND (離職日期 = '' OR 離職日期 IS NULL)")
                      .arg(employeeSelectList(OvertimeEmployeeColumns)));
        for (int i = 0; i < 3; ++i)
            q.addBindValue(cardOf(e));
        if (!q.exec() || !q.next())
            return false;
        // Read by position, so OvertimeEmployeeColumns has to begin with the employee's code and
        // name.
        const QString code = q.value(0).toString();
        const QString name = q.value(1).toString();
        // Closes the lookup's read before the transaction starts.
        q.finish();

        // IMMEDIATE takes the write lock at once, so no other writer can add a row between reading
        // the highest number and inserting the next. Sent as SQL because the driver's
        // transaction() issues a plain BEGIN.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        if (!run(q,
                 QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ? ORDER BY 流水單號"),
                 {date, code})
            || q.next())
            return false;
        const QString clockOutNumber =
            next(q, QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 流水單號 >= ? AND 流水單號 < ?"), date);
        // 備註 is bound as a null string and 狀態 as an empty one; the database keeps these apart.
        if (!run(q,
                 QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, "
                                "?, ?, ?, ?, ?)"),
                 {clockOutNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral("")}))
            return false;
        // Newest first, so the single row read is the last clock-in at or before the swipe.
        // Comparing text works because dates and times have fixed widths.
        if (!run(q,
                 QStringLiteral("SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期 < ? OR "
                                "(上班日期 = ? AND 上班時間 <= ?)) "
                                "ORDER BY 上班日期 DESC, 上班時間 DESC"),
                 {code, date, date, time})
            || !q.next())
            return false;
        const QString clockInDate = q.value(0).toString();
        if (!run(q, QStringLiteral("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?"), {clockInDate}) || q.next())
            return false;
        if (!run(q,
                 QStringLiteral(
                     "SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號"),
                 {code, clockInDate})
            || q.next())
            return false;
        // Numbered under the clock-in's date, not the swipe's; the two are the same day in this
        // data.
        const QString overtimeNumber =
            next(q, QStringLiteral("SELECT 加班單號 FROM 加班資料 WHERE 加班單號 >= ? AND 加班單號 < ?"), clockInDate);
        QVariantList values{overtimeNumber, code, name, clockInDate, QStringLiteral("1150405")};
        // Fills every column after the pay date with "0", so the value count matches the
        // placeholders.
        while (values.size() < m_overtimeColumns)
            values << QStringLiteral("0");
        if (!run(q, m_insertOvertime, values))
            return false;
        if (!run(q,
                 QStringLiteral(
                     "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)"),
                 {overtimeNumber, Identity.stationUser, Identity.computerName, QStringLiteral("(刷卡自動產生)"),
                  QStringLiteral("加班"), date + QStringLiteral("-19:30:00")}))
            return false;
        // Resets the last statement so that none is still active at the commit, which ends the
        // transaction begun by hand above.
        q.finish();
        return m_db.commit();
    }

private:
    // Prepares anew on each call, so preparation is part of the bare time. finish() first lets go
    // of the previous result.
    static bool run(QSqlQuery &q, const QString &sql, const QVariantList &values)
    {
        q.finish();
        q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        return q.exec();
    }

    // Finds the day's highest counter within a text range: for "1150302" the bounds are "1150302"
    // and "1150303", and a highest of "1150302007" gives "1150302008". With no rows it gives 001.
    // The upper bound need not be a real date: "1150331" gives "1150332".
    static QString next(QSqlQuery &q, const QString &sql, const QString &date)
    {
        int highest = 0;
        const QString successor = QStringLiteral("%1").arg(date.toLongLong() + 1, 7, 10, QLatin1Char('0'));
        if (run(q, sql, {date, successor}))
            while (q.next())
                highest = qMax(highest, q.value(0).toString().mid(7).toInt());
        return numberOf(date, highest + 1);
    }

    QSqlDatabase m_db;
    QString m_insertOvertime;
    int m_overtimeColumns = 0;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempDatabase temp;
    if (!temp.isValid() || !seed(temp.connectionString())) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    {
        Database db(temp.connectionString());
        // Moves everything in the write-ahead log into the main file, since only that file is
        // copied below; rows still in the log would be absent from the bare copy.
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString bareFile = temp.folder() + QStringLiteral("/bare.db");
    if (!QFile::copy(temp.file(), bareFile)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 1;
    }

    std::vector<double> kiosk, bare;
    {
        // Lives in an inner block so its connection handle is gone before removeDatabase is called
        // for "bare".
        BareSwipe bareSwipe(bareFile);
        const QString connection = temp.connectionString();
        // The same swipes in the same order on both copies, taking turns.
        for (int day = 0; day < SwipeDays; ++day) {
            const QString date = dateToRoc(FirstSwipeDay.addDays(day));
            for (int e = 0; e < Employees; ++e) {
                // Minutes wrap at 60, so employees 0 and 60 both swipe at 19:00:00.
                const QString time = QStringLiteral("19:%1:00").arg(e % 60, 2, 10, QLatin1Char('0'));
                QElapsedTimer timer;
                timer.start();
                ClockOutSwipeResult result;
                // A swipe that made no regular overtime row counts as a failure, as it would have
                // done less work than the bare one beside it.
                if (!kioskSwipe(connection, cardOf(e), {date, time}, Identity, &result)
                    || !result.overtime.regularCreated) {
                    std::fprintf(stderr, "kiosk swipe failed\n");
                    return 1;
                }
                kiosk.push_back(timer.nsecsElapsed() / 1e6);
                // Restarted after the kiosk's time is stored, so that bookkeeping falls into
                // neither measurement.
                timer.restart();
                if (!bareSwipe.swipe(e, date, time)) {
                    std::fprintf(stderr, "bare swipe failed\n");
                    return 1;
                }
                bare.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    const double k = median(kiosk);
    const double b = median(bare);
    std::printf("one clock-out swipe (lookup, clock-out row, overtime row and audit row) over %d swipes, "
                "%d days of history:\n  kiosk median %.3f ms, bare SQL in one transaction median %.3f ms, ratio %.2f\n",
                int(kiosk.size()), HistoryDays, k, b, k / b);
    return 0;
}
