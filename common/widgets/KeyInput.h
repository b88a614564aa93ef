#pragma once
// Key rules for text boxes: the code-level rules the key-press handlers use,
// and an object that applies one rule to everything that reaches a QLineEdit
// (typed keys, paste, drops, input-method text, setText).
#include <QValidator>

class QLineEdit;

// The key code to keep, or 0 to discard it. Modes 1 to 7 keep Backspace (8),
// Enter (13) and the keys of the mode:
// 1 digits; 2 letters, upper-cased; 3 digits and "."; 4 digits, "." and "*";
// 5 digits, "." and "+"; 6 "Y", "N", "." and "*"; 7 "1" and "2".
// Any other mode keeps every key.
int KeyFilter(int keyCode, int mode);
// "a" to "z" become "A" to "Z"; every other code is returned unchanged.
int UpperKey(int keyCode);

// One rule on one box. It is a child of the box and acts as the box's
// validator: a discarded key is swallowed before the box sees it (a selection
// stays as it was), and text arriving any other way loses the characters the
// rule refuses and takes the ones it maps.
class KeyInputRule : public QValidator
{
    Q_OBJECT
public:
    // KeyFilter in `mode` on `box`.
    static KeyInputRule *installFilter(QLineEdit *box, int mode);
    // UpperKey on `box`.
    static KeyInputRule *installUpper(QLineEdit *box);

    // The code kept for one character, 0 when it is refused.
    int apply(int keyCode) const;
    // `text` with refused characters removed and the rest mapped.
    QString applyToText(const QString &text) const;

    State validate(QString &input, int &pos) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyInputRule(QLineEdit *box, bool upper, int mode);
    QLineEdit *m_box;
    bool m_upper;
    int m_mode;
};
