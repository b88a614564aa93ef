// Cost of one kiosk swipe as the kiosk makes it (the card entered in the
// kiosk's own window, shown offscreen: the employee looked up, the swipe's
// transaction, what the kiosk does after the commit: the clock-in kiosk
// reads the employee's photo extension again, decodes the photo and writes
// its copy for the photo viewer; until the window has painted the result,
// the employee, the greetings and the photo), beside the bare work of the
// same result on one open connection, each statement kept prepared: the
// lookup (with the photo extension, for the clock-in kiosk), the swipe's
// statements in one transaction, for the clock-in kiosk the photo read once,
// decoded once and its copy written (through a temporary name, as every file
// the suite rewrites), and a plain window painting the same texts in the
// same places and fonts, and the same photo drawn the same way. Qt's wait
// of 5 ms before a window's paint is set to none for both. The database holds a year of history; a clock-out swipe
// writes the day's clock-out row and, from the matching clock-in and the holiday test, a new overtime row with its
// audit row; a clock-in swipe checks the day for a clock-in, writes it and, late and not on leave, a lateness row with
// its audit row. The bare statements take their values from the same pure rules, and both copies must end with the same
// rows. Each station runs twice: with the databases on the disk (under $TMPDIR, SQLite's flush as the program has it on
// both sides) and in memory (/dev/shm, where a flush costs nothing on either side). Prints the medians, their ratio and
// the goal; exits non-zero when a goal is missed, a swipe fails or the rows differ.
//
// Goal: a swipe within 1.5 times its bare work, on the disk and in memory.
//
//   bench_kiosk_swipe [--station out|in] [--history-days N]
//   (both stations when not given; 365 days of history, about 73,000 clock-ins)
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Application.h"
#include "BenchSupport.h"
#include "Database.h"
#include "EmployeePhoto.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "Identity.h"
#include "MessageBox.h"
#include "Settings.h"
#include "RocDate.h"
#include "TextHelpers.h"
#include "TestSupport.h"
#include "PhotoGeometry.h"
#include "StretchImage.h"
#include "frmPalvix.h"
#include "frmToverin.h"

namespace {
const int Employees = 200;
// Days of history before the swipe days (--history-days): 200 clock rows a day.
int HistoryDays = 365;
const QDate FirstSwipeDay(2026, 3, 2);
const int SwipeDays = 5;
const PaySettings Pay{PaySettings::Method::NextMonthDay, 5};
constexpr double Goal = 1.5;

QString employeeOf(int e)
{
    return QStringLiteral("E%1").arg(e, 4, 10, QLatin1Char('0'));
}
QString cardOf(int e)
{
    return QStringLiteral("K%1").arg(e, 4, 10, QLatin1Char('0'));
}
enum class Station { ClockOut, ClockIn };

// A year of clock-ins before the swipe days, with the clock-outs and
// overtime (for the clock-out kiosk) or some lateness (for the clock-in
// kiosk) of those days; the clock-out kiosk's swipe days have their clock-ins.
bool seed(const QString &connection, Station station)
{
    Database db(connection);
    if (!db.transaction())
        return false;
    for (int e = 0; e < Employees; ++e)
        if (!db.exec(
                QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 遲到起算時, 遲到起算分, 加班起算時, "
                               "加班起算分, 加班費2, 加班費2_1, 圖附檔名) VALUES (?, ?, ?, '08', '00', '18', '00', "
                               "'150', '時', '.jpg')"),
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
    QSqlQuery lateness = db.prepare(QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, "
                                                   "發薪日期, 遲到時間) VALUES (?, ?, ?, ?, ?, '5')"));
    const int lastDay = station == Station::ClockOut ? SwipeDays : 0;
    for (int day = -HistoryDays; day < lastDay; ++day) {
        const QString date = dateToRoc(FirstSwipeDay.addDays(day));
        for (int e = 0; e < Employees; ++e) {
            const QString number = numberOf(date, e + 1);
            const QString name = QStringLiteral("員工%1").arg(e);
            if (!db.exec(in, {number, date, employeeOf(e)}))
                return false;
            if (day >= 0)
                continue;
            if (station == Station::ClockIn) {
                if (e % 4 == 0 && !db.exec(lateness, {numberOf(date, e / 4 + 1), employeeOf(e), name, date, date}))
                    return false;
                continue;
            }
            if (!db.exec(out, {number, date, employeeOf(e)}))
                return false;
            if (e % 2 == 0 && !db.exec(overtime, {number, employeeOf(e), name, date, date}))
                return false;
        }
    }
    return db.commit();
}

// The same work by hand on one open connection.
class BareSwipe
{
public:
    // `photos`: the folder of the employees' photos; `copy`: where the
    // clock-in's photo copy goes.
    BareSwipe(const QString &file, const QString &photos, const QString &copy)
        : m_db(openBareConnection(file)), m_photos(photos), m_copy(copy)
    { }
    ~BareSwipe()
    {
        m_statements.release();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    }

