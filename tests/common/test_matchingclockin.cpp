// Which clock-in a clock-out pays overtime from, as each writer of clock-outs
// stores it: the clerk's save (through the window), the clock-out station's
// swipe and the import's "Overtime: Out" line. A clock-out never pays a day
// that another clock-out has closed, and the overnight holiday shift and the
// station's repeat swipe still pay their whole evening.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "AttendanceRules.h"
#include "Clock.h"
#include "ClockOutSwipe.h"
#include "ImportRun.h"
#include "MessageBox.h"
#include "OvertimeCases.h"
#include "RecordWindowFixture.h"
#include "Settings.h"
#include "TestSupport.h"
#include "frmVelmora.h"

using namespace overtime_cases;

namespace {
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};
const QString kCode = QStringLiteral("E001");
const QString kName = QStringLiteral("王大明");

// "1130315 08:00:00" moments of the stored rows and of the clock-outs written.
using Moments = QStringList;

bool seed(TempDatabase &temp, const QStringList &holidays, const Moments &clockIns, const Moments &clockOuts)
{
    // Overtime from 18:00 on workdays; a second employee's rows never count.
    bool ok = temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 加班起算時, 加班起算分, "
                                       "加班費2, 加班費2_1) VALUES (?, ?, 'C001', '18', '0', '150', '時'), "
                                       "('E002', '李小華', 'C002', '18', '0', '150', '時')"),
                        {kCode, kName});
    for (const QString &date : holidays)
        ok = ok && temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 休假類別) VALUES (?, '日', '假日')"),
                             {date});
    const auto insert = [&](const char *sql, const Moments &moments) {
        int n = 0;
        for (const QString &text : moments) {
            const ClockMoment m = *momentOf(text);
            const QString number = m.date + QStringLiteral("%1").arg(900 + ++n);
            ok = ok && temp.exec(QString::fromUtf8(sql), {number, m.date, m.time});
        }
    };
    insert("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, ?, 'E001')", clockIns);
    insert("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) VALUES (?, ?, ?, 'E001')", clockOuts);
    // Another employee clocked out in between: not this employee's day.
    ok = ok && temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號) "
                                        "VALUES ('1130315801', '1130315', '12:00:00', 'E002')"));
    return ok;
}

// The employee's overtime rows as "date:minutes", minutes summed over the slots.
QStringList overtimeOf(TempDatabase &temp)
{
    QStringList rows;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT 加班日期, COALESCE(加班時間, 0) + COALESCE(加班時間2, 0) + "
                                  "COALESCE(加班時間3, 0) + COALESCE(加班時間4, 0) + COALESCE(加班時間5, 0) "
                                  "FROM 加班資料 WHERE 員工代號 = 'E001' ORDER BY 加班單號")))
        rows << row.at(0) + QLatin1Char(':') + row.at(1);
    return rows;
}

// Each writer stores one clock-out of E001 as it does in its program.
RuleStatus stationSwipe(TempDatabase &temp, const ClockMoment &moment)
{
    ClockOutSwipe swipe;
    swipe.employee.code = kCode;
    swipe.employee.name = kName;
    swipe.employee.overtimeStart = HourMinute{18, 0};
    swipe.employee.overtimeRate2 = QStringLiteral("150");
    swipe.employee.overtimeUnit2 = QStringLiteral("時");
    swipe.clockOut = moment;
    swipe.pay = kPay;
    swipe.identity = kIdentity;
    return RecordClockOutSwipe(temp.connectionString(), swipe);
}

RuleStatus importLine(TempDatabase &temp, const ClockMoment &moment)
{
    ImportContext context;
    context.connectionString = temp.connectionString();
    context.pay = kPay;
    context.identity = kIdentity;
    TimeClockLine line;
    line.date = moment.date;
    line.time = moment.time;
    line.card = QStringLiteral("C001");
    line.employeeCode = kCode;
    line.employeeName = kName;
    line.statusText = QStringLiteral("Overtime: Out");
    line.status = LineStatus::OvertimeOut;
    return InOneTransaction(temp.connectionString(), [&](Database &db) {
        QString written;
        return ImportTimeClockLine(db, line, context, &written);
    });
}

// The clerk adds the clock-out with Enter on the code and F8; the window
// says how the save ended.
RuleStatus clerkSave(frmVelmora &form, const ClockMoment &moment)
{
    form.txt員工代號->setFocus();
    form.txt員工代號->setText(kCode);
    record_window_test::press(form, Qt::Key_Return);
    if (!QTest::qWaitFor([&form] { return QApplication::focusWidget() == static_cast<QWidget *>(form.txt備註); }))
        return RuleStatus::failed(QStringLiteral("lookup"));
    form.txt下班日期->setText(moment.date);
    form.txt下班時間->setText(moment.time);
    const int shown = int(shownTexts().size());
    record_window_test::press(form, Qt::Key_F8);
    const QStringList texts = shownTexts().mid(shown);
    if (texts == QStringList{QStringLiteral("資料儲存完畢!")})
        return {};
    return RuleStatus::failed(texts.join(QLatin1Char('|')));
}
} // namespace

