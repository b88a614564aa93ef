// Cost of one status list: 1,000 employees, one day among 100,000 clock-out
// and 100,000 clock-in rows (112 days, a tenth away each day), with that day's
// overtime, lateness and leave rows. For each list the whole ShowData of the
// window (its statements, look-ups, counts and the grid) is set beside the
// bare reading of the same rows and head counts: statements written apart
// from the program's, the leanest for those rows, on a plain connection kept
// open and read through. The two take turns, and the rows and the count the
// bare reading ends with are checked against the window's grid and count.
// Prints the medians, their ratio and the goals; exits non-zero when a goal
// is missed or a list fails.
//
// Goals: each ShowData within 1.5 times the bare statements and within 50 ms.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Application.h"
#include "BenchSupport.h"
#include "Database.h"
#include "Globals.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "SheetGrid.h"
#include "StatusQuery.h"
#include "StatusQueryWindow.h"
#include "TestSupport.h"

namespace {
constexpr int Employees = 1000;
constexpr int Days = 112; // with a tenth away each day: about 100,000 rows a table
constexpr int Runs = 25;
constexpr double LimitMs = 50.0;
constexpr double Goal = 1.5;
const QDate FirstDay(2024, 1, 1);

QString code(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}

bool fill(TempDatabase &temp)
{
    Database db(temp.connectionString());
    if (!db.transaction())
        return false;
    const QStringList departments = {QStringLiteral("管理部"), QStringLiteral("業務部"), QStringLiteral("生產部")};
    QSqlQuery employee = db.prepare(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 聯絡電話, 行動電話, 發送, 外勞, 離職日期) "
        "VALUES (?, ?, ?, ?, '03-4253226', '0912-550-114', ?, ?, ?)"));
    for (int e = 0; e < Employees; ++e) {
        if (!db.exec(employee,
                     {code(e), QStringLiteral("員工%1").arg(e), e % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                      departments.at(e % 3), QString::number(e % 2), QString::number(e % 17 == 0),
                      e % 50 == 49 ? QStringLiteral("1120101") : QString()}))
            return false;
    }
    QSqlQuery clockOut = db.prepare(QStringLiteral(
        "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, ?, ?, ?, '', ?)"));
    QSqlQuery clockIn = db.prepare(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, "
                                                  "狀態, 請假) VALUES (?, ?, ?, ?, '', ?, '0')"));
    QSqlQuery overtime = db.prepare(QStringLiteral(
        "INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 備註) VALUES (?, ?, '', ?, '趕工')"));
    QSqlQuery late = db.prepare(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, "
                                               "遲到時間, 備註) VALUES (?, ?, '', ?, '5', '塞車')"));
    QSqlQuery leave = db.prepare(QStringLiteral(
        "INSERT INTO 請假資料 (請假單號, 員工代號, 請假日期, 請假類別, 請假原因) VALUES (?, ?, ?, '事假', '家事')"));
    for (int d = 0; d < Days; ++d) {
        const QString date = dateToRoc(FirstDay.addDays(d));
        int clockRows = 0, overtimeRows = 0, lateRows = 0, leaveRows = 0;
        for (int e = 0; e < Employees; ++e) {
            const bool onLeave = (e + d) % 40 == 0;
            if ((e * 7 + d) % 10 == 0)
                continue; // away that day
            const QString serial = date + QStringLiteral("%1").arg(++clockRows, 4, 10, QLatin1Char('0'));
            const QString status = e % 3 == 0 ? QStringLiteral("首刷") : QString();
            if (!db.exec(clockOut, {serial, date, QStringLiteral("17:%1:00").arg(e % 60, 2, 10, QLatin1Char('0')),
                                    code(e), status})
                || !db.exec(clockIn, {serial, date, QStringLiteral("08:%1:00").arg(e % 60, 2, 10, QLatin1Char('0')),
                                      code(e), status}))
                return false;
            if ((e + d) % 4 == 0
                && !db.exec(overtime,
                            {date + QStringLiteral("%1").arg(++overtimeRows, 4, 10, QLatin1Char('0')), code(e), date}))
                return false;
            if ((e + d) % 7 == 0
                && !db.exec(late,
                            {date + QStringLiteral("%1").arg(++lateRows, 4, 10, QLatin1Char('0')), code(e), date}))
                return false;
            if (onLeave
                && !db.exec(leave,
                            {date + QStringLiteral("%1").arg(++leaveRows, 4, 10, QLatin1Char('0')), code(e), date}))
                return false;
        }
    }
    return db.commit();
}

