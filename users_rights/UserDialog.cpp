/*
 * Builds the user dialog in code, fills it on its first activation and writes it back on request.
 * The constructor only creates the controls; Form_Activate() then loads the employee names, loads
 * the user when editing, and notes the loaded name, which becomes the key of the save. F8 and the
 * save button meet in SaveRequest(), which compares the passwords before SaveUser() asks, collects
 * the boxes and writes. Two flags steer this: m_busy holds off closing and a second save while a
 * routine runs, and m_saveAllowed is dropped for good when the user could not be loaded.
 */
#include "UserDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "MessageBox.h"
#include "RightsAreas.h"
#include "Screen.h"
#include "Settings.h"
#include "UserAccounts.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const QString TitleSaveError = QStringLiteral("儲存錯誤");

// Position and width are in twips, converted by twipsRect(); the height is fixed at 360 to match
// the input boxes.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, double left, double top, double width)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(twipsRect(left, top, width, 360));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *addPasswordBox(QWidget *parent, const char *name, double left, double top)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(twipsRect(left, top, 2400, 360));
    box->setEchoMode(QLineEdit::Password);
    // The limit applies to setText() as well as to typing, so no password longer than 15
    // characters leaves this box.
    box->setMaxLength(15);
    // No input method: what it composes would show in the clear.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return box;
}
} // namespace

frm使用者設定::frm使用者設定(Mode editMode, const QString &editUserName, QWidget *parent)
    : QDialog(parent), m_editMode(editMode), m_editUserName(editUserName)
{
    setObjectName(QStringLiteral("frm使用者設定"));
    setWindowTitle(QStringLiteral("使用者設定"));
    setFont(formFont(QStringLiteral("新細明體"), 12));
    const int width = twipsToPixels(12600);
    setFixedSize(width, twipsToPixels(10380));

    Toolbar1 = new KeyedToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->addButton(QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                        QStyle::SP_DialogCloseButton);
    Toolbar1->addButton(QStringLiteral("save"), QStringLiteral("儲存"), QStringLiteral("儲存(F8)"),
                        QStyle::SP_DialogSaveButton);
    // Tall enough for the captions under the pictures.
    Toolbar1->setGeometry(0, 0, width, std::max(twipsToPixels(840), Toolbar1->sizeHint().height()));
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, [this](const QString &key) { Toolbar1_ButtonClick(key); });

    Label4 = addLabel(this, "Label4", QStringLiteral("使用者名稱："), 240, 1020, 1560);
    cbo使用者名稱 = new QComboBox(this);
    cbo使用者名稱->setObjectName(QStringLiteral("cbo使用者名稱"));
    cbo使用者名稱->setEditable(true);
    // Enter moves on; it must not add the typed name to the list.
    cbo使用者名稱->setInsertPolicy(QComboBox::NoInsert);
    cbo使用者名稱->setGeometry(twipsRect(1800, 1020, 2400, 360));
    Label4->setBuddy(cbo使用者名稱);

    Label3 = addLabel(this, "Label3", QStringLiteral("密　　碼："), 240, 1500, 1560);
    txt密碼 = addPasswordBox(this, "txt密碼", 1800, 1500);
    lbl確認密碼 = addLabel(this, "lbl確認密碼", QStringLiteral("確認密碼："), 240, 1980, 1560);
    txt確認密碼 = addPasswordBox(this, "txt確認密碼", 1800, 1980);

    Label8 = addLabel(this, "Label8", QStringLiteral("管理者："), 4560, 1020, 1200);
    Label8->hide();
    // Never shown: it carries the stored 管理者 value from LoadUser() to SaveUser(), so an edit
    // writes it back unchanged. It stays empty when adding, where writeUserRow() stores "N"
    // instead.
    txt管理者 = new QLineEdit(this);
    txt管理者->setObjectName(QStringLiteral("txt管理者"));
    txt管理者->setMaxLength(1);
    txt管理者->setGeometry(twipsRect(5760, 1020, 480, 360));
    txt管理者->hide();

    buildRightsFrame();

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0);
    StatusBar1->setGeometry(0, height() - twipsToPixels(300), width, twipsToPixels(300));

    // Must follow buildRightsFrame(): the chain ends at the first area box, which that routine
    // creates and links to the rest.
    setTabOrder(cbo使用者名稱, txt密碼);
    setTabOrder(txt密碼, txt確認密碼);
    setTabOrder(txt確認密碼, chk薪資發放權限);

    // Key preview: the dialog sees a key before the control that has the focus.
    installEventFilter(this);
    // findChildren() also reaches nested widgets, such as the edit field inside the name box, but
    // only those that exist now. A control created later would need the filter installed by hand.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    Form_Load();
}

