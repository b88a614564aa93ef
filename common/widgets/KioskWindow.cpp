/*
 * Runs a card-swipe screen: a clock that ticks every second, a card box that keeps getting the
 * focus back, and the path from a typed number to a recorded swipe. buildKiosk must run before
 * Form_Load, which starts the timer and the key preview; the first Form_Activate then does the
 * one-time loading. Enter or the button leads to CardEntered, which looks the employee up and goes
 * on through ConfirmSwipe to ProcessSwipe, or ends in FailedSwipe. swipingEmployee carries the
 * look-up's result between these steps. m_busy keeps a second swipe or toolbar click out while one
 * is being handled, and m_unloaded silences the timer, activation and key handlers.
 */
#include "KioskWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "Clock.h"
#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeLookup.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Pictures.h"
#include "RocDate.h"
#include "Screen.h"
#include "Settings.h"
#include "Sound.h"
#include "SuiteLauncher.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const double FieldHeight = 420; // twips
// The left edge, in twips, shared by the boxes of the first column and the reason list.
const double BoxLeft = 2640;

// The decoration beside the clock: a clock face.
QPixmap clockPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3-pixel pen straddles the outline by 1.5 pixels on each side, so an inset of 2 keeps the
    // circle from being cut off.
    const QRectF face(2, 2, size - 4, size - 4);
    painter.setPen(QPen(vbColor(0x800000), 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    // The long hand points up and the short one right, a fixed three o'clock. At size 100 they are
    // 32 and 22 pixels long.
    painter.drawLine(centre, centre + QPointF(0, -size * 0.32));
    painter.drawLine(centre, centre + QPointF(size * 0.22, 0));
    return picture;
}

// Makes a toolbar with a single button; its key is what the two ButtonClick handlers compare
// against.
KeyedToolBar *kioskToolBar(QWidget *parent, const QString &name, const QString &key, const QString &caption,
                           const QString &tip, QStyle::StandardPixmap icon)
{
    auto *bar = new KeyedToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(32, 32));
    bar->addButton(key, caption, tip, icon);
    return bar;
}
} // namespace

// Creates no controls: they depend on the options, so buildKiosk has to be called afterwards and
// before Form_Load.
KioskWindow::KioskWindow(QWidget *parent) : SuiteWindow(parent) { }

KioskWindow::~KioskWindow() = default;

QFont KioskWindow::fieldFont()
{
    return formFont(QStringLiteral("新細明體"), 14);
}

QLabel *KioskWindow::addFieldCaption(QWidget *parent, const QString &text, double boxLeft, double top)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption starts 1860 twips left of the box and is 1800 wide, which leaves a gap of 60.
    // For a box at 2640 it runs from 780 to 2580, with the text right-aligned towards the box.
    label->setGeometry(twipsRect(boxLeft - 1860, top, 1800, FieldHeight));
    setCaptionColour(label, 0x800000);
    return label;
}

QLineEdit *KioskWindow::addFieldBox(QWidget *parent, const QString &name, double left, double top, double width,
                                    int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFont(fieldFont());
    // The limit also cuts text set by the program. The time box's 8 characters are exactly what
    // "HH:mm:ss" needs.
    box->setMaxLength(maxLength);
    box->setGeometry(twipsRect(left, top, width, FieldHeight));
    return box;
}

