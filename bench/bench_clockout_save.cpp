// Cost of the clerk's clock-out save (F8 pressed in the window in add mode:
// the checks, the transaction with the clock-out row, its overtime and audit
// rows, until the message "資料儲存完畢!" is shown: its box painted) beside
// the bare SQL of the same statements in one transaction on a connection of
// the SQLite C interface kept open, each statement kept prepared, followed by
// the same message box shown over the window (a QMessageBox of the same text,
// title, icon and button, until it is painted), on identical copies of a
// database holding 1,000, 100,000 and 1,000,000 clock-outs (with as many
// clock-ins and half as many overtime rows). Each box is answered once
// painted, with the key a clerk presses (Enter); what follows (the form
// made ready for the next record) is not in either figure. The bare statements take their
// values from the same pure rules, and both copies must end with the same
// rows. Save by save the sizes take turns, and at each size the window and
// the bare SQL; the medians and their ratio are printed at each size, then
// how the save's cost grows with the table. All of it runs twice: with the
// databases on the disk (under $TMPDIR, SQLite's flush as the program has it
// on both sides) and in memory (/dev/shm, where a flush costs nothing on
// either side).
//
// Goals, on the disk and in memory: the save at 1,000,000 rows within 1.5
// times the save at 1,000, and the save within 3 times the bare transaction.
// Exits non-zero on a miss.
//
//   bench_clockout_save [ROWS ...]   (other sizes, for a quicker look)
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Application.h"
#include "BareSqlite.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "Database.h"
#include "Globals.h"
#include "Settings.h"
#include "Identity.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "TestSupport.h"
#include "frmVelmora.h"

namespace {
constexpr int Employees = 300;
constexpr int PerDay = 274; // a few hundred clock-outs a day: 1,000,000 is ten years
constexpr int Saves = 200;
const QDate FirstDay(2015, 1, 1);
const char *const SaveTime = "20:30:00";

QString employeeOf(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}

int historyDays(int rows)
{
    return (rows + PerDay - 1) / PerDay;
}

// The day of save `k`, after the history.
QString saveDate(int rows, int k)
{
    return dateToRoc(FirstDay.addDays(historyDays(rows) + k));
}

// `rows` clock-outs with their clock-ins, an overtime row and its audit row
// for every second one; then, for each save to come, the clock-in it pairs with.
bool fill(const QString &connection, int rows)
{
    Database db(connection);
    if (!db.transaction())
        return false;
    QSqlQuery person = db.prepare(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號, 加班費1, 加班費1_1, 加班費2, 加班費2_1, "
        "加班起算時, 加班起算分) VALUES (?, ?, '男', '生產部', ?, '150', '時', '180', '時', '18', '00')"));
    for (int e = 0; e < Employees; ++e)
        if (!db.exec(person, {employeeOf(e), QStringLiteral("員工%1").arg(e), QStringLiteral("C%1").arg(e)}))
            return false;
    QSqlQuery in = db.prepare(
        QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) VALUES (?, ?, '08:00:00', ?)"));
    QSqlQuery out = db.prepare(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, "
                                              "狀態) VALUES (?, ?, '19:00:00', ?, '', '')"));
    QSqlQuery overtime = db.prepare(QStringLiteral(
        "INSERT INTO 加班資料 (加班單號, 員工代號, 員工姓名, 加班日期, 發薪日期, 類別, 開始時, 開始分, 結束時, 結束分, "
        "加班工時, 加班時間, 彈性加班) VALUES (?, ?, ?, ?, ?, '加班費1', '18', '00', '19', '00', '1', '60', '0')"));
    QSqlQuery audit = db.prepare(QStringLiteral("INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") "
                                                "VALUES (?, 'PC01\\clerk', 'PC01', '', '加班', ?)"));
    for (int i = 0; i < rows; ++i) {
        const QString date = dateToRoc(FirstDay.addDays(i / PerDay));
        const int slot = i % PerDay;
        const QString number = numberOf(date, slot + 1);
        const QString employee = employeeOf(slot % Employees);
        if (!db.exec(in, {number, date, employee}) || !db.exec(out, {number, date, employee}))
            return false;
        if (slot % 2 == 0
            && (!db.exec(overtime, {number, employee, QStringLiteral("員工%1").arg(slot % Employees), date, date})
                || !db.exec(audit, {number, date + QStringLiteral("-19:00:00")})))
            return false;
    }
    for (int k = 0; k < Saves; ++k)
        if (!db.exec(in, {numberOf(saveDate(rows, k), 1), saveDate(rows, k), employeeOf(k % Employees)}))
            return false;
    return db.commit();
}

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every message box shown: the end of its first paint and its text; once
// painted, it is answered with Enter.
class MessageWatch : public QObject
{
public:
    MessageWatch() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        QMessageBox *box = window ? boxOf(window) : nullptr;
        if (!box || box == m_answered)
            return false;
        watched->event(event);
        if (!window->isExposed())
            return true;
        m_shownAt = steadyNanoseconds();
        m_text = box->text();
        m_answered = box;
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        return true;
    }

    // Forgets the box shown last.
    void clear()
    {
        m_shownAt = -1;
        m_text.clear();
    }
    qint64 shownAt() const { return m_shownAt; }
    QString text() const { return m_text; }

