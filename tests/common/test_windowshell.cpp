// The window shell on a bare window that has no table, no record number and
// no employee: two boxes on its record panel and operations that only note
// that they ran. What every window of the suite does alike is tested here
// once: toolbar, function keys, key preview, the busy guard, modes, first
// activation, closing, grid colours and box lengths.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include "Clock.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "Screen.h"
#include "TestSupport.h"
#include "WindowShell.h"
#include "Widgets.h"

namespace {

// A concrete WindowShell whose record operations do little more than append their names to calls,
// so a test can read from that list what a key, a click or the first activation set off. The
// public flags and the during hook let a test steer it from outside: open a box, act in the middle
// of an operation, fail the load or refuse Enter. The constructor already runs Form_Load, so a
// test that needs no activation can use the window unshown; open() takes it through the first
// activation.
class BareWindow : public WindowShell
{
public:
    QLineEdit *first;
    QLineEdit *second;
    // The operations run, in order.
    QStringList calls;
    // Runs inside the next operation, once.
    std::function<void()> during;
    // Each operation shows a real message box titled with its name.
    bool showsBoxes = false;
    // What the first activation's load returns; how often it ran.
    bool loads = true;
    int loadsRun = 0;
    // Enter in the first box is refused, as a wrong date is.
    bool refusesEnter = false;

    BareWindow() : WindowShell(QStringLiteral("Bare"))
    {
        setObjectName(QStringLiteral("BareWindow"));
        buildFrame(15270, 10470);
        first = addFieldBox(pic基本資料, QStringLiteral("txtFirst"), 2280, 540, 1035, 10);
        second = addFieldBox(pic基本資料, QStringLiteral("txtSecond"), 2280, 1260, 6015, 100);
        // Called from this constructor and not from the base class's, so that virtual functions it
        // may call reach the overrides below.
        Form_Load();
    }

    using WindowShell::runGuarded;
    using WindowShell::setButtonEnabled;
    using WindowShell::setRecordButtonsEnabled;

    void AddRecord() override
    {
        // The mode is set before ran() notes the operation, so a during hook already finds the
        // window in the add mode.
        CurrentMode = Mode::Add;
        SetMode(Mode::Add);
        ran(QStringLiteral("AddRecord"));
    }
    void EditRecord() override { ran(QStringLiteral("EditRecord")); }
    void EnterQueryMode() override
    {
        // The base class does its work first; the name in calls then shows that it has returned.
        // The other overrides, apart from AddRecord, only note themselves.
        WindowShell::EnterQueryMode();
        ran(QStringLiteral("EnterQueryMode"));
    }
    void EnterPrintMode() override
    {
        WindowShell::EnterPrintMode();
        ran(QStringLiteral("EnterPrintMode"));
    }
    void DeleteShownRecord() override { ran(QStringLiteral("DeleteShownRecord")); }
    void ReloadShownRecord() override { ran(QStringLiteral("ReloadShownRecord")); }
    void SaveRecord() override { ran(QStringLiteral("SaveRecord")); }
    void MoveFirst() override { ran(QStringLiteral("MoveFirst")); }
    void MovePrevious() override { ran(QStringLiteral("MovePrevious")); }
    void MoveNext() override { ran(QStringLiteral("MoveNext")); }
    void MoveLast() override { ran(QStringLiteral("MoveLast")); }

    // The window manager's close: a spontaneous close event (sendEvent
    // would make it look like the program's own).
    void clickCloseBox()
    {
        QCloseEvent close;
        // This mark separates the user's close from window.close() in the closing test: the first
        // asks before leaving, the second doesn't. closeEvent is called directly so that the mark
        // survives.
        QSpontaneKeyEvent::setSpontaneous(&close);
        closeEvent(&close);
    }

