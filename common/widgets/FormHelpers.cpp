#include "FormHelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTextBrowser>
#include <QTextEdit>
#include <QValidator>
#include <QWidget>

#include "Host.h"
#include "MessageBox.h"
#include "Screen.h"
#include "Settings.h"
#include "TabKey.h"
#include "TextHelpers.h"
#include "WaitCursor.h"

namespace {
const char *const LockedProperty = "locked";
const char *const LookupOnlyProperty = "lookupOnly";

// A combo box has no read-only state: while locked, this filter keeps the
// mouse, the wheel and the selecting keys from changing it.
class ComboLock : public QObject
{
public:
    static ComboLock *instance()
    {
        static ComboLock *lock = new ComboLock(qApp);
        return lock;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->property(LockedProperty).toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                return false;
            default:
                // Function keys go on to the form; everything else would
                // change the selection or the text.
                return !(key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
            }
        }
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
};

// What a cut at the maximum length left of a character is dropped.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        const QString whole = withoutLoneSurrogates(input);
        if (whole.size() != input.size()) {
            pos = int(withoutLoneSurrogates(input.left(pos)).size());
            input = whole;
        }
        return Acceptable;
    }
};

enum class Kind { None, TextBox, ComboBox };

Kind kindOf(const QWidget *w)
{
    if (qobject_cast<const QComboBox *>(w))
        return Kind::ComboBox;
    if (qobject_cast<const QLineEdit *>(w)) {
        // The editor inside a combo or spin box belongs to that control.
        const QWidget *parent = w->parentWidget();
        if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
            return Kind::None;
        return Kind::TextBox;
    }
    if (qobject_cast<const QPlainTextEdit *>(w))
        return Kind::TextBox;
    if (qobject_cast<const QTextEdit *>(w) && !qobject_cast<const QTextBrowser *>(w))
        return Kind::TextBox;
    return Kind::None;
}

bool keeps(const QWidget *w)
{
    return controlTag(w) == QLatin1String(KeepTag);
}

void setLocked(QWidget *w, bool locked)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setReadOnly(locked);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        plain->setReadOnly(locked);
    } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
        text->setReadOnly(locked);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setProperty(LockedProperty, locked);
        combo->installEventFilter(ComboLock::instance());
        if (QLineEdit *editor = combo->lineEdit()) {
            editor->setReadOnly(locked);
            editor->setProperty(LockedProperty, locked);
            editor->installEventFilter(ComboLock::instance());
        }
        if (locked)
            combo->hidePopup();
    }
}

// Only the Tab bit changes: a field out of the tab order still takes the
// focus when clicked, and a control that never takes the focus is left alone.
void setInTabOrder(QWidget *w, bool inTabOrder)
{
    const int policy = w->focusPolicy();
    if (policy == Qt::NoFocus)
        return;
    w->setFocusPolicy(Qt::FocusPolicy(inTabOrder ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
}

// The bits of a palette's resolve mask that say it sets its own base colour.
QPalette::ResolveMask baseColourBits()
{
    static const QPalette::ResolveMask bits = [] {
        QPalette probe;
        probe.setColor(QPalette::Base, Qt::white);
        return probe.resolveMask();
    }();
    return bits;
}

// Whether `w` already sets `colour` as its own base colour: setting it again
// makes the same palette, after resolving it anew at some cost.
bool hasOwnBaseColour(const QWidget *w, const QColor &colour)
{
    const QPalette &palette = w->palette();
    if (!w->testAttribute(Qt::WA_SetPalette) || (palette.resolveMask() & baseColourBits()) != baseColourBits())
        return false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QBrush &brush = palette.brush(group, QPalette::Base);
        if (brush.style() != Qt::SolidPattern || brush.color() != colour)
            return false;
    }
    return true;
}

void setBackColor(QWidget *w, const QColor &colour)
{
    // A combo box without an editor takes the colour on its button too.
    if (!qobject_cast<QComboBox *>(w) && hasOwnBaseColour(w, colour))
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, colour);
    // A combo box without an editor paints its face with the button colour.
    if (qobject_cast<QComboBox *>(w))
        palette.setColor(QPalette::Button, colour);
    w->setPalette(palette);
}

