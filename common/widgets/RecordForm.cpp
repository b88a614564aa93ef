/*
 * Runs the shared life of a record-entry window: building the toolbar, the status bar and three
 * overlaid panels, then moving between add, edit, query and print modes. Toolbar clicks and
 * previewed keys lead to the same routines, which read or change CurrentMode and CurrentSerial.
 * m_busy keeps one routine from starting inside another while events are pumped or a message box
 * is open. A form calls buildFrame, fills the panel structure, then calls wirePanel and Form_Load;
 * the first activation opens an empty new record. In status results 0 means found, 1 no row and 9
 * failure.
 */
#include "RecordForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>


#include "Clock.h"
#include "DateBox.h"
#include "Database.h"
#include "EmployeePicker.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridWheel.h"
#include "Host.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"
#include "TabKey.h"
#include "WaitCursor.h"
#include "Widgets.h"

// CurrentMode holds one of these texts, and SetMode and modeButton choose by comparing with them.
// An empty CurrentMode means that no mode has been entered yet, which is also the state after a
// failed first database read.
const QString RecordForm::ModeAdd = QStringLiteral("新增");
const QString RecordForm::ModeEdit = QStringLiteral("修改");
const QString RecordForm::ModeQuery = QStringLiteral("查詢");
const QString RecordForm::ModePrint = QStringLiteral("列印");

// These buttons need a record to act on and are switched as one group. The four mode buttons and
// "exit" are left out, so the user can always change mode or leave. "save" is in the list, which
// is why AddRecord has to enable it again on its own.
const QStringList RecordForm::RecordButtonKeys = {
    QStringLiteral("reload"), QStringLiteral("del"),      QStringLiteral("save"), QStringLiteral("first"),
    QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("last"),
};

namespace {
const QString TitleMessage = QStringLiteral("訊息");
const QString TitleError = QStringLiteral("錯誤");
const QString ShowFailedText = QStringLiteral("依流水單號顯示資料發生錯誤!");
const QString NoRecordsText = QStringLiteral("資料庫無任何資料, 請先新增資料!");

// A grid colour global: the decimal text of a Windows colour number.
bool gridColour(const QString &text, QColor *colour)
{
    // Text that is not a whole number, the empty text included, returns false and leaves *colour
    // alone; colourGrid then omits that property and the grid keeps its default.
    bool ok = false;
    // Read as 64 bits because the number may be signed or unsigned. The mask below keeps the low
    // 32 bits, so "-2147483643" and "2147483653" both become 0x80000005.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    *colour = vbColor(quint32(number & 0xFFFFFFFF));
    return true;
}

void colourGrid(QTableView *grid)
{
    // The sheet is gathered in full and set once at the end, because setStyleSheet replaces
    // whatever sheet the grid had. One QColor serves every test; it is read only straight after
    // gridColour returned true.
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
    // Written after the plain ::item rule and left out when neither selection colour is set, so no
    // empty rule is produced.
    if (!selected.isEmpty())
        sheet += QStringLiteral("QTableView::item:selected { %1 }\n").arg(selected.join(QLatin1Char(' ')));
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
    // Drops the other modifier bits, such as the keypad one, so Ctrl with Home on the numeric
    // keypad compares equal to plain Ctrl.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// 24-hour text with leading zeros, for example "07:05:09".
QString nowText() { return Clock::time().toString(QStringLiteral("HH:mm:ss")); }
} // namespace

// The filter sits on the application, so it receives the events of every widget in the program,
// message boxes and the picker included. eventFilter therefore has to test which window an event
// belongs to.
RecordForm::RecordForm(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    setWindowTitle(caption);
    // Key preview: the form sees every key before the focused control.
    qApp->installEventFilter(this);
}

RecordForm::~RecordForm()
{
    // qApp is null once the application object is gone, so a form that outlives it must not touch
    // it.
    if (qApp)
        qApp->removeEventFilter(this);
}

namespace {
// A quarter of an inch, as 1440 twips make one inch: 24 pixels at 96 dpi.
const double FieldHeight = 360; // twips
} // namespace

QFont RecordForm::fieldFont() { return formFont(QStringLiteral("新細明體"), 12); }

QLineEdit *RecordForm::addFieldBox(QWidget *parent, const QString &name, double left, double top, double width,
                                   int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twipsRect(left, top, width, FieldHeight));
    box->setMaxLength(maxLength);
    box->setFont(fieldFont());
    return box;
}