    // Shown and through its first activation.
    bool open()
    {
        show();
        // The checks run in order: the window gets active, the first activation ends, and only
        // then is the busy state read once. A guard still held at that moment makes open() fail.
        return QTest::qWaitForWindowActive(this) && QTest::qWaitFor([this] { return !FirstActivation; }) && !isBusy();
    }

protected:
    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers) override
    {
        // Applies to the first box and Key_Return only; stayAfterEnter() keeps the focus from
        // moving to the second box.
        if (refusesEnter && control == first && key == Qt::Key_Return)
            stayAfterEnter();
    }
    bool FirstLoad() override
    {
        ++loadsRun;
        if (!loads)
            return false;
        // After a successful open() calls therefore starts with "AddRecord". Tests either expect
        // that entry or clear the list first.
        AddRecord();
        return true;
    }

private:
    // Every operation ends here, in a fixed order: it is noted, then shows its box if asked to,
    // then runs the hook.
    void ran(const QString &operation)
    {
        // Noted before the box and the hook, so an operation started from either would follow it
        // in the list.
        calls << operation;
        // Off by default, since many tests check that no box was shown at all.
        if (showsBoxes)
            MessageBox::show(operation, operation, MessageBox::Information, MessageBox::OK, this);
        // exchange empties during before the action runs. If the action did start another
        // operation, that one would find no hook, so the action can't call itself endlessly.
        if (auto action = std::exchange(during, nullptr))
            action();
    }
};

// Delivers a lone release, without a press, and returns once it has been handled. sendEvent does
// not take ownership, so the event can live on the stack.
void releaseKey(QWidget *target, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

// Drives a BareWindow with keys, clicks and close events and checks calls, the recorded boxes and
// the state of the window. Functions ending in _data supply the rows for the test of the same
// name. Each test builds its own window after init has reset the process state, so mode, focus and
// calls do not carry over.
class TestWindowShell : public QObject
{
    Q_OBJECT
private slots:
    // The clock is set to 6 May 2024, 17:05:09; datePanelShowsToday relies on that date.
    void init() { resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9))); }

    void toolbarButtons_data();
    void toolbarButtons();
    void functionKeys_data();
    void functionKeys();
    void toolbarClicks_data();
    void toolbarClicks();
    void pressRunsOnceWhenReleasedIntoItsBox_data();
    void pressRunsOnceWhenReleasedIntoItsBox();
    void keyRunsOnceWhenOtherKeysAreReleasedMeanwhile_data();
    void keyRunsOnceWhenOtherKeysAreReleasedMeanwhile();
    void keysOfOtherWindowsAreLeftAlone();
    void noReentryWhileRoutineRuns();
    void modes_data();
    void modes();
    void firstActivation_data();
    void firstActivation();
    void laterActivationChangesNothing();
    void closing_data();
    void closing();
    void enterMovesFocusOn_data();
    void enterMovesFocusOn();
    void datePanelShowsToday();
    void gridSelectionShowsOverTheCellColour();
    void boxesKeepWholeCharacters();
};

void TestWindowShell::toolbarButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    // Captions keep their blanks, as the buttons show them.
    QTest::newRow("add") << "add"
                         << "新增  "
                         << "新增(F1)";
    QTest::newRow("edit") << "edit"
                          << "修改  "
                          << "修改";
    QTest::newRow("search") << "search"
                            << "查詢"
                            << "查詢(F2)";
    QTest::newRow("print") << "print"
                           << "列印"
                           << "列印(F4)";
    QTest::newRow("reload") << "reload"
                            << "還原"
                            << "還原";
    QTest::newRow("del") << "del"
                         << "刪除"
                         << "刪除(F3)";
    QTest::newRow("first") << "first"
                           << "  第一筆  "
                           << "第一筆(Ctrl-Home)";
    QTest::newRow("previous") << "previous"
                              << "上一筆"
                              << "上一筆(Page Up)";
    QTest::newRow("next") << "next"
                          << "下一筆"
                          << "下一筆(Page Down)";
    QTest::newRow("last") << "last"
                          << "最末筆"
                          << "最末筆(Ctrl-End)";
    QTest::newRow("save") << "save"
                          << "儲存"
                          << "儲存(F8)";
    QTest::newRow("exit") << "exit"
                          << "離開"
                          << "離開(ESC)";
}

void TestWindowShell::toolbarButtons()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    BareWindow window;
    QAction *action = window.Toolbar1->button(key);
    QVERIFY(action);
    // The caption and the icon are read from the widget the toolbar made for the action, so the
    // test sees what the user sees; the tool tip is read from the action.
    auto *button = qobject_cast<QToolButton *>(window.Toolbar1->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(action->toolTip(), toolTip);
    QVERIFY(!button->icon().isNull());
}

