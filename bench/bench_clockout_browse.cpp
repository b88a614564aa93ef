// Cost of one "next" step through 100,000 clock-out records (about 200
// employees over two years, a few of them missing from 人事資料), at the
// start, the middle and the end of the browse order: the data step alone (a
// connection, the seeks, closed) and the whole window step (the step and the
// display of the record). Fails when a median exceeds 20 ms.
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

// `Steps` data steps from `start`, each on its own connection.
bool dataSteps(const QString &start, std::vector<double> *ms)
{
    QString current = start;
    for (int i = 0; i < Steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        BrowseResult result;
        {
            Database db(ConnectionString);
            result = browseStep(db, ClockOut::browseOrder(), BrowseDirection::Next, current);
        }
        ms->push_back(timer.nsecsElapsed() / 1e6);
        if (result.status != RecordStatus::Done)
            return result.status == RecordStatus::NotFound && i > 0;
        current = result.serial;
    }
    return true;
}

bool windowSteps(frmVelmora &form, const QString &start, std::vector<double> *ms)
{
    form.OpenRecordForEdit(start);
    for (int i = 0; i < Steps; ++i) {
        const QString before = form.CurrentSerial();
        QElapsedTimer timer;
        timer.start();
        form.MoveNext();
        ms->push_back(timer.nsecsElapsed() / 1e6);
        if (form.CurrentSerial() == before)
            return i > 0; // the last record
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

    frmVelmora form;
    const struct {
        const char *where;
        int position;
    } places[] = {{"start", 0}, {"middle", browsable / 2}, {"end", browsable - Steps - 1}};
    bool ok = true;
    for (const auto &place : places) {
        const QString start = recordAt(temp, place.position);
        std::vector<double> data, window;
        if (!dataSteps(start, &data) || !windowSteps(form, start, &window)) {
            std::fprintf(stderr, "stepping from the %s failed\n", place.where);
            return 1;
        }
        const double dataMs = median(data), windowMs = median(window);
        std::printf("  %-6s  data step %.3f ms, window step (with display) %.3f ms\n", place.where, dataMs, windowMs);
        ok = ok && dataMs < LimitMs && windowMs < LimitMs;
    }
    std::printf(ok ? "within %.0f ms\n" : "SLOWER than %.0f ms\n", LimitMs);
    return ok ? 0 : 1;
}