// The list's rows and the head counts read bare, on a plain connection kept
// open, by statements written here apart from the program's: the leanest
// this schema allows for the same rows (the day's first leave row and day
// record found by one seek each on their employee's index, the personnel
// rows joined once), each prepared once for its list and read through. The
// rows take the same look-ups and removals as the window's (the same pure
// rule), so both end with the rows the grid shows.
class BareList
{
public:
    BareList(const QSqlDatabase &db, const StatusQueryOptions &options, StatusChoice choice, const QString &day)
        : m_query(db), m_choice(choice), m_dayRecordStatus(options.dayRecordStatus)
    {
        const bool clockOut = options.clock == &ClockTable::clockOut();
        // The day record: overtime for the clock-out program, lateness for the clock-in one.
        const QString record = clockOut ? QStringLiteral("加班資料") : QStringLiteral("遲到資料");
        const QString recordDate = clockOut ? QStringLiteral("加班日期") : QStringLiteral("遲到日期");
        const QString recordNumber = clockOut ? QStringLiteral("加班單號") : QStringLiteral("遲到單號");
        const QString clock = clockOut ? QStringLiteral("下班資料") : QStringLiteral("上班資料");
        const QString clockDate = clockOut ? QStringLiteral("下班日期") : QStringLiteral("上班日期");
        const QString clockTime = clockOut ? QStringLiteral("下班時間") : QStringLiteral("上班時間");
        const QString lookUps = QStringLiteral(
            ", r.%1, r.備註, v.rowid, v.請假類別, v.請假原因 FROM %2 "
            "LEFT JOIN %3 r ON r.rowid = (SELECT rowid FROM %3 WHERE 員工代號 = p.員工代號 AND %4 = ? AND "
            "%1 IS NOT NULL ORDER BY %1 LIMIT 1) "
            "LEFT JOIN 請假資料 v ON v.rowid = (SELECT rowid FROM 請假資料 WHERE 員工代號 = p.員工代號 "
            "AND 請假日期 = ? ORDER BY 請假單號 LIMIT 1) ");
        const QString current = QStringLiteral("(p.離職日期 = '' OR p.離職日期 IS NULL)");
        switch (choice) {
        case StatusChoice::Leave:
            m_listSql =
                QStringLiteral("SELECT '', l.員工代號, p.員工姓名, p.部門, l.請假日期, '', p.性別, p.聯絡電話, "
                               "p.行動電話, p.發送, l.請假類別, l.請假原因, CASE WHEN p.外勞 = '1' THEN 'V' "
                               "ELSE '' END")
                + lookUps.arg(recordNumber, QStringLiteral("請假資料 l JOIN 人事資料 p ON p.員工代號 = l.員工代號"),
                              record, recordDate)
                + QStringLiteral("WHERE l.請假日期 = ? AND %1 ORDER BY l.員工代號, l.請假日期, l.請假單號")
                      .arg(current);
            break;
        case StatusChoice::Late:
            m_listSql =
                QStringLiteral("SELECT '', t.員工代號, p.員工姓名, p.部門, t.遲到日期, '', p.性別, p.聯絡電話, "
                               "p.行動電話, p.發送, '遲到', t.備註, CASE WHEN p.外勞 = '1' THEN 'V' ELSE '' END")
                + lookUps.arg(recordNumber, QStringLiteral("遲到資料 t JOIN 人事資料 p ON p.員工代號 = t.員工代號"),
                              record, recordDate)
                + QStringLiteral("WHERE t.遲到日期 = ? AND %1 ORDER BY t.員工代號, t.遲到日期, t.遲到單號")
                      .arg(current);
            break;
        case StatusChoice::Clocked:
        case StatusChoice::NotClocked:
        case StatusChoice::Everyone: {
            const QString from = QStringLiteral("人事資料 p LEFT JOIN %1 c ON c.員工代號 = p.員工代號 AND c.%2 = ?")
                                     .arg(clock, clockDate);
            m_listSql = QStringLiteral("SELECT '', p.員工代號, p.員工姓名, p.部門, c.%1, c.%2, p.性別, p.聯絡電話, "
                                       "p.行動電話, CASE WHEN p.發送 = '1' THEN 'V' ELSE '' END, c.狀態, c.備註, "
                                       "p.外勞")
                            .arg(clockDate, clockTime)
                        + lookUps.arg(recordNumber, from, record, recordDate) + QStringLiteral("WHERE ") + current;
            if (choice == StatusChoice::Clocked)
                m_listSql += QStringLiteral(" AND c.流水單號 IS NOT NULL");
            else if (choice == StatusChoice::NotClocked)
                m_listSql += QStringLiteral(" AND c.流水單號 IS NULL");
            m_listSql += QStringLiteral(" ORDER BY p.員工代號, c.%1, c.%2, c.流水單號").arg(clockDate, clockTime);
            m_listValues << day;
            break;
        }
        }
        m_listValues << day << day;
        if (choice == StatusChoice::Leave || choice == StatusChoice::Late)
            m_listValues << day;
        // The missing: current employees with neither a clock row nor a leave
        // row of the day, each once.
        m_countSql =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM 人事資料 WHERE 離職日期 = '' OR 離職日期 IS NULL), "
                           "(SELECT COUNT(DISTINCT 員工代號) FROM %1 WHERE %2 = ?), "
                           "(SELECT COUNT(DISTINCT 員工代號) FROM 請假資料 WHERE 請假日期 = ?), "
                           "(SELECT COUNT(*) FROM 人事資料 p WHERE (p.離職日期 = '' OR p.離職日期 IS NULL) "
                           "AND NOT EXISTS (SELECT 1 FROM %1 WHERE 員工代號 = p.員工代號 AND %2 = ?) "
                           "AND NOT EXISTS (SELECT 1 FROM 請假資料 WHERE 員工代號 = p.員工代號 AND 請假日期 = ?))")
                .arg(clock, clockDate);
        m_countValues = {day, day, day, day};
        if (!clockOut) {
            m_countSql += QStringLiteral(", (SELECT COUNT(DISTINCT 員工代號) FROM 遲到資料 WHERE 遲到日期 = ?)");
            m_countValues << day;
        }
    }

    // Milliseconds, or -1 when a statement failed.
    double run(QVector<QStringList> *rows, HeadCounts *counts)
    {
        QElapsedTimer timer;
        timer.start();
        if (!m_query.run(m_listSql, m_listValues))
            return -1;
        QVector<StatusListRow> listed;
        while (m_query.next()) {
            StatusListRow row;
            row.cells.reserve(StatusColumn::Count);
            for (int c = 0; c < StatusColumn::Count; ++c)
                row.cells << m_query.value(c).toString().trimmed();
            row.hasDayRecord = !m_query.value(StatusColumn::Count).isNull();
            row.dayRecordRemark = m_query.value(StatusColumn::Count + 1).toString().trimmed();
            row.onLeave = !m_query.value(StatusColumn::Count + 2).isNull();
            row.leaveType = m_query.value(StatusColumn::Count + 3).toString().trimmed();
            row.leaveReason = m_query.value(StatusColumn::Count + 4).toString().trimmed();
            listed.append(row);
        }
        *rows = resolveStatusRows(listed, m_choice, m_dayRecordStatus);
        if (!m_query.run(m_countSql, m_countValues) || !m_query.next())
            return -1;
        counts->staff = m_query.value(0).toInt();
        counts->clocked = m_query.value(1).toInt();
        counts->onLeave = m_query.value(2).toInt();
        counts->missing = m_query.value(3).toInt();
        counts->late = m_countValues.size() > 4 ? m_query.value(4).toInt() : 0;
        m_query.finish();
        return timer.nsecsElapsed() / 1e6;
    }