// The rows pair each key with the button that has to be enabled for it. F1 and F2 run with no
// button named, F3 and F8 and the moves only while theirs is enabled.
void TestWindowShell::functionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("enabled");  // the button enabled first, "" none
    QTest::addColumn<QString>("expected"); // the operation run, "" none

    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << ""
                        << "AddRecord";
    QTest::newRow("F2") << int(Qt::Key_F2) << none << ""
                        << "EnterQueryMode";
    QTest::newRow("F3") << int(Qt::Key_F3) << none << "del"
                        << "DeleteShownRecord";
    QTest::newRow("F3, del disabled") << int(Qt::Key_F3) << none << ""
                                      << "";
    // The print button is enabled here, so the lack of an operation can't come from a disabled
    // button: the key itself does nothing, although the button's tool tip names F4.
    QTest::newRow("F4 does nothing") << int(Qt::Key_F4) << none << "print"
                                     << "";
    QTest::newRow("F8") << int(Qt::Key_F8) << none << "save"
                        << "SaveRecord";
    QTest::newRow("F8, save disabled") << int(Qt::Key_F8) << none << ""
                                       << "";
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << "first"
                               << "MoveFirst";
    QTest::newRow("Home alone") << int(Qt::Key_Home) << none << "first"
                                << "";
    // Home and End need Ctrl and nothing else: a second modifier, or Alt in its place, makes the
    // key do nothing.
    QTest::newRow("Ctrl+Shift+Home") << int(Qt::Key_Home) << (ctrl | shift) << "first"
                                     << "";
    QTest::newRow("Alt+Home") << int(Qt::Key_Home) << alt << "first"
                              << "";
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << "last"
                              << "MoveLast";
    QTest::newRow("Ctrl+Alt+End") << int(Qt::Key_End) << (ctrl | alt) << "last"
                                  << "";
    QTest::newRow("Ctrl+End, last disabled") << int(Qt::Key_End) << ctrl << ""
                                             << "";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << "previous"
                             << "MovePrevious";
    // Page Up and Page Down, unlike Home and End, act whatever modifiers are held.
    QTest::newRow("Shift+Ctrl+Alt+Page Up") << int(Qt::Key_PageUp) << (shift | ctrl | alt) << "previous"
                                            << "MovePrevious";
    QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << ctrl << "next"
                                    << "MoveNext";
    QTest::newRow("Page Down, next disabled") << int(Qt::Key_PageDown) << none << ""
                                              << "";
}

void TestWindowShell::functionKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, enabled);
    QFETCH(QString, expected);
    BareWindow window;
    // A list box with the focus: a key that moves the record must not step it too.
    auto *list = new QComboBox(window.pic基本資料);
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle of three entries, so a step in either direction would show.
    list->setCurrentIndex(1);
    // All record buttons go off first, so the one named by the row is the only one among them that
    // can let a key through.
    window.setRecordButtonsEnabled(false);
    if (!enabled.isEmpty())
        window.setButtonEnabled(enabled, true);
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.calls, expected.isEmpty() ? QStringList() : QStringList{expected});
    // Checked for the moving keys only. Where the window doesn't take a key, as with Home alone,
    // the list may act on it.
    if (expected.startsWith(QLatin1String("Move")))
        QCOMPARE(list->currentIndex(), 1);
    // Keys leave the toolbar alone and note no previous mode.
    QVERIFY(window.Toolbar1->isEnabled());
    // A toolbar click does record the previous control, as toolbarClicks checks; a key must not.
    QVERIFY(!window.PreviousControl);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestWindowShell::toolbarClicks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer"); // to the reload question
    QTest::addColumn<QStringList>("expected");
    // -1 means that no answer is prepared, because no question is expected.
    const int none = -1;
    QTest::newRow("add") << "add" << none << QStringList{"AddRecord"};
    QTest::newRow("edit") << "edit" << none << QStringList{"EditRecord"};
    QTest::newRow("search") << "search" << none << QStringList{"EnterQueryMode"};
    QTest::newRow("print") << "print" << none << QStringList{"EnterPrintMode"};
    QTest::newRow("del") << "del" << none << QStringList{"DeleteShownRecord"};
    QTest::newRow("save") << "save" << none << QStringList{"SaveRecord"};
    QTest::newRow("first") << "first" << none << QStringList{"MoveFirst"};
    QTest::newRow("previous") << "previous" << none << QStringList{"MovePrevious"};
    QTest::newRow("next") << "next" << none << QStringList{"MoveNext"};
    QTest::newRow("last") << "last" << none << QStringList{"MoveLast"};
    QTest::newRow("reload, Yes") << "reload" << int(MessageBox::AnswerYes) << QStringList{"ReloadShownRecord"};
    // Answering No runs nothing, but the click still counts: the previous mode and control are
    // recorded all the same.
    QTest::newRow("reload, No") << "reload" << int(MessageBox::AnswerNo) << QStringList();
}