void KioskWindow::buildKiosk(const KioskOptions &options)
{
    // Kept because the sibling button and the exit question read the options long after the window
    // is built.
    m_options = options;
    setWindowTitle(options.caption);
    // All controls are placed by absolute position, so the window must not be resized. The status
    // bar below also relies on this size being set already.
    setFixedSize(twipsToPixels(options.widthTwips), twipsToPixels(options.heightTwips));
    m_sound = new SoundPlayer(this);

    Toolbar1 = kioskToolBar(this, QStringLiteral("Toolbar1"), QStringLiteral("exit"), QStringLiteral("   離開   "),
                            QStringLiteral("離開(ESC)"), QStyle::SP_DialogCloseButton);
    Toolbar1->setGeometry(0, 0, twipsToPixels(1500), twipsToPixels(840));
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, &KioskWindow::Toolbar1_ButtonClick);
    // The sibling program's name serves as key, caption and tip at once, and Toolbar2_ButtonClick
    // launches only on that key.
    Toolbar2 = kioskToolBar(this, QStringLiteral("Toolbar2"), options.siblingProgram, options.siblingProgram,
                            options.siblingProgram, QStyle::SP_DesktopIcon);
    Toolbar2->setGeometry(twipsToPixels(1560), 0, twipsToPixels(1800), twipsToPixels(840));
    connect(Toolbar2, &KeyedToolBar::buttonClicked, this, &KioskWindow::Toolbar2_ButtonClick);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(0, 840, options.widthTwips, 1020));
    Picture1->setAutoFillBackground(true);
    QPalette banner = Picture1->palette();
    banner.setColor(QPalette::Window, vbColor(0x800000));
    Picture1->setPalette(banner);
    lbl名稱 = new QLabel(options.caption, Picture1);
    lbl名稱->setObjectName(QStringLiteral("lbl名稱"));
    lbl名稱->setFont(formFont(QStringLiteral("標楷體"), 28, FontWeight::Bold));
    lbl名稱->setAlignment(Qt::AlignCenter);
    // The label is a child of Picture1, so these coordinates are relative to the banner, not to
    // the window.
    lbl名稱->setGeometry(0, 0, Picture1->width(), Picture1->height());
    setCaptionColour(lbl名稱, 0xFFFFFF);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(8160, 2040, 840, 840));
    Image1->setPixmap(clockPicture(Image1->width()));

    addFieldCaption(this, options.dateCaption, BoxLeft, 2220);
    m_dateBox = addFieldBox(this, options.dateBoxName, BoxLeft, 2220, 1500, 7);
    addFieldCaption(this, QStringLiteral("時間:"), 5400, 2220);
    m_timeBox = addFieldBox(this, options.timeBoxName, 5400, 2220, 1500, 8);
    addFieldCaption(this, QStringLiteral("卡　　號:"), BoxLeft, 3000);
    txt卡號 = addFieldBox(this, QStringLiteral("txt卡號"), BoxLeft, 3000, 4260, 20);
    addFieldCaption(this, QStringLiteral("姓　　名:"), BoxLeft, 3780);
    txt員工代號 = addFieldBox(this, QStringLiteral("txt員工代號"), BoxLeft, 3780, 1500, 10);
    txt員工姓名 = addFieldBox(this, QStringLiteral("txt員工姓名"), 4260, 3780, 2640, 10);
    // Kept hidden: it carries the weekday name, which Timer1_Timer writes together with a new
    // date.
    txt上班星期 = addFieldBox(this, QStringLiteral("txt上班星期"), 7020, 2220, 600, 1);
    txt上班星期->hide();

    scmd確定 = new QPushButton(QStringLiteral("確定新增  "), this);
    scmd確定->setObjectName(QStringLiteral("scmd確定"));
    scmd確定->setFont(fieldFont());
    scmd確定->setGeometry(twipsRect(7320, 3000, 2280, 660));
    scmd確定->setIcon(builtInPicture(QStyle::SP_DialogApplyButton));
    // Enter on the focused button presses it, as Space does.
    scmd確定->setAutoDefault(true);
    // A click leaves the focus in the card box: a button that lost the focus
    // mid-click (the clock gives it back to the card box every second)
    // would drop the click.
    scmd確定->setFocusPolicy(Qt::TabFocus);
    connect(scmd確定, &QPushButton::clicked, this, &KioskWindow::scmd確定_Click);

    const QFont resultFont = formFont(QStringLiteral("標楷體"), 24, FontWeight::Bold);
    lbl刷卡成功 = new QLabel(QStringLiteral("刷卡成功！"), this);
    lbl刷卡成功->setObjectName(QStringLiteral("lbl刷卡成功"));
    setCaptionColour(lbl刷卡成功, 0xFF0000);
    lbl刷卡失敗 = new QLabel(QStringLiteral("刷卡失敗：此卡號尚未建檔！"), this);
    lbl刷卡失敗->setObjectName(QStringLiteral("lbl刷卡失敗"));
    setCaptionColour(lbl刷卡失敗, 0x0000FF);
    lbl簡訊發送成功 = new QLabel(QStringLiteral("簡訊發送成功！"), this);
    lbl簡訊發送成功->setObjectName(QStringLiteral("lbl簡訊發送成功"));
    lbl簡訊發送失敗 = new QLabel(QStringLiteral("簡訊發送失敗！"), this);
    lbl簡訊發送失敗->setObjectName(QStringLiteral("lbl簡訊發送失敗"));
    // All four labels start in one rectangle, then the message pair moves down to 5520 twips. A
    // swipe result and a message result can thus be shown together, while success and failure of
    // the same kind share one place.
    for (QLabel *label : {lbl刷卡成功, lbl刷卡失敗, lbl簡訊發送成功, lbl簡訊發送失敗}) {
        label->setFont(resultFont);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(twipsRect(240, 4620, options.widthTwips - 480, 840));
    }
    lbl簡訊發送成功->move(lbl簡訊發送成功->x(), twipsToPixels(5520));
    lbl簡訊發送失敗->move(lbl簡訊發送失敗->x(), twipsToPixels(5520));

    pic理由 = new QFrame(this);
    pic理由->setObjectName(QStringLiteral("pic理由"));
    // Starts hidden, in the same strip from 5520 twips down that the two message labels use.
    pic理由->setGeometry(twipsRect(240, 5520, options.widthTwips - 480, 1200));
    addFieldCaption(pic理由, options.reasonWord + QStringLiteral("理由:"), BoxLeft, 120);
    m_reasonBox = new QComboBox(pic理由);
    m_reasonBox->setObjectName(QStringLiteral("cbo") + options.reasonWord + QStringLiteral("理由"));
    m_reasonBox->setFont(fieldFont());
    m_reasonBox->setGeometry(twipsRect(BoxLeft, 120, 4260, FieldHeight));
    // arg fills every %1, so the reason word appears twice in the hint.
    auto *hint = new QLabel(QStringLiteral("若%1請先輸入%1理由再行刷卡！").arg(options.reasonWord), pic理由);
    hint->setFont(fieldFont());
    hint->setGeometry(twipsRect(BoxLeft, 660, 6000, FieldHeight));
    pic理由->hide();

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    const int barHeight = twipsToPixels(300);
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    StatusBar1->addPanel(0); // filler
    StatusBar1->addPanel(twipsToPixels(1764), QStringLiteral("系統日期"));
    StatusBar1->addPanel(twipsToPixels(1764));

    // Only created here; Form_Load sets the interval and starts it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &KioskWindow::Timer1_Timer);

    // The card box first, then the button; everything else is out of the way.
    setTabOrder(txt卡號, scmd確定);
}