private:
    static QMessageBox *boxOf(QWindow *window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                return qobject_cast<QMessageBox *>(widget);
        return nullptr;
    }

    qint64 m_shownAt = -1;
    QString m_text;
    QPointer<QMessageBox> m_answered;
};

// The save's statements by hand on one open connection, in one transaction,
// each prepared once and given plain C values: the day's duplicate check, the
// clock-out's number and row, the matching clock-in, the holiday test, the
// day's overtime rows, the overtime row's number, the row and its audit row.
class BareSave
{
public:
    explicit BareSave(const QString &file)
        : m_station(StationUser.toUtf8()),
          m_computer(ComputerName().toUtf8()),
          m_user(CurrentUser.toUtf8()),
          m_options(OvertimeOptions::forClerk(LoadedAttendanceSettings().flexOvertime, CurrentUser)),
          m_pay(LoadedAttendanceSettings().pay)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        static const QByteArray overtimeInsert = overtimeInsertStatement().toUtf8();
        const char *const sql[Kinds] = {
            "BEGIN IMMEDIATE",
            "COMMIT",
            "SELECT COUNT(*) FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ?",
            "SELECT 流水單號 FROM 下班資料 WHERE 流水單號 >= ? AND 流水單號 < ? ORDER BY 流水單號 DESC",
            "INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, ?, ?, ?, '', '')",
            MatchingClockInSql,
            ShiftEndSql,
            "SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?",
            "SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號",
            "SELECT 加班單號 FROM 加班資料 WHERE 加班單號 >= ? AND 加班單號 < ? ORDER BY 加班單號 DESC",
            overtimeInsert.constData(),
            "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)",
        };
        for (int kind = 0; kind < Kinds; ++kind) {
            m_statements[kind] = std::make_unique<CStatement>(m_db, sql[kind]);
            if (!m_statements[kind]->isValid())
                return;
        }
        m_open = true;
    }
    ~BareSave()
    {
        for (auto &statement : m_statements)
            statement.reset();
        sqlite3_close(m_db);
    }
    BareSave(const BareSave &) = delete;
    BareSave &operator=(const BareSave &) = delete;

    // `code`, `name` and `date` as UTF-8.
    bool save(Bytes code, Bytes name, Bytes date)
    {
        if (!m_open || !q(Begin).run({}))
            return false;
        q(Begin).reset();
        if (saveInTransaction(code, name, date) && q(Commit).run({})) {
            q(Commit).reset();
            return true;
        }
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

private:
    enum Kind {
        Begin,
        Commit,
        OutDay,
        OutNumbers,
        OutInsert,
        MatchingIn,
        ShiftEnd,
        Holiday,
        OvertimeDay,
        OvertimeNumbers,
        OvertimeInsert,
        AuditInsert,
        Kinds
    };

    CStatement &q(Kind kind) { return *m_statements[kind]; }

    // Whether the statement found a row; false also when it failed.
    bool found(Kind kind, std::initializer_list<Bytes> values)
    {
        const bool row = q(kind).first(values);
        q(kind).reset();
        return row;
    }

    bool saveInTransaction(Bytes code, Bytes name, Bytes date)
    {
        const Bytes time = Bytes::of(SaveTime);
        if (!q(OutDay).first({date, code}) || q(OutDay).integer(0) != 0)
            return false;
        q(OutDay).reset();
        Short clockOut;
        if (!nextSerial(q(OutNumbers), date, &clockOut) || !q(OutInsert).run({Bytes(clockOut), date, time, code}))
            return false;
        q(OutInsert).reset();
        // The day's clock-in, less than 24 hours before and no other
        // clock-out of its shift.
        CDate outDay;
        Short dayBefore, clockInDate, clockInTime, dayAfter;
        if (!fromRoc(date, &outDay) || !toRoc(addDays(outDay, -1), &dayBefore)
            || !q(MatchingIn).first({code, Bytes(dayBefore), date, time}))
            return false;
        clockInDate.set(q(MatchingIn).text(0));
        clockInTime.set(q(MatchingIn).text(1));
        q(MatchingIn).reset();
        CDate inDay;
        if (!fromRoc(Bytes(clockInDate), &inDay) || !toRoc(addDays(inDay, 1), &dayAfter)
            || found(ShiftEnd, {code, Bytes(clockInDate), Bytes(clockInTime), Bytes(dayAfter), Bytes(clockOut)})
            || q(ShiftEnd).failed() || found(Holiday, {Bytes(clockInDate)}) || q(Holiday).failed()
            || found(OvertimeDay, {code, Bytes(clockInDate)}) || q(OvertimeDay).failed())
            return false;
        // The row's values from the same pure rule the save applies, with
        // the overtime start and rate every employee was given.
        OvertimeInput input;
        input.clockIn = ClockMoment{QString::fromUtf8(clockInDate.text, clockInDate.size),
                                    QString::fromUtf8(clockInTime.text, clockInTime.size)};
        input.clockOut = {QString::fromUtf8(date.data, date.size), QString::fromLatin1(SaveTime)};
        input.overtimeStart = HourMinute{18, 0};
        input.rate2 = ExactDecimal{180, 0};
        input.unit2 = RateUnit::fromText(QStringLiteral("時"));
        input.pay = m_pay;
        OvertimePlan plan;
        if (!OvertimeSplit(input, m_options, &plan) || plan.isEmpty() || plan.flexible)
            return false;
        Short overtime;
        if (!nextSerial(q(OvertimeNumbers), Bytes(clockInDate), &overtime)
            || !insertOvertimeRow(Bytes(overtime), code, name, plan))
            return false;
        Short stamp;
        stamp.size = std::snprintf(stamp.text, sizeof stamp.text, "%.*s-20:31:00", date.size, date.data);
        const bool audited = q(AuditInsert)
                                 .run({Bytes(overtime),
                                       {m_station.constData(), int(m_station.size())},
                                       {m_computer.constData(), int(m_computer.size())},
                                       {m_user.constData(), int(m_user.size())},
                                       Bytes::of("加班"),
                                       Bytes(stamp)});
        q(AuditInsert).reset();
        return audited;
    }

    // A new regular row, slot 1 starting at zero hours: each slot's category
    // with its times empty, hours and minutes "0", rate "0", unit "", amount
    // 0; then the plan's slots, as UTF-8.
    bool insertOvertimeRow(Bytes number, Bytes code, Bytes name, const OvertimePlan &plan)
    {
        static const char *const categories[5] = {"加班費1", "加班費2", "假日加班1", "假日加班2", "加班費3"};
        const auto column = [](int slot, int offset) { return 6 + (slot - 1) * 10 + offset; };
        const QByteArray overtimeDate = plan.overtimeDate.toUtf8(), payDate = plan.payDate.toUtf8();
        const auto bytes = [](const QByteArray &text) { return Bytes{text.constData(), int(text.size())}; };
        CStatement &insert = q(OvertimeInsert);
        insert.bind(1, number);
        insert.bind(2, code);
        insert.bind(3, name);
        insert.bind(4, bytes(overtimeDate));
        insert.bind(5, bytes(payDate));
        for (int n = 1; n <= 5; ++n) {
            insert.bind(column(n, 0), Bytes::of(categories[n - 1]));
            for (int offset = 1; offset <= 4; ++offset)
                insert.bind(column(n, offset), Bytes());
            for (int offset : {5, 6, 7})
                insert.bind(column(n, offset), Bytes::of("0"));
            insert.bind(column(n, 8), Bytes::of(""));
            insert.bind(column(n, 9), 0LL);
        }
        insert.bind(56, Bytes());
        insert.bind(57, Bytes::of("0"));
        // The slots' texts live until the row is written.
        QByteArray texts[2][6];
        for (int i = 0; i < int(plan.regular.size()) && i < 2; ++i) {
            const OvertimeSlot &slot = plan.regular.at(i);
            const QString values[6] = {slot.startHour, slot.startMinute, slot.endHour,
                                       slot.endMinute, slot.hours,       slot.minutes};
            for (int offset = 1; offset <= 6; ++offset) {
                texts[i][offset - 1] = values[offset - 1].toUtf8();
                insert.bind(column(slot.number, offset), bytes(texts[i][offset - 1]));
            }
        }
        const bool written = plan.regular.size() <= 2 && insert.step();
        insert.reset();
        return written;
    }

    sqlite3 *m_db = nullptr;
    bool m_open = false;
    std::unique_ptr<CStatement> m_statements[Kinds];
    const QByteArray m_station, m_computer, m_user;
    const OvertimeOptions m_options;
    const PaySettings m_pay;
};