QLabel *RecordForm::addFieldCaption(QWidget *parent, const QString &text, double fieldLeft, double top)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption ends 60 twips left of its box. For a box at 2280 it runs from 780 to 2220, and
    // right alignment puts the text against that edge.
    label->setGeometry(twipsRect(fieldLeft - 1500, top, 1440, FieldHeight));
    setCaptionColour(label, 0xFF0000);
    // A caption may reach over the box before it; clicks go to the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Besides returning the three controls, this registers them in `panel`, where wirePanel, the event
// filter and the locking code look for them. It must therefore run before wirePanel.
RecordForm::EmployeeKeyRow RecordForm::buildEmployeeKeyRow(QWidget *parent)
{
    EmployeeKeyRow row;
    addFieldCaption(parent, QStringLiteral("員工姓名:"), 2280, 1260);
    row.code = addFieldBox(parent, QStringLiteral("txt員工代號"), 2280, 1260, 1350, 10);
    row.picker = new QPushButton(parent);
    row.picker->setObjectName(QStringLiteral("scmd員工代號"));
    row.picker->setGeometry(twipsRect(3600, 1260, 315, FieldHeight));
    row.picker->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    row.picker->setToolTip(QStringLiteral("員工視窗"));
    row.name = new QLabel(parent);
    row.name->setObjectName(QStringLiteral("lbl員工姓名"));
    row.name->setGeometry(twipsRect(3900, 1260, 1770, FieldHeight));
    row.name->setFont(fieldFont());
    // A label paints no background of its own by default; without this the white Window colour set
    // below would not show.
    row.name->setAutoFillBackground(true);
    QPalette white = row.name->palette();
    white.setColor(QPalette::Window, Qt::white);
    row.name->setPalette(white);
    panel.employee = row.code;
    panel.picker = row.picker;
    panel.name = row.name;
    return row;
}

// The label is optional. Form_Load and txt狀態_Change test panel.statusLabel for null, so a form
// that never calls this works without a status display.
QLabel *RecordForm::buildStatusLabel(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("狀態"), parent);
    label->setObjectName(QStringLiteral("lbl狀態"));
    label->setFont(formFont(QStringLiteral("標楷體"), 20));
    setCaptionColour(label, 0x000080);
    label->setGeometry(twipsRect(5940, 1260, 3000, 480));
    panel.statusLabel = label;
    return label;
}

void RecordForm::buildFrame(double widthTwips, double heightTwips)
{
    // The toolbar and the status bar below take their geometry from width() and height(), so the
    // size has to be fixed first.
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    // All three panels share this rectangle, and SetMode shows the one that belongs to the mode.
    // Only the entry panel starts visible.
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
    // Ties the checkable mode buttons together, so checking one releases the one pressed before.
    // Buttons with `group` false are plain commands and stay out of it.
    auto *modes = new QActionGroup(Toolbar1);
    modes->setExclusive(true);
    QStyle *look = style();
    struct Button {
        const char *key;
        const char *caption;
        const char *tip;
        QStyle::StandardPixmap icon;
        bool group;
        bool separatorBefore;
    };
    // The keys are what Toolbar1_ButtonClick, modeButton and RecordButtonKeys compare with. A new
    // button needs a branch in Toolbar1_ButtonClick, or a click on it does nothing.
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
                                              QString::fromUtf8(b.tip));
        action->setIcon(look->standardIcon(b.icon));
        // Shown as given: a caption made from the text would lose its blanks.
        action->setIconText(QString::fromUtf8(b.caption));
        if (b.group) {
            action->setCheckable(true);
            modes->addAction(action);
        }
    }
    Toolbar1->addSeparator();
    // A click on the toolbar leaves the focus in the field it was in.
    for (QToolButton *button : Toolbar1->findChildren<QToolButton *>())
        button->setFocusPolicy(Qt::NoFocus);
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, &RecordForm::Toolbar1_ButtonClick);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panels are numbered from 1 in the order they are added: 1 and 2 hold the current count, 3
    // and 4 the total, 5 is the filler, 6 the date caption and 7 the date. SetMode and
    // updateDatePanel address them by these numbers, so a panel inserted here shifts them.
    const int barHeight = twipsToPixels(300);
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    const int panelWidth = twipsToPixels(1764);
    StatusBar1->addPanel(panelWidth, QStringLiteral("目前筆數"));
    StatusBar1->addPanel(panelWidth);
    StatusBar1->addPanel(panelWidth, QStringLiteral("總筆數"));
    StatusBar1->addPanel(panelWidth);
    StatusBar1->addPanel(0); // filler
    StatusBar1->addPanel(panelWidth, QStringLiteral("系統日期"));
    StatusBar1->addPanel(panelWidth);
    updateDatePanel();
    m_dateTimer = new QTimer(this);
    // A window left open overnight shows the new date at most about 30 seconds after midnight.
    m_dateTimer->setInterval(30 * 1000);
    connect(m_dateTimer, &QTimer::timeout, this, &RecordForm::updateDatePanel);
    m_dateTimer->start();

    // The toolbar reaches down to 840 twips while the panels begin at 780, so it has to lie above
    // them for its lower edge to stay visible and clickable.
    Toolbar1->raise();
}