    // Lookup, clock-out row, matching clock-in, holiday, overtime rows,
    // numbers, inserts.
    bool swipeOut(int e, const QString &date, const QString &time)
    {
        BareStatements &q = m_statements;
        AttendanceEmployee employee;
        if (!lookUp(q, e, OvertimeEmployeeColumns, &employee) || !q.run(QStringLiteral("BEGIN IMMEDIATE"), {}))
            return false;
        const QString code = employee.code, name = employee.name;
        if (!q.run(
                QStringLiteral("SELECT 流水單號 FROM 下班資料 WHERE 下班日期 = ? AND 員工代號 = ? ORDER BY 流水單號"),
                {date, code})
            || q.next())
            return false;
        const QString clockOutNumber = bareNextNumber(q, QStringLiteral("下班資料"), QStringLiteral("流水單號"), date);
        if (!q.run(
                QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES (?, "
                               "?, ?, ?, ?, ?)"),
                {clockOutNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral("")}))
            return false;
        if (!q.run(QStringLiteral("SELECT 上班日期, 上班時間 FROM 上班資料 WHERE 員工代號 = ? AND (上班日期 < ? OR "
                                  "(上班日期 = ? AND 上班時間 <= ?)) "
                                  "ORDER BY 上班日期 DESC, 上班時間 DESC"),
                   {code, date, date, time})
            || !q.next())
            return false;
        const QString clockInDate = q.value(0).toString();
        const QString clockInTime = q.value(1).toString();
        // No clock-out of the employee closes that day in between.
        if (!q.run(QStringLiteral(
                       "SELECT 流水單號 FROM 下班資料 WHERE 員工代號 = ? AND (下班日期 > ? OR (下班日期 = ? AND "
                       "下班時間 > ?)) AND (下班日期 < ? OR (下班日期 = ? AND 下班時間 <= ?)) AND 流水單號 <> ?"),
                   {code, clockInDate, clockInDate, clockInTime, date, date, time, clockOutNumber})
            || q.next())
            return false;
        if (!q.run(QStringLiteral("SELECT 休假星期 FROM 假日資料 WHERE 休假日期 = ?"), {clockInDate}) || q.next())
            return false;
        if (!q.run(QStringLiteral(
                       "SELECT 加班單號, 彈性加班 FROM 加班資料 WHERE 員工代號 = ? AND 加班日期 = ? ORDER BY 加班單號"),
                   {code, clockInDate})
            || q.next())
            return false;
        // The row's values from the same pure rule the kiosk applies.
        OvertimeInput input;
        input.clockIn = ClockMoment{clockInDate, clockInTime};
        input.clockOut = {date, time};
        input.overtimeStart = employee.overtimeStart;
        input.rate2 = employee.overtimeRate2;
        input.unit2 = employee.overtimeUnit2;
        input.pay = Pay;
        OvertimePlan plan;
        if (!OvertimeSplit(input, OvertimeOptions::forStation(true), &plan) || plan.isEmpty() || plan.flexible)
            return false;
        const QString overtimeNumber =
            bareNextNumber(q, QStringLiteral("加班資料"), QStringLiteral("加班單號"), clockInDate);
        if (!q.run(overtimeInsertStatement(),
                   overtimeRowValues(overtimeNumber, code, name, plan, OvertimeRow::Regular, SlotOneHours::Zero)))
            return false;
        if (!q.run(QStringLiteral(
                       "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)"),
                   {overtimeNumber, m_identity.stationUser, m_identity.computerName, QStringLiteral("(刷卡自動產生)"),
                    QStringLiteral("加班"), date + QStringLiteral("-19:30:00")}))
            return false;
        q.finish();
        return q.run(QStringLiteral("COMMIT"), {});
    }

