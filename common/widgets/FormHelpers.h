#pragma once
// Helpers every form uses to prepare, lock and unlock its inputs, mark fields
// by colour, select a box's text, centre itself and send itself keys.
//
// Text boxes are QLineEdit, QPlainTextEdit and QTextEdit; combo boxes are
// QComboBox. A box whose dynamic property "tag" is "-1" keeps its content when
// a form is prepared and is not unlocked with the form's inputs.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QEvent;
class QWidget;
class QLineEdit;

// The tag text of a control (dynamic property "tag"), and the exempt value.
QString controlTag(const QWidget *control);
void setControlTag(QWidget *control, const QString &tag);
inline constexpr char KeepTag[] = "-1";

// Field colours: locked light yellow, highlighted light orange, unlocked the
// palette's window background (Windows colour 0x80000005).
QColor lockedFieldColor();
QColor highlightedFieldColor();
QColor unlockedFieldColor();

// What a form-wide pass does with pending events once it is over: let them
// run (the form is drawn), or leave them to a caller that lets them run once
// its whole change is made, so the form is drawn once and not after each pass.
enum class PendingEvents { Run, LeaveToCaller };

// Clears every text box and combo box of `form` whose tag is not "-1".
void InitFormControls(QWidget *form, PendingEvents pending = PendingEvents::Run);
// Locks every text box and combo box of `form`, whatever its tag.
void LockAllInputs(QWidget *form);
// Unlocks every text box and combo box of `form` whose tag is not "-1".
void UnlockInputs(QWidget *form, PendingEvents pending = PendingEvents::Run);
// InitFormControls, then UnlockInputs, in one walk of the form.
void ClearAndUnlockInputs(QWidget *form, PendingEvents pending = PendingEvents::Run);
// A box only a lookup fills: emptied with the form's inputs, but never
// unlocked with them (UnlockInputs, ClearAndUnlockInputs).
void markLookupOnly(QWidget *control);
// Unlocked and in the tab order.
void EnableField(QWidget *control);
// Locked, out of the tab order, light yellow.
void LockField(QWidget *control);
// Unlocked, in the tab order, window background colour.
void UnlockField(QWidget *control);
// Light orange; lock and tab order untouched.
void HighlightField(QWidget *control);
// The whole text selected.
void SelectAllText(QLineEdit *box);
// GotFocus and LostFocus: the focus moving to or from a control within its
// window. The window going to the back or coming to the front again (another
// window, a message box), or a popup opening or closing over the control, is
// neither: the control keeps its caret and selection.
bool isGotFocus(const QEvent *event);
bool isLostFocus(const QEvent *event);
// Centred horizontally, and vertically in the screen height less 420 twips.
void CenterForm(QWidget *form);
// Tab goes from each control of `chain` to the next.
void setTabChain(const QList<QWidget *> &chain);
// Where CenterForm puts a form whose outer size is `frame` on `screen`.
QPoint centeredFormPosition(const QRect &screen, const QSize &frame);
// Delivers "{TAB}" and "{ENTER}" keys (any letter case), in their order, to
// the focused widget of the active window; with `wait` the call returns after
// they have been handled. Other key notations are not used by the suite and
// are ignored.
void ShellSendKeys(const QString &keys, bool wait = false);

// A box's maximum length counts UTF-16 units, as the columns do; this keeps a
// cut at that length from splitting a character in two, whether the text is
// typed, pasted or set. A box with a validator of its own is left to it.
void keepWholeCharacters(QLineEdit *box);
// The same for every text box of `form`.
void keepWholeCharactersIn(QWidget *form);
// Enter in `control` moves on as Tab does, once the key's own handling is
// over; a handler that put the focus elsewhere (a refused entry, a list it
// filled) keeps it there.
void MoveOnAfterEnter(QWidget *control);

// Key preview: a window that watches its controls' keys (an application event
// filter) sees a press again at each parent when its control leaves it alone.
// Fed every event of the window's widgets, this tells the first sight of
// each press, at the control it was sent to.
class KeyPressTracker
{
public:
    // True for a key press seen for the first time.
    bool firstSight(QWidget *widget, QEvent *event);

private:
    const QEvent *m_press = nullptr; // the press being delivered, its key and
    int m_key = 0;                   // where it was last seen; cleared at the
    QPointer<QWidget> m_at;          // release of that key only
};

// HasDetailRight; when it is false the user is told so ("你的權限無法使用該項功能!").
bool CheckDetailRight(const QString &rights, int position, QWidget *parent = nullptr);

// Whether a text box or combo box is locked against the user's changes.
bool isFieldLocked(const QWidget *control);