void TestWindowShell::toolbarClicks()
{
    QFETCH(QString, key);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    BareWindow window;
    window.setRecordButtonsEnabled(true);
    // The mode and the focus are given known values, so that PreviousMode and PreviousControl can
    // be told from their defaults afterwards.
    window.CurrentMode = WindowShell::Mode::Edit;
    window.second->setFocus();
    // Starts as true, so the check below also fails if the hook never ran. With the answer No
    // there is no operation and the flag is not looked at.
    bool toolbarEnabledDuring = true;
    window.during = [&] { toolbarEnabledDuring = window.Toolbar1->isEnabled(); };
    // The answer has to be in place before the click, because the question is asked and answered
    // inside click().
    if (answer >= 0)
        MessageBox::setNextAnswer(MessageBox::Answer(answer));
    window.Toolbar1->click(key);

    QCOMPARE(window.calls, expected);
    if (!expected.isEmpty())
        QVERIFY(!toolbarEnabledDuring);
    QVERIFY(window.Toolbar1->isEnabled());
    QCOMPARE(window.PreviousMode, WindowShell::Mode::Edit);
    QCOMPARE(window.PreviousControl.data(), static_cast<QWidget *>(window.second));
    if (answer >= 0) {
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("確定要還原此筆資料?")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("還原詢問"));
        QCOMPARE(MessageBox::last().buttons, MessageBox::YesNo);
    }
}

void TestWindowShell::pressRunsOnceWhenReleasedIntoItsBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button"); // enabled for the key to act
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("F8") << int(Qt::Key_F8) << "save" << QStringList{"SaveRecord"};
    QTest::newRow("F3") << int(Qt::Key_F3) << "del" << QStringList{"DeleteShownRecord"};
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << "next" << QStringList{"MoveNext"};
    // Esc runs no record operation; the one box it opens is the question about leaving, titled
    // with the window's own name. It needs no enabled button.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << QStringList{"Bare"};
}

// A real server delivers the press, the routine opens a real modal box, and
// the key's release arrives while the box is open, in the box.
void TestWindowShell::pressRunsOnceWhenReleasedIntoItsBox()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QStringList, titles);
    // Only a real box has its own event loop, in which the release of the key can arrive before
    // the press has been fully handled.
    MessageBox::setScripted(false);
    BareWindow window;
    window.showsBoxes = true;
    if (!button.isEmpty())
        window.setButtonEnabled(button, true);
    QStringList shown;
    // Has to exist before the key is pressed: keyPress does not return while the modal box is
    // open, so the driver is what closes it.
    ModalDialogDriver boxes([&shown, key](QWidget *box) {
        shown << box->windowTitle();
        // A box without a focus widget gets the keys itself.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyRelease(focus, Qt::Key(key));
        QTest::keyClick(focus, Qt::Key_Escape); // No, or OK
    });
    QTest::keyPress(window.first, Qt::Key(key));
    // One title means one run: neither the release nor the Escape in the box set off the operation
    // or the closing question again.
    QCOMPARE(shown, titles);
    // For the Esc row this shows that the Escape sent to the box counted as No and didn't close
    // the window as well.
    QVERIFY(!window.isUnloaded());
}

void TestWindowShell::keyRunsOnceWhenOtherKeysAreReleasedMeanwhile_data()
{
    QTest::addColumn<int>("releasedMeanwhile");
    // 0 stands for no key, and the hook is then not installed.
    QTest::newRow("nothing released") << 0;
    // The line edit leaves F8 alone, so the press goes on to its parents.
    QTest::newRow("a posted Tab released") << int(Qt::Key_Tab);
    QTest::newRow("an Enter released") << int(Qt::Key_Return);
}

