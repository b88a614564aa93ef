// Every writer of the clock tables and the rows they derive, run in a program
// that links the layers without widgets and nothing else: the clerk's save,
// and delete, both swipes and the import's punch, each with the rows one representative
// day leaves. The rules behind the rows have their own tests in tests/common.
#include <QtTest>

#include <memory>

#include "ClerkDelete.h"
#include "ClerkSave.h"
#include "Clock.h"
#include "ClockInSwipe.h"
#include "ClockOutSwipe.h"
#include "Database.h"
#include "ImportedPunch.h"
#include "TempDatabase.h"
#include "Transaction.h"

namespace {
// The compared rows show nothing of this identity: the audit line selects PO, KIND and USER, and
// USER holds the clerk's name or the automatic mark.
const AuditIdentity kIdentity{QStringLiteral("KIOSK1\\clerk"), QStringLiteral("KIOSK1")};
// The pay rule puts the rows derived on 1130315 on pay date 1130405, the 5th of the next month.
// The false is flexOvertime and shows as the 0 before the minutes in an overtime line.
const AttendanceSettings kSettings{{PaySettings::Method::NextMonthDay, 5}, false};
const QString kClerk = QStringLiteral("陳主任");

enum class Writer { Clerk, Station, Import };

// E001 as the writers have it looked up: late after 08:30, overtime from 18:00.
AttendanceEmployee employee()
{
    // Keep these values equal to the 人事資料 row inserted in init(): the clerk and the station get
    // this struct, while the import reads the table. If the two differ, the same punch gives
    // different minutes depending on the writer.
    AttendanceEmployee e;
    e.code = QStringLiteral("E001");
    e.name = QStringLiteral("王大明");
    e.latenessStart = HourMinute{8, 30};
    e.overtimeStart = HourMinute{18, 0};
    e.overtimeRate2 = ExactDecimal{150, 0};
    e.overtimeUnit2 = RateUnit::fromText(QStringLiteral("時"));
    return e;
}

// A step "in 1130315 08:45:00" or "out 1130315 20:00:00"; the clerk's
// "del in 1130315" deletes the clock-in saved before, as shown on that day.
struct Step {
    bool clockIn;
    ClockMoment moment;
    bool remove = false;
};

// Splits on single spaces, so a step needs exactly one between its parts. A leading "del" is taken
// off first, which leaves the direction at 0 and the date at 1 for every kind of step.
Step stepOf(const QString &text)
{
    QStringList parts = text.split(QLatin1Char(' '));
    const bool remove = parts.first() == QLatin1String("del");
    if (remove)
        parts.removeFirst();
    // A deletion carries no time, so value(2) is used: it gives an empty string where at(2) would
    // be out of range. Anything but "in" counts as a clock-out.
    return {.clockIn = parts.at(0) == QLatin1String("in"),
            .moment = {.date = parts.at(1), .time = parts.value(2)},
            .remove = remove};
}

// The clerk adds a record; a second save on the same table edits the record
// it saved there first.
class ClerkDesk
{
public:
    // Clock-ins and clock-outs are remembered apart, because each table numbers its own rows: both
    // may hold 1130315001. The reference picks the slot once, and the edit, the deletion and the
    // final store all go through it.
    RuleStatus save(const QString &connectionString, const Step &step)
    {
        const ClockTable &table = step.clockIn ? ClockTable::clockIn() : ClockTable::clockOut();
        std::optional<QString> &saved = step.clockIn ? m_clockIn : m_clockOut;
        if (step.remove) {
            const ClerkClockDeletion deletion{
                .number = saved.value_or(QString()), .date = step.moment.date, .employeeCode = employee().code};
            return InOneTransaction(connectionString,
                                    [&](Database &db) { return DeleteClockRecord(db, table, deletion); });
        }
        ClerkClockRecord record;
        // With nothing saved yet the loaded number is an empty optional and the record is added;
        // afterwards it names the row to edit. The number given to a new row comes back in the
        // outcome.
        record.loadedNumber = saved;
        record.number = saved.value_or(QString());
        record.moment = step.moment;
        record.employee = employee();
        // Only the clock-in table has the 請假 column, so a clock-out leaves the field alone.
        if (step.clockIn)
            record.onLeave = false;
        const ClerkSaveContext context{.settings = kSettings, .currentUser = kClerk, .identity = kIdentity};
        // Must follow the same flag as the table above: lateness derives from a clock-in, overtime
        // from a clock-out.
        const ClerkDerivation derive = step.clockIn ? DeriveClerkLateness : DeriveClerkOvertime;
        ClerkSaveOutcome outcome;
        const RuleStatus status = InOneTransaction(connectionString, [&](Database &db) {
            return SaveClerkRecord(db, table, record, context, derive, &outcome);
        });
        // A failed save keeps the number remembered before it, so the outcome is read only after
        // success.
        if (status)
            saved = outcome.number;
        return status;
    }

private:
    std::optional<QString> m_clockIn, m_clockOut;
};

// Unlike the clerk's and the import's calls, these take the connection string themselves and are
// not wrapped in InOneTransaction here. The braces fill the arguments by position, so the order of
// the values matters.
RuleStatus swipe(const QString &connectionString, const Step &step)
{
    if (step.clockIn)
        return RecordClockInSwipe(connectionString, {employee(), step.moment, kSettings.pay, kIdentity});
    return RecordClockOutSwipe(connectionString,
                               {employee(), step.moment, kSettings.flexOvertime, kSettings.pay, kIdentity});
}

RuleStatus importPunch(const QString &connectionString, const Step &step)
{
    // The punch carries only a code and a name, no lateness or overtime start. Every clock-out
    // step goes in as OvertimeOut, so a plain check-out is not covered here.
    ImportedPunch punch;
    punch.kind = step.clockIn ? ImportedPunch::Kind::CheckIn : ImportedPunch::Kind::OvertimeOut;
    punch.employeeCode = employee().code;
    punch.employeeName = employee().name;
    punch.moment = step.moment;
    return InOneTransaction(connectionString, [&](Database &db) {
        ImportedLine imported;
        return WriteImportedPunch(db, punch, kSettings, kIdentity, &imported);
    });
}

// Every row of the tables the writers write, one line each.
QStringList rowsOf(TempDatabase &temp)
{
    // Each line is the kind and the columns joined by one space. An empty column still takes its
    // place, hence the double space in "E001  0" and the trailing space after E001 in clerk and
    // station clock-outs. The ORDER BY clauses keep the comparison independent of storage order.
    QStringList lines;
    const auto add = [&](const char *kind, const char *sql) {
        for (const QStringList &row : temp.rows(QString::fromUtf8(sql)))
            lines << QString::fromUtf8(kind) + QLatin1Char(' ') + row.join(QLatin1Char(' '));
    };
    add("in", "SELECT 流水單號, 上班日期, 上班時間, 員工代號, 狀態, 請假 FROM 上班資料 ORDER BY 流水單號");
    add("out", "SELECT 流水單號, 下班日期, 下班時間, 員工代號, 狀態 FROM 下班資料 ORDER BY 流水單號");
    // COALESCE is needed because one NULL slot would turn the whole sum into NULL.
    add("late", "SELECT 遲到單號, 員工代號, 遲到日期, 發薪日期, 遲到時間 FROM 遲到資料 ORDER BY 遲到單號");
    // Minutes summed over the slots.
    add("overtime", "SELECT 加班單號, 員工代號, 加班日期, 發薪日期, 彈性加班, COALESCE(加班時間, 0) + "
                    "COALESCE(加班時間2, 0) + COALESCE(加班時間3, 0) + COALESCE(加班時間4, 0) + COALESCE(加班時間5, 0) "
                    "FROM 加班資料 ORDER BY 加班單號");
    add("audit", "SELECT PO, KIND, \"USER\" FROM SYSEDIT ORDER BY PO, KIND");
    return lines;
}
} // namespace