frm使用者設定::~frm使用者設定() = default;

void frm使用者設定::buildRightsFrame()
{
    fra權限設定 = new QFrame(this);
    fra權限設定->setObjectName(QStringLiteral("fra權限設定"));
    fra權限設定->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fra權限設定->setGeometry(twipsRect(240, 2520, 12120, 7500));

    // Ties each area to the members that hold its boxes. Those pointers have no value until the
    // loop below fills them, and the length of each array (1 or 8) decides how many detail boxes
    // are made.
    const struct {
        RightArea area;
        QCheckBox **box;
        std::span<QCheckBox *> details;
        const char *name;
    } areas[] = {
        {RightArea::Payroll, &chk薪資發放權限, chk薪資發放, "薪資發放"},
        {RightArea::Overtime, &chk加班作業權限, chk加班作業, "加班作業"},
        {RightArea::Leave, &chk請假作業權限, chk請假作業, "請假作業"},
        {RightArea::LateDeduction, &chk遲到扣款權限, chk遲到扣款, "遲到扣款"},
        {RightArea::Swipe, &chk刷卡作業權限, chk刷卡作業, "刷卡作業"},
        {RightArea::AttendanceRecord, &chk差勤記錄權限, chk差勤記錄, "差勤記錄"},
        {RightArea::PayrollReport, &chk薪資報表權限, chk薪資報表, "薪資報表"},
        {RightArea::BasicData, &chk基本資料權限, chk基本資料, "基本資料"},
        {RightArea::SystemMaintenance, &chk系統維護權限, chk系統維護, "系統維護"},
    };
    const QFont areaFont = formFont(QStringLiteral("新細明體"), 12);
    const QFont detailFont = formFont(QStringLiteral("新細明體"), 10);
    QWidget *previous = nullptr;
    // Built in screen order, which is also the tab order.
    for (const auto &a : areas) {
        const RightAreaLayout &layout = RightAreaLayoutOf(a.area);
        const QString name = QString::fromUtf8(a.name);
        auto *box = new QCheckBox(name, fra權限設定);
        box->setObjectName(QStringLiteral("chk") + name + QStringLiteral("權限"));
        box->setFont(areaFont);
        box->setGeometry(twipsRect(layout.left, layout.top, 1335, 315));
        setCaptionColour(box, 0x0000C0);
        *a.box = box;
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        for (size_t i = 0; i < a.details.size(); ++i) {
            // at() needs a caption for each box, so a layout must list at least as many captions,
            // empty ones included, as the member array has places.
            const QString caption = layout.detailCaptions.at(qsizetype(i));
            auto *detail = new QCheckBox(caption, fra權限設定);
            detail->setObjectName(QStringLiteral("chk%1_%2").arg(name).arg(i));
            detail->setFont(detailFont);
            // Box i lies 300 twips times i below the first: the third one (i = 2) is 600 lower.
            detail->setGeometry(twipsRect(layout.detailLeft, layout.detailTop + 300.0 * double(i), 1695, 255));
            setCaptionColour(detail, 0x800080);
            // A box without a caption is hidden but still works: it follows its area box and takes
            // its place in the detail string.
            detail->setVisible(!caption.isEmpty());
            a.details[i] = detail;
            setTabOrder(previous, detail);
            previous = detail;
        }
        // A copy for the handler, which runs long after this table and the loop variable are gone.
        const RightArea area = a.area;
        // toggled also fires when the program changes the box, which LoadUser() counts on; it does
        // not fire when the state stays the same.
        connect(box, &QCheckBox::toggled, this, [this, area] { areaBox_Click(area); });
    }
}

void frm使用者設定::showModal(QWidget *parent, Mode editMode, const QString &editUserName)
{
    // Lives on the stack, so the dialog and its controls are destroyed when exec() returns.
    frm使用者設定 dialog(editMode, editUserName, parent);
    dialog.exec();
}