// The window made ready as the clerk does before F8: the employee looked up
// by Enter, the day and the time typed, and all of it on the screen, as it
// is by the time a person has typed it.
bool prepareWindow(frmVelmora &form, const QString &code, const QString &date)
{
    // The message box of the save before took the window's activation.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    form.txt員工代號->setFocus();
    form.txt員工代號->setText(code);
    QTest::keyClick(form.txt員工代號, Qt::Key_Return);
    if (!QTest::qWaitFor([&form] { return QApplication::focusWidget() == form.txt備註; }))
        return false;
    form.txt下班日期->setText(date);
    form.txt下班時間->setText(QString::fromLatin1(SaveTime));
    QCoreApplication::processEvents();
    return form.lbl員工姓名->text() == QStringLiteral("員工%1").arg(code.mid(1).toInt());
}

// One size: the program's database and the bare copy in each place, and the
// figures of the place being measured.
struct Size {
    int rows = 0;
    TempDatabase temp;
    QString file, bareFile; // the place's copies
    std::unique_ptr<BareSave> bare;
    std::vector<double> windowTimes, bareTimes;
    // The bare transaction alone, for information.
    std::vector<double> sqlTimes;
    QString connectionString() const { return QStringLiteral("Provider=SQLite;Data Source=") + file; }
};

