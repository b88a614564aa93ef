/*
 * Holds a line edit to one key rule on two paths. Typed keys meet eventFilter, which swallows a
 * refused key or inserts the mapped one; pasted or otherwise inserted text meets validate, which
 * rewrites it in place. Both go through applyToText and apply, so they agree on what is kept.
 * Codes are UTF-16 units taken one at a time, and 0 stands for a discarded one.
 */
#include "KeyInput.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "TextHelpers.h"

namespace {
constexpr int Backspace = 8;
constexpr int Enter = 13;

bool inRange(int code, char from, char to)
{
    return code >= from && code <= to;
}
} // namespace

int UpperKey(int keyCode)
{
    return inRange(keyCode, 'a', 'z') ? keyCode - ('a' - 'A') : keyCode;
}

int KeyFilter(int keyCode, int mode)
{
    if (mode < 1 || mode > 7)
        return keyCode;
    if (keyCode == Backspace || keyCode == Enter)
        return keyCode;
    const bool digit = inRange(keyCode, '0', '9');
    switch (mode) {
    case 1:
        return digit ? keyCode : 0;
    case 2: {
        // Raised before the range check, so "a" (97) becomes "A" (65) and passes.
        const int upper = UpperKey(keyCode);
        return inRange(upper, 'A', 'Z') ? upper : 0;
    }
    case 3:
        return digit || keyCode == '.' ? keyCode : 0;
    case 4:
        return digit || keyCode == '.' || keyCode == '*' ? keyCode : 0;
    case 5:
        return digit || keyCode == '.' || keyCode == '+' ? keyCode : 0;
    case 6:
        // Only the capitals match: "y" is discarded, not raised.
        return keyCode == 'Y' || keyCode == 'N' || keyCode == '.' || keyCode == '*' ? keyCode : 0;
    case 7:
        return keyCode == '1' || keyCode == '2' ? keyCode : 0;
    }
    return keyCode;
}

KeyInputRule::KeyInputRule(QLineEdit *box, bool upper, int mode)
    : QValidator(box), m_box(box), m_upper(upper), m_mode(mode)
{
    box->installEventFilter(this);
    box->setValidator(this);
    // Whatever the box already holds obeys the rule from now on.
    const QString clean = applyToText(box->text());
    // Written back only when it differs, since setText also drops the selection and the undo
    // history.
    if (clean != box->text())
        box->setText(clean);
}

KeyInputRule *KeyInputRule::installFilter(QLineEdit *box, int mode)
{
    return box ? new KeyInputRule(box, false, mode) : nullptr;
}

KeyInputRule *KeyInputRule::installUpper(QLineEdit *box)
{
    // The 0 is not consulted: apply looks at m_upper first.
    return box ? new KeyInputRule(box, true, 0) : nullptr;
}

int KeyInputRule::apply(int keyCode) const
{
    return m_upper ? UpperKey(keyCode) : KeyFilter(keyCode, m_mode);
}

QString KeyInputRule::applyToText(const QString &text) const
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Backspace and Enter are keys, not content.
        if (c.unicode() == Backspace || c.unicode() == Enter)
            continue;
        if (const int code = apply(c.unicode()))
            result += QChar(char16_t(code));
    }
    return result;
}

QValidator::State KeyInputRule::validate(QString &input, int &pos) const
{
    // A cut at the maximum length may leave half a character: it goes too.
    const QString clean = withoutLoneSurrogates(applyToText(input));
    if (clean != input) {
        // The cursor goes to the end of what is left of the text before it, so this must run while
        // input is still the old text. In mode 1, "1a2" with the cursor at 2 becomes "12" with the
        // cursor at 1.
        pos = int(withoutLoneSurrogates(applyToText(input.left(pos))).size());
        input = clean;
    }
    // The text has been corrected by now, so there is nothing left to reject.
    return Acceptable;
}

bool KeyInputRule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Shortcuts stay with the box; what Ctrl+V pastes is still filtered by validate.
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false; // Enter, Backspace, Tab, Esc: the box's own handling
    const QString kept = applyToText(text);
    if (kept == text)
        return false;
    // A refused key changes nothing; a mapped one is typed in its place.
    if (!kept.isEmpty() && !m_box->isReadOnly())
        m_box->insert(kept);
    return true;
}