class TestMatchingClockIn : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        resetProcessState(QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
        CurrentUser = QStringLiteral("陳主任");
        StationUser = kIdentity.stationUser;
        FlexOvertime = QStringLiteral("0");
        PayMethod = kPay.payMethod;
        PayDay = kPay.payDay;
    }
    void cleanup() { Clock::reset(); }

    void overtimeOfEachWriter_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QStringList>("holidays");
        QTest::addColumn<Moments>("clockIns");
        QTest::addColumn<Moments>("clockOuts");
        QTest::addColumn<Moments>("written");
        QTest::addColumn<QStringList>("expected");

        struct Case {
            const char *name;
            QStringList holidays;
            Moments clockIns, clockOuts, written;
            // Per writer; "refused" where the clerk's one-a-day test stops the save.
            QStringList clerk, station, import;
        };
        const QStringList refused{QStringLiteral("refused")};
        const Case cases[] = {
            {"same day", {}, {"1130315 08:00:00"}, {}, {"1130315 20:00:00"},
             {"1130315:120"}, {"1130315:120"}, {"1130315:120"}},
            // Forgot to clock in today: yesterday ended at 17:30 and stays unpaid.
            {"closed day", {}, {"1130314 08:00:00"}, {"1130314 17:30:00"}, {"1130315 22:05:00"},
             {}, {}, {}},
            {"no clock-in at all", {}, {}, {}, {"1130315 22:00:00"}, {}, {}, {}},
            // In at 20:00 on a holiday, out at 02:30 the next day (26:30).
            {"overnight holiday shift", {"1130316"}, {"1130316 20:00:00"}, {}, {"1130317 02:30:00"},
             {"1130316:390"}, {"1130316:390"}, {"1130317:390"}},
            // The station rewrites the day's row; the import keeps both lines
            // and pays the evening once; the clerk keeps one row a day.
            {"repeat clock-out the same evening", {}, {"1130315 08:00:00"}, {},
             {"1130315 20:00:00", "1130315 21:00:00"},
             {"1130315:120"}, {"1130315:180"}, {"1130315:120"}},
            // An earlier swipe of today already stored: the station's new
            // swipe rewrites that row, which closes nothing.
            {"the day's clock-out row rewritten", {}, {"1130315 08:00:00"}, {"1130315 18:30:00"},
             {"1130315 21:00:00"}, refused, {"1130315:180"}, {}},
            // A clock-in after the day's clock-out opens a new shift.
            {"clocked in again after a clock-out", {}, {"1130315 08:00:00", "1130315 19:00:00"},
             {"1130315 17:00:00"}, {"1130315 21:00:00"}, refused, {"1130315:180"}, {"1130315:180"}},
        };
        for (const Case &c : cases) {
            const std::pair<Writer, QStringList> writers[] = {
                {Writer::Clerk, c.clerk}, {Writer::Station, c.station}, {Writer::Import, c.import}};
            for (const auto &[writer, expected] : writers) {
                const char *who = writer == Writer::Clerk ? "clerk" : writer == Writer::Station ? "station" : "import";
                QTest::addRow("%s: %s", c.name, who)
                    << writer << c.holidays << c.clockIns << c.clockOuts << c.written << expected;
            }
        }
    }
    void overtimeOfEachWriter()
    {
        QFETCH(Writer, writer);
        QFETCH(QStringList, holidays);
        QFETCH(Moments, clockIns);
        QFETCH(Moments, clockOuts);
        QFETCH(Moments, written);
        QFETCH(QStringList, expected);

        record_window_test::WindowFixture<frmVelmora> f(
            [&](TempDatabase &temp) { return seed(temp, holidays, clockIns, clockOuts); });
        if (writer == Writer::Clerk)
            QVERIFY(f.open());
        bool refusedOnce = false;
        for (const QString &text : written) {
            const ClockMoment moment = *momentOf(text);
            RuleStatus status;
            switch (writer) {
            case Writer::Clerk:
                status = clerkSave(*f, moment);
                break;
            case Writer::Station:
                status = stationSwipe(f.temp, moment);
                break;
            case Writer::Import:
                status = importLine(f.temp, moment);
                break;
            }
            if (writer == Writer::Clerk && status.message == QStringLiteral("資料重複!")) {
                refusedOnce = true;
                continue;
            }
            QVERIFY2(status.ok(), qPrintable(status.message));
        }
        if (expected == QStringList{QStringLiteral("refused")}) {
            QVERIFY(refusedOnce);
            QCOMPARE(overtimeOf(f.temp), QStringList());
        } else {
            QCOMPARE(overtimeOf(f.temp), expected);
        }
    }
};

QTEST_MAIN(TestMatchingClockIn)
#include "test_matchingclockin.moc"