// Where the copies are: on the disk or in memory.
struct Place {
    const char *name;
    QString folder;
};

bool build(Size *size)
{
    if (!size->temp.isValid() || !fill(size->temp.connectionString(), size->rows)) {
        std::fprintf(stderr, "cannot build the database of %d rows: %s\n", size->rows, qPrintable(size->temp.error()));
        return false;
    }
    {
        Database db(size->temp.connectionString());
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    Database::closeIdleConnections();
    return true;
}

// Fresh copies of the built database in `folder`, for the program and the bare SQL.
bool copyTo(Size *size, const QString &folder, int index)
{
    size->file = QStringLiteral("%1/size%2.db").arg(folder).arg(index);
    size->bareFile = QStringLiteral("%1/size%2-bare.db").arg(folder).arg(index);
    for (const QString &file : {size->file, size->bareFile})
        if (!QFile::copy(size->temp.file(), file)) {
            std::fprintf(stderr, "cannot copy the database to %s\n", qPrintable(file));
            return false;
        }
    return true;
}

// The message a save shows, as the bare side shows it: a box of the same
// text, title, icon and button over the window.
void showSavedMessage(QWidget *window)
{
    QMessageBox box(window);
    box.setText(QStringLiteral("資料儲存完畢!"));
    box.setWindowTitle(QStringLiteral("資料儲存"));
    box.setIcon(QMessageBox::Information);
    box.setDefaultButton(box.addButton(QStringLiteral("確定"), QMessageBox::AcceptRole));
    box.exec();
}

// Save `k` on the window until its message is shown, then the same by hand,
// at one size.
bool saveOnce(frmVelmora &form, MessageWatch &messages, Size &size, int k)
{
    ConnectionString = size.connectionString();
    const QString code = employeeOf(k % Employees);
    const QString date = saveDate(size.rows, k);
    if (!prepareWindow(form, code, date)) {
        std::fprintf(stderr, "the employee lookup failed\n");
        return false;
    }
    // The save's message is shown as the program shows it.
    MessageBox::setScripted(false);
    messages.clear();
    qint64 start = steadyNanoseconds();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    MessageBox::setScripted(true);
    if (messages.shownAt() < 0 || messages.text() != QStringLiteral("資料儲存完畢!")) {
        std::fprintf(stderr, "window save failed: %s\n",
                     messages.shownAt() < 0 ? "no message" : qPrintable(messages.text()));
        return false;
    }
    size.windowTimes.push_back((messages.shownAt() - start) / 1e6);
    // What the save left to draw is drawn before the bare side starts.
    QCoreApplication::processEvents();
    messages.clear();
    // The bare side's values as it binds them, as the window's are typed.
    const QByteArray codeText = code.toUtf8(), dateText = date.toUtf8(),
                     nameText = QStringLiteral("員工%1").arg(k % Employees).toUtf8();
    start = steadyNanoseconds();
    if (!size.bare->save({codeText.constData(), int(codeText.size())}, {nameText.constData(), int(nameText.size())},
                         {dateText.constData(), int(dateText.size())})) {
        std::fprintf(stderr, "bare save failed\n");
        return false;
    }
    size.sqlTimes.push_back((steadyNanoseconds() - start) / 1e6);
    showSavedMessage(&form);
    if (messages.shownAt() < 0) {
        std::fprintf(stderr, "the bare side's message was not shown\n");
        return false;
    }
    size.bareTimes.push_back((messages.shownAt() - start) / 1e6);
    return true;
}

// Every size takes its turn in each round, so a machine busier at one time
// than another weighs on all sizes alike, and on the growth too. The copies
// must be in the place already.
bool measure(std::vector<std::unique_ptr<Size>> &sizes)
{
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        sizes[i]->windowTimes.clear();
        sizes[i]->bareTimes.clear();
        sizes[i]->sqlTimes.clear();
        sizes[i]->bare = std::make_unique<BareSave>(sizes[i]->bareFile);
    }
    {
        ConnectionString = sizes.front()->connectionString();
        frmVelmora form;
        form.show();
        if (!QTest::qWaitForWindowActive(&form) || !QTest::qWaitFor([&form] { return !form.FirstActivation; })) {
            std::fprintf(stderr, "the window did not open\n");
            return false;
        }
        MessageWatch messages;
        for (int k = 0; k < Saves; ++k)
            for (std::size_t i = 0; i < sizes.size(); ++i)
                if (!saveOnce(form, messages, *sizes[(i + k) % sizes.size()], k))
                    return false;
    }
    // Both copies took the same rows.
    Database::closeIdleConnections();
    for (auto &size : sizes) {
        size->bare.reset();
        const QString firstSaveDay = saveDate(size->rows, 0);
        const QStringList mine = attendanceRowsOf(size->file, firstSaveDay);
        const QStringList theirs = attendanceRowsOf(size->bareFile, firstSaveDay);
        if (mine != theirs) {
            std::fprintf(stderr, "the bare SQL wrote other rows than the save at %d rows; first difference at %s\n",
                         size->rows, qPrintable(firstDifference(mine, theirs)));
            return false;
        }
    }
    return true;
}