void KioskWindow::Form_Load()
{
    // The card box stands for the whole layout. Everything must exist by now, because the loop
    // below gives the event filter only to controls it finds; one added later would not be
    // previewed.
    Q_ASSERT_X(txt卡號, "KioskWindow::Form_Load", "buildKiosk() comes first");
    CenterForm(this);
    InitFormControls(this);
    FirstActivation = true;
    Timer1->setInterval(1000);
    HideResultLabels();
    // Key preview: the form sees the keys of its own controls first.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
    Timer1->start();
}

// ---------------------------------------------------------------------------
// Shell
// ---------------------------------------------------------------------------

void KioskWindow::Form_Activate()
{
    if (m_unloaded)
        return;
    // Disabled only while the first activation loads: a later activation
    // comes between the press and the release of the click that brought the
    // window forward, and disabling the window then would cancel that click.
    if (FirstActivation) {
        setEnabled(false);
        // Cleared before the loading: an error message during it could cause another activation,
        // which must not load a second time.
        FirstActivation = false;
        LoadPhrases();
        for (QWidget *box : {m_dateBox, m_timeBox, txt員工代號, txt員工姓名})
            LockField(box);
        // The timer's first tick comes a second after it starts, so one is run by hand to fill the
        // date and time at once.
        Timer1_Timer();
        // The focus set by the tick above has no effect while the window is disabled, so
        // FocusCardBox below has to wait for this.
        setEnabled(true);
    }
    FocusCardBox();
}

void KioskWindow::Timer1_Timer()
{
    if (m_unloaded)
        return;
    // Date and time from one reading: a tick missed around midnight can
    // never leave yesterday's date beside today's time.
    const QDateTime now = Clock::now();
    const QString date = dateToRoc(now.date());
    // The weekday is worked out only when the date has changed, not on each tick.
    if (m_dateBox->text() != date) {
        m_dateBox->setText(date);
        txt上班星期->setText(WeekdayNameROC(date));
    }
    m_timeBox->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    // Panel 3 is the last one buildKiosk adds, right after the 系統日期 caption.
    StatusBar1->setPanelText(3, now.date().toString(QStringLiteral("yyyy/M/d")));
    // Wherever the focus went, the next card goes into the card box.
    txt卡號->setFocus();
}