    // Lookup with the photo extension, the day's clock-in, clock-in row,
    // leave, the day's lateness row, numbers, inserts; then the photo.
    bool swipeIn(int e, const QString &date, const QString &time)
    {
        BareStatements &q = m_statements;
        AttendanceEmployee employee;
        QString extension;
        if (!lookUp(q, e, GreetingEmployeeColumns, &employee, &extension)
            || !q.run(QStringLiteral("BEGIN IMMEDIATE"), {}))
            return false;
        const QString code = employee.code, name = employee.name;
        if (!q.run(QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ? AND 員工代號 = ?"), {date, code})
            || !q.next() || q.value(0).toInt() != 0)
            return false;
        const QString clockInNumber = bareNextNumber(q, QStringLiteral("上班資料"), QStringLiteral("流水單號"), date);
        if (!q.run(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 備註, 狀態, 請假) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {clockInNumber, date, time, code, QVariant(QMetaType::fromType<QString>()), QStringLiteral(""),
                    QStringLiteral("0")}))
            return false;
        if (!q.run(QStringLiteral("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 = ? AND 員工代號 = ?"), {date, code})
            || !q.next() || q.value(0).toInt() != 0)
            return false;
        if (!q.run(
                QStringLiteral("SELECT 遲到單號 FROM 遲到資料 WHERE 遲到日期 = ? AND 員工代號 = ? ORDER BY 遲到單號"),
                {date, code})
            || q.next())
            return false;
        const QString latenessNumber = bareNextNumber(q, QStringLiteral("遲到資料"), QStringLiteral("遲到單號"), date);
        if (!q.run(QStringLiteral(
                       "INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, 備註) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {latenessNumber, code, name, date, PayDateRule(date, Pay),
                    QString::number(LatenessRule(*employee.latenessStart, *parseClockTime(time))), nullText()}))
            return false;
        if (!q.run(QStringLiteral(
                       "INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") VALUES (?, ?, ?, ?, ?, ?)"),
                   {latenessNumber, m_identity.stationUser, m_identity.computerName, QStringLiteral("(刷卡自動產生)"),
                    QStringLiteral("遲到"), date + QStringLiteral("-08:05:00")}))
            return false;
        q.finish();
        return q.run(QStringLiteral("COMMIT"), {}) && photo(code + extension);
    }

private:
public:
    // The photo the last clock-in decoded.
    const QImage &picture() const { return m_picture; }

private:
    // The photo read once, decoded once, and its copy written under a
    // temporary name and renamed into place.
    bool photo(const QString &name)
    {
        QFile file(m_photos + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        m_picture = reader.read();
        if (m_picture.isNull())
            return false;
        QFile copy(m_copy + QStringLiteral(".new"));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return false;
        copy.close();
        return std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(m_copy).constData()) == 0;
    }