// The figures of one place; false when a goal is missed.
bool report(const Place &place, const std::vector<std::unique_ptr<Size>> &sizes)
{
    std::printf("%s:\n", place.name);
    double worst = 0;
    for (const auto &size : sizes) {
        const double window = median(size->windowTimes);
        const double bare = median(size->bareTimes);
        std::printf("  %9d rows  window save %.3f ms, bare transaction and message %.3f ms, ratio %.2f (the bare "
                    "transaction alone %.3f ms)\n",
                    size->rows, window, bare, window / bare, median(size->sqlTimes));
        worst = std::max(worst, window / bare);
    }
    const double growth = median(sizes.back()->windowTimes) / median(sizes.front()->windowTimes);
    const bool met = growth <= 1.5 && worst <= 3;
    std::printf("  save at %d rows / at %d rows: %.2f (goal: at most 1.5); worst save / bare: %.2f (goal: at most 3): "
                "%s\n",
                sizes.back()->rows, sizes.front()->rows, growth, worst, goalVerdict(met));
    std::fflush(stdout);
    return met;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application as the programs start it: their font and style.
    // A window paints as soon as the events are run, on both sides alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    const auto app = startApplication(argc, argv, QStringLiteral("bench_clockout_save"));
    MessageBox::setScripted(true);
    Clock::setFixed(QDateTime(QDate(2026, 5, 6), QTime(20, 31, 0)));
    CurrentUser = QStringLiteral("陳主任");
    StationUser = QStringLiteral("PC01\\clerk");
    SetAttendanceSettings(QStringLiteral("2"), QStringLiteral("05"), QStringLiteral("1"));

    std::printf("clerk's clock-out save (F8 in the window, until its message is shown) against the bare SQL of its "
                "statements (SQLite C interface) and the same message shown, medians of %d saves at each size, the "
                "sizes and the two taking turns:\n",
                Saves);
    // Other sizes may be named on the command line, for a quicker look.
    std::vector<int> rows{1000, 100000, 1000000};
    if (argc > 1) {
        rows.clear();
        for (int i = 1; i < argc; ++i)
            rows.push_back(QByteArray(argv[i]).toInt());
    }
    std::vector<std::unique_ptr<Size>> sizes;
    for (const int n : rows) {
        sizes.push_back(std::make_unique<Size>());
        sizes.back()->rows = n;
        if (!build(sizes.back().get()))
            return 1;
    }
    const Place places[] = {{"on the disk, SQLite's flush as the program has it on both sides", QDir::tempPath()},
                            {"in memory, where a flush costs nothing on either side", QStringLiteral("/dev/shm")}};
    bool met = true;
    for (const Place &place : places) {
        QTemporaryDir folder(place.folder + QStringLiteral("/bench_clockout_save-XXXXXX"));
        if (!folder.isValid()) {
            std::fprintf(stderr, "cannot make a folder under %s\n", qPrintable(place.folder));
            return 1;
        }
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (!copyTo(sizes[i].get(), folder.path(), int(i)))
                return 1;
        if (!measure(sizes))
            return 1;
        met = report(place, sizes) && met;
    }
    return met ? 0 : 1;
}