frm使用者設定::AreaBoxes frm使用者設定::boxesOf(RightArea area) const
{
    switch (area) {
    case RightArea::Payroll:
        return {chk薪資發放權限, chk薪資發放};
    case RightArea::Overtime:
        return {chk加班作業權限, chk加班作業};
    case RightArea::Leave:
        return {chk請假作業權限, chk請假作業};
    case RightArea::LateDeduction:
        return {chk遲到扣款權限, chk遲到扣款};
    case RightArea::BasicData:
        return {chk基本資料權限, chk基本資料};
    case RightArea::PayrollReport:
        return {chk薪資報表權限, chk薪資報表};
    case RightArea::Swipe:
        return {chk刷卡作業權限, chk刷卡作業};
    case RightArea::AttendanceRecord:
        return {chk差勤記錄權限, chk差勤記錄};
    // Leaves the switch for the return at the end, so every path gives back a pair of boxes.
    case RightArea::SystemMaintenance:
        break;
    }
    return {chk系統維護權限, chk系統維護};
}

// One character per box in position order, hidden boxes included. With only the first and third of
// eight checked the result is "10100000"; an area with one box gives "1" or "0".
QString frm使用者設定::detailString(RightArea area) const
{
    QString detail;
    for (QCheckBox *box : detailBoxes(area))
        detail += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return detail;
}

bool frm使用者設定::isAdministratorRecord() const
{
    // Compares the name the dialog was opened with, so typing another name into the box does not
    // change the answer.
    return EditMode() == Mode::Edit && EditUserName() == AdminUser;
}

// ---------------------------------------------------------------------------
// Loading and activation
// ---------------------------------------------------------------------------

void frm使用者設定::Form_Load()
{
    CenterForm(this);
    InitFormControls(this);
    FirstActivation = true;
}

void frm使用者設定::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a window manager the dialog may never be activated: its first
    // showing stands in for the first activation.
    if (FirstActivation)
        QTimer::singleShot(0, this, [this] {
            // Asked again because a real activation may have arrived between the showing and this
            // timer.
            if (FirstActivation)
                Form_Activate();
        });
}

bool frm使用者設定::event(QEvent *event)
{
    // Only the first activation does anything: the message boxes the dialog
    // shows must not send the focus back to the name box when they close.
    if (event->type() == QEvent::WindowActivate && FirstActivation)
        Form_Activate();
    return QDialog::event(event);
}

void frm使用者設定::Form_Activate()
{
    // Whichever of the activation event and the timer comes second finds the flag cleared and does
    // nothing.
    if (m_busy || !FirstActivation)
        return;
    BusyGuard guard(m_busy);
    // No input reaches the controls while they are being filled. Enabling has to come before
    // setFocus() below, since a disabled control cannot take the focus.
    setEnabled(false);
    // Cleared before loading, not after, because a message box shown on the way can activate the
    // dialog again.
    FirstActivation = false;
    // The names come first: this empties the name box, so after LoadUser() it would wipe out the
    // loaded name.
    LoadEmployeeNames();
    if (EditMode() == Mode::Edit) {
        if (isAdministratorRecord()) {
            fra權限設定->hide();
            CheckAllBoxes();
        }
        LoadUser();
    }
    // Taken once the user is in the box and before anything can be typed: a rename later changes
    // the box but not this key.
    LoadedUserName = cbo使用者名稱->currentText().trimmed();
    setEnabled(true);
    cbo使用者名稱->setFocus(Qt::OtherFocusReason);
}

void frm使用者設定::LoadEmployeeNames()
{
    cbo使用者名稱->clear();
    QStringList names;
    // Adding offers current employees only; editing offers those who have left as well. After a
    // failure the list stays empty, but a name can still be typed.
    if (!runDataRoutine({QStringLiteral("取得所有員工資料錯誤"), this},
                        [&](Database &db) { return readEmployeeNames(db, EditMode() == Mode::Add, &names); }))
        return;
    // Adding items must not change the typed text.
    const QString typed = cbo使用者名稱->currentText();
    cbo使用者名稱->addItems(names);
    cbo使用者名稱->setEditText(typed);
}

