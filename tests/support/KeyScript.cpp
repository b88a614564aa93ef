/*
 * Plays a key script into the application as synthetic key events. A braced name is looked up in
 * the key table, any other character gets its key code computed, and both end in one send routine.
 * That routine finds its target anew for every key, so a key that moves the focus or opens a
 * window changes where the next one lands. It needs a running QApplication.
 */
#include "KeyScript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
struct NamedKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
    {"F2", Qt::Key_F2, Qt::NoModifier, ""},
    {"F4", Qt::Key_F4, Qt::NoModifier, ""},
    {"Up", Qt::Key_Up, Qt::NoModifier, ""},
    {"Down", Qt::Key_Down, Qt::NoModifier, ""},
    {"Left", Qt::Key_Left, Qt::NoModifier, ""},
    {"Right", Qt::Key_Right, Qt::NoModifier, ""},
    {"AltDown", Qt::Key_Down, Qt::AltModifier, ""},
};

void send(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    // With neither a focused widget nor an active window, the key is dropped without notice.
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The release goes where the focus is now, as the window system would send it.
    if (QWidget *now = QApplication::focusWidget())
        target = now;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    // What the key set going (keys a window sends itself) runs before the next key.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Qt's codes for printable ASCII equal the upper-case character, so 'a' and 'A' both give Key_A
// and '5' gives Key_5. A Chinese character gives Key_unknown and is carried by the event text
// alone.
Qt::Key keyOf(QChar c)
{
    if (c.unicode() >= 'a' && c.unicode() <= 'z')
        return Qt::Key(Qt::Key_A + (c.unicode() - 'a'));
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        return Qt::Key(c.toUpper().unicode());
    return Qt::Key_unknown;
}
} // namespace

void typeKeys(const QString &script)
{
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.at(i) == QLatin1Char('{')) {
            const qsizetype end = script.indexOf(QLatin1Char('}'), i);
            const QString name = script.mid(i + 1, end - i - 1);
            bool known = false;
            for (const NamedKey &k : NamedKeys)
                if (name == QLatin1String(k.name)) {
                    send(k.key, k.modifiers, QString::fromLatin1(k.text));
                    known = true;
                }
            if (!known)
                qFatal("typeKeys: unknown key {%s}", qPrintable(name));
            // Parsing resumes after the brace: in "{Tab}x" end is 4, and the loop's increment
            // moves on to the x at 5.
            i = end;
            continue;
        }
        send(keyOf(script.at(i)), Qt::NoModifier, QString(script.at(i)));
    }
}
