// The clock-in kiosk as an employee uses it: a card swiped at the station's
// date and time, the day's first clock-in with the lateness it derives, the
// repeat swipe, the greetings and the photo, a swipe that fails leaving
// nothing behind, and the button that starts the clerk program.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "AttendanceRows.h"
#include "Clock.h"
#include "Database.h"
#include "EmployeePhoto.h"
#include "Globals.h"
#include "Settings.h"
#include "KioskFixture.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "PhotoGeometry.h"
#include "RecordWindowFixture.h"
#include "Sound.h"
#include "Startup.h"
#include "StretchImage.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "frmPalvix.h"
#include "frmPhotoView.h"

using namespace record_window_test;
using namespace kiosk_test;

namespace {
// Set as StationUser in init() and expected again in the audit rows by audit(). The doubled
// backslash is one character in the value.
const QString Station = QStringLiteral("KIOSK2\\clerk");
// 6 May 2024 as an ROC date. It is also the start of the day's serial numbers, as in 1130506001,
// and its month and day match the birth date 0770506 in seed().
const QString Today = QStringLiteral("1130506");

// Fills the employee table before the kiosk window opens. The tests pick an employee by card, code
// or name for the one thing that is special about that row.
void seed(TempDatabase &temp)
{
    // A01 has everything: start 08:00, birthday, texts and photo. A02 has a greeting but no birth
    // date and no photo file, A03 no start, A04 an hour without minutes. A05 and A06 share a name,
    // and A08 has no card. The last four are photo cases. The leaving date is NULL or empty, and
    // both count as still employed: A02 can swipe.
    QVERIFY(temp.exec(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 行動電話, 發送, 遲到起算時, 遲到起算分, 遲到發送時間, "
        "出生日期, 鼓勵用詞, 生日賀詞, 圖附檔名, 離職日期) VALUES "
        "('A01', '王小明', 'C001', '0911', 'Y', '08', '00', '08:10', '0770506', '早安！今天也要加油喔！', "
        "'生日快樂！', '.png', NULL), "
        "('A02', '陳美玲', 'C002', '', '', '08', '30', '', '', '', '生日快樂！', '.jpg', ''), "
        "('A03', '王小華', 'C003', '', '', '', '', '', '0770506', '', '', '.png', NULL), "
        "('A04', '林大同', 'C004', '', '', '08', '', '', '', '', '', '', NULL), "
        "('A05', '張美華', 'C005', '', '', '08', '00', '', '', '', '', '', NULL), "
        "('A06', '張美華', 'C006', '', '', '08', '00', '', '', '', '', '', NULL), "
        "('A08', '無卡員工', '', '', '', '08', '00', '', '', '', '', '', NULL), "
        "('../jpg/A01', '路徑員工', 'C009', '', '', '08', '00', '', '', '', '', '.png', NULL), "
        "('A10', '損壞照片', 'C010', '', '', '08', '00', '', '', '', '', '.png', NULL), "
        "('A11', '無點副檔名', 'C011', '', '', '08', '00', '', '', '', '', 'png', NULL), "
        "('A12', '大照片', 'C012', '', '', '08', '00', '', '', '', '', '.jpg', NULL)")));
}

using Fixture = WindowFixture<frmPalvix>;

// One line per clock-in, in number order. A NULL remark reads "null", while an empty status leaves
// two blanks together, which is why expected rows end in "null  0".
QStringList clockInRows(TempDatabase &temp)
{
    QStringList rows;
    for (const QStringList &row : temp.rows(QStringLiteral(
             "SELECT 流水單號, 上班日期, 上班時間, 員工代號, COALESCE(備註, 'null'), 狀態, 請假 FROM 上班資料 "
             "ORDER BY 流水單號")))
        rows << row.join(QLatin1Char(' '));
    return rows;
}

// The same form for lateness rows. Number, code, name, day, pay date, minutes and remark are
// joined by blanks, so "null" at the end means that no remark was written.
QStringList latenessRows(TempDatabase &temp)
{
    QStringList rows;
    for (const QStringList &row : temp.rows(QStringLiteral(
             "SELECT 遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, 遲到時間, COALESCE(備註, 'null') FROM 遲到資料 "
             "ORDER BY 遲到單號")))
        rows << row.join(QLatin1Char(' '));
    return rows;
}

// The audit line expected for lateness row po, written by this station at the moment of the swipe.
QString audit(const QString &po, const QDateTime &at)
{
    return kioskAuditLine(po, Station, QStringLiteral("遲到"), at);
}

// QImage picks the file format from the suffix of the path, so .png and .jpg files are real ones.
// Returns false if the file can't be written.
bool writePicture(const QString &path, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    return picture.save(path);
}

// A file that can't be opened reads as empty, so two missing files would compare equal. The photo
// tests therefore compare contents after checking that a picture is on show.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both must hold: the kiosk's own flag, and an image that is visible on an open window.
bool photoShown(frmPalvix &kiosk)
{
    return kiosk.HasPhoto && kiosk.imgView->isVisible();
}
} // namespace