// Lets QTest carry the enum in a data column. The macro has to stand at global scope, so it comes
// after the unnamed namespace closes.
Q_DECLARE_METATYPE(Writer)

class TestClockWriters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempDatabase> m_db;

private slots:
    // Runs before each data row, so every row starts on an empty day and its first numbers end in
    // 001.
    void init()
    {
        // The same day as 1130315 in the steps, and later than the latest punch, 21:00.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(21, 30)));
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        // As employee() has it; the import looks it up here.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 遲到起算時, 遲到起算分, "
                                          "加班起算時, 加班起算分, 加班費2, 加班費2_1) "
                                          "VALUES ('E001', '王大明', 'C001', '8', '30', '18', '0', '150', '時')")));
    }
    // The fixed time is shared by the whole process, so it is undone after each row.
    void cleanup() { Clock::reset(); }

    void writesTheDay_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");

        // 08:45 against a start of 08:30 gives the 15 minutes. The clerk's lateness leaves no
        // audit line, while the station's does.
        QTest::newRow("clerk: late clock-in")
            << Writer::Clerk << QStringList{"in 1130315 08:45:00"}
            << QStringList{"in 1130315001 1130315 08:45:00 E001  0", "late 1130315001 E001 1130315 1130405 15"};
        // The edit changes the stored time to 21:00, but the overtime stays at the 120 minutes of
        // the first save (18:00 to 20:00), not 180, and no second row appears.
        QTest::newRow("clerk: clock-out, then edited")
            << Writer::Clerk << QStringList{"in 1130315 08:00:00", "out 1130315 20:00:00", "out 1130315 21:00:00"}
            << QStringList{"in 1130315001 1130315 08:00:00 E001  0", "out 1130315001 1130315 21:00:00 E001 ",
                           "overtime 1130315001 E001 1130315 1130405 0 120", "audit 1130315001 加班 陳主任"};
        // Deleting the clock-in takes its lateness along; deleting the clock-out leaves the
        // overtime row and its audit line standing.
        QTest::newRow("clerk: late clock-in deleted with its lateness, clock-out deleted")
            << Writer::Clerk
            << QStringList{"in 1130315 08:45:00", "out 1130315 20:00:00", "del in 1130315", "del out 1130315"}
            << QStringList{"overtime 1130315001 E001 1130315 1130405 0 120", "audit 1130315001 加班 陳主任"};
        // The repeat at 08:50 changes nothing: the first swipe and its 15 minutes stand.
        QTest::newRow("station: late swipe, then a repeat")
            << Writer::Station << QStringList{"in 1130315 08:45:00", "in 1130315 08:50:00"}
            << QStringList{"in 1130315001 1130315 08:45:00 E001  0", "late 1130315001 E001 1130315 1130405 15",
                           "audit 1130315001 遲到 (刷卡自動產生)"};
        // Here the later swipe wins: the one row moves from 19:00 to 20:00 and its overtime is 120
        // minutes, where the first swipe alone would give 60.
        QTest::newRow("station: clock-out swiped twice")
            << Writer::Station << QStringList{"in 1130315 08:00:00", "out 1130315 19:00:00", "out 1130315 20:00:00"}
            << QStringList{"in 1130315001 1130315 08:00:00 E001  0", "out 1130315001 1130315 20:00:00 E001 ",
                           "overtime 1130315001 E001 1130315 1130405 0 120", "audit 1130315001 加班 (刷卡自動產生)"};
        QTest::newRow("import: late check-in, overtime out")
            << Writer::Import << QStringList{"in 1130315 08:45:00", "out 1130315 20:00:00"}
            << QStringList{"in 1130315001 1130315 08:45:00 E001 首刷 0", "out 1130315001 1130315 20:00:00 E001 首刷",
                           "late 1130315001 E001 1130315 1130405 15", "overtime 1130315001 E001 1130315 1130405 0 120",
                           "audit 1130315001 加班 (刷卡自動產生)"};
        // The identical punch adds no row. The one at 13:00 is stored as 二刷 and brings no second
        // lateness.
        QTest::newRow("import: a punch delivered again")
            << Writer::Import << QStringList{"in 1130315 08:45:00", "in 1130315 08:45:00", "in 1130315 13:00:00"}
            << QStringList{"in 1130315001 1130315 08:45:00 E001 首刷 0", "in 1130315002 1130315 13:00:00 E001 二刷 0",
                           "late 1130315001 E001 1130315 1130405 15"};
    }
    void writesTheDay()
    {
        QFETCH(Writer, writer);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);

        // Lives for the whole row, since later steps edit or delete the numbers it remembers.
        ClerkDesk clerk;
        for (const QString &text : steps) {
            const Step step = stepOf(text);
            RuleStatus status;
            switch (writer) {
            case Writer::Clerk:
                status = clerk.save(m_db->connectionString(), step);
                break;
            case Writer::Station:
                status = swipe(m_db->connectionString(), step);
                break;
            case Writer::Import:
                status = importPunch(m_db->connectionString(), step);
                break;
            }
            // Checked after every step, so a refused one fails with its own text instead of as a
            // difference in the rows.
            QVERIFY2(status.ok(), qPrintable(text + QStringLiteral(": ") + status.message));
        }
        QCOMPARE(rowsOf(*m_db), rows);
    }
};

QTEST_GUILESS_MAIN(TestClockWriters)
#include "test_clockwriters.moc"