private:
    BareStatements m_query;
    StatusChoice m_choice;
    QString m_dayRecordStatus;
    QString m_listSql, m_countSql;
    QVariantList m_listValues, m_countValues;
};

// The rows the window's grid shows.
QVector<QStringList> gridRows(const StatusQueryWindow &window)
{
    if (window.FilledRowCount == 0)
        return {};
    return window.fml明細->readRange(SheetRange{1, 1, window.FilledRowCount, StatusColumn::Count});
}

double showData(StatusQueryWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    window.ShowData();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application as the programs start it: their font and style.
    const auto app = startApplication(argc, argv, QStringLiteral("bench_status_list"));
    MessageBox::setScripted(true);

    TempDatabase temp;
    if (!temp.isValid() || !fill(temp)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    ConnectionString = temp.connectionString();
    const QString day = dateToRoc(FirstDay.addDays(Days / 2));
    std::printf("%d employees, %d clock-out and %d clock-in rows; day %s; medians of %d runs:\n", Employees,
                temp.count(QStringLiteral("下班資料")), temp.count(QStringLiteral("上班資料")), qPrintable(day), Runs);

    QSqlDatabase bare = openBareConnection(temp.file(), QStringLiteral("bare-list"));
    if (!bare.isOpen()) {
        std::fprintf(stderr, "cannot open the bare connection\n");
        return 1;
    }
    bool ok = true;
    double worst = 0, slowest = 0;
    for (StatusQueryWindow *window :
         {static_cast<StatusQueryWindow *>(new frmMirevo), static_cast<StatusQueryWindow *>(new frmKestrane)}) {
        const StatusQueryOptions &options = window->options();
        window->txt日期->setText(day);
        for (const auto &[choice, text] : options.statuses) {
            {
                const QSignalBlocker block(window->cbo狀況);
                window->cbo狀況->clear();
                window->cbo狀況->addItem(text);
            }
            BareList list(bare, options, choice, day);
            std::vector<double> bareMs, whole;
            QVector<QStringList> rows;
            HeadCounts counts;
            for (int i = 0; i < Runs; ++i) {
                bareMs.push_back(list.run(&rows, &counts));
                whole.push_back(showData(*window));
            }
            const bool failed =
                std::any_of(MessageBox::shown().cbegin(), MessageBox::shown().cend(),
                            [](const MessageBox::Shown &box) { return box.title != QLatin1String("訊息"); });
            if (*std::min_element(bareMs.begin(), bareMs.end()) < 0 || failed) {
                std::fprintf(stderr, "the %s list failed\n", qPrintable(text));
                return 1;
            }
            MessageBox::clear();
            if (rows != gridRows(*window) || QString::number(counts.forChoice(choice)) != window->lbl統計人數->text()) {
                std::fprintf(stderr, "the bare statements read other rows or counts than the %s list\n",
                             qPrintable(text));
                return 1;
            }
            const double bareMedian = median(bareMs), wholeMs = median(whole);
            std::printf("  %-8s %-6s %5lld rows (%4d listed), count %4d: bare statements %6.2f ms, ShowData %6.2f ms, "
                        "ratio %.2f\n",
                        qPrintable(options.caption), qPrintable(text), qlonglong(rows.size()), window->FilledRowCount,
                        counts.forChoice(choice), bareMedian, wholeMs, wholeMs / bareMedian);
            worst = std::max(worst, wholeMs / bareMedian);
            slowest = std::max(slowest, wholeMs);
        }
        delete window;
    }
    bare.close();
    bare = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare-list"));
    ok = worst <= Goal && slowest <= LimitMs;
    std::printf("worst ratio ShowData / bare statements %.2f (goal: at most %.1f), slowest ShowData %.2f ms (goal: at "
                "most %.0f ms): %s\n",
                worst, Goal, slowest, LimitMs, goalVerdict(ok));
    return ok ? 0 : 1;
}
