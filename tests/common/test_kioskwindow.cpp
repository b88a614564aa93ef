// What both card-swipe kiosks do alike, on a bare kiosk whose swipe only
// notes the employee on display: the first activation, the clock and its
// date, the exit question, the card box with its lookup, the labels and the
// sound, and no second routine while one runs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include "Clock.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "KioskFixture.h"
#include "KioskWindow.h"
#include "MessageBox.h"
#include "RecordWindowFixture.h"
#include "Sound.h"
#include "TestSupport.h"
#include "Widgets.h"

using namespace record_window_test;

namespace {
// A Monday. The date box counts years from 1911, so 2024 - 1911 = 113 and the day reads 1130506.
const QDateTime Now(QDate(2024, 5, 6), QTime(18, 30, 15));

// The least a kiosk needs in order to run: it fills in the options, names the employee columns and
// leaves both display hooks empty. ProcessSwipe writes down what it was given instead of storing
// anything, so the tests see what the base class does around it.
class BareKiosk : public KioskWindow
{
public:
    QStringList swiped;      // "code/name/card" of each ProcessSwipe
    bool swipeFails = false; // ProcessSwipe reports a failure instead
    // Runs in the middle of the next ProcessSwipe, which lets a test act while a swipe is still
    // under way.
    std::function<void()> during;

    BareKiosk()
    {
        KioskOptions options;
        options.caption = QStringLiteral("Kiosk");
        options.dateBoxName = QStringLiteral("txt日期");
        options.dateCaption = QStringLiteral("日期:");
        options.timeBoxName = QStringLiteral("txt時間");
        options.reasonWord = QStringLiteral("加班");
        options.siblingProgram = QStringLiteral("Velmora");
        // Counted from 1: the rights string "000001" grants the sibling program and "111110" does
        // not.
        options.siblingRight = 6;
        buildKiosk(options);
        Form_Load();
    }

    // Imitates the user closing the window by its close box. A close event built in code is not
    // spontaneous, whereas one from the window system is; the flag is what separates this from the
    // program's own close(), which ends the kiosk without a question.
    void clickCloseBox()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        closeEvent(&close);
    }

protected:
    const QStringList &employeeColumns() const override { return OvertimeEmployeeColumns; }
    void ShowEmployee() override { }
    void ClearEmployee() override { }
    void ProcessSwipe() override
    {
        // The member is emptied before the action runs, so a swipe started from inside the action
        // could not call it again.
        if (auto action = std::exchange(during, nullptr))
            action();
        // Read after the action, so a change the action makes to the card box shows in the noted
        // line; busyKioskStartsNothingElse relies on this.
        swiped << QStringList{txt員工代號->text(), txt員工姓名->text(), txt卡號->text()}.join(QLatin1Char('/'));
        if (swipeFails) {
            // Leaves without ShowSwipeResult, so a failure reported here shows no result label and
            // plays no sound.
            MessageBox::show(QStringLiteral("database is locked"), QStringLiteral("錯誤"), MessageBox::Critical);
            return;
        }
        ShowSwipeResult(QStringLiteral("刷卡成功！"), SwipeSound::Play);
    }
};

// Each employee serves a case. A02 has an empty leaving date, which must count as current just
// like NULL, while B01 has left. A05 and A06 share a name, A07 has no card number, and Z99 is both
// the card of A08 and the code of someone else. QVERIFY returns from this function alone; the test
// is still marked as failed.
void seed(TempDatabase &temp)
{
    QVERIFY(temp.exec(QStringLiteral(
        "INSERT INTO 人事資料 (員工代號, 員工姓名, 卡號, 離職日期) VALUES "
        "('A01', '王小明', 'C001', NULL), ('A02', '陳美玲', 'C002', ''), ('A07', '王小華', '', NULL), "
        "('B01', '林大同', 'C009', '1120101'), ('A05', '林志明', 'C005', NULL), ('A06', '林志明', 'C006', NULL), "
        "('A08', '張三', 'Z99', NULL), ('Z99', '李四', 'C010', NULL)")));
}

using Fixture = WindowFixture<BareKiosk>;