void frm使用者設定::LoadUser()
{
    // Starts with every box clear and every string empty, so a user without a detail row shows no
    // rights.
    UserAccount account;
    bool found = false;
    const RuleStatus read = runDataRoutine({.parent = this, .letEventsRun = false}, [&](Database &db) {
        return readUserAccount(db, EditUserName(), &account, &found);
    });
    // What was read before a failure stays on show.
    if (found) {
        txt管理者->setText(account.administrator);
        cbo使用者名稱->setEditText(account.name);
        txt密碼->setText(account.password);
        txt確認密碼->setText(account.password);
    }
    if (!read) {
        // Locked before the message appears, so the partial data cannot be saved from then on. The
        // return below leaves the boxes untouched.
        lockAfterFailedLoad();
        MessageBox::show(read.message, QStringLiteral("取得使用者資料錯誤"), MessageBox::Critical, MessageBox::OK,
                         this);
        return;
    }
    for (int a = 0; a < RightAreaCount; ++a) {
        const RightArea area = RightArea(a);
        // The area box first: its handler sets every detail box of the area.
        areaBox(area)->setChecked(account.areaChecked[a]);
        // Example: area box checked, details "10000000". Checking the area box turns all eight on,
        // then this loop clears the last seven. In the reverse order the area box would overwrite
        // the single rights.
        const std::span<QCheckBox *const> boxes = detailBoxes(area);
        // A string shorter than the boxes counts as "0" for the rest: "101" checks the first and
        // third of eight and clears the others. Extra characters are not read.
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setChecked(qsizetype(i) < account.details[a].size()
                                 && account.details[a].at(qsizetype(i)) == QLatin1Char('1'));
    }
    // The loop above has just set the boxes from the stored row, so the check made before loading
    // has to be repeated.
    if (isAdministratorRecord())
        CheckAllBoxes();
}

void frm使用者設定::lockAfterFailedLoad()
{
    // What shows may be half a user: saving it would overwrite the stored rights.
    m_saveAllowed = false;
    // Disabling the button stops only the mouse; F8 does not go through it and is stopped by the
    // flag.
    Toolbar1->button(QStringLiteral("save"))->setEnabled(false);
    LockAllInputs(this);
    fra權限設定->setEnabled(false);
}

void frm使用者設定::CheckAllBoxes()
{
    // Checking an area box turns on its details only if it was clear before. Visiting every box
    // also catches clear details under an area that is already checked.
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        box->setChecked(true);
        // Pending events run between the boxes. The calls here happen inside Form_Activate(),
        // whose m_busy keeps a close or a save from slipping in.
        pumpEvents();
    }
}

// Works one way only: changing a detail box leaves the area box alone. A checked area can
// therefore go with a string such as "10000000", which is level "2".
void frm使用者設定::areaBox_Click(RightArea area)
{
    for (QCheckBox *box : detailBoxes(area))
        box->setChecked(areaBox(area)->isChecked());
}

// ---------------------------------------------------------------------------
// Keys, toolbar, closing
// ---------------------------------------------------------------------------

bool frm使用者設定::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the event go on to its target; only Esc and F8 are swallowed further
    // down.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The open name list is a window of its own: its keys (Esc closes it) are its own.
    if (widget->window() != this)
        return false;
    // Once per key: where it was sent, not again on its way up to the parents.
    const bool firstSight = m_keys.firstSight(widget, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key the control does not use is offered to its parents, which carry this filter too.
        // Without the check one Enter could move on several times.
        if (!firstSight)
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // Returning true afterwards keeps the key from QDialog, which has its own handling of
            // Esc.
            reject();
            return true;
        }
        if (key == Qt::Key_F8) {
            SaveRequest();
            return true;
        }
        // The key is not swallowed, so the control still receives the Enter after the focus has
        // been moved on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            MoveOnAfterEnter(widget);
        break;
    }
    case QEvent::FocusIn:
        if (widget == txt密碼 || widget == txt確認密碼) {
            // After a click has placed the cursor, so the whole text stays selected.
            auto *box = static_cast<QLineEdit *>(widget);
            // The box is the timer's context object: if it is destroyed first, the call is
            // dropped.
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        }
        break;
    default:
        break;
    }
    return false;
}

