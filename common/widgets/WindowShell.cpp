/*
 * Builds the common frame of a record window (three stacked pages, toolbar, status bar) and routes
 * its input to virtual record routines. Building has one order: buildFrame(), the window's own
 * builders, then Form_Load(); calling these out of order, or showing the window before it is
 * loaded, aborts the program. One event filter on the window and its widgets sends keys through
 * filterControlEvent() and previewKey() to Form_KeyDown(), ControlKeyDown() and Form_KeyPress(),
 * while toolbar clicks go to Toolbar1_ButtonClick(). Both routes share m_busy, so a second routine
 * is refused while one runs. For saving, deleting and browsing, the enabled state of the toolbar
 * button also decides whether the key acts.
 */
#include "WindowShell.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "Clock.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridWheel.h"
#include "MessageBox.h"
#include "Screen.h"
#include "WaitCursor.h"
#include "Widgets.h"

// The buttons that act on a shown record. The query and print modes switch them off together; the
// mode buttons and "exit" are left out so they stay usable there.
const QStringList WindowShell::RecordButtonKeys = {
    QStringLiteral("reload"),   QStringLiteral("del"),  QStringLiteral("save"), QStringLiteral("first"),
    QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("last"),
};

// Mode::None has no caption and gives an empty string.
QString WindowShell::modeText(Mode mode)
{
    switch (mode) {
    case Mode::None:
        break;
    case Mode::Add:
        return QStringLiteral("新增");
    case Mode::Edit:
        return QStringLiteral("修改");
    case Mode::Query:
        return QStringLiteral("查詢");
    case Mode::Print:
        return QStringLiteral("列印");
    }
    return QString();
}

namespace {
const double FieldHeight = 360; // twips

// A grid colour global: the decimal text of a Windows colour number.
bool gridColour(const QString &text, QColor *colour)
{
    bool ok = false;
    // Read as 64 bits and then cut to the low 32, so a number written as a negative works too:
    // "-2147483643" becomes 0x80000005. Text that is no number leaves *colour untouched and
    // returns false.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    *colour = vbColor(quint32(number & 0xFFFFFFFF));
    return true;
}

// Turns the grid colour globals into one style sheet. A global that holds no number just drops its
// own rule, so the grid keeps its default there. The globals are read once, at the call; a later
// change needs another call.
void colourGrid(QTableView *grid)
{
    QString sheet;
    QColor colour;
    QStringList table;
    if (gridColour(GridBackColorBkg, &colour))
        table << QStringLiteral("background-color: %1;").arg(colour.name());
    if (gridColour(GridSelBackColor, &colour))
        table << QStringLiteral("selection-background-color: %1;").arg(colour.name());
    if (gridColour(GridSelForeColor, &colour))
        table << QStringLiteral("selection-color: %1;").arg(colour.name());
    if (gridColour(GridLineColor, &colour))
        table << QStringLiteral("gridline-color: %1;").arg(colour.name());
    sheet += QStringLiteral("QTableView { %1 }\n").arg(table.join(QLatin1Char(' ')));
    if (gridColour(GridBackColor, &colour))
        sheet += QStringLiteral("QTableView::item { background-color: %1; }\n").arg(colour.name());
    // The cell colour above would otherwise cover the selection.
    QStringList selected;
    if (gridColour(GridSelBackColor, &colour))
        selected << QStringLiteral("background-color: %1;").arg(colour.name());
    if (gridColour(GridSelForeColor, &colour))
        selected << QStringLiteral("color: %1;").arg(colour.name());
    if (!selected.isEmpty())
        sheet += QStringLiteral("QTableView::item:selected { %1 }\n").arg(selected.join(QLatin1Char(' ')));
    // The fixed colours go to the header sections, since the grid's fixed row is a QHeaderView
    // here and the item rules do not reach it.
    QStringList header;
    if (gridColour(GridFixedBackColor, &colour))
        header << QStringLiteral("background-color: %1;").arg(colour.name());
    if (gridColour(GridFixedForeColor, &colour))
        header << QStringLiteral("color: %1;").arg(colour.name());
    if (!header.isEmpty())
        sheet += QStringLiteral("QHeaderView::section { %1 }\n").arg(header.join(QLatin1Char(' ')));
    grid->setStyleSheet(sheet);
}

// Shift, Ctrl and Alt as the forms test them.
Qt::KeyboardModifiers shiftState(Qt::KeyboardModifiers modifiers)
{
    // Drops the other flags, such as the keypad one, so Ctrl+Home typed on the numeric keypad
    // still compares equal to Ctrl alone.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}
} // namespace

// Sees the events of every widget of the window before the widget does.
class WindowShell::ControlFilter : public QObject
{
public:
    explicit ControlFilter(WindowShell *shell) : QObject(shell), m_shell(shell) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type test comes first because the cast is unchecked. A true result keeps the event
        // from the widget.
        return watched->isWidgetType() && m_shell->filterControlEvent(static_cast<QWidget *>(watched), event);
    }

private:
    WindowShell *m_shell;
};

