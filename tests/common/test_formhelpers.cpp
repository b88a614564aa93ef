/*
 * Runs the form helpers against real Qt widgets and checks what a user would notice: text, lock,
 * tab stop, colour, focus, position and messages. The bulk tests each build a fresh sample form,
 * apply a helper to its window and then look at the controls one by one, so no widget state passes
 * from one test to the next. Table-driven tests get their rows from the slot of the same name
 * ending in _data. Tests that depend on keyboard focus show their window and wait for it before
 * sending keys.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include "FormHelpers.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "Screen.h"
#include "TestSupport.h"

namespace {
// A form with one control of each kind the helpers know, plus exempt ones.
struct Form {
    // Parent of every control below, so it deletes them when the Form goes. The raw pointers are
    // valid for just as long as the Form is and must not be deleted by hand.
    QWidget window;
    QLineEdit *text;
    // Tagged "-1" in the constructor, like keptCombo. The tag spares a control from clearing and
    // unlocking but not from LockAllInputs.
    QLineEdit *keptText;
    QLineEdit *lookupText; // filled by a lookup only
    QComboBox *combo;
    QComboBox *keptCombo;
    QComboBox *editableCombo;
    QPlainTextEdit *memo;
    QLabel *label;
    QCheckBox *check;
    QToolBar *toolbar;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        toolbar = new QToolBar(&window);
        // At 15 twips to the pixel, 900 twips come to 60 pixels.
        toolbar->setFixedHeight(twipsToPixels(900));
        toolbar->addAction(QStringLiteral("新增"));
        text = new QLineEdit(QStringLiteral("A001"), &window);
        keptText = new QLineEdit(QStringLiteral("1121225"), &window);
        setControlTag(keptText, QStringLiteral("-1"));
        lookupText = new QLineEdit(QStringLiteral("業務部"), &window);
        markLookupOnly(lookupText);
        combo = new QComboBox(&window);
        // The first item added to an empty, non-editable combo becomes current, so this one starts
        // at index 0. The keyboard test counts on that.
        combo->addItems({QStringLiteral("男"), QStringLiteral("女")});
        keptCombo = new QComboBox(&window);
        keptCombo->addItems({QStringLiteral("一"), QStringLiteral("二")});
        setControlTag(keptCombo, QStringLiteral("-1"));
        editableCombo = new QComboBox(&window);
        editableCombo->setEditable(true);
        editableCombo->addItem(QStringLiteral("業務部"));
        memo = new QPlainTextEdit(QStringLiteral("備註"), &window);
        label = new QLabel(QStringLiteral("員工姓名:"), &window);
        check = new QCheckBox(QStringLiteral("外勞"), &window);
        // Checked on purpose: a box left at its unchecked default could not show whether clearing
        // had touched it.
        check->setChecked(true);
        // The element type is spelled out because the pointers have different types, and a bare
        // braced list of them would not compile.
        for (QWidget *w : std::initializer_list<QWidget *>{toolbar, text, keptText, lookupText, combo, keptCombo,
                                                           editableCombo, memo, label, check})
            layout->addWidget(w);
    }
};

// Tests the tab bit alone. A field that takes clicks but not Tab still has a focus policy, so
// comparing with Qt::NoFocus would give the wrong answer.
bool inTabOrder(const QWidget *w)
{
    return w->focusPolicy() & Qt::TabFocus;
}
// Reads the colour for the widget's current state only. A colour that differs between active,
// inactive and disabled has to be checked group by group, as lockedColourInEveryState does.
QColor back(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}
} // namespace

// QTest calls each private slot as a test, except the _data ones, which it calls first to fill the
// table for their partner. A failed check returns from the slot at once, so the checks after it do
// not run for that row.
class TestFormHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initFormControlsClearsAllButKept()
    {
        Form f;
        const QPoint toolbarAt = f.toolbar->pos();
        InitFormControls(&f.window);
        QCOMPARE(f.text->text(), QString());
        QCOMPARE(f.keptText->text(), QStringLiteral("1121225"));
        // Being lookup-only protects a box from unlocking, not from clearing.
        QCOMPARE(f.lookupText->text(), QString());
        QCOMPARE(f.combo->count(), 0);
        QCOMPARE(f.combo->currentText(), QString());
        QCOMPARE(f.keptCombo->count(), 2);
        QCOMPARE(f.editableCombo->count(), 0);
        // An editable combo keeps its text in an inner line edit, apart from the item list, so an
        // empty list alone does not prove that the text is gone.
        QCOMPARE(f.editableCombo->currentText(), QString());
        QCOMPARE(f.memo->toPlainText(), QString());
        QCOMPARE(f.label->text(), QStringLiteral("員工姓名:"));
        QVERIFY(f.check->isChecked());
        // No toolbar nudge here: the Windows version is 0.
        QCOMPARE(f.toolbar->pos(), toolbarAt);
        QCOMPARE(controlTag(f.toolbar), QString());
    }

    void lockAndUnlockInputs()
    {
        Form f;
        LockAllInputs(&f.window);
        // Locking makes no exceptions among the inputs: the tagged and lookup-only ones are in
        // this list too. The class name in the failure message tells which kind of control failed.
        for (QWidget *w : std::initializer_list<QWidget *>{f.text, f.keptText, f.lookupText, f.combo, f.keptCombo,
                                                           f.editableCombo, f.memo})
            QVERIFY2(isFieldLocked(w), qPrintable(w->metaObject()->className()));
        // Typing goes to the inner line edit, so the lock has to reach it as well as the combo
        // around it.
        QVERIFY(f.editableCombo->lineEdit()->isReadOnly());

        UnlockInputs(&f.window);
        for (QWidget *w : std::initializer_list<QWidget *>{f.text, f.combo, f.editableCombo, f.memo})
            QVERIFY2(!isFieldLocked(w), qPrintable(w->metaObject()->className()));
        QVERIFY(isFieldLocked(f.keptText));
        QVERIFY(isFieldLocked(f.keptCombo));
        // A box only a lookup fills stays locked.
        QVERIFY(isFieldLocked(f.lookupText));
    }

    // Both passes in one walk: every box emptied before any is unlocked, so a
    // box locked by what an emptied box sets off is unlocked all the same.
    void clearAndUnlockInputs()
    {
        Form f;
        LockAllInputs(&f.window);
        // Emptying the memo locks the text box again. The text box was created first, so a walk
        // that emptied and unlocked each box in turn could finish with it before the memo changed,
        // and leave it locked.
        connect(f.memo, &QPlainTextEdit::textChanged, f.text, [&f] { LockField(f.text); });
        ClearAndUnlockInputs(&f.window);
        for (QWidget *w : std::initializer_list<QWidget *>{f.text, f.combo, f.editableCombo, f.memo})
            QVERIFY2(!isFieldLocked(w), qPrintable(w->metaObject()->className()));
        QCOMPARE(f.text->text(), QString());
        QCOMPARE(f.combo->count(), 0);
        QCOMPARE(f.editableCombo->currentText(), QString());
        QCOMPARE(f.memo->toPlainText(), QString());
        // Tagged controls keep both their lock and their content, while the lookup box further
        // down loses its text but stays locked.
        QVERIFY(isFieldLocked(f.keptText));
        QCOMPARE(f.keptText->text(), QStringLiteral("1121225"));
        QVERIFY(isFieldLocked(f.keptCombo));
        QCOMPARE(f.keptCombo->count(), 2);
        QVERIFY(isFieldLocked(f.lookupText));
        QCOMPARE(f.lookupText->text(), QString());
    }

    void lockedBoxesRefuseTheUser()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        LockAllInputs(&f.window);
        // The keys are sent straight to the box, so its lock alone has to refuse them. The text
        // must remain A001 with no X added.
        QTest::keyClicks(f.text, "X");
        QCOMPARE(f.text->text(), QStringLiteral("A001"));
        f.combo->setFocus();
        QTest::keyClick(f.combo, Qt::Key_Down);
        // A click normally opens the list, which would be another way to change the value, so the
        // popup must stay closed as well.
        QTest::mouseClick(f.combo, Qt::LeftButton);
        QCOMPARE(f.combo->currentIndex(), 0);
        QVERIFY(!f.combo->view()->isVisible());

        UnlockInputs(&f.window);
        // The same key now moves the combo from index 0 to 1. This shows that the earlier refusal
        // came from the lock and not from a key that never arrived.
        QTest::keyClick(f.combo, Qt::Key_Down);
        QCOMPARE(f.combo->currentIndex(), 1);
    }

    // Each row is a sequence of helper calls and the state it must end in. Lock state, tab stop
    // and colour are separate columns because the helpers do not change them together.
    void fieldStates_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("tabStop");
        QTest::addColumn<QColor>("colour");
        const QColor yellow(255, 255, 192);
        const QColor orange(255, 224, 192);
        // Unlocking must bring back the application's own field colour, so it is read from the
        // palette here and not written as a constant.
        const QColor window = QApplication::palette().color(QPalette::Base);
        QTest::newRow("lock") << QStringList{"lock"} << true << false << yellow;
        QTest::newRow("lock, unlock") << QStringList{"lock", "unlock"} << false << true << window;
        QTest::newRow("unlock, highlight") << QStringList{"unlock", "highlight"} << false << true << orange;
        // Highlighting changes the colour only. The field is still locked and out of the tab
        // order, whereas after "unlock, highlight" it is open and a tab stop with the same orange.
        QTest::newRow("lock, highlight") << QStringList{"lock", "highlight"} << true << false << orange;
        // Enabling lifts the lock and restores the tab stop but leaves the locked yellow, which is
        // where it differs from unlocking.
        QTest::newRow("lock, enable") << QStringList{"lock", "enable"} << false << true << yellow;
        // A colour set again, or set back after another.
        QTest::newRow("lock, lock") << QStringList{"lock", "lock"} << true << false << yellow;
        QTest::newRow("lock, unlock, lock") << QStringList{"lock", "unlock", "lock"} << true << false << yellow;
        QTest::newRow("highlight, highlight, unlock")
            << QStringList{"highlight", "highlight", "unlock"} << false << true << window;
    }

    // A box whose own colour is the locked one in one state only (disabled,
    // say) takes it in every state.
    void lockedColourInEveryState()
    {
        QLineEdit edit;
        QPalette palette = edit.palette();
        // With active and inactive already in the locked colour, a helper that looked only at the
        // current colour would find nothing to do and leave disabled white.
        palette.setColor(QPalette::Active, QPalette::Base, lockedFieldColor());
        palette.setColor(QPalette::Inactive, QPalette::Base, lockedFieldColor());
        palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        edit.setPalette(palette);
        LockField(&edit);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(edit.palette().color(group, QPalette::Base), lockedFieldColor());
    }

    void fieldStates()
    {
        QFETCH(QStringList, steps);
        // Every row runs for a line edit and again for a combo, with new widgets each time so that
        // no state carries over.
        for (const bool isCombo : {false, true}) {
            QLineEdit edit;
            QComboBox combo;
            QWidget *field = isCombo ? static_cast<QWidget *>(&combo) : &edit;
            for (const QString &step : steps) {
                if (step == "lock")
                    LockField(field);
                else if (step == "unlock")
                    UnlockField(field);
                else if (step == "highlight")
                    HighlightField(field);
                else
                    EnableField(field);
            }
            // QTEST compares the value with the named column of the current row.
            QTEST(isFieldLocked(field), "locked");
            QTEST(inTabOrder(field), "tabStop");
            QTEST(back(field), "colour");
            // Out of the tab order is not out of reach: a click still focuses it.
            QVERIFY(field->focusPolicy() & Qt::ClickFocus);
        }
    }

    void tabSkipsLockedField()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        // Declared after the form, so they are destroyed before it and leave its child list. In
        // the reverse order the form would try to delete objects on the stack.
        QLineEdit first, locked, last;
        layout->addWidget(&first);
        layout->addWidget(&locked);
        layout->addWidget(&last);
        form.show();
        // A widget has focus only while its window is active, so the hasFocus checks mean nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        LockField(&locked);
        first.setFocus();
        QTest::keyClick(&first, Qt::Key_Tab);
        QVERIFY(last.hasFocus());
        UnlockField(&locked);
        first.setFocus();
        QTest::keyClick(&first, Qt::Key_Tab);
        QVERIFY(locked.hasFocus());
    }

    // A label has no tab stop to begin with. Neither enabling nor locking may give it a focus
    // policy, or Tab would start stopping on it.
    void fieldHelpersLeaveNonBoxesAlone()
    {
        QLabel label(QStringLiteral("員工姓名:"));
        EnableField(&label);
        LockField(&label);
        QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    }

    void selectAllText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << "A001";
        QTest::newRow("empty") << "";
    }

    void selectAllText()
    {
        QFETCH(QString, text);
        QLineEdit box(text);
        // Moves the cursor off the start, so that for A001 the final 0 has to come from the
        // selection. The empty row has no position 1 and stays at 0.
        box.setCursorPosition(1);
        SelectAllText(&box);
        QCOMPARE(box.selectedText(), text);
        // With nothing selected, selectionStart is -1, so the empty row checks the cursor instead.
        QCOMPARE(box.hasSelectedText() ? box.selectionStart() : box.cursorPosition(), 0);
    }

    void centredPosition()
    {
        // 15360 x 11520 twips screen, 9000 x 6000 twips form: left 3180, top 2550.
        const QPoint at = centeredFormPosition(QRect(0, 0, 1024, 768), QSize(600, 400));
        // Left is half the spare width, (15360 - 9000) / 2 = 3180 twips or 212 pixels. Top is not
        // plain half: (11520 - 6000) / 2 would be 2760, and the expected 2550 lies 210 twips, or
        // 14 pixels, higher.
        QCOMPARE(at, QPoint(twipsToPixels(3180), twipsToPixels(2550)));
        // A second screen keeps its own origin.
        QCOMPARE(centeredFormPosition(QRect(1024, 0, 1024, 768), QSize(600, 400)), at + QPoint(1024, 0));
    }

    void centerFormMovesTheForm()
    {
        QWidget form;
        form.resize(300, 200);
        CenterForm(&form);
        // The expected place is worked out from the whole screen, not the area left free by a task
        // bar, and from the window size including its frame.
        QCOMPARE(form.pos(), centeredFormPosition(form.screen()->geometry(), form.frameGeometry().size()));
    }

    void shellSendKeysTabs_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("no wait") << false;
        QTest::newRow("wait") << true;
    }

    void shellSendKeysTabs()
    {
        QFETCH(bool, wait);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        QLineEdit first, second;
        layout->addWidget(&first);
        layout->addWidget(&second);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first.setFocus();
        ShellSendKeys(QStringLiteral("{TAB}"), wait);
        // With wait, the key must have taken effect by the time the call returns, so one immediate
        // check is right. Without it the focus may move later, and QTRY_VERIFY runs the event loop
        // until it does or time runs out.
        if (wait)
            QVERIFY(second.hasFocus());
        else
            QTRY_VERIFY(second.hasFocus());
    }

    // Each key reaches the control the key before it left the focus in.
    void shellSendKeysInOrder()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        QLineEdit first, second;
        layout->addWidget(&first);
        layout->addWidget(&second);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QStringList entered;
        connect(&first, &QLineEdit::returnPressed, [&] { entered << QStringLiteral("first"); });
        connect(&second, &QLineEdit::returnPressed, [&] { entered << QStringLiteral("second"); });
        first.setFocus();
        // The first Enter must land in the first box, Tab then moves on, and the last Enter lands
        // in the second. If all keys went to the box focused at the start, the list would read
        // first, first. The mixed spelling also shows that the case of a key name does not matter.
        ShellSendKeys(QStringLiteral("{enter}{TAB}{Enter}"));
        QTRY_COMPARE(entered, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(second.hasFocus());
    }

    void maxLengthKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("way"); // set, type, paste
        QTest::addColumn<bool>("upper");  // a box with a key rule of its own
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Outside the 16-bit range, so it takes two QChars, and the maximum length counts QChars,
        // not characters.
        const QString emoji = QString::fromUtf8("\U0001F600");
        const QString a98(98, QLatin1Char('A')), a99(99, QLatin1Char('A'));
        // 99 + 2 = 101 against a limit of 100. A plain cut would keep half of the emoji, so the
        // whole of it must go, leaving 99.
        QTest::newRow("set: no room for the second half") << "set" << false << "" << 0 << a99 + emoji << a99;
        QTest::newRow("set: a character that fits") << "set" << false << "" << 0 << a98 + emoji << a98 + emoji;
        QTest::newRow("type: no room for the second half") << "type" << false << a99 << 99 << emoji << a99;
        QTest::newRow("type: room for both halves") << "type" << false << a98 << 98 << emoji << a98 + emoji;
        // With 98 of 100 used there is room for two units: the b and half of the emoji. The half
        // is dropped, so only b goes in after the first A, giving 99 in all.
        QTest::newRow("paste: cut inside the pasted text")
            << "paste" << false << a98 << 1 << QStringLiteral("b") + emoji + QStringLiteral("c")
            << QStringLiteral("Ab") + QString(97, QLatin1Char('A'));
        QTest::newRow("key rule: set") << "set" << true << "" << 0 << a99 + emoji << a99;
        // The rule turns b into B, and the emoji is still dropped whole because only one unit is
        // left for it.
        QTest::newRow("key rule: paste") << "paste" << true << a98 << 98 << QStringLiteral("b") + emoji
                                         << a98 + QStringLiteral("B");
    }

    void maxLengthKeepsWholeCharacters()
    {
        QFETCH(QString, way);
        QFETCH(bool, upper);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QWidget form;
        auto *box = new QLineEdit(&form);
        box->setMaxLength(100);
        if (upper)
            KeyInputRule::installUpper(box);
        // Takes the form, not the box, so the box must already be its child. The key rule is
        // installed before this, so the two are tested working together on one box.
        keepWholeCharactersIn(&form);
        box->setText(before);
        box->setCursorPosition(cursor);
        if (way == QLatin1String("set")) {
            box->setText(input);
        } else if (way == QLatin1String("type")) {
            // One key press carries both halves as its text, so they reach the box together.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, input);
            QCoreApplication::sendEvent(box, &key);
        } else {
            QGuiApplication::clipboard()->setText(input);
            box->paste();
        }
        QCOMPARE(box->text(), expected);
    }

    void checkDetailRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("granted");
        // Positions count from 1: the sixth character of 001001 is the final 1. In the next row
        // only the sixth is 0, so reading a neighbour would wrongly grant.
        QTest::newRow("granted") << "001001" << 6 << true;
        QTest::newRow("refused") << "111110" << 6 << false;
        // A position past the end counts as refused, with the same message as an explicit 0.
        QTest::newRow("beyond the string") << "11" << 3 << false;
    }

    void checkDetailRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, position);
        QFETCH(bool, granted);
        // The count below expects at most this row's own message, so none may be left from an
        // earlier row.
        resetProcessState();
        QCOMPARE(CheckDetailRight(rights, position), granted);
        QCOMPARE(MessageBox::shown().size(), granted ? 0 : 1);
        if (!granted) {
            QCOMPARE(MessageBox::last().text, QStringLiteral("你的權限無法使用該項功能!"));
            QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        }
    }
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestFormHelpers)
#include "test_formhelpers.moc"