void KioskWindow::LoadPhrases()
{
    m_reasonBox->clear();
    // The blank entry at index 0 means no reason, and ShowSwipeResult returns to it after a swipe.
    m_reasonBox->addItem(QString());
    // Reads no phrases itself: the routine only opens the database, so a connection that fails
    // comes to light while the window first loads.
    runDataRoutine({QStringLiteral("取得所有片語資料錯誤"), this},
                   [](Database &db) { return RuleStatus::fromDatabase(db, db.open()); });
}

void KioskWindow::Toolbar1_ButtonClick(const QString &key)
{
    // Exit is ignored while a swipe or a launch is still being handled.
    if (m_busy || key != QLatin1String("exit"))
        return;
    // The toolbar's exit is the user's own request.
    const bool fromUser = true;
    if (Form_QueryUnload(fromUser))
        Unload();
}

void KioskWindow::Toolbar2_ButtonClick(const QString &key)
{
    if (m_busy)
        return;
    // Marks the window busy for the rest of the call. Without it, a click let through by
    // pumpEvents could start a second launch.
    BusyGuard guard(m_busy);
    setEnabled(false);
    pumpEvents();
    if (key == m_options.siblingProgram) {
        if (CheckDetailRight(UserRights.SwipeRights, m_options.siblingRight, this))
            LaunchSuiteProgram(m_options.siblingProgram, this);
    }
    setEnabled(true);
    FocusCardBox();
}

bool KioskWindow::Form_QueryUnload(bool fromUser)
{
    // Only the user's own exit is questioned; any other close goes ahead unasked.
    if (!fromUser)
        return true;
    return MessageBox::show(QStringLiteral("確定離開") + windowTitle() + QStringLiteral("嗎？"), m_options.caption,
                            MessageBox::Question, MessageBox::YesNo, this)
           == MessageBox::AnswerYes;
}

// Relies on buildKiosk having created both the timer and the sound player.
void KioskWindow::stopWithWindow()
{
    Timer1->stop();
    m_sound->stop();
}

bool KioskWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_unloaded || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main Enter key and Key_Enter the keypad's; any other key goes on to
        // its control untouched.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (widget == txt卡號) {
            // The swipe, and the focus stays for the next card. Enter held
            // down is one swipe: its repeats would look up the emptied box and
            // show a failed swipe over the one just made.
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                CardEntered();
            // Consumed for a held key's repeats as well, so no Enter from the card box travels on
            // to its parents.
            return true;
        }
        // A key a control leaves alone goes on to its parents: act once, where it went down.
        if (!widget->hasFocus() || qobject_cast<QAbstractButton *>(widget))
            return false;
        // Enter moves on from any other control, once its own handling is over.
        MoveOnAfterEnter(widget);
        return false;
    }
    case QEvent::FocusIn:
        // Selecting on arrival lets the next card replace the old number. The tick's setFocus
        // sends no FocusIn to a box that already has the focus, so a half-typed number is not
        // selected every second.
        if (widget == txt卡號)
            SelectAllText(txt卡號);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Card entry
// ---------------------------------------------------------------------------

void KioskWindow::CardEntered()
{
    if (m_busy || m_unloaded)
        return;
    // Message boxes run their own event loop, so events can still arrive during a swipe; the check
    // above turns a second one away.
    BusyGuard guard(m_busy);
    HideResultLabels();
    const QString key = txt卡號->text().trimmed();
    // An empty box is no card: looked up, it would find an employee whose
    // card number is empty.
    if (!key.isEmpty())
        LoadEmployee(key);
    else {
        // The previous employee must go too, or the test below would swipe them again.
        EraseEmployeeRecord();
        swipingEmployee = {};
    }
    // Empty covers a blank box, an unknown card and a failed look-up alike. Enter on a blank box
    // therefore ends as a failed swipe, while the button answers it with a message.
    if (swipingEmployee.isEmpty()) {
        FailedSwipe();
        return;
    }
    // The box takes the card number of the record found, whatever was typed to find it. If that
    // number is empty, ConfirmSwipe refuses the swipe.
    txt卡號->setText(employeeField(QStringLiteral("卡號"), employeeColumns()));
    txt員工代號->setText(EmployeeRecord[0].trimmed());
    txt員工姓名->setText(EmployeeRecord[1].trimmed());
    ShowEmployee();
    ConfirmSwipe();
}