WindowShell::WindowShell(const QString &caption, QWidget *parent)
    : SuiteWindow(parent), m_caption(caption), m_filter(new ControlFilter(this))
{
    setWindowTitle(caption);
    // Key preview: the window sees every key of its own controls before they do.
    watchControl(this);
}

// Deleting the filter also takes it off every widget it was installed on. The child widgets are
// destroyed after this body has run, when the overrides of derived windows are already gone.
WindowShell::~WindowShell()
{
    // Nothing of the window may be called while its widgets go.
    delete m_filter;
    m_filter = nullptr;
}

// Covers the control and all its descendants. Qt calls the filter installed last first, and
// installing one again moves it to the front, so a repeated call is harmless and restores the
// precedence of the preview.
void WindowShell::watchControl(QWidget *control)
{
    control->installEventFilter(m_filter);
    for (QWidget *child : control->findChildren<QWidget *>())
        child->installEventFilter(m_filter);
}

void WindowShell::requireFrameBuilding(const char *builder) const
{
    // A builder run out of order leaves a window half made: stop at once.
    if (m_stage != BuildStage::Framed)
        qFatal("%s: a window calls buildFrame() first, its own builders next and Form_Load() last", builder);
}

QFont WindowShell::fieldFont()
{
    return formFont(QStringLiteral("新細明體"), 12);
}

QLineEdit *WindowShell::addFieldBox(QWidget *parent, const QString &name, double left, double top, double width,
                                    int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twipsRect(left, top, width, FieldHeight));
    box->setMaxLength(maxLength);
    box->setFont(fieldFont());
    return box;
}

// The caption is placed from its field's left edge: 1440 wide, ending 60 twips before the field.
// For a field at 3000 it runs from 1500 to 2940.
QLabel *WindowShell::addFieldCaption(QWidget *parent, const QString &text, double fieldLeft, double top)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(twipsRect(fieldLeft - 1500, top, 1440, FieldHeight));
    setCaptionColour(label, 0xFF0000);
    // A caption may reach over the box before it; clicks go to the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Creates the parts that the other methods use without testing for null, so it must run before any