// The form's text and combo boxes in creation order, taken once: a handler
// that runs while events are pumped may delete some of them. Only the boxes
// are guarded: most of a form's widgets are no box.
struct Control {
    QPointer<QWidget> widget;
    Kind kind;
};

// Every widget under `parent`, each before its own children, as
// findChildren gives them. A widget's parent is always a widget, so the
// walk leaves the other objects (actions, layouts, timers) at once.
void collectControls(const QObject *parent, QList<Control> &controls)
{
    for (QObject *child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(child);
        const Kind kind = kindOf(w);
        if (kind != Kind::None)
            controls.append({w, kind});
        collectControls(w, controls);
    }
}

QList<Control> controlsOf(QWidget *form)
{
    QList<Control> controls;
    if (form)
        collectControls(form, controls);
    return controls;
}
} // namespace

QString controlTag(const QWidget *control)
{
    // A tag is a property the form gives a control, never one of Qt's: the
    // given ones are looked at first, as most controls have none, before the
    // search through the class's own.
    if (!control || !control->dynamicPropertyNames().contains(QByteArrayLiteral("tag")))
        return QString();
    return control->property("tag").toString();
}

void setControlTag(QWidget *control, const QString &tag)
{
    if (control)
        control->setProperty("tag", tag);
}

QColor lockedFieldColor()
{
    return vbColor(0xC0FFFF);
}
QColor highlightedFieldColor()
{
    return vbColor(0xC0E0FF);
}
QColor unlockedFieldColor()
{
    return vbColor(0x80000005);
}

bool isFieldLocked(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(control))
        return text->isReadOnly();
    return control && control->property(LockedProperty).toBool();
}

namespace {
// The controls whose tag is not "-1".
QList<Control> changeableControlsOf(QWidget *form)
{
    QList<Control> controls = controlsOf(form);
    controls.removeIf([](const Control &c) { return keeps(c.widget); });
    return controls;
}

void clearControls(const QList<Control> &controls)
{
    // Toolbars are never nudged: WindowsVersion is 0 here.
    for (const Control &c : controls) {
        QWidget *w = c.widget;
        if (!w)
            continue;
        switch (c.kind) {
        case Kind::TextBox:
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->clear();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                plain->clear();
            else if (auto *text = qobject_cast<QTextEdit *>(w))
                text->clear();
            break;
        case Kind::ComboBox:
            static_cast<QComboBox *>(w)->clear();
            break;
        case Kind::None:
            break;
        }
    }
}

// Looked for among the properties given to the control only: Qt's own are
// a long search, and no box has this one but those marked.
bool isLookupOnly(const QWidget *w)
{
    static const QByteArray name(LookupOnlyProperty);
    return w->dynamicPropertyNames().contains(name);
}

void unlockControls(const QList<Control> &controls)
{
    for (const Control &c : controls) {
        if (c.widget && !isLookupOnly(c.widget))
            setLocked(c.widget, false);
    }
}
} // namespace

void InitFormControls(QWidget *form, PendingEvents pending)
{
    clearControls(changeableControlsOf(form));
    // Pending messages run once the pass is over: one repaint of the form,
    // not one for every control.
    if (pending == PendingEvents::Run)
        pumpEvents();
}

void ClearAndUnlockInputs(QWidget *form, PendingEvents pending)
{
    // One walk of the form for both passes; every box is emptied before
    // any is unlocked, as the two passes one after the other do.
    const QList<Control> controls = changeableControlsOf(form);
    clearControls(controls);
    unlockControls(controls);
    if (pending == PendingEvents::Run)
        pumpEvents();
}

void LockAllInputs(QWidget *form)
{
    for (const Control &c : controlsOf(form)) {
        if (c.widget)
            setLocked(c.widget, true);
    }
    pumpEvents();
}

void UnlockInputs(QWidget *form, PendingEvents pending)
{
    unlockControls(changeableControlsOf(form));
    if (pending == PendingEvents::Run)
        pumpEvents();
}

