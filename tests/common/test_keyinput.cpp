/*
 * Checks key filtering at two levels: the plain functions that turn one key code into another or
 * into 0, and the rule object that applies them to a QLineEdit. The function tests run from tables
 * of codes. The box tests install a rule, bring text in by one of several routes and compare what
 * the box then holds, or check that selection, signals, editing keys and shortcuts still behave. A
 * new box is made for every test or table row, so no box state carries over.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

#include "KeyInput.h"

namespace {
// KeyFilter's own table also uses -1, there as a mode that keeps the key. The value means
// upper-casing just where install() reads it.
constexpr int Upper = -1; // a rule column value: UpperKey instead of a KeyFilter mode

// Lets one table drive both kinds of rule: any number other than Upper is handed on unchanged as
// the filter mode.
KeyInputRule *install(QLineEdit *box, int rule)
{
    return rule == Upper ? KeyInputRule::installUpper(box) : KeyInputRule::installFilter(box, rule);
}

// Types each character as a key press carrying its text (QTest only types Latin-1).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // An ASCII letter gets the Qt code of its capital, so 'c' becomes Key_A + ('C' - 'A') =
        // Key_C. Digits, dots and Chinese characters go out as Key_unknown and can be recognised
        // by the event's text alone.
        QKeyEvent press(QEvent::KeyPress,
                        c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
} // namespace

class TestKeyInput : public QObject
{
    Q_OBJECT

private slots:
    // An expected 0 means the key is refused. Backspace (8) and Enter (13) must come through a
    // restricting mode, while Tab (9) is refused in mode 1. Mode 6 takes capital Y and N but does
    // not convert the small letters, unlike mode 2, which turns 'q' into 'Q'. The modes 0, 8 and
    // -1 lie outside 1 to 7 and leave the key as it is.
    void keyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("1: letter") << int('a') << 1 << 0;
        QTest::newRow("1: dot") << int('.') << 1 << 0;
        QTest::newRow("1: digit") << int('7') << 1 << int('7');
        QTest::newRow("1: Backspace") << 8 << 1 << 8;
        QTest::newRow("1: Enter") << 13 << 1 << 13;
        QTest::newRow("1: Chinese") << 0x4E2D << 1 << 0;
        QTest::newRow("1: Tab") << 9 << 1 << 0;
        QTest::newRow("2: small letter upper-cased") << int('q') << 2 << int('Q');
        QTest::newRow("2: capital") << int('Z') << 2 << int('Z');
        QTest::newRow("2: digit") << int('5') << 2 << 0;
        QTest::newRow("2: Enter") << 13 << 2 << 13;
        QTest::newRow("3: dot") << int('.') << 3 << int('.');
        QTest::newRow("3: star") << int('*') << 3 << 0;
        QTest::newRow("4: star") << int('*') << 4 << int('*');
        QTest::newRow("4: plus") << int('+') << 4 << 0;
        QTest::newRow("5: plus") << int('+') << 5 << int('+');
        QTest::newRow("5: star") << int('*') << 5 << 0;
        QTest::newRow("6: Y") << int('Y') << 6 << int('Y');
        QTest::newRow("6: N") << int('N') << 6 << int('N');
        QTest::newRow("6: small y") << int('y') << 6 << 0;
        QTest::newRow("6: small n") << int('n') << 6 << 0;
        QTest::newRow("6: star") << int('*') << 6 << int('*');
        QTest::newRow("6: digit") << int('1') << 6 << 0;
        QTest::newRow("7: 1") << int('1') << 7 << int('1');
        QTest::newRow("7: 2") << int('2') << 7 << int('2');
        QTest::newRow("7: 3") << int('3') << 7 << 0;
        QTest::newRow("7: Backspace") << 8 << 7 << 8;
        QTest::newRow("0 keeps all") << int('a') << 0 << int('a');
        QTest::newRow("8 keeps all") << 0x4E2D << 8 << 0x4E2D;
        QTest::newRow("negative keeps all") << int('.') << -1 << int('.');
    }

    void keyFilter()
    {
        QFETCH(int, key);
        QFETCH(int, mode);
        QTEST(KeyFilter(key, mode), "expected");
    }

    // The rows 'a' and 'z' are the two ends of the converted range, so a bound that is off by one
    // shows up here. Everything that is not a small letter must come back with the same code.
    void upperKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("a") << int('a') << int('A');
        QTest::newRow("z") << int('z') << int('Z');
        QTest::newRow("capital") << int('M') << int('M');
        QTest::newRow("digit") << int('5') << int('5');
        QTest::newRow("punctuation") << int('-') << int('-');
        QTest::newRow("Backspace") << 8 << 8;
        QTest::newRow("Enter") << 13 << 13;
        QTest::newRow("Chinese") << 0x738B << 0x738B;
    }

    void upperKey()
    {
        QFETCH(int, key);
        QTEST(UpperKey(key), "expected");
    }

    // Every way text reaches a box goes through its rule.
    void textReachingTheBox_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QStringList paths{"typed", "paste", "drop", "input method", "setText"};
        // Three rules on five paths make fifteen rows. The filters drop characters, so "1a2.3中4"
        // shrinks to "1234"; the upper-case rule drops none, so "a1-王b" keeps its five characters.
        for (const QString &path : paths) {
            QTest::addRow("date box, %s", qPrintable(path)) << 1 << path << QStringLiteral("1a2.3中4") << "1234";
            QTest::addRow("letters box, %s", qPrintable(path)) << 2 << path << QStringLiteral("a1B中c") << "ABC";
            QTest::addRow("upper-case box, %s", qPrintable(path))
                << Upper << path << QStringLiteral("a1-王b") << QStringLiteral("A1-王B");
        }
    }

    void textReachingTheBox()
    {
        QFETCH(int, rule);
        QFETCH(QString, path);
        QFETCH(QString, input);
        QLineEdit box;
        install(&box, rule);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        if (path == "typed") {
            type(&box, input);
        } else if (path == "paste") {
            QGuiApplication::clipboard()->setText(input);
            QTest::keySequence(&box, QKeySequence::Paste);
        } else if (path == "drop") {
            QMimeData mime;
            mime.setText(input);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // Straight to the box: the application drops a drop that no drag started.
            box.event(&drop);
        } else if (path == "input method") {
            QInputMethodEvent compose(input, {}); // preedit is shown, not held
            QApplication::sendEvent(&box, &compose);
            // An event built without arguments has an empty preedit, so it ends the composition
            // shown before and inserts the commit string as the final text.
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QApplication::sendEvent(&box, &commit);
        } else {
            box.setText(input);
        }
        QTEST(box.text(), "expected");
    }

    // A refused key must be swallowed whole. If it were passed on as an empty insertion, it would
    // delete the selected text, so both the text and the selection are compared.
    void refusedKeyLeavesSelection()
    {
        QLineEdit box;
        KeyInputRule::installFilter(&box, 1);
        box.setText("1121225");
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_X);
        QCOMPARE(box.text(), QStringLiteral("1121225"));
        QCOMPARE(box.selectedText(), QStringLiteral("1121225"));
        // A digit replaces the selection as usual.
        QTest::keyClick(&box, Qt::Key_9);
        QCOMPARE(box.text(), QStringLiteral("9"));
    }

    // Backspace and Enter are no digits, yet a digit filter has to let them act: "1129" loses its
    // last character and returnPressed fires once.
    void editingKeysStillWork()
    {
        QLineEdit box;
        KeyInputRule::installFilter(&box, 1);
        QSignalSpy returned(&box, &QLineEdit::returnPressed);
        QTest::keyClicks(&box, "1129");
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("112"));
        QCOMPARE(returned.count(), 1);
    }

    // QLineEdit emits textEdited for user edits but not for setText(). Two signals for two keys
    // therefore show that the converted letter enters as a real edit, with the cursor behind it.
    void mappedKeyIsAnEdit()
    {
        QLineEdit box;
        KeyInputRule::installUpper(&box);
        QSignalSpy edited(&box, &QLineEdit::textEdited);
        QTest::keyClicks(&box, "ab");
        QCOMPARE(box.text(), QStringLiteral("AB"));
        QCOMPARE(box.cursorPosition(), 2);
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("AB"));
    }

    // A rule that inserts the converted character itself has to respect the read-only state, which
    // would otherwise be bypassed.
    void readOnlyBoxTakesNothing()
    {
        QLineEdit box("AB");
        KeyInputRule::installUpper(&box);
        box.setReadOnly(true);
        QTest::keyClicks(&box, "cd");
        QCOMPARE(box.text(), QStringLiteral("AB"));
    }

    // The text is there before the rule, so installing has to filter it once: "11a2" loses its
    // letter.
    void installCleansExistingText()
    {
        QLineEdit box("11a2");
        KeyInputRule::installFilter(&box, 1);
        QCOMPARE(box.text(), QStringLiteral("112"));
    }

    // Mode 1 refuses the letter A, but with Ctrl held it is a command and not text, so it must
    // reach the box.
    void shortcutsPassThrough()
    {
        QLineEdit box;
        KeyInputRule::installFilter(&box, 1);
        box.setText("123");
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier); // select all
        QCOMPARE(box.selectedText(), QStringLiteral("123"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include belongs below it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestKeyInput)
#include "test_keyinput.moc"