// of them. The stage check allows one call per window.
void WindowShell::buildFrame(double widthTwips, double heightTwips)
{
    if (m_stage != BuildStage::Started)
        qFatal("buildFrame: called twice or after Form_Load()");
    m_stage = BuildStage::Framed;
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    // The three pages share one rectangle. SetMode() shows the one that belongs to the mode; until
    // then the record panel is the visible one.
    const QRect panelRect = twipsRect(0, 780, 15195, 9375);
    pic基本資料 = new QFrame(this);
    pic基本資料->setObjectName(QStringLiteral("pic基本資料"));
    pic查詢明細表 = new QFrame(this);
    pic查詢明細表->setObjectName(QStringLiteral("pic查詢明細表"));
    pic列印 = new QFrame(this);
    pic列印->setObjectName(QStringLiteral("pic列印"));
    for (QFrame *panelFrame : {pic基本資料, pic查詢明細表, pic列印})
        panelFrame->setGeometry(panelRect);
    pic查詢明細表->hide();
    pic列印->hide();

    MSHFlexGrid1 = new QTableView(pic查詢明細表);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setGeometry(twipsRect(60, 90, 13455, 9150));
    MSHFlexGrid1->verticalHeader()->hide();

    Toolbar1 = new KeyedToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setGeometry(0, 0, width(), twipsToPixels(840));
    // The exclusive group keeps one mode button pressed at a time. A click moves the press before
    // Toolbar1_ButtonClick() runs, which is why a refused click has to be undone by
    // restoreModeButton().
    auto *modes = new QActionGroup(Toolbar1);
    modes->setExclusive(true);
    struct Button {
        const char *key;
        const char *caption;
        const char *tip;
        QStyle::StandardPixmap icon;
        bool group;
        bool separatorBefore;
    };
    // The keys here are the ones Toolbar1_ButtonClick(), modeButton() and RecordButtonKeys compare
    // with, so a renamed key must change in all of them. `group` marks the four mode buttons.
    const Button buttons[] = {
        {"add", "新增  ", "新增(F1)", QStyle::SP_FileIcon, true, true},
        {"edit", "修改  ", "修改", QStyle::SP_FileDialogDetailedView, true, false},
        {"search", "查詢", "查詢(F2)", QStyle::SP_FileDialogContentsView, true, false},
        {"print", "列印", "列印(F4)", QStyle::SP_ComputerIcon, true, false},
        {"reload", "還原", "還原", QStyle::SP_BrowserReload, false, true},
        {"del", "刪除", "刪除(F3)", QStyle::SP_TrashIcon, false, false},
        {"first", "  第一筆  ", "第一筆(Ctrl-Home)", QStyle::SP_MediaSkipBackward, false, true},
        {"previous", "上一筆", "上一筆(Page Up)", QStyle::SP_MediaSeekBackward, false, false},
        {"next", "下一筆", "下一筆(Page Down)", QStyle::SP_MediaSeekForward, false, false},
        {"last", "最末筆", "最末筆(Ctrl-End)", QStyle::SP_MediaSkipForward, false, false},
        {"save", "儲存", "儲存(F8)", QStyle::SP_DialogSaveButton, false, true},
        {"exit", "離開", "離開(ESC)", QStyle::SP_DialogCloseButton, false, true},
    };
    for (const Button &b : buttons) {
        if (b.separatorBefore)
            Toolbar1->addSeparator();
        QAction *action = Toolbar1->addButton(QString::fromUtf8(b.key), QString::fromUtf8(b.caption),
                                              QString::fromUtf8(b.tip), b.icon);
        if (b.group) {
            action->setCheckable(true);
            modes->addAction(action);
        }
    }
    Toolbar1->addSeparator();
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, &WindowShell::Toolbar1_ButtonClick);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    const int barHeight = twipsToPixels(300);
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    const int panelWidth = twipsToPixels(1764);
    // Panels are numbered from 1 in the order added: SetMode() rewrites 1 to 4, 5 fills the gap, 6
    // is the date caption and 7 the date. A panel inserted before these shifts the numbers used
    // elsewhere.
    StatusBar1->addPanel(panelWidth, QStringLiteral("目前筆數"));
    StatusBar1->addPanel(panelWidth);
    StatusBar1->addPanel(panelWidth, QStringLiteral("總筆數"));
    StatusBar1->addPanel(panelWidth);
    StatusBar1->addPanel(0); // filler
    StatusBar1->addPanel(panelWidth, QStringLiteral("系統日期"));
    StatusBar1->addPanel(panelWidth);
    updateDatePanel();
    m_dateTimer = new QTimer(this);
    // A window left open past midnight shows the new date within about half a minute.
    m_dateTimer->setInterval(30 * 1000);
    connect(m_dateTimer, &QTimer::timeout, this, &WindowShell::updateDatePanel);
    m_dateTimer->start();

    // The toolbar reaches down to 840 twips but the pages start at 780, so it has to lie on top or
    // they would cover its lower edge.
    Toolbar1->raise();
}

void WindowShell::updateDatePanel()
{
    StatusBar1->setPanelText(7, Clock::today().toString(QStringLiteral("yyyy/M/d")));
}

void WindowShell::Form_Load()
{
    // Moving on to Loaded right after the check makes a second call abort as well, and lets
    // event() accept the showing of the window.
    requireFrameBuilding("Form_Load");
    m_stage = BuildStage::Loaded;
    CenterForm(this);
    keepWholeCharactersIn(this);
    InitFormControls(this);
    FirstActivation = true;
    colourGrid(MSHFlexGrid1);
    // Installed again so the preview comes before the filters the builders
    // put on single controls (key rules, combo locks).
    watchControl(this);
}