void TestWindowShell::keyRunsOnceWhenOtherKeysAreReleasedMeanwhile()
{
    QFETCH(int, releasedMeanwhile);
    BareWindow window;
    window.setButtonEnabled(QStringLiteral("save"), true);
    // The other key is released in the middle of SaveRecord, while F8 is still down.
    if (releasedMeanwhile)
        window.during = [&window, releasedMeanwhile] { releaseKey(window.first, releasedMeanwhile); };
    QTest::keyPress(window.first, Qt::Key_F8);
    // Still a single run: the release of a different key must not make the same F8 press count
    // again as it travels from the box to its parents.
    QCOMPARE(window.calls, QStringList{"SaveRecord"});
    QTest::keyRelease(window.first, Qt::Key_F8);
    // The release of the key itself ends its preview: the next press counts.
    QTest::keyClick(window.first, Qt::Key_F8);
    QCOMPARE(window.calls, (QStringList{"SaveRecord", "SaveRecord"}));
}

void TestWindowShell::keysOfOtherWindowsAreLeftAlone()
{
    BareWindow window;
    window.setButtonEnabled(QStringLiteral("save"), true);
    // A separate top-level window with no tie to the first. Its F8 must not save the first
    // window's record, and its Esc must not ask about leaving.
    QWidget other;
    auto *box = new QLineEdit(&other);
    QTest::keyClick(box, Qt::Key_F8);
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(window.calls.isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestWindowShell::noReentryWhileRoutineRuns()
{
    BareWindow window;
    QVERIFY(window.open());
    // Drops the AddRecord noted during open(), so the list holds only what follows.
    window.calls.clear();
    window.setRecordButtonsEnabled(true);

    bool nestedRan = false;
    // Runs inside MoveNext, while the guard is held, and tries each way in: two function keys, a
    // toolbar click, the close box, Esc and a nested runGuarded. All of them have to be dropped,
    // not put off until later.
    window.during = [&] {
        QTest::keyClick(window.first, Qt::Key_F1);
        QTest::keyClick(window.first, Qt::Key_F8);
        window.Toolbar1->click(QStringLiteral("add"));
        window.clickCloseBox();
        QTest::keyClick(window.first, Qt::Key_Escape);
        window.runGuarded([&] { nestedRan = true; });
    };
    window.Toolbar1->click(QStringLiteral("next"));
    QCOMPARE(window.calls, QStringList{"MoveNext"});
    QVERIFY(!nestedRan);
    QVERIFY(!window.isUnloaded());
    // The close box and Esc did not even ask their question while the routine ran.
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(window.Toolbar1->isEnabled());
    // The add button the ignored click pressed shows the mode in force again.
    QVERIFY(window.Toolbar1->button(QStringLiteral("add"))->isChecked());
    // The mode comes from the AddRecord of the first load. The add click was ignored, but so were
    // its effects on the mode.
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Add);

    // Once the routine has returned, keys and routines work again.
    QTest::keyClick(window.first, Qt::Key_F8);
    // runGuarded reports by its result whether the routine ran; this time nothing holds the guard.
    QVERIFY(window.runGuarded([&] { nestedRan = true; }));
    QVERIFY(nestedRan);
    // Of all the attempts made inside MoveNext none turns up late; the one new entry is the F8
    // pressed after it returned.
    QCOMPARE(window.calls, (QStringList{"MoveNext", "SaveRecord"}));
}

void TestWindowShell::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("button");
    // The object name of the one panel that may be visible in this mode.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("panel1"); // status bar panel 1
    QTest::newRow("add") << int(WindowShell::Mode::Add) << "add"
                         << "pic基本資料"
                         << "";
    QTest::newRow("edit") << int(WindowShell::Mode::Edit) << "edit"
                          << "pic基本資料"
                          << "";
    QTest::newRow("query") << int(WindowShell::Mode::Query) << "search"
                           << "pic查詢明細表"
                           << "查詢筆數";
    QTest::newRow("print") << int(WindowShell::Mode::Print) << "print"
                           << "pic列印"
                           << "";
}