void RecordForm::updateDatePanel()
{
    StatusBar1->setPanelText(7, Clock::today().toString(QStringLiteral("yyyy/M/d")));
}

// Call after the panel structure is filled: serial, employee, date and picker are used without a
// null test, and only the status box may be missing.
void RecordForm::wirePanel()
{
    KeyInputRule::installUpper(panel.serial);
    KeyInputRule::installUpper(panel.employee);
    KeyInputRule::installFilter(panel.date, 1);
    // textChanged also fires when the program itself changes the text, so EmployeeKeyChanged runs
    // for a box that is cleared or filled by code as well as for typing.
    connect(panel.employee, &QLineEdit::textChanged, this, [this] { EmployeeKeyChanged(); });
    if (panel.status)
        connect(panel.status, &QLineEdit::textChanged, this, [this] { txt狀態_Change(); });
    // The click goes through runGuarded and is dropped while another routine is running. Enter in
    // the employee box arrives by the key preview instead, see ControlKeyDown.
    connect(panel.picker, &QAbstractButton::clicked, this, [this] { runGuarded([this] { EmployeePickerClick(); }); });
}

// Needs buildFrame, since it colours the grid, and belongs after the last control has been added,
// since the calls below take the form as it is now. Setting FirstActivation lets the next
// activation run the start-up in Form_Activate.
void RecordForm::Form_Load()
{
    CenterForm(this);
    keepWholeCharactersIn(this);
    InitFormControls(this);
    FirstActivation = true;
    if (panel.statusLabel)
        panel.statusLabel->hide();
    colourGrid(MSHFlexGrid1);
}

// ---------------------------------------------------------------------------
// Shell
// ---------------------------------------------------------------------------

void RecordForm::Form_Activate()
{
    // Later activations (after a dialog closes) change nothing.
    if (!FirstActivation || m_busy)
        return;
    // The flag and the guard are both set before events are pumped: an activation delivered
    // meanwhile returns at the test above instead of starting a second load.
    BusyGuard guard(m_busy);
    setEnabled(false);
    FirstActivation = false;
    pumpEvents();
    // Here the call serves mainly as a test of the database. An empty table (1) is no obstacle, as
    // AddRecord clears CurrentSerial anyway; only failure (9) stops the start-up, and CurrentMode
    // then stays empty.
    if (GetLatestSerial() == 9) {
        // Locked but enabled, so Esc, "exit" and the close box still end it.
        LockAllInputs(this);
        setEnabled(true);
        return;
    }
    AddRecord();
    setEnabled(true);
}

// The guard lasts only for this call, so ControlKeyDown, which previewKey calls next for the same
// key, can take m_busy again. Save, delete and browse keys test the toolbar button first and so
// obey the same mode rules as a click.
void RecordForm::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_busy)
        return;
    BusyGuard guard(m_busy);
    const bool ctrlOnly = shiftState(modifiers) == Qt::ControlModifier;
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
            DeleteRecord(CurrentSerial);
        break;
    case Qt::Key_F4:
        break;
    case Qt::Key_Home:
        // Home and End work only with Ctrl and no Shift or Alt. Alone they keep their usual
        // meaning in a text box, moving the cursor within the line.
        if (buttonEnabled(QStringLiteral("first")) && ctrlOnly)
            MoveFirst();
        break;
    case Qt::Key_End:
        if (buttonEnabled(QStringLiteral("last")) && ctrlOnly)
            MoveLast();
        break;
    case Qt::Key_PageUp:
        if (buttonEnabled(QStringLiteral("previous")))
            MovePrevious();
        break;
    case Qt::Key_PageDown:
        if (buttonEnabled(QStringLiteral("next")))
            MoveNext();
        break;
    case Qt::Key_Escape:
        if (MessageBox::show(QStringLiteral("確定離開") + windowTitle() + QStringLiteral("嗎？"), m_caption,
                             MessageBox::Question, MessageBox::YesNo, this)
            == MessageBox::AnswerYes)
            Unload();
        break;
    default:
        break;
    }
}