// ---------------------------------------------------------------------------
// Shell
// ---------------------------------------------------------------------------

bool WindowShell::FirstLoad()
{
    // Nothing to load by default. An override returning false gets every input of the window
    // locked by Form_Activate().
    return true;
}

void WindowShell::Form_Activate()
{
    // Later activations (after a dialog closes) change nothing.
    if (!FirstActivation || m_busy)
        return;
    // Busy and disabled while loading, so the events pumped below can neither start a routine nor
    // close the window.
    BusyGuard guard(m_busy);
    setEnabled(false);
    // Cleared before events are pumped: the delayed call that SuiteWindow queues on the first
    // showing tests this flag and must not load a second time.
    FirstActivation = false;
    pumpEvents();
    if (!FirstLoad()) {
        // Locked but enabled, so Esc, "exit" and the close box still end it.
        LockAllInputs(this);
    }
    setEnabled(true);
}

bool WindowShell::askExit()
{
    return MessageBox::show(QStringLiteral("確定離開") + windowTitle() + QStringLiteral("嗎？"), m_caption,
                            MessageBox::Question, MessageBox::YesNo, this)
           == MessageBox::AnswerYes;
}

// Runs the window's own keys and returns whether the key is to be kept from the control. That is
// true only for a browsing key whose button is enabled; F1 or F8, for example, act here and still
// go on to the control.
bool WindowShell::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrlOnly = shiftState(modifiers) == Qt::ControlModifier;
    // The browsing keys are the window's alone: a combo box with the focus
    // would otherwise step its list too, and a save would store that step.
    const bool moves = (key == Qt::Key_Home && ctrlOnly && buttonEnabled(QStringLiteral("first")))
                       || (key == Qt::Key_End && ctrlOnly && buttonEnabled(QStringLiteral("last")))
                       || (key == Qt::Key_PageUp && buttonEnabled(QStringLiteral("previous")))
                       || (key == Qt::Key_PageDown && buttonEnabled(QStringLiteral("next")));
    // While busy nothing runs, but an enabled browsing key is still withheld so that it cannot
    // step a combo box.
    if (m_busy)
        return moves;
    BusyGuard guard(m_busy);
    switch (key) {
    case Qt::Key_F8:
        if (buttonEnabled(QStringLiteral("save")))
            SaveRecord();
        break;
    case Qt::Key_F1:
        AddRecord();
        break;
    case Qt::Key_F2:
        EnterQueryMode();
        break;
    case Qt::Key_F3:
        if (buttonEnabled(QStringLiteral("del")))
            DeleteShownRecord();
        break;
    case Qt::Key_F4:
        break;
    case Qt::Key_Home:
        if (moves)
            MoveFirst();
        break;
    case Qt::Key_End:
        if (moves)
            MoveLast();
        break;
    case Qt::Key_PageUp:
        if (moves)
            MovePrevious();
        break;
    case Qt::Key_PageDown:
        if (moves)
            MoveNext();
        break;
    // Unload() skips the close question and the busy test of closeEvent(), so the user is asked
    // once and the close goes through although this routine holds the busy flag.
    case Qt::Key_Escape:
        if (askExit())
            Unload();
        break;
    default:
        break;
    }
    return moves;
}

void WindowShell::Form_KeyPress(int keyAscii)
{
    // A refused entry keeps the focus, as the message box that reported it
    // took the keystroke.
    if (keyAscii != 13 || m_stayAfterEnter)
        return;
    // From the control the Enter went down in; a handler that put the focus
    // elsewhere keeps it there.
    MoveOnAfterEnter(m_keyFrom ? m_keyFrom.data() : focusWidget());
}