void TestWindowShell::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, button);
    QFETCH(QString, panel);
    QFETCH(QString, panel1);
    BareWindow window;
    // isVisible() is true only for children of a shown window, so the panel checks need this.
    window.show();
    // From the query mode, whose count panels are framed.
    window.SetMode(WindowShell::Mode::Query);
    for (int i = 1; i <= 4; ++i)
        window.StatusBar1->setPanelText(i, QStringLiteral("x"));
    window.SetMode(WindowShell::Mode(mode));
    QVERIFY(window.Toolbar1->button(button)->isChecked());
    // Exactly one of the three panels shows, the one whose name the row gives.
    for (QFrame *frame : {window.pic基本資料, window.pic查詢明細表, window.pic列印})
        QCOMPARE(frame->isVisible(), frame->objectName() == panel);
    QCOMPARE(window.StatusBar1->panelText(1), panel1);
    for (int i = 2; i <= 4; ++i)
        QCOMPARE(window.StatusBar1->panelText(i), QString());
    const bool query = mode == int(WindowShell::Mode::Query);
    // Only the query mode frames its count: panel 1 is raised for the label and panel 2 sunken for
    // the number. Panels 3 and 4 have no frame in any mode.
    QCOMPARE(window.StatusBar1->panel(1)->frameStyle(), query ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    QCOMPARE(window.StatusBar1->panel(2)->frameStyle(), query ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    for (int i = 3; i <= 4; ++i)
        QCOMPARE(window.StatusBar1->panel(i)->frameStyle(), int(QFrame::NoFrame));
    // The mode's text is the button's caption without its blanks: "新增  " on the add button becomes
    // "新增".
    QCOMPARE(WindowShell::modeText(WindowShell::Mode(mode)), window.Toolbar1->button(button)->text().trimmed());
}

void TestWindowShell::firstActivation_data()
{
    QTest::addColumn<bool>("loads");
    QTest::newRow("load succeeds") << true;
    QTest::newRow("load fails") << false;
}

void TestWindowShell::firstActivation()
{
    QFETCH(bool, loads);
    BareWindow window;
    window.loads = loads;
    QVERIFY(window.open());
    QCOMPARE(window.loadsRun, 1);
    QVERIFY(window.isEnabled());
    // A failed load leaves the window in no mode, with every input locked, but the window itself
    // stays enabled so that Esc can still reach it.
    QCOMPARE(window.CurrentMode, loads ? WindowShell::Mode::Add : WindowShell::Mode::None);
    QCOMPARE(allInputsLocked(window), !loads);
    if (loads)
        return;
    // No button pressed; Esc still ends the program.
    for (const char *key : {"add", "edit", "search", "print"})
        QVERIFY(!window.Toolbar1->button(QString::fromLatin1(key))->isChecked());
    // Leaving asks its question even after a failed load, so the answer is prepared before the
    // key.
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::keyClick(window.first, Qt::Key_Escape);
    QVERIFY(window.isUnloaded());
}

void TestWindowShell::laterActivationChangesNothing()
{
    BareWindow window;
    QVERIFY(window.open());
    window.first->setText(QStringLiteral("typed"));
    // Called directly, as if the window became active again. A second load would run AddRecord
    // once more and raise loadsRun.
    window.Form_Activate();
    QCOMPARE(window.loadsRun, 1);
    QCOMPARE(window.calls, QStringList{"AddRecord"});
    QCOMPARE(window.first->text(), QStringLiteral("typed"));
}

// The user's own ways out, Esc and the close box, ask first. The exit button and a close by the
// program end the window without a question, so their answer is -1.
void TestWindowShell::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ends");

    QTest::newRow("Esc, No") << "esc" << int(MessageBox::AnswerNo) << true << false;
    QTest::newRow("Esc, Yes") << "esc" << int(MessageBox::AnswerYes) << true << true;
    QTest::newRow("close box, No") << "closebox" << int(MessageBox::AnswerNo) << true << false;
    QTest::newRow("close box, Yes") << "closebox" << int(MessageBox::AnswerYes) << true << true;
    QTest::newRow("exit button") << "exit" << -1 << false << true;
    QTest::newRow("closed by the program") << "program" << -1 << false << true;
}