// Fills the box with setText, so Enter is the one key the kiosk has to handle.
void typeCard(BareKiosk &kiosk, const QString &key)
{
    kiosk.txt卡號->setFocus();
    kiosk.txt卡號->setText(key);
    QTest::keyClick(kiosk.txt卡號, Qt::Key_Return);
}
} // namespace

// All tests share one temporary program folder, which holds the sibling program and the sound
// file. Before each test or table row, init() resets the process state and restores the sound
// file, so a row may delete the file or change globals.
class TestKioskWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

    QString soundFile() const { return m_program.filePath(QStringLiteral("答對音效.wav")); }

private slots:
    // The recorder is written under the sibling's name, so starting the sibling from the kiosk
    // leaves its arguments behind for siblingProgramNeedsTheRight to compare.
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        ProgramFolderOverride = m_program.path();
        QVERIFY(writeArgumentRecorder(m_program.path(), QStringLiteral("Velmora")));
    }

    void init()
    {
        resetProcess(Now);
        // QFile::copy does not overwrite, so an older copy has to go first. The result is not
        // checked because the file may rightly be absent: before the first test, or after the
        // swipeSound row that deletes it.
        QFile::remove(soundFile());
        QVERIFY(QFile::copy(sourcePath(QStringLiteral("database/答對音效.wav")), soundFile()));
    }

    // The temporary folder disappears with the test object, so the global override must not go on
    // pointing to it, and the clock must not stay fixed.
    void cleanupTestCase()
    {
        ProgramFolderOverride.clear();
        Clock::reset();
    }

    void firstActivationPreparesTheWindow()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QCOMPARE(kiosk->dateBox()->text(), QStringLiteral("1130506"));
        QCOMPARE(kiosk->txt上班星期->text(), QStringLiteral("一"));
        QCOMPARE(kiosk->timeBox()->text(), QStringLiteral("18:30:15"));
        // The kiosk fills these four boxes itself, so they are locked against input; the card box,
        // checked next, has to stay open.
        for (QLineEdit *box : {kiosk->dateBox(), kiosk->timeBox(), kiosk->txt員工代號, kiosk->txt員工姓名})
            QVERIFY2(isFieldLocked(box), qPrintable(box->objectName()));
        QVERIFY(!isFieldLocked(kiosk->txt卡號));
        QCOMPARE(kiosk->txt卡號->maxLength(), 20);
        QCOMPARE(kiosk->reasonBox()->count(), 1);
        QCOMPARE(kiosk->reasonBox()->itemText(0), QString());
        for (QLabel *label : {kiosk->lbl刷卡成功, kiosk->lbl刷卡失敗, kiosk->lbl簡訊發送成功, kiosk->lbl簡訊發送失敗})
            QVERIFY(label->isHidden());
        QVERIFY(kiosk->pic理由->isHidden());
        // The weekday box is hidden and yet filled, as the check above shows, so its text has to
        // be kept right even though nobody sees it.
        QVERIFY(kiosk->txt上班星期->isHidden());
        QVERIFY(kiosk->isEnabled());
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
        QCOMPARE(kiosk->Timer1->interval(), 1000);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void firstActivationWithoutDatabase()
    {
        Fixture kiosk(seed);
        // Changed after the fixture is built and before open(), because the phrases are read
        // during the first activation. The path names a file this test never creates. One message
        // is expected, and the kiosk must still end up enabled, with the blank entry in its reason
        // list.
        ConnectionString =
            QStringLiteral("Provider=SQLite;Data Source=") + m_program.filePath(QStringLiteral("none.db"));
        QVERIFY(kiosk.open());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得所有片語資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(kiosk->reasonBox()->count(), 1);
        QVERIFY(kiosk->isEnabled());
    }

    // One reading of the clock gives date, weekday and time, so a tick that
    // misses the first seconds of a day still brings the new date.
    void clockKeepsDateAndTime_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("time");
        const QDate day(2024, 5, 6);
        QTest::newRow("through midnight")
            << QDateTime(day, QTime(23, 59, 59)) << QDateTime(day.addDays(1), QTime(0, 0)) << "1130507"
            << "二"
            << "00:00:00";
        // No tick falls on 00:00:00 here. Code that changed the date at that very second would go
        // on showing 1130506.
        QTest::newRow("midnight seconds missed")
            << QDateTime(day, QTime(23, 59, 58)) << QDateTime(day.addDays(1), QTime(0, 0, 3)) << "1130507"
            << "二"
            << "00:00:03";
        QTest::newRow("same day") << QDateTime(day, QTime(12, 0)) << QDateTime(day, QTime(12, 0, 1)) << "1130506"
                                  << "一"
                                  << "12:00:01";
        // The year, month and weekday change together: 2025 - 1911 = 114 gives 1140101, a
        // Wednesday.
        QTest::newRow("new year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
                                  << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1)) << "1140101"
                                  << "三"
                                  << "00:00:01";
    }

    void clockKeepsDateAndTime()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QFETCH(QString, date);
        QFETCH(QString, weekday);
        QFETCH(QString, time);
        Clock::setFixed(before);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // Takes the focus away from the card box, so the last check proves that the tick brings it
        // back.
        kiosk->scmd確定->setFocus();
        Clock::setFixed(after);
        // Called directly, with the clock fixed, so the test need not wait a second and the
        // expected time is exact.
        kiosk->Timer1_Timer();
        QCOMPARE(kiosk->dateBox()->text(), date);
        QCOMPARE(kiosk->txt上班星期->text(), weekday);
        QCOMPARE(kiosk->timeBox()->text(), time);
        // The status bar shows the Western date without leading zeros, for example 2024/5/7,
        // unlike the seven digits of the date box.
        QCOMPARE(kiosk->StatusBar1->panelText(3), after.date().toString(QStringLiteral("yyyy/M/d")));
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // In the two rows that must not ask, the prepared answer contradicts the expected result: the
    // program's own close ends despite a No, and Escape leaves the kiosk open despite a Yes. If a
    // question were asked after all, the outcome would change too.
    void exitAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ends");
        QTest::newRow("exit button, yes") << "exit" << int(MessageBox::AnswerYes) << true << true;
        QTest::newRow("exit button, no") << "exit" << int(MessageBox::AnswerNo) << true << false;
        QTest::newRow("close box, yes") << "close box" << int(MessageBox::AnswerYes) << true << true;
        QTest::newRow("close box, no") << "close box" << int(MessageBox::AnswerNo) << true << false;
        QTest::newRow("program's own close") << "close" << int(MessageBox::AnswerNo) << false << true;
        QTest::newRow("escape") << "escape" << int(MessageBox::AnswerYes) << false << false;
    }

    void exitAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ends);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // Set beforehand because the question is answered while the click or close call is still
        // running.
        MessageBox::setNextAnswer(MessageBox::Answer(answer));
        if (how == QLatin1String("exit"))
            kiosk->Toolbar1->click(QStringLiteral("exit"));
        else if (how == QLatin1String("close box"))
            kiosk->clickCloseBox();
        else if (how == QLatin1String("close"))
            kiosk->close();
        else
            QTest::keyClick(kiosk->txt卡號, Qt::Key_Escape);
        QCOMPARE(MessageBox::shown().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(MessageBox::last().text, QStringLiteral("確定離開Kiosk嗎？"));
            QCOMPARE(MessageBox::last().title, QStringLiteral("Kiosk"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Question);
            QCOMPARE(MessageBox::last().buttons, MessageBox::YesNo);
        }
        QCOMPARE(kiosk->isUnloaded(), ends);
        // The clock has to stop exactly when the window is unloaded; after a No it must still be
        // ticking.
        QCOMPARE(kiosk->Timer1->isActive(), !ends);
    }

    // Enter in the card box: exactly one current employee by code, name or
    // card number is shown and swiped; anything else is a failed swipe.
    void cardEntry_data()
    {
        // The two result columns encode three outcomes. A text in swiped means a successful swipe,
        // a text in message means the employee was found but refused, and both empty mean a failed
        // swipe.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("swiped");
        QTest::addColumn<QString>("message");

        QTest::newRow("card number") << "C001"
                                     << "A01/王小明/C001"
                                     << "";
        QTest::newRow("card number with blanks") << "  C001 "
                                                 << "A01/王小明/C001"
                                                 << "";
        QTest::newRow("employee code") << "A02"
                                       << "A02/陳美玲/C002"
                                       << "";
        QTest::newRow("employee name") << "王小明"
                                       << "A01/王小明/C001"
                                       << "";
        // Three current card numbers begin with C00 (those of A01, A02 and A05, among others), so
        // a search by prefix would find somebody. A match has to be on the whole value.
        QTest::newRow("part of a card number") << "C00"
                                               << ""
                                               << "";
        QTest::newRow("unknown") << "X1"
                                 << ""
                                 << "";
        QTest::newRow("former employee") << "C009"
                                         << ""
                                         << "";
        QTest::newRow("name of two") << "林志明"
                                     << ""
                                     << "";
        // Z99 is the card number of A08 and the employee code of 李四. Two people match, so neither
        // may be swiped.
        QTest::newRow("card of one, code of another") << "Z99"
                                                      << ""
                                                      << "";
        // Looked up, it would find the one employee without a card number.
        QTest::newRow("empty box") << ""
                                   << ""
                                   << "";
        QTest::newRow("blank box") << "   "
                                   << ""
                                   << "";
        // The lookup succeeds and A07 stays on display, but without a card number there is nothing
        // to swipe, so a message replaces the failure label.
        QTest::newRow("employee without a card number") << "A07"
                                                        << ""
                                                        << "「卡號」欄位不可為空白!";
    }

    void cardEntry()
    {
        QFETCH(QString, key);
        QFETCH(QString, swiped);
        QFETCH(QString, message);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        typeCard(*kiosk, key);

        QCOMPARE(kiosk->swiped, swiped.isEmpty() ? QStringList() : QStringList{swiped});
        const bool failed = swiped.isEmpty() && message.isEmpty();
        QCOMPARE(kiosk->lbl刷卡失敗->isVisible(), failed);
        QCOMPARE(kiosk->lbl刷卡成功->isVisible(), !swiped.isEmpty());
        // Successful and failed swipes both sound; a refusal by message is silent.
        QCOMPARE(kiosk->swipeSound().playCount(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
        } else {
            QCOMPARE(shownTexts(), QStringList{message});
            QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        }
        if (failed) {
            QCOMPARE(kiosk->txt員工代號->text(), QString());
            QCOMPARE(kiosk->txt員工姓名->text(), QString());
        } else {
            // The first part of "A01/王小明/C001" is the code, A01. With nothing swiped and a message
            // shown, the employee on display is A07 from the row without a card number.
            QCOMPARE(kiosk->txt員工代號->text(), swiped.isEmpty() ? QStringLiteral("A07") : swiped.section('/', 0, 0));
        }
        QCOMPARE(kiosk->txt卡號->text(), QString());
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // Types 25 digits; the box has to stop at its limit and keep the first 20.
    void cardBoxTakesTwentyCharacters()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        QTest::keyClicks(kiosk->txt卡號, QStringLiteral("1234567890123456789012345"));
        QCOMPARE(kiosk->txt卡號->text(), QStringLiteral("12345678901234567890"));
    }

    // The confirm button looks up what the card box holds, never the
    // employee still on display from the last swipe; an empty box is refused.
    void confirmButtonLooksTheCardUp()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        typeCard(*kiosk, QStringLiteral("C001"));
        QCOMPARE(kiosk->swiped.size(), 1);
        // The swipe before has emptied the card box while A01 is still displayed, so a button that
        // read the displayed code would swipe A01 a second time.
        QTest::mouseClick(kiosk->scmd確定, Qt::LeftButton);
        QCOMPARE(kiosk->swiped.size(), 1);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「卡號」欄位不可為空白!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        // Enter and the button differ on an empty box: Enter gives a failed swipe with its label
        // and sound, as cardEntry shows, while the button gives a message and leaves the label and
        // the sound count alone.
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), 1);
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);

        kiosk->txt卡號->setText(QStringLiteral("A02"));
        QTest::mouseClick(kiosk->scmd確定, Qt::LeftButton);
        QCOMPARE(kiosk->swiped, (QStringList{QStringLiteral("A01/王小明/C001"), QStringLiteral("A02/陳美玲/C002")}));
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
        // Still the one message from the refusal above; the successful swipe adds none.
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    // Enter held down on the card box repeats its press until it is let go:
    // the repeats find the box the swipe emptied, and must not turn the swipe
    // just shown into a failed one. A new press after the release swipes again.
    void heldEnterIsOneSwipe()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        kiosk->txt卡號->setFocus();
        kiosk->txt卡號->setText(QStringLiteral("C001"));
        QTest::keyPress(kiosk->txt卡號, Qt::Key_Return);
        for (int repeat = 0; repeat < 3; ++repeat) {
            // The last argument marks the press as an auto-repeat, which is how a held key can be
            // told from a new one.
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(kiosk->txt卡號, &again);
        }
        QTest::keyRelease(kiosk->txt卡號, Qt::Key_Return);
        QCOMPARE(kiosk->swiped, QStringList{QStringLiteral("A01/王小明/C001")});
        QVERIFY(kiosk->lbl刷卡成功->isVisible());
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->txt員工代號->text(), QStringLiteral("A01"));
        QCOMPARE(kiosk->swipeSound().playCount(), 1);

        // Begins with a fresh press that is not a repeat, so the kiosk must accept it and reach
        // two swipes.
        typeCard(*kiosk, QStringLiteral("A02"));
        QCOMPARE(kiosk->swiped.size(), 2);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Between the press and the release of a click on the confirm button,
    // the window may be activated (the click brought it forward) or the
    // clock may tick and give the card box the focus: the click still counts.
    void clickSurvivesActivationAndClockTick_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("activation") << "activation";
        QTest::newRow("clock tick") << "tick";
    }
    void clickSurvivesActivationAndClockTick()
    {
        QFETCH(QString, between);
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        kiosk->txt卡號->setText(QStringLiteral("C001"));
        QTest::mousePress(kiosk->scmd確定, Qt::LeftButton);
        if (between == QLatin1String("activation")) {
            // The window is already active at this point, so the event is sent by hand to stand
            // for the activation a click can cause.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&*kiosk, &activate);
        } else {
            // Emits the timer's signal by name, so whatever is connected to it runs as on a real
            // tick, between press and release.
            QMetaObject::invokeMethod(kiosk->Timer1, "timeout");
        }
        QTest::mouseRelease(kiosk->scmd確定, Qt::LeftButton);
        QCOMPARE(kiosk->swiped, QStringList{QStringLiteral("A01/王小明/C001")});
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    // The key typed is a name, yet the box ends up holding C001: the lookup has put the employee's
    // card number there. After a failure it stays and is selected, so Enter can try again and
    // typing replaces it.
    void failedSwipeKeepsTheCard()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        kiosk->swipeFails = true;
        typeCard(*kiosk, QStringLiteral("王小明"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("database is locked")});
        QVERIFY(kiosk->lbl刷卡成功->isHidden());
        QVERIFY(kiosk->lbl刷卡失敗->isHidden());
        QCOMPARE(kiosk->swipeSound().playCount(), 0);
        QCOMPARE(kiosk->txt卡號->text(), QStringLiteral("C001"));
        QCOMPARE(kiosk->txt卡號->selectedText(), QStringLiteral("C001"));
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
    }

    void lookupFailureIsAFailedSwipe()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // Changed after open(), so the first activation still reads the real database and the
        // lookup alone fails.
        ConnectionString =
            QStringLiteral("Provider=SQLite;Data Source=") + m_program.filePath(QStringLiteral("none.db"));
        typeCard(*kiosk, QStringLiteral("C001"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("依員工代號取得員工資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QVERIFY(kiosk->swiped.isEmpty());
        QVERIFY(kiosk->lbl刷卡失敗->isVisible());
        // The shared employee record must be blank after the error, so that nobody from an earlier
        // lookup can be taken for the holder of this card.
        QCOMPARE(EmployeeRecord[0], QString());
    }

    // Started from its beginning on every swipe, failed ones included; no
    // file, no sound and no message.
    void swipeSound_data()
    {
        // Three swipes follow, two good and one unknown, so with the file present the count must
        // be 3. Counting the successful ones alone would give 2.
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("started");
        QTest::newRow("sound file") << true << 3;
        QTest::newRow("no sound file") << false << 0;
    }

    void swipeSound()
    {
        QFETCH(bool, file);
        QFETCH(int, started);
        if (!file)
            QVERIFY(QFile::remove(soundFile()));
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        typeCard(*kiosk, QStringLiteral("C001"));
        typeCard(*kiosk, QStringLiteral("C001"));
        typeCard(*kiosk, QStringLiteral("X1"));
        QCOMPARE(kiosk->swipeSound().playCount(), started);
        if (file)
            QCOMPARE(kiosk->swipeSound().lastPlayed(), soundFile());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // The sibling button: the kiosk's position of the swipe rights (here 6);
    // a shorter string grants nothing. The program gets the launch command
    // line with the signed-in identity.
    void siblingProgramNeedsTheRight_data()
    {
        // "111110" has every right but the sixth, which catches a position that is off by one.
        // "11111" ends before the sixth position, and reading past its end has to count as no
        // right.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("starts");
        QTest::newRow("that position only") << "000001" << true;
        QTest::newRow("administrator") << "11111111111111111111" << true;
        QTest::newRow("all but that position") << "111110" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("shorter than the position") << "11111" << false;
    }

    void siblingProgramNeedsTheRight()
    {
        QFETCH(QString, rights);
        QFETCH(bool, starts);
        // Three different values, so that a mix-up between the -AD, -NAME and -ID arguments would
        // show.
        AdminUser = QStringLiteral("王建國");
        CurrentUser = QStringLiteral("林淑芬");
        CurrentEmployeeId = QStringLiteral("1000002");
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        const QStringList arguments =
            kiosk_test::siblingStartArguments(kiosk->Toolbar2, m_program.path(), QStringLiteral("Velmora"), rights);
        // Whether or not the program was started, the kiosk must be usable again, with the card
        // box ready for the next swipe.
        QVERIFY(kiosk->isEnabled());
        QCOMPARE(QApplication::focusWidget(), kiosk->txt卡號);
        if (starts) {
            QCOMPARE(shownTexts(), QStringList());
            QCOMPARE(arguments,
                     (QStringList{"ATTSUITE", "-AD=王建國", "-NAME=林淑芬", "-ID=1000002", "-XLS=", "-DOC="}));
        } else {
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("你的權限無法使用該項功能!")});
            QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
            QCOMPARE(arguments, QStringList());
        }
    }

    // While a swipe runs, another Enter, the exit button, the close box and
    // the sibling button do nothing.
    void busyKioskStartsNothingElse()
    {
        Fixture kiosk(seed);
        QVERIFY(kiosk.open());
        // Grants the sibling right, so the silence of its button comes from the running swipe and
        // not from a missing right.
        UserRights.SwipeRights = QStringLiteral("111111");
        // Every step here would normally do something visible: swipe A02, ask about leaving or
        // start the sibling program.
        kiosk->during = [&kiosk] {
            kiosk->txt卡號->setText(QStringLiteral("A02"));
            QTest::keyClick(kiosk->txt卡號, Qt::Key_Return);
            kiosk->Toolbar1->click(QStringLiteral("exit"));
            kiosk->Toolbar2->click(QStringLiteral("Velmora"));
            kiosk->clickCloseBox();
        };
        typeCard(*kiosk, QStringLiteral("C001"));
        // One entry proves that the second Enter did not swipe. Its code and name still belong to
        // A01, so A02 was not looked up either; the card part reads A02 because the action changed
        // the box before the line was noted.
        QCOMPARE(kiosk->swiped, QStringList{QStringLiteral("A01/王小明/A02")});
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!kiosk->isUnloaded());
        // The busy state has to end with the swipe, or the kiosk would refuse everything from then
        // on.
        QVERIFY(!kiosk->isBusy());
    }
};

QTEST_MAIN(TestKioskWindow)
#include "test_kioskwindow.moc"