    bool lookUp(BareStatements &q, int e, const QStringList &columns, AttendanceEmployee *employee,
                QString *extension = nullptr)
    {
        if (!q.run(QStringLiteral("SELECT %1%2 FROM 人事資料 WHERE (員工代號 = ? OR 員工姓名 = ? OR 卡號 = ?) "
                                  "AND (離職日期 = '' OR 離職日期 IS NULL)")
                       .arg(employeeSelectList(columns), extension ? QStringLiteral(", 圖附檔名") : QString()),
                   {cardOf(e), cardOf(e), cardOf(e)})
            || !q.next())
            return false;
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i).toString();
        *employee = AttendanceEmployee::fromRow(values, columns);
        if (extension)
            *extension = q.value(int(columns.size())).toString().trimmed();
        q.finish();
        return true;
    }

    QSqlDatabase m_db;
    BareStatements m_statements{m_db};
    const AuditIdentity m_identity{StationUser, ComputerName()};
    QString m_photos, m_copy;
    QImage m_picture;
};

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The paints of one top-level window: each ends when the window has handled
// the event that paints it (painted and flushed).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt paints a widget window at an update it posts to a widget of it
        // (UpdateLater), when its window asks (expose, update request), or
        // a widget of it at once (its paint event).
        const bool widgetPaint = (event->type() == QEvent::UpdateLater || event->type() == QEvent::Paint)
                                 && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window;
        const bool windowPaint = watched == m_window->windowHandle()
                                 && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose);
        if (!widgetPaint && !windowPaint)
            return false;
        watched->event(event);
        ++m_paints;
        m_lastPaint = steadyNanoseconds();
        return true;
    }

    // Forgets the paints so far: called as the work to be shown starts.
    void start() { m_paints = 0; }

    // Runs the events until the window has painted since start() and has
    // nothing more to paint: the end of its last paint, or -1 when it
    // painted nothing.
    qint64 paintedAt()
    {
        for (int round = 0; round < 10000; ++round) {
            const int before = m_paints;
            QCoreApplication::processEvents();
            if (m_paints > 0 && m_paints == before)
                return m_lastPaint;
        }
        return -1;
    }

private:
    QWidget *m_window;
    int m_paints = 0;
    qint64 m_lastPaint = 0;
};

// What the bare work shows: a plain window of the kiosk's size with a label
// for each text the kiosk shows after a swipe (the employee's code and name,
// the result, the clock-in's greetings), where the kiosk has it and in its
// font, and the clock-in's photo fitted into the same frame and drawn as the
// kiosk draws it (smoothly scaled).
class BareDisplay : public QWidget
{
public:
    BareDisplay(KioskWindow &kiosk, frmPalvix *clockIn)
    {
        resize(kiosk.size());
        m_code = label(kiosk, kiosk.txt員工代號);
        m_name = label(kiosk, kiosk.txt員工姓名);
        m_result = label(kiosk, kiosk.lbl刷卡成功);
        if (clockIn) {
            m_encouragement = label(kiosk, clockIn->txt鼓勵用詞);
            m_birthday = label(kiosk, clockIn->txt生日賀詞);
            m_photoFrame = QRect(clockIn->picDst->mapTo(&kiosk, QPoint()), clockIn->picDst->size());
            m_photo = new StretchImage(this);
        }
    }

    // Shows one swipe's texts, and its photo when there is one.
    void showSwipe(const QString &code, const QString &name, const QString &result, const QString &encouragement,
                   const QString &birthday, const QImage &photo)
    {
        for (const auto &[box, text] : {std::pair{m_code, code}, std::pair{m_name, name}, std::pair{m_result, result},
                                        std::pair{m_encouragement, encouragement}, std::pair{m_birthday, birthday}})
            if (box) {
                box->setText(text);
                box->update();
            }
        if (m_photo) {
            m_photo->setGeometry(fitPhoto(photo.size(), m_photoFrame.size()).translated(m_photoFrame.topLeft()));
            m_photo->setPicture(photo);
        }
    }

private:
    QLabel *label(const KioskWindow &kiosk, const QWidget *shown)
    {
        auto *box = new QLabel(this);
        box->setGeometry(QRect(shown->mapTo(&kiosk, QPoint()), shown->size()));
        box->setFont(shown->font());
        box->setWordWrap(true);
        return box;
    }