void RecordForm::Form_KeyPress(int keyAscii)
{
    if (keyAscii != 13)
        return;
    // The Tab moves on from the control the Enter went down in, once the
    // key's own handling is over. A handler that put the focus elsewhere (a
    // refused date) keeps it there, as the message box that reported it
    // took the keystroke.
    QPointer<QWidget> from = m_keyFrom ? m_keyFrom.data() : focusWidget();
    // `from` is a QPointer because the control may be destroyed before the timer runs. The form
    // may also have been unloaded by then, in which case no Tab is posted.
    QTimer::singleShot(0, this, [this, from] {
        if (from && focusWidget() == from && !m_unloaded)
            Host::postTabKey(this);
    });
}

void RecordForm::Toolbar1_ButtonClick(const QString &key)
{
    if (m_busy) {
        // Ignored; a mode button the click pressed shows the mode in force again.
        restoreModeButton();
        return;
    }
    BusyGuard guard(m_busy);
    Toolbar1->setEnabled(false);
    // Both are stored before a branch below changes the mode or moves the focus. The toolbar
    // buttons take no focus, so the focused widget is still the field the user was in; if the
    // focus is in another window, the form's own last focus widget is used.
    PreviousMode = CurrentMode;
    QWidget *focus = QApplication::focusWidget();
    PreviousControl = focus && focus->window() == this ? focus : focusWidget();

    if (key == QLatin1String("add")) {
        AddRecord();
    } else if (key == QLatin1String("edit")) {
        EditRecord();
    } else if (key == QLatin1String("del")) {
        DeleteRecord(CurrentSerial);
    } else if (key == QLatin1String("search")) {
        EnterQueryMode();
    } else if (key == QLatin1String("save")) {
        SaveRecord();
    } else if (key == QLatin1String("reload")) {
        // Restoring means showing the stored record again, which discards what was typed, hence
        // the question.
        if (MessageBox::show(QStringLiteral("確定要還原此筆資料?"), QStringLiteral("還原詢問"),
                             MessageBox::Question, MessageBox::YesNo, this)
            == MessageBox::AnswerYes)
            ShowRecord(CurrentSerial);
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
        // Leaves the toolbar disabled, as the form has been unloaded and no further click may
        // start a routine.
        return;
    }
    Toolbar1->setEnabled(true);
}

QAction *RecordForm::modeButton(const QString &mode) const
{
    if (mode == ModeAdd)
        return Toolbar1->button(QStringLiteral("add"));
    if (mode == ModeEdit)
        return Toolbar1->button(QStringLiteral("edit"));
    if (mode == ModePrint)
        return Toolbar1->button(QStringLiteral("print"));
    if (mode == ModeQuery)
        return Toolbar1->button(QStringLiteral("search"));
    return nullptr;
}