// Runs the kiosk window against a temporary database and a temporary program folder.
// initTestCase() lays out the folder once with the sound, the photos and a Brastin program. init()
// then resets clock, settings and the temporary photo before each test row. A test fixes the
// clock, seeds the database, opens the window and swipes through the card box. It then compares
// the clock-in, lateness and audit rows and what the window shows. The order counts: rows that a
// swipe must find, and the opening time, have to be in place before open().
class TestPalvix : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_runtime; // the user's private folders

private slots:
    // Runs once, before the first init(). What it writes to the program folder is shared by the
    // tests, so they must leave those files as they are.
    void initTestCase()
    {
        QVERIFY(m_program.isValid() && m_runtime.isValid());
        // Has to come before the first call of TempPhotoFile(), so that this run keeps its private
        // files in a folder of its own. QTemporaryDir deletes that folder at the end.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // From here on the temporary folder counts as the program's own, and photos are looked up
        // in its jpg folder.
        ProgramFolderOverride = m_program.path();
        ProgramName = QStringLiteral("Palvix");
        QVERIFY(QFile::copy(sourcePath(QStringLiteral("database/答對音效.wav")),
                            m_program.filePath(QStringLiteral("答對音效.wav"))));
        // brastinAtTheThirdRight() checks the toolbar button against a program of this name in
        // this folder.
        QVERIFY(writeArgumentRecorder(m_program.path(), QStringLiteral("Brastin")));
        QVERIFY(QDir(m_program.path()).mkdir(QStringLiteral("jpg")));
        // A01 is 300 by 200 and A12 is 1200 by 900, one smaller and one larger than the photo
        // frame. No file is written for A02, which makes that employee the missing-photo case.
        QVERIFY(writePicture(m_program.filePath(QStringLiteral("jpg/A01.png")), QSize(300, 200)));
        // A11 does have a picture on disk. When it isn't shown, the cause is the stored extension
        // "png" without its dot, not a missing file.
        QVERIFY(writePicture(m_program.filePath(QStringLiteral("jpg/A11.png")), QSize(300, 200)));
        QVERIFY(writePicture(m_program.filePath(QStringLiteral("jpg/A12.jpg")), QSize(1200, 900)));
        QFile damaged(m_program.filePath(QStringLiteral("jpg/A10.png")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Starts with the real PNG signature, so the file passes for a PNG by name and by its
        // first bytes, and fails when the image itself is read.
        damaged.write("\x89PNG\r\n\x1a\n not really a picture");
    }

    // Qt Test calls this before each data row too, so no row sees the settings or the photo copy
    // of the one before.
    void init()
    {
        // 07:55:10 is ahead of A01's 08:00 start, so tests that set no time of their own get a
        // punctual swipe and no lateness row.
        resetProcess(rocMoment(Today + QStringLiteral(" 07:55:10")));
        StationUser = Station;
        // Method 1 with day 05 pays on the 5th of the next month, which gives the 1130605 seen in
        // the expected lateness rows.
        SetAttendanceSettings(QStringLiteral("1"), QStringLiteral("05"), FlexOvertime);
        Database::setBusyTimeout(10000);
        // Two removals, because the path can hold either kind of entry: a photo copied there by a
        // swipe, or the folder that photo() puts in the way. Each call clears one kind and does
        // nothing to the other.
        QFile::remove(TempPhotoFile());
        QDir(TempPhotoFile()).removeRecursively();
    }

    // Takes back the two overrides, so that nothing points to the temporary folder once it is
    // deleted with this object.
    void cleanupTestCase()
    {
        ProgramFolderOverride.clear();
        Clock::reset();
    }

    // Checks the window before any swipe: its texts, its limits, what is hidden and where the
    // focus is.
    void windowAsDescribed()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QCOMPARE(kiosk->windowTitle(), QStringLiteral("Palvix"));
        QCOMPARE(kiosk->lbl名稱->text(), QStringLiteral("Palvix"));
        QCOMPARE(kiosk->txt上班日期->objectName(), QStringLiteral("txt上班日期"));
        QCOMPARE(kiosk->txt上班日期->text(), Today);
        QCOMPARE(kiosk->txt上班時間->objectName(), QStringLiteral("txt上班時間"));
        QCOMPARE(kiosk->txt上班時間->text(), QStringLiteral("07:55:10"));
        // Date and time come from the clock, never from typing, so that an employee can't choose
        // the moment of the clock-in.
        QVERIFY(kiosk->txt上班日期->isReadOnly());
        QVERIFY(kiosk->txt上班時間->isReadOnly());
        QCOMPARE(kiosk->txt卡號->maxLength(), 20);
        // Ten characters limit what the box shows, not what is stored.
        // longCodeAndNameStoredWhole() depends on this limit.
        QCOMPARE(kiosk->txt員工代號->maxLength(), 10);
        QCOMPARE(kiosk->txt員工姓名->maxLength(), 10);
        // The two blanks at the end belong to the caption.
        QCOMPARE(kiosk->scmd確定->text(), QStringLiteral("確定新增  "));
        QCOMPARE(kiosk->lbl刷卡失敗->text(), QStringLiteral("刷卡失敗：此卡號尚未建檔！"));
        QAction *brastin = kiosk->Toolbar2->button(QStringLiteral("Brastin"));
        QVERIFY(brastin);
        QCOMPARE(brastin->iconText(), QStringLiteral("Brastin"));
        QCOMPARE(brastin->toolTip(), QStringLiteral("Brastin"));
        QCOMPARE(kiosk->cbo遲到理由->objectName(), QStringLiteral("cbo遲到理由"));
        QCOMPARE(kiosk->fra相片->title(), QStringLiteral("相        片"));
        // The photo buttons stay hidden, so later tests call their click routines directly.
        QStringList photoButtons;
        for (QPushButton *button : {kiosk->cmdLoadPhoto, kiosk->cmdClear, kiosk->cmdDetail}) {
            photoButtons << button->text();
            // isHidden() looks at the widget's own state, so it stays false for a widget that is
            // unseen merely because its parent is hidden.
            QVERIFY(button->isHidden());
        }
        QCOMPARE(photoButtons, (QStringList{"指定圖檔", "清除內容", "詳細檢視"}));
        QVERIFY(kiosk->imgView->isHidden());
        QVERIFY(kiosk->txt鼓勵用詞->isHidden());
        QVERIFY(kiosk->Frame2->isHidden());
        QVERIFY(kiosk->pic理由->isHidden());
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        // The card box must have the focus from the start, so that a reader's keystrokes land in
        // it.
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // The first swipe of the day: the clock-in row, and the lateness row with
    // its audit row when the swipe is late and the employee not on leave.
    void swipeWritesTheDay_data()
    {
        // The key goes into the card box as it stands. It can be a card number, an employee code
        // or a name.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("before"); // "", "leave", "lateness row"
        QTest::addColumn<QString>("payMethod");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QStringList>("lateness");
        QTest::addColumn<QStringList>("audited"); // audit rows this swipe adds

        const QString t = Today + QLatin1Char(' ');
        QTest::newRow("early") << "C001" << t + "07:55:10"
                               << ""
                               << "1"
                               << "05" << QStringList() << QStringList();
        QTest::newRow("on the start") << "C001" << t + "08:00:00"
                                      << ""
                                      << "1"
                                      << "05" << QStringList() << QStringList();
        // Seconds are dropped before the minutes are counted: 08:00:45 less 08:00 is 0 minutes, so
        // no row is written.
        QTest::newRow("within the start's minute") << "C001" << t + "08:00:45"
                                                   << ""
                                                   << "1"
                                                   << "05" << QStringList() << QStringList();
        QTest::newRow("one minute late") << "C001" << t + "08:01:00"
                                         << ""
                                         << "1"
                                         << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 1 null"}
                                         << QStringList{"1130506001"};
        // 09:30:59 counts as 09:30, and 09:30 less 08:00 is 90 minutes, not 91.
        QTest::newRow("90 minutes late") << "C001" << t + "09:30:59"
                                         << ""
                                         << "1"
                                         << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 90 null"}
                                         << QStringList{"1130506001"};
        QTest::newRow("typed as the code")
            << "A01" << t + "08:05:00"
            << ""
            << "1"
            << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 5 null"} << QStringList{"1130506001"};
        QTest::newRow("typed as the name")
            << "王小明" << t + "08:05:00"
            << ""
            << "1"
            << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 5 null"} << QStringList{"1130506001"};
        // The blanks after the card number are ignored in the look-up.
        QTest::newRow("card with trailing blanks")
            << "C001  " << t + "08:05:00"
            << ""
            << "1"
            << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 5 null"} << QStringList{"1130506001"};
        QTest::newRow("no lateness start") << "C003" << t + "10:00:00"
                                           << ""
                                           << "1"
                                           << "05" << QStringList() << QStringList();
        // A04 has the hour 08 but no minute. Half a start counts as none, not as 08:00, so a swipe
        // at 10:00 isn't late.
        QTest::newRow("start hour without minute") << "C004" << t + "10:00:00"
                                                   << ""
                                                   << "1"
                                                   << "05" << QStringList() << QStringList();
        QTest::newRow("on leave") << "C001" << t + "09:00:00"
                                  << "leave"
                                  << "1"
                                  << "05" << QStringList() << QStringList();
        // The row starts with 5 minutes and ends with 20, for 08:20 less 08:00. Its number and its
        // remark stay, and a second audit row is added beside the first.
        QTest::newRow("lateness row already there: minutes replaced, audited again")
            << "C001" << t + "08:20:00"
            << "lateness row"
            << "1"
            << "05" << QStringList{"1130506001 A01 王小明 1130506 1130605 20 舊備註"} << QStringList{"1130506001"};
        // The next month crosses the year here: a December day in 114 is paid on 1150110.
        QTest::newRow("paid on a day of the next month")
            << "C001"
            << "1141215 08:10:00"
            << ""
            << "1"
            << "10" << QStringList{"1141215001 A01 王小明 1141215 1150110 10 null"} << QStringList{"1141215001"};
        // With method 2 the pay day 10 plays no part, and the date is the last day of the same
        // month, 1141231.
        QTest::newRow("paid at the month's end")
            << "C001"
            << "1141215 08:10:00"
            << ""
            << "2"
            << "10" << QStringList{"1141215001 A01 王小明 1141215 1141231 10 null"} << QStringList{"1141215001"};
    }

    // Runs one swipe and checks everything it may write, so a row that is written wrongly fails as
    // surely as a missing one.
    void swipeWritesTheDay()
    {
        QFETCH(QString, key);
        QFETCH(QString, at);
        QFETCH(QString, before);
        QFETCH(QString, payMethod);
        QFETCH(QString, payDay);
        QFETCH(QStringList, lateness);
        QFETCH(QStringList, audited);
        SetAttendanceSettings(payMethod, payDay, FlexOvertime);
        const QDateTime moment = rocMoment(at);
        // Fixed before the window opens, because the window shows its date and time from the
        // start.
        Clock::setFixed(moment);
        // The first seven characters of the moment are the ROC date, which also begins the serial
        // number.
        const QString date = at.left(7);
        Fixture kiosk(seed);
        if (before == QLatin1String("leave"))
            QVERIFY(
                kiosk.temp.exec(QStringLiteral("INSERT INTO 請假資料 (請假日期, 員工代號) VALUES (?, 'A01')"), {date}));
        // Collects the audit lines expected in the end: the one planted below, if any, and those
        // added by the swipe.
        QStringList audits;
        if (before == QLatin1String("lateness row")) {
            QVERIFY(kiosk.temp.exec(
                QStringLiteral("INSERT INTO 遲到資料 (遲到單號, 員工代號, 員工姓名, 遲到日期, 發薪日期, "
                               "遲到時間, 備註) VALUES ('1130506001', 'A01', '王小明', ?, '1130605', "
                               "'5', '舊備註')"),
                {date}));
            // An audit row from before, marked with X, shows that the swipe adds its own row and
            // leaves the old one unchanged.
            QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO SYSEDIT (PO, ID, COMPUTER, \"USER\", KIND, \"DATE\") "
                                                   "VALUES ('1130506001', 'X', 'X', 'X', '遲到', 'X')")));
            audits << QStringLiteral("1130506001|X|X|X|遲到|X");
        }
        QVERIFY(kiosk.open());

        swipeCard(kiosk->txt卡號, key);
        QCOMPARE(shownTexts(), QStringList());
        const QString employee = kiosk->txt員工代號->text();
        // Cards C001 to C004 belong to A01 to A04, so the last character gives the code. Trimming
        // first matters for "C001  ", whose last character is a blank. Keys not starting with C
        // are A01's code and name.
        QCOMPARE(employee, key.startsWith(QLatin1Char('C')) ? QStringLiteral("A0") + key.trimmed().right(1)
                                                            : QStringLiteral("A01"));
        // The first number of the day ends in 001. The remark is NULL, the status empty and the
        // leave mark 0.
        QCOMPARE(clockInRows(kiosk.temp), QStringList{date + QStringLiteral("001 ") + at + QLatin1Char(' ') + employee
                                                      + QStringLiteral(" null  0")});
        QCOMPARE(latenessRows(kiosk.temp), lateness);
        for (const QString &po : audited)
            audits << audit(po, moment);
        QStringList written = auditSummary(kiosk.temp);
        // Both lists are sorted because the test checks which audit rows exist, not their order.
        written.sort();
        audits.sort();
        QCOMPARE(written, audits);
        QVERIFY(kiosk->lbl刷卡成功->isVisible());
        QCOMPARE(kiosk->lbl刷卡成功->text(), QStringLiteral("刷卡成功！"));
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), 1);
        // An empty box with the focus is what lets the next employee swipe without touching
        // anything.
        QCOMPARE(kiosk->txt卡號->text(), QString());
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // A code or name longer than the boxes show is stored whole, never as
    // the cut text, which may be another employee's code.
    void longCodeAndNameStoredWhole()
    {
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 08:45:00")));
        // Uses two employees of its own in place of seed().
        Fixture kiosk([](TempDatabase &temp) {
            // ABCDEFGHIJ is just what a ten-character box keeps of ABCDEFGHIJK1. Taking the code
            // from the box would find the other employee, whose 08:00 start gives 45 minutes at
            // 08:45 instead of 15.
            QVERIFY(temp.exec(QStringLiteral(
                "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 遲到起算時, 遲到起算分, 離職日期) VALUES "
                "('ABCDEFGHIJK1', 'NGUYEN VAN THANH LONG', 'C020', '08', '30', NULL), "
                "('ABCDEFGHIJ', '另一人', 'C021', '08', '00', NULL)")));
        });
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, QStringLiteral("C020"));
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(clockInRows(kiosk.temp), QStringList{Today + QStringLiteral("001 ") + Today
                                                      + QStringLiteral(" 08:45:00 ABCDEFGHIJK1 null  0")});
        QCOMPARE(latenessRows(kiosk.temp), QStringList{Today + QStringLiteral("001 ABCDEFGHIJK1 NGUYEN VAN THANH LONG ")
                                                       + Today + QStringLiteral(" 1130605 15 null")});
    }

    // Any clock-in of the day, whoever wrote it, makes the swipe a repeat:
    // nothing written, no sound, but the employee and the photo are shown.
    void repeatSwipeWritesNothing_data()
    {
        QTest::addColumn<QString>("first"); // the day's clock-in: "station", "clerk", "import"
        QTest::newRow("swiped here before") << "station";
        QTest::newRow("added by a clerk") << "clerk";
        QTest::newRow("imported") << "import";
    }

    void repeatSwipeWritesNothing()
    {
        QFETCH(QString, first);
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 08:30:00")));
        Fixture kiosk(seed);
        // A clerk's or an imported clock-in is planted directly, and differs in the status 首刷 that
        // the imported one carries.
        if (first != QLatin1String("station"))
            QVERIFY(
                kiosk.temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號, 狀態) "
                                               "VALUES ('1130506001', ?, '07:40:00', 'A01', ?)"),
                                {Today, first == QLatin1String("import") ? QStringLiteral("首刷") : QString()}));
        QVERIFY(kiosk.open());
        // This first swipe at 08:30 also writes 30 minutes of lateness, so the repeat has a
        // lateness row and an audit row that it must not change.
        if (first == QLatin1String("station"))
            swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        // The state after the first clock-in is kept for comparison, since the three rows of data
        // start from different contents.
        const QStringList clockIns = clockInRows(kiosk.temp);
        const QStringList lateness = latenessRows(kiosk.temp);
        const QStringList audits = auditSummary(kiosk.temp);
        const int sounds = kiosk->swipeSound().playCount();
        // Clears the panel, so that the employee and photo seen at the end can come from the
        // repeat swipe alone.
        kiosk->cmdClear_Click();

        Clock::setFixed(rocMoment(Today + QStringLiteral(" 09:45:00")));
        // Moving the fixed clock doesn't update the window, so the tick is run by hand. Taken as a
        // first swipe, 09:45 would give 105 minutes of lateness.
        kiosk->Timer1_Timer();
        swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(kiosk->lbl刷卡成功->isVisible());
        QCOMPARE(kiosk->lbl刷卡成功->text(), QStringLiteral("此卡已刷過！"));
        QCOMPARE(clockInRows(kiosk.temp), clockIns);
        QCOMPARE(latenessRows(kiosk.temp), lateness);
        QCOMPARE(auditSummary(kiosk.temp), audits);
        QCOMPARE(kiosk->swipeSound().playCount(), sounds);
        QCOMPARE(kiosk->txt員工代號->text(), QStringLiteral("A01"));
        QVERIFY(photoShown(*kiosk));
        QCOMPARE(kiosk->txt卡號->text(), QString());
    }

    // Counting on from the day's greatest number, gaps left where they are.
    void numberFollowsTheDaysGreatest()
    {
        Fixture kiosk(seed);
        // Leaves out 3 and ends at 9. The next number must be 010, which shows that the gap isn't
        // filled and that the count goes on past one digit. The codes X1 to X9 keep these rows
        // from making A01's swipe a repeat.
        for (int n : {1, 2, 4, 5, 6, 7, 8, 9})
            QVERIFY(kiosk.temp.exec(QStringLiteral("INSERT INTO 上班資料 (流水單號, 上班日期, 上班時間, 員工代號) "
                                                   "VALUES (?, ?, '07:00:00', ?)"),
                                    {Today + QStringLiteral("00%1").arg(n), Today, QStringLiteral("X%1").arg(n)}));
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        // The rows are in number order, so the new one is last.
        QCOMPARE(clockInRows(kiosk.temp).constLast(), QStringLiteral("1130506010 1130506 07:55:10 A01 null  0"));
    }

    // A key that finds nobody, or more than one: the failure display, the
    // last employee's boxes, greetings and photo cleared, nothing written.
    void unknownKeyFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("unknown card") << "C999";
        // An empty box sent off like a swipe is looked up and fails. The same box confirmed with
        // the button is refused earlier, as confirmOnEmptyCardBoxIsRefused() shows.
        QTest::newRow("empty card box") << "";
        // A05 and A06 both bear this name. The kiosk can't tell which one is meant, so it picks
        // neither.
        QTest::newRow("two employees of the name") << "張美華";
    }

    void unknownKeyFails()
    {
        QFETCH(QString, key);
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 07:50:00")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // A good swipe first, on A01's birthday, so that boxes, both greetings and a photo are
        // there to be cleared.
        swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        QVERIFY(photoShown(*kiosk));
        QVERIFY(kiosk->txt鼓勵用詞->isVisible());

        swipeCard(kiosk->txt卡號, key);
        QCOMPARE(shownTexts(), QStringList());
        QVERIFY(kiosk->lbl刷卡失敗->isVisible());
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
        // One sound for the good swipe and one for the failure. A repeat swipe, by contrast, plays
        // none.
        QCOMPARE(kiosk->swipeSound().playCount(), 2);
        for (QLineEdit *box : {kiosk->txt卡號, kiosk->txt員工代號, kiosk->txt員工姓名, kiosk->txt圖附檔名})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(kiosk->lookedUpEmployee().isEmpty());
        QCOMPARE(kiosk->txt鼓勵用詞->toPlainText(), QString());
        QVERIFY(kiosk->txt鼓勵用詞->isHidden());
        QCOMPARE(kiosk->txt生日賀詞->toPlainText(), QString());
        QVERIFY(!photoShown(*kiosk));
        // The one row is from the good swipe.
        QCOMPARE(clockInRows(kiosk.temp).size(), 1);
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // Found by code, but without a card number: refused before anything is written.
    void employeeWithoutCardIsRefused()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // A08 is found by code, so the refusal comes from the check of the card field and not from
        // the look-up.
        swipeCard(kiosk->txt卡號, QStringLiteral("A08"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「卡號」欄位不可為空白!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(kiosk.temp.count(QStringLiteral("上班資料")), 0);
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
    }

    // 確定 on a card box with nothing in it (as after every swipe): refused
    // with a message; no look-up, no failure display, nothing written.
    void confirmOnEmptyCardBoxIsRefused_data()
    {
        QTest::addColumn<bool>("swipedBefore");
        QTest::addColumn<QString>("cardBox");
        QTest::newRow("after a swipe") << true << "";
        // Blanks alone count as an empty box.
        QTest::newRow("blanks typed after a swipe") << true << "   ";
        QTest::newRow("nothing swiped yet") << false << "";
    }

    void confirmOnEmptyCardBoxIsRefused()
    {
        QFETCH(bool, swipedBefore);
        QFETCH(QString, cardBox);
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 08:45:00")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // After this swipe the box is empty but an employee is still loaded. Confirming must not
        // clock that employee in again.
        if (swipedBefore)
            swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        const QStringList clockIns = clockInRows(kiosk.temp);
        const QStringList lateness = latenessRows(kiosk.temp);
        const QStringList audits = auditSummary(kiosk.temp);
        const int sounds = kiosk->swipeSound().playCount();

        kiosk->txt卡號->setText(cardBox);
        // A click on the button, not the Enter of a swipe, because the two treat an empty box
        // differently.
        QTest::mouseClick(kiosk->scmd確定, Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「卡號」欄位不可為空白!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(clockInRows(kiosk.temp), clockIns);
        QCOMPARE(latenessRows(kiosk.temp), lateness);
        QCOMPARE(auditSummary(kiosk.temp), audits);
        // The failure label would appear if the empty text had been looked up.
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), sounds);
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    void greetings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("encouragement"); // shown exactly when not empty
        QTest::addColumn<QString>("birthday");
        const QString wish = QStringLiteral("早安！今天也要加油喔！");
        // Only month and day are compared: born 0770506, swiping on 1130506, and both end in 0506.
        QTest::newRow("on the birthday") << "C001" << Today + " 07:50:00" << wish << "生日快樂！";
        QTest::newRow("the day after") << "C001"
                                       << "1130507 07:50:00" << wish << "";
        // A02 does have a birthday text, but without a birth date it is never due.
        QTest::newRow("no texts, no birth date") << "C002" << Today + " 07:50:00"
                                                 << ""
                                                 << "";
        // A03 was born on this day but has no birthday text, so the box stays empty.
        QTest::newRow("birthday without a greeting") << "C003" << Today + " 07:50:00"
                                                     << ""
                                                     << "";
    }

    void greetings()
    {
        QFETCH(QString, key);
        QFETCH(QString, at);
        QFETCH(QString, encouragement);
        QFETCH(QString, birthday);
        Clock::setFixed(rocMoment(at));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, key);
        QCOMPARE(kiosk->txt鼓勵用詞->toPlainText(), encouragement);
        // The encouragement box is shown exactly when it has a text, so no empty frame is left on
        // the window.
        QCOMPARE(kiosk->txt鼓勵用詞->isVisible(), !encouragement.isEmpty());
        QCOMPARE(kiosk->txt生日賀詞->toPlainText(), birthday);
        QCOMPARE(kiosk.temp.count(QStringLiteral("上班資料")), 1);
    }

    // The photo comes after the clock-in is stored: a photo that is missing,
    // unreadable, outside the photo folder or impossible to copy is no photo,
    // and the clock-in stays.
    void photo_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("copyRefused");
        QTest::addColumn<QSize>("picture"); // empty: no photo shown
        QTest::newRow("smaller than the frame") << "C001" << false << QSize(300, 200);
        QTest::newRow("larger than the frame") << "C012" << false << QSize(1200, 900);
        QTest::newRow("file missing") << "C002" << false << QSize();
        QTest::newRow("damaged file") << "C010" << false << QSize();
        QTest::newRow("extension without its dot") << "C011" << false << QSize();
        // The code ../jpg/A01 with .png leads out of the photo folder and back to A01's picture,
        // which exists. No photo here means that the path was refused, not that the file was
        // missing.
        QTest::newRow("code leading out of the folder") << "C009" << false << QSize();
        QTest::newRow("copy refused") << "C001" << true << QSize();
    }

    void photo()
    {
        QFETCH(QString, key);
        QFETCH(bool, copyRefused);
        QFETCH(QSize, picture);
        const QString copy = TempPhotoFile();
        // The working copy must not land in the program folder among the original photos.
        QVERIFY(!copy.startsWith(m_program.path()));
        // A folder with something in it sits at the path of the copy, so no file can be written
        // there. init() removes it again before the next row.
        if (copyRefused)
            QVERIFY(QDir().mkpath(copy + QStringLiteral("/in the way")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, key);
        QCOMPARE(shownTexts(), QStringList());
        // Checked before the photo, for the good and the bad cases alike: the clock-in doesn't
        // depend on the picture.
        QCOMPARE(kiosk.temp.count(QStringLiteral("上班資料")), 1);
        QCOMPARE(kiosk->lbl刷卡成功->text(), QStringLiteral("刷卡成功！"));
        if (picture.isEmpty()) {
            QVERIFY(!kiosk->HasPhoto);
            QVERIFY(kiosk->imgView->isHidden());
            // The extension box is emptied as well, so it never names a picture that isn't on
            // show.
            QCOMPARE(kiosk->txt圖附檔名->text(), QString());
            return;
        }
        QVERIFY(photoShown(*kiosk));
        // The source keeps its natural size, and scaling is left to the view, which must lie
        // wholly inside the frame.
        QCOMPARE(kiosk->picSrc().size(), picture);
        QCOMPARE(kiosk->imgView->geometry(), fitPhoto(picture, kiosk->picDst->size()));
        QVERIFY(kiosk->picDst->rect().contains(kiosk->imgView->geometry()));
        QCOMPARE(kiosk->PhotoPath,
                 EmployeePhotoFile(m_program.path(), kiosk->txt員工代號->text(), kiosk->txt圖附檔名->text()));
        // The copy matches the original byte for byte, so the picture is copied as a file and not
        // saved anew.
        QCOMPARE(contents(copy), contents(kiosk->PhotoPath));
    }

    // Whatever part of the swipe fails, nothing of it stays; the employee
    // sees why and swipes again.
    void failedSwipeLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The audit row is needed because the swipe is 30 minutes late. Refusing it must also take
        // back the clock-in and the lateness row of the same swipe.
        QTest::newRow("audit row refused")
            << "CREATE TRIGGER refuse BEFORE INSERT ON SYSEDIT BEGIN SELECT RAISE(ABORT, 'audit refused'); END"
            << "audit refused";
        // The planted row belongs to the 7th, but its number starts with 1130506. The numbers of
        // the 6th are used up all the same, so it is the number's prefix that counts.
        QTest::newRow("day's numbers used up")
            << "INSERT INTO 上班資料 (流水單號, 上班日期, 員工代號) VALUES ('1130506999', '1130507', 'X')"
            << "當日流水單號已達999筆!";
    }

    void failedSwipeLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 08:30:00")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.temp.exec(fault));
        // Counted after the fault is set up, because the second fault is itself a clock-in row.
        const int clockIns = kiosk.temp.count(QStringLiteral("上班資料"));
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, QStringLiteral("C012"));
        // Drops what the swipe of C012 reported, so that the message checked below is from C001
        // alone.
        MessageBox::clear();
        swipeCard(kiosk->txt卡號, QStringLiteral("C001"));
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(kiosk.temp.rows(QStringLiteral("SELECT 員工代號 FROM 上班資料 WHERE 員工代號 = 'A01'")).size(), 0);
        QCOMPARE(kiosk.temp.rows(QStringLiteral("SELECT 員工代號 FROM 遲到資料 WHERE 員工代號 = 'A01'")).size(), 0);
        QVERIFY(kiosk.temp.count(QStringLiteral("上班資料")) <= clockIns + 1);
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
        // After a failure the card number stays in the box, where a stored swipe would have
        // emptied it.
        QCOMPARE(kiosk->txt卡號->text(), QStringLiteral("C001"));
        // The last employee's photo is not left beside this one's name.
        QVERIFY(!photoShown(*kiosk));
    }

    // Left running over midnight, the first swipe of the new day is that day's first.
    void swipeAfterMidnightStartsTheNewDay()
    {
        Clock::setFixed(rocMoment(Today + QStringLiteral(" 23:59:58")));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // C003 has no lateness start, so the hour of either swipe doesn't matter.
        swipeCard(kiosk->txt卡號, QStringLiteral("C003"));
        // A busy moment keeps the clock from ticking through 00:00:00 and 00:00:01.
        Clock::setFixed(rocMoment(QStringLiteral("1130507 00:00:04")));
        // A single tick at 00:00:04 must bring the new date. A kiosk that waited for the exact
        // second of midnight would still be on the 6th, and the second swipe would be a repeat.
        kiosk->Timer1_Timer();
        swipeCard(kiosk->txt卡號, QStringLiteral("C003"));
        QCOMPARE(kiosk->lbl刷卡成功->text(), QStringLiteral("刷卡成功！"));
        // The numbering starts again at 001 under the new date.
        QCOMPARE(clockInRows(kiosk.temp),
                 (QStringList{"1130506001 1130506 23:59:58 A03 null  0", "1130507001 1130507 00:00:04 A03 null  0"}));
    }

    // The photo panel's detail routine opens the viewer on the kept copy;
    // without a photo it opens nothing.
    void detailOpensTheViewer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("photo shown") << "C001" << true;
        QTest::newRow("no photo") << "C002" << false;
    }

    void detailOpensTheViewer()
    {
        QFETCH(QString, key);
        QFETCH(bool, opens);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        swipeCard(kiosk->txt卡號, key);
        // Filled while the viewer is open and checked after it has closed, when the dialog can no
        // longer be asked.
        QString picture;
        QSize natural;
        // The driver has to exist before the click routine is called, because a modal dialog holds
        // up that call until it is closed.
        ModalDialogDriver driver([&](QWidget *dialog) {
            auto *viewer = qobject_cast<frmPhotoView *>(dialog);
            QVERIFY(viewer);
            picture = viewer->mstrPictureName;
            natural = viewer->picSrc().size();
            // Closes the viewer, which lets cmdDetail_Click() return.
            viewer->reject();
        });
        kiosk->cmdDetail_Click();
        QCOMPARE(driver.handled(), opens ? 1 : 0);
        if (opens) {
            // The viewer is handed the temporary copy, not the file in the photo folder.
            QCOMPARE(picture, TempPhotoFile());
            QCOMPARE(natural, QSize(300, 200));
        }
        QCOMPARE(shownTexts(), QStringList());
    }

    // The picture-file routine shows the chosen picture until the next swipe.
    void chosenPictureIsShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a picture") << "jpg/A12.jpg" << true;
        // The damaged file can be chosen like any other, and its contents are what fails.
        QTest::newRow("not a picture") << "jpg/A10.png" << false;
    }

    void chosenPictureIsShown()
    {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        const QString path = m_program.filePath(file);
        ModalDialogDriver driver([&](QWidget *dialog) {
            auto *open = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(open);
            open->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base class. It is virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(open)->accept(); // as the 開啟 button does
        });
        kiosk->cmdLoadPhoto_Click();
        QCOMPARE(driver.handled(), 1);
        // Path and extension are kept even when the file turns out not to be a picture.
        QCOMPARE(kiosk->PhotoPath, path);
        // The last four characters are the extension with its dot, such as .jpg.
        QCOMPARE(kiosk->txt圖附檔名->text(), path.right(4));
        QCOMPARE(kiosk->imgView->isVisible(), shown);
        if (shown) {
            QCOMPARE(shownTexts(), QStringList());
            QCOMPARE(contents(TempPhotoFile()), contents(path));
        } else {
            // One warning, and no image on show.
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().title, QStringLiteral("無法載入圖檔"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        }
    }

    // The Brastin button goes by position 3 of the swipe rights.
    void brastinAtTheThirdRight()
    {
        // The helper is given the button's key, the program folder and position 3, and the test
        // passes or fails on its answer.
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QVERIFY(siblingButtonGoesByRight(kiosk->Toolbar2, m_program.path(), QStringLiteral("Brastin"), 3));
    }
};

// The include of the .moc file must stay below the class it describes.
QTEST_MAIN(TestPalvix)
#include "test_frmPalvix.moc"