void KioskWindow::scmd確定_Click()
{
    if (m_busy || m_unloaded)
        return;
    // CardEntered takes the busy guard itself and returns at once when the window is busy, so no
    // guard may be held yet on this path.
    if (!txt卡號->text().trimmed().isEmpty()) {
        CardEntered();
        return;
    }
    // Nothing typed: no look-up, and the employee still on display is not
    // swiped again.
    BusyGuard guard(m_busy);
    RefuseBlankCard();
}

void KioskWindow::LoadEmployee(const QString &key)
{
    // Both copies are cleared first, so any look-up that finds nobody leaves swipingEmployee
    // empty, which is what CardEntered tests.
    EraseEmployeeRecord();
    swipingEmployee = {};
    std::optional<QStringList> found;
    // The routine can succeed without finding anyone, in which case found stays unset; both have
    // to hold before the row is used.
    if (runDataRoutine({QStringLiteral("依員工代號取得員工資料錯誤"), this},
                       [&](Database &db) {
                           return lookupEmployeeByKey(db, key, employeeColumns(), EmployeeScope::Current, &found);
                       })
        && found) {
        FillEmployeeRecord(*found);
        swipingEmployee = AttendanceEmployee::fromRow(*found, employeeColumns());
    }
}

void KioskWindow::ConfirmSwipe()
{
    // An employee without a code empties the card box, so the single check below catches a missing
    // code as well as a missing card number.
    if (txt員工代號->text().trimmed().isEmpty())
        txt卡號->clear();
    if (txt卡號->text().trimmed().isEmpty()) {
        RefuseBlankCard();
        return;
    }
    ProcessSwipe();
    // Comes after ProcessSwipe, so the next card has its box again whatever took the focus during
    // the swipe.
    FocusCardBox();
}

void KioskWindow::RefuseBlankCard()
{
    MessageBox::show(QStringLiteral("「卡號」欄位不可為空白!"), QStringLiteral("錯誤"), MessageBox::Critical,
                     MessageBox::OK, this);
    FocusCardBox();
}

void KioskWindow::FailedSwipe()
{
    txt員工代號->clear();
    txt員工姓名->clear();
    ClearEmployee();
    // Stays up until the next card, when CardEntered hides the result labels.
    lbl刷卡失敗->show();
    PlaySwipeSound();
    txt卡號->clear();
    FocusCardBox();
}

void KioskWindow::ShowSwipeResult(const QString &text, SwipeSound sound)
{
    // The label takes the caller's text, replacing the one set in buildKiosk. Unlike FailedSwipe,
    // this leaves the employee's code and name on display.
    lbl刷卡成功->setText(text);
    lbl刷卡成功->show();
    if (sound == SwipeSound::Play)
        PlaySwipeSound();
    txt卡號->clear();
    // Back to the first entry, so a chosen reason counts for one swipe only; -1 selects nothing
    // when the list is empty.
    m_reasonBox->setCurrentIndex(m_reasonBox->count() > 0 ? 0 : -1);
}

void KioskWindow::HideResultLabels()
{
    for (QLabel *label : {lbl刷卡失敗, lbl刷卡成功, lbl簡訊發送失敗, lbl簡訊發送成功})
        label->hide();
}

void KioskWindow::FocusCardBox()
{
    txt卡號->setFocus();
    // Already focused boxes get no focus event: the next card replaces the text.
    SelectAllText(txt卡號);
}

// ---------------------------------------------------------------------------
// Swipe sound
// ---------------------------------------------------------------------------

QString KioskWindow::SwipeSoundFile()
{
    return ProgramFolder() + QStringLiteral("/答對音效.wav");
}

// FailedSwipe and ShowSwipeResult both play this one file, so the sound alone does not tell the
// outcomes apart.
void KioskWindow::PlaySwipeSound()
{
    m_sound->play(SwipeSoundFile());
}