// A click checks a mode button before its handler runs. When the click is refused, the button has
// to be set back to agree with CurrentMode and the visible panel.
void RecordForm::restoreModeButton()
{
    if (QAction *button = modeButton(CurrentMode)) {
        button->setChecked(true);
        return;
    }
    // No mode yet: no button pressed.
    for (const QString &mode : {ModeAdd, ModeEdit, ModePrint, ModeQuery}) {
        QAction *button = modeButton(mode);
        QActionGroup *group = button->actionGroup();
        // ExclusiveOptional is the policy under which a group may have no checked action. It is in
        // force only while the button is cleared; afterwards the group again keeps exactly one
        // mode chosen.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        button->setChecked(false);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
}

// Changes only what is displayed: the callers set CurrentMode themselves beforehand. An unknown
// mode leaves everything as it was.
void RecordForm::SetMode(const QString &mode)
{
    QAction *button = modeButton(mode);
    if (!button)
        return;
    // Needed because modes are also entered by F1 and F2, by the first activation and after a
    // deletion, when no click has pressed the button.
    button->setChecked(true);

    const bool query = mode == ModeQuery;
    StatusBar1->setPanelText(1, query ? QStringLiteral("查詢筆數") : QString());
    for (int i = 2; i <= 4; ++i)
        StatusBar1->setPanelText(i, QString());
    StatusBar1->panel(1)->setFrameStyle(query ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
    StatusBar1->panel(2)->setFrameStyle(query ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    StatusBar1->panel(3)->setFrameStyle(QFrame::NoFrame);
    StatusBar1->panel(4)->setFrameStyle(QFrame::NoFrame);

    pic基本資料->setVisible(mode == ModeAdd || mode == ModeEdit);
    pic查詢明細表->setVisible(query);
    pic列印->setVisible(mode == ModePrint);
}

// Called once the controls suit the mode: in AddRecord after the locks but before the default
// values, and in edit mode after a record is shown. Entering query or print mode does not call it.
void RecordForm::ModeChangedHook(const QString &) {}

// Returns true when the window may close. Mode 0 is the user's own close and asks; any other mode
// closes at once.
bool RecordForm::Form_QueryUnload(int unloadMode)
{
    if (unloadMode != 0)
        return true;
    return MessageBox::show(QStringLiteral("確定離開") + windowTitle() + QStringLiteral("嗎？"), m_caption,
                            MessageBox::Question, MessageBox::YesNo, this)
           == MessageBox::AnswerYes;
}

void RecordForm::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before the signal is emitted, so a slot that closes the form again comes back at the
    // test above and the signal is sent once.
    m_unloaded = true;
    UnhookGridWheel();
    m_dateTimer->stop();
    emit unloaded();
    // The program ends with its window; with no event loop running (tests)
    // there is nothing to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void RecordForm::Unload()
{
    if (m_unloaded)
        return;
    // Tells closeEvent that the decision to close has been made, so it neither asks nor refuses.
    // The exit button and Esc need this, since they arrive here while m_busy is set.
    m_unloading = true;
    close();
    Form_Unload(); // when the window was never shown, close() sends no event
}

void RecordForm::closeEvent(QCloseEvent *event)
{
    // While a routine is running a close is refused, because that routine is still on the call
    // stack and will go on using the form when its message box or event pumping ends.
    if (!m_unloading) {
        // Only the user's own close (the close box) asks; the system's does not.
        if (m_busy || !Form_QueryUnload(event->spontaneous() ? 0 : 1)) {
            event->ignore();
            return;
        }
    }
    event->accept();
    Form_Unload();
}

bool RecordForm::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (event->type() == QEvent::Show && FirstActivation) {
        // Without a window manager the window may never be activated: its
        // first showing stands in for the first activation.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
    return result;
}

bool RecordForm::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter also sees objects that are not widgets; leaving here keeps the cast
    // below valid.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every press from the keyboard announces itself so at the control it
        // goes to: whatever came before, this is a new press.
        if (widget->window() == this)
            m_previewedKey = nullptr;
        break;
    case QEvent::KeyPress: {
        // Keys typed in a message box or another window are not previewed, and once the form is
        // unloaded no key starts anything.
        if (widget->window() != this || m_unloaded)
            break;
        // A key the control left alone goes on to its parents: preview it
        // once, at the control it was sent to.
        if (event == m_previewedKey && static_cast<QKeyEvent *>(event)->key() == m_previewedKeyCode
            && m_previewedAt && widget != m_previewedAt && widget->isAncestorOf(m_previewedAt)) {
            m_previewedAt = widget;
            break;
        }
        m_previewedKey = event;
        m_previewedKeyCode = static_cast<QKeyEvent *>(event)->key();
        m_previewedAt = widget;
        previewKey(widget, static_cast<QKeyEvent *>(event));
        break;
    }
    case QEvent::KeyRelease:
        // Only the release of the previewed key, in this window, ends it: a
        // routine the key started may let other keys (a posted Tab) be
        // released meanwhile, and while its message box is open the release
        // goes to the box, yet the press travels on to the parents once the
        // box has closed.
        if (widget->window() == this && static_cast<QKeyEvent *>(event)->key() == m_previewedKeyCode)
            m_previewedKey = nullptr;
        break;
    case QEvent::FocusIn:
        if (widget == panel.serial || widget == panel.date || widget == panel.time || widget == panel.employee
            || widget == panel.remark)
            SelectAllText(static_cast<QLineEdit *>(widget));
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The date is padded when the user really leaves the box. Switching to another window or
        // opening a popup menu also takes the focus away but leaves the entry unfinished.
        if (widget == panel.date && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            PadDate(panel.date);
        break;
    }
    case QEvent::MouseButtonPress:
        if (widget == panel.serial)
            txt流水單號_MouseDown();
        break;
    default:
        break;
    }
    return false; // no handler of the form discards an event
}

// The order matters: form keys first, then the control's own handling, then the Tab for Enter. So
// an employee lookup, picker included, is over before the move to the next field is scheduled.
// Each step may unload the form or destroy the control, hence the tests in between.
void RecordForm::previewKey(QWidget *target, QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    QPointer<QWidget> control = target;
    m_keyFrom = target;
    Form_KeyDown(key, modifiers);
    if (m_unloaded)
        return;
    if (control)
        ControlKeyDown(control, key, modifiers);
    if (m_unloaded)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Form_KeyPress(13);
    m_keyFrom = nullptr;
}

void RecordForm::ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers)
{
    if (control == panel.employee && (key == Qt::Key_Return || key == Qt::Key_Enter))
        runGuarded([this] { EmployeeKeyEnter(); });
}