void markLookupOnly(QWidget *control)
{
    if (control)
        control->setProperty(LookupOnlyProperty, true);
}

void EnableField(QWidget *control)
{
    if (!control)
        return;
    setLocked(control, false);
    setInTabOrder(control, true);
}

void LockField(QWidget *control)
{
    if (!control)
        return;
    setLocked(control, true);
    setInTabOrder(control, false);
    setBackColor(control, lockedFieldColor());
}

void UnlockField(QWidget *control)
{
    if (!control)
        return;
    setLocked(control, false);
    setInTabOrder(control, true);
    setBackColor(control, unlockedFieldColor());
}

void HighlightField(QWidget *control)
{
    if (control)
        setBackColor(control, highlightedFieldColor());
}

void SelectAllText(QLineEdit *box)
{
    if (box)
        box->setSelection(0, int(box->text().size()));
}

namespace {
bool focusStaysInWindow(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

bool isGotFocus(const QEvent *event)
{
    return event->type() == QEvent::FocusIn && focusStaysInWindow(event);
}

bool isLostFocus(const QEvent *event)
{
    return event->type() == QEvent::FocusOut && focusStaysInWindow(event);
}

QPoint centeredFormPosition(const QRect &screen, const QSize &frame)
{
    return QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                  screen.y() + (screen.height() - frame.height() - twipsToPixels(420)) / 2);
}

void setTabChain(const QList<QWidget *> &chain)
{
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    form->move(centeredFormPosition(screen->geometry(), form->frameGeometry().size()));
}

void keepWholeCharacters(QLineEdit *box)
{
    if (box && !box->validator())
        box->setValidator(new WholeCharacters(box));
}

void keepWholeCharactersIn(QWidget *form)
{
    if (!form)
        return;
    for (QLineEdit *box : form->findChildren<QLineEdit *>())
        keepWholeCharacters(box);
}

void ShellSendKeys(const QString &keys, bool wait)
{
    static const QRegularExpression notation(QStringLiteral("\\{(TAB|ENTER)\\}"),
                                             QRegularExpression::CaseInsensitiveOption);
    bool sent = false;
    for (const QRegularExpressionMatch &match : notation.globalMatch(keys)) {
        if (match.captured(1).compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
            Host::postTabKey(QApplication::activeWindow());
        else
            Host::postKey(QApplication::activeWindow(), Qt::Key_Return, QStringLiteral("\r"));
        sent = true;
    }
    if (wait && sent)
        QCoreApplication::sendPostedEvents();
}

bool CheckDetailRight(const QString &rights, int position, QWidget *parent)
{
    if (HasDetailRight(rights, position))
        return true;
    MessageBox::show(QStringLiteral("你的權限無法使用該項功能!"), QStringLiteral("訊息"), MessageBox::Exclamation,
                     MessageBox::OK, parent);
    return false;
}

void MoveOnAfterEnter(QWidget *control)
{
    if (!control)
        return;
    QPointer<QWidget> from = control;
    QTimer::singleShot(0, control, [from] {
        QWidget *window = from ? from->window() : nullptr;
        if (window && window->isVisible() && window->focusWidget() == from)
            Host::postTabKey(window);
    });
}

bool KeyPressTracker::firstSight(QWidget *widget, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every press from the keyboard announces itself so at the control it
        // goes to: whatever came before, this is a new press.
        m_press = nullptr;
        return false;
    case QEvent::KeyRelease:
        // Only the release of the tracked key ends it: a routine the key
        // started may let other keys (a posted Tab) be released meanwhile, and
        // while its message box is open the release goes to the box, yet the
        // press travels on to the parents once the box has closed.
        if (static_cast<QKeyEvent *>(event)->key() == m_key)
            m_press = nullptr;
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (event == m_press && key == m_key && m_at && widget != m_at && widget->isAncestorOf(m_at)) {
            m_at = widget;
            return false;
        }
        m_press = event;
        m_key = key;
        m_at = widget;
        return true;
    }
    default:
        return false;
    }
}