void TestWindowShell::closing()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, ends);
    BareWindow window;
    QVERIFY(window.open());
    window.first->setFocus();
    // Typed text shows afterwards that a refused close left the entry as it was.
    window.first->setText(QStringLiteral("typed"));
    bool unloadedSignal = false;
    // The signal and isUnloaded() have to agree in every row: both after an ending, neither after
    // No.
    connect(&window, &WindowShell::unloaded, this, [&unloadedSignal] { unloadedSignal = true; });

    if (answer >= 0)
        MessageBox::setNextAnswer(MessageBox::Answer(answer));
    if (how == QLatin1String("esc"))
        QTest::keyClick(window.first, Qt::Key_Escape);
    else if (how == QLatin1String("closebox"))
        window.clickCloseBox();
    else if (how == QLatin1String("exit"))
        window.Toolbar1->click(QStringLiteral("exit"));
    else
        window.close();

    if (asked) {
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("確定離開Bare嗎？")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("Bare"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Question);
        QCOMPARE(MessageBox::last().buttons, MessageBox::YesNo);
    } else {
        QVERIFY(MessageBox::shown().isEmpty());
    }
    QCOMPARE(window.isUnloaded(), ends);
    QCOMPARE(unloadedSignal, ends);
    // After No the user has to be able to type on: the window is visible, and the text and the
    // focus are where they were.
    if (!ends) {
        QVERIFY(window.isVisible());
        QCOMPARE(window.first->text(), QStringLiteral("typed"));
        QCOMPARE(QApplication::focusWidget(), window.first);
    }
}

void TestWindowShell::enterMovesFocusOn_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("moves on") << false;
    QTest::newRow("a refused entry keeps the focus") << true;
}

void TestWindowShell::enterMovesFocusOn()
{
    QFETCH(bool, refused);
    BareWindow window;
    window.refusesEnter = refused;
    QVERIFY(window.open());
    window.first->setFocus();
    QTest::keyClick(window.first, Qt::Key_Return);
    // Lets the event loop run for a moment, so a focus change that is only posted has happened by
    // then. In the refused row it also shows that none follows late.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), refused ? window.first : window.second);
    // The one entry comes from the first load; Enter itself runs no operation.
    QVERIFY(window.calls == QStringList{"AddRecord"});
}

void TestWindowShell::datePanelShowsToday()
{
    BareWindow window;
    QCOMPARE(window.StatusBar1->panelText(6), QStringLiteral("系統日期"));
    // Month and day are shown without leading zeros: 2024/5/6, not 2024/05/06.
    QCOMPARE(window.StatusBar1->panelText(7), QStringLiteral("2024/5/6"));
}

void TestWindowShell::gridSelectionShowsOverTheCellColour()
{
    // The colours are set before the window is made, so that its construction already finds them.
    GridBackColor = QStringLiteral("16777215");   // white cells
    GridSelBackColor = QStringLiteral("8388608"); // &H800000: navy
    GridSelForeColor = QStringLiteral("16777215");
    BareWindow window;
    // The cells have no text, so the pixel at a cell's centre shows its background.
    QStandardItemModel model(3, 2);
    window.MSHFlexGrid1->setModel(&model);
    window.MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    window.MSHFlexGrid1->selectRow(1);
    // grab() renders the viewport without the window being shown, and the image uses the same
    // coordinates as visualRect().
    const QImage image = window.MSHFlexGrid1->viewport()->grab().toImage();
    const auto centre = [&](int row) {
        return image.pixelColor(window.MSHFlexGrid1->visualRect(model.index(row, 1)).center());
    };
    // 8388608 is 0x800000. The selected row has to show this colour and not the white cell colour,
    // while row 0, which is not selected, stays white.
    QCOMPARE(centre(1), vbColor(0x800000));
    QCOMPARE(centre(0), vbColor(0xFFFFFF));
}

void TestWindowShell::boxesKeepWholeCharacters()
{
    BareWindow window;
    // The second box was made with a length of 100. The emoji takes two UTF-16 units, so 99
    // letters and the emoji make 101. Cutting at 100 would leave half a surrogate pair, so the
    // whole character has to go and the 99 letters remain.
    const QString letters(99, QLatin1Char('A'));
    window.second->setText(letters + QString::fromUtf8("\U0001F600"));
    QCOMPARE(window.second->text(), letters);
}

QTEST_MAIN(TestWindowShell)
#include "test_windowshell.moc"