    QLabel *m_code = nullptr, *m_name = nullptr, *m_result = nullptr;
    QLabel *m_encouragement = nullptr, *m_birthday = nullptr;
    StretchImage *m_photo = nullptr;
    QRect m_photoFrame;
};

// Where the databases are: on the disk or in memory.
struct Place {
    const char *name;
    QString folder;
};

// The station's swipes on a fresh database, then on a copy by hand, taking
// turns; prints the medians and their ratio. False when a swipe failed or the
// goal is missed.
bool measure(Station station, const Place &place)
{
    // TempDatabase makes its folder under the temporary folder.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(place.folder));
    TempDatabase temp;
    QTemporaryDir programFolder;
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    if (!temp.isValid() || !programFolder.isValid() || !seed(temp.connectionString(), station)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return false;
    }
    {
        Database db(temp.connectionString());
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    Database::closeIdleConnections();
    const QString bareFile = temp.folder() + QStringLiteral("/bare.db");
    if (!QFile::copy(temp.file(), bareFile)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return false;
    }
    // Every employee's photo in the program folder's jpg folder.
    ProgramFolderOverride = programFolder.path();
    const QString photos = programFolder.filePath(QStringLiteral("jpg"));
    QDir().mkpath(photos);
    for (int e = 0; e < Employees; ++e)
        if (!QFile::copy(sourcePath(QStringLiteral("database/photos/1020004.jpg")),
                         photos + QLatin1Char('/') + employeeOf(e) + QStringLiteral(".jpg"))) {
            std::fprintf(stderr, "cannot copy the photos\n");
            return false;
        }
    const QString kioskCopy = TempPhotoFile();

    std::vector<double> kiosk, bare;
    {
        ConnectionString = temp.connectionString();
        std::unique_ptr<KioskWindow> window;
        if (station == Station::ClockOut)
            window = std::make_unique<frmToverin>();
        else
            window = std::make_unique<frmPalvix>();
        // The date and time of each swipe are set here, not by the clock.
        window->Timer1->stop();
        window->show();
        auto *clockIn = station == Station::ClockIn ? static_cast<frmPalvix *>(window.get()) : nullptr;
        BareDisplay display(*window, clockIn);
        display.show();
        PaintWatch kioskPaints(window.get()), barePaints(&display);
        // Whatever the first showing leaves to paint.
        kioskPaints.start();
        kioskPaints.paintedAt();
        barePaints.start();
        barePaints.paintedAt();
        BareSwipe bareSwipe(bareFile, photos, QFileInfo(kioskCopy).path() + QStringLiteral("/bare-copy.tmp"));
        // The same swipes in the same order on both copies, taking turns;
        // every one makes its derived row (overtime, or lateness of 1 to 59 minutes).
        for (int day = 0; day < SwipeDays; ++day) {
            const QString date = dateToRoc(FirstSwipeDay.addDays(day));
            for (int e = 0; e < Employees; ++e) {
                const QString minute = QStringLiteral("%1").arg(1 + e % 59, 2, 10, QLatin1Char('0'));
                const QString time = (station == Station::ClockOut ? QStringLiteral("19:") : QStringLiteral("08:"))
                                     + minute + QStringLiteral(":00");
                window->dateBox()->setText(date);
                window->timeBox()->setText(time);
                window->txt卡號->setText(cardOf(e));
                MessageBox::clear();
                kioskPaints.start();
                qint64 start = steadyNanoseconds();
                window->CardEntered();
                const qint64 kioskPainted = kioskPaints.paintedAt();
                kiosk.push_back((kioskPainted - start) / 1e6);
                const bool shown = !clockIn || (clockIn->HasPhoto && clockIn->imgView->isVisible());
                if (!MessageBox::shown().isEmpty() || window->lbl刷卡成功->isHidden() || !shown || kioskPainted < 0) {
                    std::fprintf(stderr, "kiosk swipe failed%s%s\n", MessageBox::shown().isEmpty() ? "" : ": ",
                                 MessageBox::shown().isEmpty() ? "" : qPrintable(MessageBox::last().text));
                    return false;
                }
                // The greetings as the kiosk's rule made them from the
                // employee's row; the rule is pure and costs nothing beside a paint.
                const QString encouragement = clockIn ? clockIn->txt鼓勵用詞->toPlainText() : QString();
                const QString birthday = clockIn ? clockIn->txt生日賀詞->toPlainText() : QString();
                barePaints.start();
                start = steadyNanoseconds();
                if (!(station == Station::ClockOut ? bareSwipe.swipeOut(e, date, time)
                                                   : bareSwipe.swipeIn(e, date, time))) {
                    std::fprintf(stderr, "bare swipe failed\n");
                    return false;
                }
                display.showSwipe(employeeOf(e), QStringLiteral("員工%1").arg(e), QStringLiteral("刷卡成功！"),
                                  encouragement, birthday, bareSwipe.picture());
                const qint64 barePainted = barePaints.paintedAt();
                if (barePainted < 0) {
                    std::fprintf(stderr, "the bare window painted nothing\n");
                    return false;
                }
                bare.push_back((barePainted - start) / 1e6);
            }
        }
    }
    Database::closeIdleConnections();
    {
        const QStringList mine = attendanceRowsOf(temp.file()), theirs = attendanceRowsOf(bareFile);
        if (mine != theirs) {
            std::fprintf(stderr, "the bare SQL wrote other rows than the kiosk; first difference at %s\n",
                         qPrintable(firstDifference(mine, theirs)));
            return false;
        }
    }
    const double k = median(kiosk);
    const double b = median(bare);
    std::printf("%s, %s:\n  %d swipes, %d days of history (%d clock-ins before), the rows of both alike: kiosk "
                "median %.3f ms, bare work median %.3f ms, ratio %.2f (goal: at most %.1f): %s\n",
                station == Station::ClockOut
                    ? "one clock-out swipe (lookup, clock-out row, overtime row and audit row)"
                    : "one clock-in swipe (lookup, clock-in row, lateness row and audit row, the photo)",
                place.name, int(kiosk.size()), HistoryDays, HistoryDays * Employees, k, b, k / b, Goal,
                goalVerdict(k / b <= Goal));
    std::fflush(stdout);
    return k / b <= Goal;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window paints as soon as the events are run, on both sides alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    // The application as the programs start it: their font and style.
    const auto app = startApplication(argc, argv, QStringLiteral("bench_kiosk_swipe"));
    MessageBox::setScripted(true);
    StationUser = QStringLiteral("BENCH\\kiosk");
    SetAttendanceSettings(QStringLiteral("1"), QStringLiteral("05"), QStringLiteral("1"));
    const QStringList args = QCoreApplication::arguments();
    const QString station = textArgument(args, QStringLiteral("--station"));
    HistoryDays = argument(args, QStringLiteral("--history-days"), HistoryDays);
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        std::fprintf(stderr, "no /dev/shm for the run in memory\n");
        return 1;
    }
    const Place places[] = {{"on the disk, SQLite's flush as the program has it on both sides", QDir::tempPath()},
                            {"in memory, where a flush costs nothing on either side", QStringLiteral("/dev/shm")}};
    bool ok = true;
    for (const Place &place : places) {
        if (station.isEmpty() || station == QLatin1String("out"))
            ok = measure(Station::ClockOut, place) && ok;
        if (station.isEmpty() || station == QLatin1String("in"))
            ok = measure(Station::ClockIn, place) && ok;
    }
    return ok ? 0 : 1;
}