void WindowShell::Toolbar1_ButtonClick(const QString &key)
{
    if (m_busy) {
        // Ignored; a mode button the click pressed shows the mode in force again.
        restoreModeButton();
        return;
    }
    BusyGuard guard(m_busy);
    Toolbar1->setEnabled(false);
    // Taken before the routine changes CurrentMode, so the mode being left can be returned to.
    // Function keys do not pass here and leave PreviousMode as it was.
    PreviousMode = CurrentMode;
    QWidget *focus = QApplication::focusWidget();
    // When the focus is in another window or nowhere, the window's own focusWidget() still names
    // the child that last had it.
    PreviousControl = focus && focus->window() == this ? focus : focusWidget();

    if (key == QLatin1String("add")) {
        AddRecord();
    } else if (key == QLatin1String("edit")) {
        EditRecord();
    } else if (key == QLatin1String("del")) {
        DeleteShownRecord();
    } else if (key == QLatin1String("search")) {
        EnterQueryMode();
    } else if (key == QLatin1String("save")) {
        SaveRecord();
    } else if (key == QLatin1String("reload")) {
        if (MessageBox::show(QStringLiteral("確定要還原此筆資料?"), QStringLiteral("還原詢問"), MessageBox::Question,
                             MessageBox::YesNo, this)
            == MessageBox::AnswerYes)
            ReloadShownRecord();
    } else if (key == QLatin1String("first")) {
        MoveFirst();
    } else if (key == QLatin1String("previous")) {
        MovePrevious();
    } else if (key == QLatin1String("next")) {
        MoveNext();
    } else if (key == QLatin1String("last")) {
        MoveLast();
    } else if (key == QLatin1String("print")) {
        EnterPrintMode();
    } else if (key == QLatin1String("exit")) {
        Unload();
        // The window has been unloaded, so its toolbar stays disabled.
        return;
    }
    Toolbar1->setEnabled(true);
}

// Empty defaults, so a window overrides only the actions it offers; the keys and buttons of the
// others do nothing.
void WindowShell::AddRecord() { }
void WindowShell::EditRecord() { }
void WindowShell::DeleteShownRecord() { }
void WindowShell::ReloadShownRecord() { }
void WindowShell::SaveRecord() { }
void WindowShell::MoveFirst() { }
void WindowShell::MovePrevious() { }
void WindowShell::MoveNext() { }
void WindowShell::MoveLast() { }

// Disabling the record buttons also frees the browsing keys: Form_KeyDown() no longer claims Page
// Up and Page Down, so they reach the query grid.
void WindowShell::EnterQueryMode()
{
    CurrentMode = Mode::Query;
    SetMode(Mode::Query);
    setRecordButtonsEnabled(false);
    QueryDefaultsPending = false;
}

void WindowShell::EnterPrintMode()
{
    CurrentMode = Mode::Print;
    SetMode(Mode::Print);
    setRecordButtonsEnabled(false);
}

// Returns null for Mode::None, which callers must test for.
QAction *WindowShell::modeButton(Mode mode) const
{
    switch (mode) {
    case Mode::None:
        break;
    case Mode::Add:
        return Toolbar1->button(QStringLiteral("add"));
    case Mode::Edit:
        return Toolbar1->button(QStringLiteral("edit"));
    case Mode::Query:
        return Toolbar1->button(QStringLiteral("search"));
    case Mode::Print:
        return Toolbar1->button(QStringLiteral("print"));
    }
    return nullptr;
}