void frm使用者設定::Toolbar1_ButtonClick(const QString &key)
{
    // The keys are the ones given to addButton() in the constructor.
    if (key == QLatin1String("save"))
        SaveRequest();
    else if (key == QLatin1String("exit"))
        reject();
}

void frm使用者設定::reject()
{
    // Esc and the exit button both end here. While a load or save is running the request is
    // dropped, not put off.
    if (!m_busy)
        QDialog::reject();
}

void frm使用者設定::closeEvent(QCloseEvent *event)
{
    // The window's own close button comes this way, so the busy rule is applied here as well.
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

void frm使用者設定::SaveRequest()
{
    // F8 arrives here even when the save button is disabled, so both conditions are tested again.
    if (!m_saveAllowed || m_busy)
        return;
    // Compared as typed, before any trimming: "ab" and "ab " do not match, though both would be
    // stored as "ab".
    if (txt密碼->text() != txt確認密碼->text()) {
        MessageBox::show(QStringLiteral("密碼與確認密碼不符合! 請重新輸入密碼!"), TitleSaveError, MessageBox::Critical,
                         MessageBox::OK, this);
        txt密碼->clear();
        txt確認密碼->clear();
        txt密碼->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog closes only after a completed save. After a refusal or a failure it stays open
    // with its input, ready for another try.
    if (SaveUser() == SaveResult::Saved)
        accept();
}

frm使用者設定::SaveResult frm使用者設定::SaveUser()
{
    // Held until the routine returns, so it also covers the time its message boxes are open.
    BusyGuard guard(m_busy);
    // Trimmed before the test, so a name made only of spaces counts as empty.
    const QString name = cbo使用者名稱->currentText().trimmed();
    if (name.isEmpty()) {
        MessageBox::show(QStringLiteral("「使用者名稱」欄位不可為空白!"), QStringLiteral("錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
        cbo使用者名稱->setFocus(Qt::OtherFocusReason);
        return SaveResult::NotSaved;
    }
    // Any answer other than Yes leaves the database untouched.
    if (MessageBox::show(QStringLiteral("確定儲存此筆資料?"), QStringLiteral("儲存詢問"), MessageBox::Question,
                         MessageBox::YesNo, this)
        != MessageBox::AnswerYes)
        return SaveResult::NotSaved;

    UserSave save;
    save.adding = EditMode() != Mode::Edit;
    // Used as the key of both rows when editing; the write routines do not use it as a key when
    // adding.
    save.loadedName = LoadedUserName;
    // Worked out before the write, while AdminUser still holds the old name; after a rename below,
    // the comparison would come out differently.
    save.administratorRecord = isAdministratorRecord();
    save.account.administrator = txt管理者->text().trimmed();
    save.account.name = name;
    save.account.password = txt密碼->text().trimmed();
    // Collects hidden boxes too, so the administrator's record, whose rights frame is not shown,
    // is saved with every right set.
    for (int a = 0; a < RightAreaCount; ++a) {
        save.account.areaChecked[a] = areaBox(RightArea(a))->isChecked();
        save.account.details[a] = detailString(RightArea(a));
    }

    // One transaction: neither table keeps any part of a save that failed.
    const RuleStatus saved = runDataRoutine({.parent = this, .transaction = true, .letEventsRun = false},
                                            [&](Database &db) { return writeUserAccount(db, save); });
    // Tested before the general failure, because a taken name gets its own message and counts as
    // NotSaved, not Failed.
    if (saved.isDuplicateKey()) {
        MessageBox::show(QStringLiteral("使用者名稱重複!"), TitleSaveError, MessageBox::Critical, MessageBox::OK, this);
        return SaveResult::NotSaved;
    }
    if (!saved) {
        MessageBox::show(saved.message, TitleSaveError, MessageBox::Critical, MessageBox::OK, this);
        return SaveResult::Failed;
    }
    // A rename of the administrator's own record carries over to this program.
    if (txt管理者->text() == QLatin1String("Y")) {
        // Only after the write has succeeded. If AdminUser kept the old name,
        // isAdministratorRecord() would no longer recognise this user the next time the dialog
        // opens.
        AdminUser = name;
        CurrentUser = name;
    }
    MessageBox::show(QStringLiteral("資料儲存完畢!"), QStringLiteral("資料儲存"), MessageBox::Information,
                     MessageBox::OK, this);
    return SaveResult::Saved;
}