// Returns false without running the routine when another one is active; the request is dropped,
// not queued.
bool RecordForm::runGuarded(const std::function<void()> &routine)
{
    if (m_busy)
        return false;
    BusyGuard guard(m_busy);
    routine();
    return true;
}

void RecordForm::setButtonEnabled(const QString &key, bool enabled)
{
    if (QAction *button = Toolbar1->button(key))
        button->setEnabled(enabled);
}

bool RecordForm::buttonEnabled(const QString &key) const
{
    // A key without a button counts as disabled, so its shortcut does nothing.
    QAction *button = Toolbar1->button(key);
    return button && button->isEnabled();
}

void RecordForm::setRecordButtonsEnabled(bool enabled)
{
    for (const QString &key : RecordButtonKeys)
        setButtonEnabled(key, enabled);
}

// ---------------------------------------------------------------------------
// Browsing
// ---------------------------------------------------------------------------

int RecordForm::MoveRecord(const QString &direction)
{
    // The result is declared outside the block so that the wait cursor and the connection are gone
    // before a message box waits for the user. CurrentSerial changes only on status 0; after any
    // other result it still names the record the step started from.
    BrowseResult result;
    {
        WaitCursor wait;
        pumpEvents();
        Database db(ConnectionString);
        result = browseStep(db, browseOrder(), direction, CurrentSerial);
    }
    if (result.status == 9) {
        MessageBox::show(result.error, QStringLiteral("移動資料錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return 9;
    }
    if (result.status == 0)
        CurrentSerial = result.serial;
    return result.status;
}

void RecordForm::MoveFirst() { BrowseTo(BrowseFirst); }

void RecordForm::MoveLast() { BrowseTo(BrowseLast); }

void RecordForm::MovePrevious() { BrowseTo(BrowsePrevious); }

void RecordForm::MoveNext() { BrowseTo(BrowseNext); }

void RecordForm::BrowseTo(const QString &direction)
{
    // First and last start over from whatever the panel held; previous and
    // next say so when there is no row further that way.
    const bool toEnd = direction == BrowseFirst || direction == BrowseLast;
    if (toEnd)
        UnlockInputs(this);
    if (MoveRecord(direction) != 0) {
        if (toEnd) {
            ModeChangedHook(CurrentMode);
            return;
        }
        // A serial number opened for changing is locked again here, so another click on it asks
        // once more.
        LockField(panel.serial);
        SerialEditing = false;
        MessageBox::show(direction == BrowsePrevious ? QStringLiteral("目前的資料錄位置在第一筆!")
                                                     : QStringLiteral("目前的資料錄位置在最後一筆!"),
                         TitleMessage, MessageBox::Information, MessageBox::OK, this);
        return;
    }
    if (ShowRecord(CurrentSerial) == 9) {
        LockAllInputs(this);
        MessageBox::show(ShowFailedText, TitleError, MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    ModeChangedHook(CurrentMode);
}

int RecordForm::GetLatestSerial()
{
    BrowseResult result;
    {
        WaitCursor wait;
        pumpEvents();
        Database db(ConnectionString);
        result = latestRecord(db, browseOrder());
    }
    // The failure is reported here, so callers that receive 9 only lock the inputs and show no
    // second message.
    if (result.status == 9)
        MessageBox::show(result.error, QStringLiteral("取得所有流水單號錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
    else if (result.status == 0)
        CurrentSerial = result.serial;
    return result.status;
}

// The key fields are locked because a stored record is identified by them; the serial number can
// be opened again by txt流水單號_MouseDown.
void RecordForm::PrepareShowRecord()
{
    InitFormControls(this);
    LockField(panel.serial);
    LockField(panel.date);
    LockField(panel.time);
    LockField(panel.employee);
    panel.picker->setEnabled(false);
    for (QLineEdit *box : panel.employeeDisplay)
        LockField(box);
    // CurrentSerial stays empty until FinishShowRecord reads it back from the serial box, so a
    // display that fails in between leaves no record selected. Code that holds a reference to
    // CurrentSerial loses the key here and needs its own copy.
    CurrentSerial.clear();
    SerialEditing = false;
}

void RecordForm::FinishShowRecord()
{
    CurrentSerial = panel.serial->text().trimmed();
    // A disabled window cannot give the focus to a child, so enabling comes before setFocus.
    setEnabled(true);
    panel.remark->setFocus();
    SelectAllText(panel.remark);
}

// Opens one given record from any mode. Unlike EditRecord it does not look up the latest serial
// number first.
void RecordForm::OpenRecordForEdit(const QString &serial)
{
    CurrentMode = ModeEdit;
    CurrentSerial = serial;
    SetMode(ModeEdit);
    setRecordButtonsEnabled(true);
    UnlockInputs(this);
    pumpEvents();
    if (ShowRecord(serial) == 9) {
        LockAllInputs(this);
        MessageBox::show(ShowFailedText, TitleError, MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    ModeChangedHook(ModeEdit);
}

// ---------------------------------------------------------------------------
// Entry, editing, deletion
// ---------------------------------------------------------------------------

void RecordForm::AddRecord()
{
    // The mode is set before the controls are emptied, since emptying them can fire the change
    // handlers wired in wirePanel.
    CurrentMode = ModeAdd;
    QueryDefaultsPending = true;
    CurrentSerial.clear();
    SetMode(ModeAdd);
    setRecordButtonsEnabled(false);
    InitFormControls(this);
    UnlockInputs(this);
    UnlockField(panel.serial);
    HighlightField(panel.serial);
    UnlockField(panel.date);
    UnlockField(panel.time);
    UnlockField(panel.employee);
    panel.picker->setEnabled(true);
    // Has to follow UnlockInputs, which is applied to the whole form; these boxes only display the
    // looked-up employee and are not typed into.
    for (QLineEdit *box : panel.employeeDisplay)
        LockField(box);
    ModeChangedHook(ModeAdd);
    // Comes after setRecordButtonsEnabled(false) and after the hook, so a new record can always be
    // saved while delete, restore and browsing stay off.
    setButtonEnabled(QStringLiteral("save"), true);
    AddRecordDefaults();
    setEnabled(true);
    panel.employee->setFocus();
    pumpEvents();
}

void RecordForm::AddRecordDefaults()
{
    panel.date->setText(TodayROC());
    panel.time->setText(nowText());
}

void RecordForm::EditRecord()
{
    CurrentMode = ModeEdit;
    QueryDefaultsPending = true;
    SetMode(ModeEdit);
    // The buttons stay off until a record is known to exist. With an empty table or a failed read,
    // F3, F8 and the paging keys therefore have nothing to act on.
    setRecordButtonsEnabled(false);
    InitFormControls(this);
    UnlockInputs(this);
    pumpEvents();
    switch (GetLatestSerial()) {
    case 0:
        setRecordButtonsEnabled(true);
        if (ShowRecord(CurrentSerial) == 9) {
            LockAllInputs(this);
            MessageBox::show(ShowFailedText, TitleError, MessageBox::Critical, MessageBox::OK, this);
        } else {
            ModeChangedHook(ModeEdit);
        }
        break;
    case 1:
        LockAllInputs(this);
        MessageBox::show(NoRecordsText, TitleMessage, MessageBox::Information, MessageBox::OK, this);
        break;
    case 9:
        LockAllInputs(this);
        break;
    default:
        ModeChangedHook(ModeEdit);
        break;
    }
}

QString RecordForm::DeleteQuestion() const { return QStringLiteral("確定要刪除此筆資料?"); }

// `serial` may refer to CurrentSerial itself, as F3 and the toolbar pass it. It must not be read
// after GetLatestSerial() below, which can change it.
void RecordForm::DeleteRecord(const QString &serial)
{
    if (MessageBox::show(DeleteQuestion(), QStringLiteral("刪除詢問"), MessageBox::Question, MessageBox::YesNo,
                         this)
        != MessageBox::AnswerYes)
        return;
    QString failure;
    {
        WaitCursor wait;
        pumpEvents();
        Database db(ConnectionString);
        bool deleted = false;
        // Deletion and commit form one unit: if any step reports an error, or no row was deleted,
        // the transaction is rolled back before the message appears.
        if (!db.transaction() || !DeleteRows(db, serial, &deleted)) {
            failure = db.errorText();
        } else if (!deleted) {
            // The statement itself succeeded but removed nothing, for example because another
            // station had deleted the record first.
            failure = QStringLiteral("此筆資料已不存在!");
        } else if (!db.commit()) {
            failure = db.errorText();
        }
        if (!failure.isEmpty())
            db.rollback();
    }
    if (!failure.isEmpty()) {
        MessageBox::show(failure, QStringLiteral("刪除錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    MessageBox::show(QStringLiteral("資料刪除完畢!"), QStringLiteral("資料刪除"), MessageBox::Information,
                     MessageBox::OK, this);
    GetLatestSerial();
    EditRecord();
}

void RecordForm::SaveRecord() {}

void RecordForm::EnterQueryMode()
{
    CurrentMode = ModeQuery;
    SetMode(ModeQuery);
    setRecordButtonsEnabled(false);
    QueryDefaultsPending = false;
}

void RecordForm::EnterPrintMode()
{
    CurrentMode = ModePrint;
    SetMode(ModePrint);
    setRecordButtonsEnabled(false);
}

// The number depends on the date in the panel, so that date must be filled in and final before a
// number is asked for.
RuleStatus RecordForm::NewSerialNumber(Database &db, QString *number)
{
    return DailySerialNumber(db, serialTable(), panel.date->text().trimmed(), number);
}

void RecordForm::ReportSerialFailure(const RuleStatus &status)
{
    switch (status.kind) {
    case RuleStatus::Ok:
        break;
    case RuleStatus::DatabaseError:
        MessageBox::show(status.message, QStringLiteral("取得流水單號流水號錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
        break;
    case RuleStatus::SerialExhausted:
        // Only the save of a new record asks for a number.
        MessageBox::show(status.message, QStringLiteral("儲存錯誤"), MessageBox::Critical, MessageBox::OK, this);
        break;
    case RuleStatus::InvalidValue:
        MessageBox::show(QStringLiteral("「%1」日期輸入錯誤!").arg(panel.dateCaption), TitleError,
                         MessageBox::Exclamation, MessageBox::OK, this);
        // The number is derived from the date, so the user is taken straight to the box that has
        // to be corrected.
        panel.date->setFocus();
        break;
    }
}

void RecordForm::txt流水單號_MouseDown()
{
    // In add mode the serial box is already open, and once SerialEditing is set further clicks
    // just move the cursor. PrepareShowRecord clears the flag, so the question is asked anew for
    // each record shown.
    if (CurrentMode != ModeEdit || SerialEditing)
        return;
    if (MessageBox::show(QStringLiteral("確定修改流水單號?"), QStringLiteral("詢問"), MessageBox::Question,
                         MessageBox::YesNo, this)
        != MessageBox::AnswerYes)
        return;
    SerialEditing = true;
    UnlockField(panel.serial);
    panel.serial->setFocus();
}

void RecordForm::txt狀態_Change()
{
    if (!panel.statusLabel)
        return;
    const QString status = panel.status->text().trimmed();
    if (status.isEmpty()) {
        panel.statusLabel->hide();
    } else {
        // The status text is shown in brackets: "A" becomes "(A)", while a text of blanks only
        // hides the label.
        panel.statusLabel->setText(QLatin1Char('(') + status + QLatin1Char(')'));
        panel.statusLabel->show();
    }
}

// ---------------------------------------------------------------------------
// Employee entry
// ---------------------------------------------------------------------------

bool RecordForm::EmployeeDateGuard()
{
    // Padding comes first so that a date typed in short form is checked in its completed form.
    PadDate(panel.date);
    if (CheckDateROC(panel.date->text()) == 9) {
        MessageBox::show(QStringLiteral("「%1」日期輸入錯誤!").arg(panel.dateCaption), TitleError,
                         MessageBox::Exclamation, MessageBox::OK, this);
        panel.date->setFocus();
        return false;
    }
    if (panel.date->text().trimmed().isEmpty()) {
        MessageBox::show(QStringLiteral("「%1」欄位不可為空白!").arg(panel.dateCaption), TitleError,
                         MessageBox::Critical, MessageBox::OK, this);
        return false;
    }
    return true;
}

void RecordForm::EmployeeKeyEnter()
{
    if (!EmployeeDateGuard())
        return;
    // The typed text is kept before the lookup, so the picker can search for exactly what was
    // entered when element 0 of EmployeeRecord comes back blank.
    const QString key = panel.employee->text().trimmed();
    LoadEmployee(key);
    if (EmployeeRecord[0].trimmed().isEmpty()) {
        PickerSearchText = key;
        ShowEmployeePicker();
    }
    // Runs after either route, with whatever the lookup or the picker left in EmployeeRecord.
    FillEmployee();
}

void RecordForm::EmployeePickerClick()
{
    if (!EmployeeDateGuard())
        return;
    PickerSearchText = panel.employee->text().trimmed();
    ShowEmployeePicker();
    // Unlike Enter, the button leaves the employee fields and the focus alone when EmployeeRecord
    // holds no employee code after the picker.
    if (!EmployeeRecord[0].trimmed().isEmpty()) {
        FillEmployee();
        panel.remark->setFocus();
    }
}

// Both callers read EmployeeRecord as soon as this returns, so the picker has to be closed by
// then; opening it without waiting would break them.
void RecordForm::ShowEmployeePicker() { frm人事輔助視窗::showModal(this); }