void WindowShell::restoreModeButton()
{
    // Checking the button of the mode in force releases the one just pressed, through the
    // exclusive group.
    if (QAction *button = modeButton(CurrentMode)) {
        button->setChecked(true);
        return;
    }
    // No mode yet: no button pressed.
    for (const Mode mode : {Mode::Add, Mode::Edit, Mode::Print, Mode::Query}) {
        QAction *button = modeButton(mode);
        QActionGroup *group = button->actionGroup();
        // The optional policy is the one that allows a group with nothing checked. The strict one
        // is put back at once so that later clicks again keep one button pressed.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        button->setChecked(false);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

// Shows a mode but does not record it: the caller sets CurrentMode. Mode::None has no button and
// changes nothing.
void WindowShell::SetMode(Mode mode)
{
    QAction *button = modeButton(mode);
    if (!button)
        return;
    // Needed when the mode was entered by a key, as no click has pressed the button then.
    button->setChecked(true);

    const bool query = mode == Mode::Query;
    StatusBar1->setPanelText(1, query ? QStringLiteral("查詢筆數") : QString());
    // Clears the counts of the mode being left; whoever fills the new mode writes them again.
    for (int i = 2; i <= 4; ++i)
        StatusBar1->setPanelText(i, QString());
    // A frame set to what it has is drawn again all the same: only a change is made.
    const auto frame = [this](int panel, int style) {
        if (StatusBar1->panel(panel)->frameStyle() != style)
            StatusBar1->panel(panel)->setFrameStyle(style);
    };
    frame(1, query ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    frame(2, query ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    frame(3, QFrame::NoFrame);
    frame(4, QFrame::NoFrame);

    // Add and Edit share the record panel, so in any mode with a button exactly one page is
    // visible.
    pic基本資料->setVisible(mode == Mode::Add || mode == Mode::Edit);
    pic查詢明細表->setVisible(query);
    pic列印->setVisible(mode == Mode::Print);
}

bool WindowShell::Form_QueryUnload(bool fromUser)
{
    // A close by the program or the system goes on without the question.
    return !fromUser || askExit();
}

// Reached once, from Form_Unload(). It relies on buildFrame() having created the timer.
void WindowShell::stopWithWindow()
{
    UnhookGridWheel();
    m_dateTimer->stop();
}

bool WindowShell::event(QEvent *event)
{
    // Tested before the base class handles the event, because that could already queue the first
    // activation of a half-built window.
    if (event->type() == QEvent::Show && m_stage != BuildStage::Loaded)
        qFatal("%s shown before Form_Load()", qPrintable(objectName()));
    return SuiteWindow::event(event);
}

bool WindowShell::filterControlEvent(QWidget *control, QEvent *event)
{
    // Controls created later, on a page or inside another control, come under the preview by
    // themselves. The event itself still goes to the parent.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchControl(static_cast<QWidget *>(child));
        return false;
    }
    // Dialogs the window opens are windows of their own.
    if (control->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        m_keys.firstSight(control, event);
        return false;
    // A key that a control ignores travels on to its parents, which carry the same filter; the
    // preview therefore runs only where firstSight() answers true. After unloading no key is
    // handled.
    case QEvent::KeyPress:
        // The preview discards only the keys the window took for itself.
        return !m_unloaded && m_keys.firstSight(control, event) && previewKey(control, static_cast<QKeyEvent *>(event));
    default:
        return ControlEvent(control, event);
    }
}

bool WindowShell::ControlEvent(QWidget *, QEvent *)
{
    // By default no event is taken from a control.
    return false;
}

// Passes one key press through the window, then the control's handler, then the Enter handling.
// Returning true discards the key.
bool WindowShell::previewKey(QWidget *target, QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A routine started by the key may delete the control, so it is held by a guarded pointer and
    // tested before use.
    QPointer<QWidget> control = target;
    m_keyFrom = target;
    // Reset for each key before the handlers run, so that a refusal one of them records holds for
    // this Enter only.
    m_stayAfterEnter = false;
    const bool taken = Form_KeyDown(key, modifiers);
    // Tested after each handler: once the window has unloaded, neither the later steps nor the
    // control may see the key.
    if (m_unloaded)
        return true;
    if (taken) {
        m_keyFrom = nullptr;
        return true;
    }
    if (control)
        ControlKeyDown(control, key, modifiers);
    if (m_unloaded)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Form_KeyPress(13);
    m_keyFrom = nullptr;
    return false;
}

void WindowShell::ControlKeyDown(QWidget *, int, Qt::KeyboardModifiers) { }

// Runs a routine under the same busy flag as keys and toolbar clicks. False means it was refused
// and did not run.
bool WindowShell::runGuarded(const std::function<void()> &routine)
{
    if (m_busy)
        return false;
    BusyGuard guard(m_busy);
    routine();
    return true;
}

void WindowShell::setButtonEnabled(const QString &key, bool enabled)
{
    if (QAction *button = Toolbar1->button(key))
        button->setEnabled(enabled);
}

bool WindowShell::buttonEnabled(const QString &key) const
{
    QAction *button = Toolbar1->button(key);
    // A key without a button counts as disabled, so its action is refused rather than run.
    return button && button->isEnabled();
}

void WindowShell::setRecordButtonsEnabled(bool enabled)
{
    for (const QString &key : RecordButtonKeys)
        setButtonEnabled(key, enabled);
}
