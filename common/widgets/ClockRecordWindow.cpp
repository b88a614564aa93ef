/*
 * Runs the record panel on which a clerk enters or corrects one clock record. The build methods
 * create the boxes, then wirePanel ties them together with the date, time and status boxes it is
 * given. An employee lookup fills EmployeeRecord, and ShowEmployee copies it to the panel and to
 * shownEmployee, the copy that SaveRecord stores. A change of the code box empties shownEmployee,
 * so a code counts only after a lookup. SaveRecord checks the boxes, gathers a ClerkClockRecord
 * and has it stored in one transaction.
 */
#include "ClockRecordWindow.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <optional>

#include "Clock.h"
#include "DataRoutine.h"
#include "DateBox.h"
#include "Database.h"
#include "EmployeePicker.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Identity.h"
#include "Globals.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "Pictures.h"
#include "RocDate.h"
#include "Screen.h"
#include "Settings.h"
#include "TextHelpers.h"
#include "WaitCursor.h"

namespace {
const QString TitleError = QStringLiteral("錯誤");
} // namespace

ClockRecordWindow::ClockRecordWindow(const QString &caption, ClerkDerivation deriveOnAdd, QWidget *parent)
    : RecordPagesWindow(caption, parent), m_deriveOnAdd(std::move(deriveOnAdd))
{
    recordKey.caption = QStringLiteral("流水單號");
}

// ---------------------------------------------------------------------------
// Record panel
// ---------------------------------------------------------------------------

void ClockRecordWindow::buildEmployeeKeyRow(QWidget *parent)
{
    requireFrameBuilding("buildEmployeeKeyRow");
    addFieldCaption(parent, QStringLiteral("員工姓名:"), 2280, 1260);
    txt員工代號 = addFieldBox(parent, QStringLiteral("txt員工代號"), 2280, 1260, 1350, 10);
    scmd員工代號 = new QPushButton(parent);
    scmd員工代號->setObjectName(QStringLiteral("scmd員工代號"));
    scmd員工代號->setGeometry(twipsRect(3600, 1260, 315, 360));
    scmd員工代號->setIcon(builtInPicture(QStyle::SP_FileDialogContentsView));
    scmd員工代號->setToolTip(QStringLiteral("員工視窗"));
    lbl員工姓名 = new QLabel(parent);
    lbl員工姓名->setObjectName(QStringLiteral("lbl員工姓名"));
    lbl員工姓名->setGeometry(twipsRect(3900, 1260, 1770, 360));
    lbl員工姓名->setFont(fieldFont());
    // A label does not fill its own background by default; without this the white set below would
    // not show.
    lbl員工姓名->setAutoFillBackground(true);
    QPalette white = lbl員工姓名->palette();
    white.setColor(QPalette::Window, Qt::white);
    lbl員工姓名->setPalette(white);
}

void ClockRecordWindow::buildPanelFields(QWidget *parent)
{
    requireFrameBuilding("buildPanelFields");
    // Caption and name come as UTF-8 literals, so both go through fromUtf8 to keep their Chinese
    // characters.
    const auto field = [parent](const char *caption, const char *name, double left, double top, double width,
                                int maxLength) {
        addFieldCaption(parent, QString::fromUtf8(caption), left, top);
        return addFieldBox(parent, QString::fromUtf8(name), left, top, width, maxLength);
    };
    txt性別 = field("性　　別:", "txt性別", 2280, 1980, 750, 10);
    txt部門 = field("部　　門:", "txt部門", 2280, 2700, 2595, 20);
    txt卡號 = field("卡　　號:", "txt卡號", 2280, 3420, 2595, 20);
    // The employee's own fields come from the lookup only.
    for (QLineEdit *box : {txt性別, txt部門, txt卡號})
        markLookupOnly(box);
    txt備註 = field("備　　註:", "txt備註", 2280, 4140, 6015, 100);
    txt流水單號 = field("流水單號:", "txt流水單號", 13380, 8640, 1350, 10);
}

void ClockRecordWindow::buildStatusLabel(QWidget *parent)
{
    requireFrameBuilding("buildStatusLabel");
    lbl狀態 = new QLabel(QStringLiteral("狀態"), parent);
    lbl狀態->setObjectName(QStringLiteral("lbl狀態"));
    lbl狀態->setFont(formFont(QStringLiteral("標楷體"), 20));
    setCaptionColour(lbl狀態, 0x000080);
    lbl狀態->setGeometry(twipsRect(5940, 1260, 3000, 480));
}

void ClockRecordWindow::wirePanel(QLineEdit *date, QLineEdit *time, QLineEdit *status, const QString &dateCaption)
{
    requireFrameBuilding("wirePanel");
    panel.date = date;
    panel.time = time;
    panel.status = status;
    panel.dateCaption = dateCaption;
    // The serial, employee and remark boxes have to exist by now, because the connections below
    // and later methods use them unchecked. The status box and the status label may be missing; a
    // missing required part ends the program at once.
    if (!txt流水單號 || !panel.date || !panel.time || !txt員工代號 || !scmd員工代號 || !txt備註)
        qFatal("wirePanel: the record panel is built first");
    recordKey.box = txt流水單號;
    KeyInputRule::installUpper(txt流水單號);
    KeyInputRule::installUpper(txt員工代號);
    KeyInputRule::installFilter(panel.date, 1);
    // textChanged fires for setText as well as for typing. Whoever fills the code box from a
    // lookup must therefore set shownEmployee afterwards, or this handler empties it again.
    // Setting the same text again fires nothing.
    connect(txt員工代號, &QLineEdit::textChanged, this, [this] {
        shownEmployee = {};
        EmployeeKeyChanged();
    });
    if (panel.status)
        connect(panel.status, &QLineEdit::textChanged, this, [this] { txt狀態_Change(); });
    connect(scmd員工代號, &QAbstractButton::clicked, this, [this] { runGuarded([this] { EmployeePickerClick(); }); });
    // Stays hidden until txt狀態_Change gets a status that is not blank.
    if (lbl狀態)
        lbl狀態->hide();
}

void ClockRecordWindow::setKeyFieldsOpen(bool open, QLineEdit *highlighted)
{
    // When closing, all four boxes are locked and the highlighted one is ignored. When opening, at
    // most one box is highlighted and the others are just unlocked.
    for (QLineEdit *box : {txt流水單號, panel.date, panel.time, txt員工代號}) {
        if (!open) {
            LockField(box);
        } else if (box == highlighted) {
            // Its colour set once: a box's colour set anew is resolved anew.
            EnableField(box);
            HighlightField(box);
        } else {
            UnlockField(box);
        }
    }
    scmd員工代號->setEnabled(open);
    // The employee's own fields come from the lookup only.
    for (QLineEdit *box : {txt性別, txt部門, txt卡號})
        LockField(box);
}

void ClockRecordWindow::PrepareNewRecord()
{
    // The serial box is highlighted although newRecordFocus sends the cursor to the employee code.
    // It may stay empty, since only an edit requires a number in it.
    setKeyFieldsOpen(true, txt流水單號);
    AddRecordDefaults();
}

QWidget *ClockRecordWindow::newRecordFocus() const
{
    return txt員工代號;
}

void ClockRecordWindow::AddRecordDefaults()
{
    // Only suggestions: both boxes are open on a new record, and SaveRecord reads whatever they
    // hold by then.
    panel.date->setText(TodayROC());
    panel.time->setText(Clock::time().toString(QStringLiteral("HH:mm:ss")));
}

void ClockRecordWindow::PrepareShowRecord()
{
    InitFormControls(this);
    setKeyFieldsOpen(false);
    // No key counts while a record is being loaded; FinishShowRecord sets it once the serial box
    // is filled, so a load that stops halfway leaves it empty.
    CurrentKey.clear();
    KeyEditing = false;
}

void ClockRecordWindow::FinishShowRecord()
{
    // Remembers the number as loaded; SaveRecord uses it to tell which record an edit is for, even
    // when the box has changed since.
    CurrentKey = txt流水單號->text().trimmed();
    // Enabled first, because a disabled window does not accept the focus set next.
    setEnabled(true);
    txt備註->setFocus();
    SelectAllText(txt備註);
}

RuleStatus ClockRecordWindow::NewSerialNumber(Database &db, QString *number)
{
    // The number depends on the date in the panel, which is why ReportSerialFailure treats
    // InvalidValue as a date error and returns the focus to that box.
    return DailySerialNumber(db, clockTable().serial, panel.date->text().trimmed(), number);
}

void ClockRecordWindow::ReportSerialFailure(const RuleStatus &status)
{
    switch (status.kind) {
    case RuleStatus::Ok:
        break;
    case RuleStatus::DatabaseError:
    case RuleStatus::Failed:
        MessageBox::show(status.message, QStringLiteral("取得流水單號流水號錯誤"), MessageBox::Critical, MessageBox::OK,
                         this);
        break;
    case RuleStatus::SerialExhausted:
        // Only the save of a new record asks for a number.
        MessageBox::show(status.message, QStringLiteral("儲存錯誤"), MessageBox::Critical, MessageBox::OK, this);
        break;
    case RuleStatus::InvalidValue:
        MessageBox::show(QStringLiteral("「%1」日期輸入錯誤!").arg(panel.dateCaption), TitleError,
                         MessageBox::Exclamation, MessageBox::OK, this);
        panel.date->setFocus();
        break;
    }
}

void ClockRecordWindow::txt狀態_Change()
{
    // A panel may have a status box but no status label.
    if (!lbl狀態)
        return;
    const QString status = panel.status->text().trimmed();
    if (status.isEmpty()) {
        lbl狀態->hide();
    } else {
        // The status is shown in brackets: "X" becomes "(X)".
        lbl狀態->setText(QLatin1Char('(') + status + QLatin1Char(')'));
        lbl狀態->show();
    }
}

// ---------------------------------------------------------------------------
// Keys, focus and mouse of the panel's and the pages' boxes
// ---------------------------------------------------------------------------

void ClockRecordWindow::ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    // Return and the keypad's Enter both start the lookup. The base class gets the key afterwards
    // in either case, so its own key handling still happens.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control == txt員工代號)
        runGuarded([this] { EmployeeKeyEnter(); });
    RecordPagesWindow::ControlKeyDown(control, key, modifiers);
}

bool ClockRecordWindow::ControlEvent(QWidget *control, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Selecting the whole text lets the next key replace the value. Each box compared here is
        // a QLineEdit, which the cast relies on.
        if (control == txt流水單號 || control == panel.date || control == panel.time || control == txt員工代號
            || control == txt備註)
            SelectAllText(static_cast<QLineEdit *>(control));
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup is not leaving the field, so a half-typed
        // date is not padded then.
        if (control == panel.date && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            PadDate(static_cast<QLineEdit *>(control));
        break;
    }
    default:
        break;
    }
    return RecordPagesWindow::ControlEvent(control, event);
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

void ClockRecordWindow::SaveRecord()
{
    const bool editing = CurrentMode == Mode::Edit;
    // Without a mode (the first load failed) there is no record to save.
    if (!editing && CurrentMode != Mode::Add)
        return;
    const QString errorTitle = editing ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤");
    const QString titleError = QStringLiteral("錯誤");
    const QString dateCaption = panel.dateCaption;
    QString timeCaption = dateCaption;
    timeCaption.replace(QStringLiteral("日期"), QStringLiteral("時間")); // 上班日期 -> 上班時間

    // Padded before it is read below, so the checks and the stored value see the completed date.
    PadDate(panel.date);
    // A code that was never looked up names nobody.
    if (!lbl員工姓名 || lbl員工姓名->text().isEmpty() || shownEmployee.code.isEmpty())
        txt員工代號->clear();
    // Only an edit needs a number in the box; a new record gets its number during the save, which
    // reports it in outcome.
    if (editing && txt流水單號->text().trimmed().isEmpty()) {
        MessageBox::show(QStringLiteral("「流水單號」欄位不可為空白!"), titleError, MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    }
    const QString date = panel.date->text().trimmed();
    const QString time = panel.time->text().trimmed();
    // The looked-up code: the box may hold it cut to its length.
    const QString code = shownEmployee.code;
    // The time is checked for its form only after the blank test and the date, so one save attempt
    // shows one message.
    if (code.isEmpty() || date.isEmpty() || time.isEmpty()) {
        MessageBox::show(QStringLiteral("「員工姓名」、「%1」、「%2」欄位不可為空白!").arg(dateCaption, timeCaption),
                         titleError, MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    // Only a whole date is stored: a year and month alone is refused too.
    if (CheckDateROC(date) == 9 || date.size() != 7) {
        MessageBox::show(QStringLiteral("「%1」日期輸入錯誤!").arg(dateCaption), titleError, MessageBox::Exclamation,
                         MessageBox::OK, this);
        panel.date->setFocus();
        return;
    }
    if (!parseClockTime(time)) {
        MessageBox::show(QStringLiteral("「%1」時間輸入錯誤!").arg(timeCaption), titleError, MessageBox::Exclamation,
                         MessageBox::OK, this);
        panel.time->setFocus();
        return;
    }
    // Asked after the checks, so the user confirms only an update that has passed them.
    if (editing && !ConfirmUpdate())
        return;
    // The hook for derived windows runs between the checks and the gathering. Date and time were
    // read before it, while number, employee, remark and state are read after it, so a change it
    // makes to the first two boxes does not reach record.moment.
    SavingRecord();
    // Rows derived from pay settings that failed to load would be wrong:
    // they are read once more, or nothing is stored.
    if (!editing && !SystemSettingsLoaded()) {
        QString error;
        bool reloaded = false;
        {
            // The block ends the hourglass before the message box.
            WaitCursor wait;
            reloaded = RetrySystemSettings(&error);
        }
        if (!reloaded) {
            MessageBox::show(error, QStringLiteral("取得系統相關設定資料錯誤"), MessageBox::Critical, MessageBox::OK,
                             this);
            return;
        }
    }

    ClerkClockRecord record;
    // An edit carries two numbers: a record loaded as 0001 and retyped as 0002 has loadedNumber
    // 0001 and number 0002. A new record leaves loadedNumber unset.
    if (editing)
        record.loadedNumber = CurrentKey;
    record.number = txt流水單號->text().trimmed();
    record.moment = {date, time};
    record.employee = shownEmployee;
    record.remark = txt備註->text().trimmed();
    record.state = panel.status ? panel.status->text().trimmed() : QString();
    // Called last, so a derived window can add to or replace what was gathered above.
    CollectRecord(&record);

    // Declared outside the routine because it is read after the transaction has ended: failure
    // tells which step refused, number is what was stored.
    ClerkSaveOutcome outcome;
    DataRoutine routine;
    // The whole save is one transaction, so a failure after a number was taken leaves nothing
    // behind.
    routine.transaction = true;
    const ClerkSaveContext context{.settings = LoadedAttendanceSettings(),
                                   .currentUser = CurrentUser,
                                   .identity = {.stationUser = StationUser, .computerName = ComputerName()}};
    const RuleStatus saved = runDataRoutine(routine, [&](Database &db) {
        return SaveClerkRecord(db, clockTable(), record, context, m_deriveOnAdd, &outcome);
    });
    if (!saved) {
        // Shown once the transaction is rolled back; a number the save took
        // was never stored, so the retry numbers afresh.
        switch (outcome.failure) {
        case ClerkSaveOutcome::Failure::DuplicateDay:
            MessageBox::show(saved.message, QStringLiteral("儲存錯誤"), MessageBox::Critical, MessageBox::OK, this);
            break;
        case ClerkSaveOutcome::Failure::Numbering:
            ReportSerialFailure(saved);
            break;
        case ClerkSaveOutcome::Failure::None:
        case ClerkSaveOutcome::Failure::Other:
            // A duplicate key gets a message about the serial number in place of the database's
            // text; other failures show their own message. The title tells update from new save.
            MessageBox::show(saved.isDuplicateKey() ? QStringLiteral("流水單號重複!") : saved.message, errorTitle,
                             MessageBox::Critical, MessageBox::OK, this);
            break;
        }
        return;
    }

    // Taken from the outcome and not from the box, which on a new record may not have held the
    // number stored.
    txt流水單號->setText(outcome.number);
    if (ReportSaved(editing))
        return;
    // When ReportSaved does not end the matter, the stored record is opened again for editing
    // under its new number.
    if (KeyEditing)
        GetLatestKey();
    OpenRecordForEdit(outcome.number);
}

// Does nothing by default; a derived window with more fields overrides it.
void ClockRecordWindow::CollectRecord(ClerkClockRecord *) const { }

bool ClockRecordWindow::ShowRecordEmployee(Database &db, const QString &serial, const QStringList &moreColumns,
                                           QStringList *more)
{
    // The indexes 0 to 4 used below follow this order; a change here must be made there too.
    const QStringList shown{QStringLiteral("員工代號"), QStringLiteral("員工姓名"), QStringLiteral("性別"),
                            QStringLiteral("部門"), QStringLiteral("卡號")};
    QStringList employee;
    bool found = false;
    if (!readRecordEmployee(db, browseOrder(), serial, shown + moreColumns, &employee, &found))
        return false;
    // The extra columns come after the five fixed ones: with two asked for, the row has seven
    // values and mid(5) returns the last two. Without an employee the list is emptied, so the
    // caller sees no old values.
    if (more)
        *more = found ? employee.mid(shown.size()) : QStringList();
    // A record without an employee is no failure: the panel's employee fields stay as they are.
    // False means that the read itself failed.
    if (!found)
        return true;
    // The code first: its change empties the other employee fields.
    txt員工代號->setText(employee[0]);
    lbl員工姓名->setText(employee[1]);
    // Set after the code box, whose textChanged handler would empty it again.
    shownEmployee = AttendanceEmployee::fromRow(employee, shown);
    txt性別->setText(employee[2]);
    txt部門->setText(employee[3]);
    txt卡號->setText(employee[4]);
    return true;
}

void ClockRecordWindow::SavingRecord() { }

void ClockRecordWindow::LoadEmployee(const QString &key)
{
    // Nothing is returned: a failure is reported under the given title, and callers look at
    // EmployeeRecord through employeeField to see whether somebody was found.
    runDataRoutine({QStringLiteral("依員工代號取得員工資料錯誤"), this},
                   [&](Database &db) { return loadEmployeeRecord(db, key, lookupCurrentOnly()); });
}

// ---------------------------------------------------------------------------
// Employee entry
// ---------------------------------------------------------------------------

bool ClockRecordWindow::EmployeeDateGuard()
{
    // Both ways of choosing an employee pass through here, so no lookup starts without a date. The
    // length is not tested as SaveRecord does, which insists on all seven characters.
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

void ClockRecordWindow::EmployeeKeyEnter()
{
    if (!EmployeeDateGuard())
        return;
    const QString key = txt員工代號->text().trimmed();
    LoadEmployee(key);
    // An unknown code opens the picker with the typed text as its search. Its return value is not
    // used: ShowEmployee reads the choice from EmployeeRecord, and it runs after a cancelled
    // picker as well.
    if (employeeField(QStringLiteral("員工代號")).isEmpty())
        ShowEmployeePicker(key);
    ShowEmployee();
}

void ClockRecordWindow::EmployeePickerClick()
{
    if (!EmployeeDateGuard())
        return;
    // Unlike the Enter key, a picker closed without a choice leaves the panel untouched here.
    // After a choice the cursor moves on to the remark.
    if (!ShowEmployeePicker(txt員工代號->text().trimmed()).code().isEmpty()) {
        ShowEmployee();
        txt備註->setFocus();
    }
}

void ClockRecordWindow::ShowEmployee()
{
    // The code first: its change empties the other employee fields.
    txt員工代號->setText(employeeField(QStringLiteral("員工代號")));
    lbl員工姓名->setText(employeeField(QStringLiteral("員工姓名")));
    // Keeps the full code, while the box holds at most 10 characters: of a 12-character code the
    // box shows 10, but all 12 are saved. It has to follow the change of the code box, which
    // empties it.
    shownEmployee =
        AttendanceEmployee::fromRow(QStringList(EmployeeRecord.begin(), EmployeeRecord.end()), FullEmployeeColumns);
    // Comes last, when both the code box and shownEmployee already belong to the new employee.
    FillEmployee();
}

PickedEmployee ClockRecordWindow::ShowEmployeePicker(const QString &searchText)
{
    // Blocks until the picker is closed; an empty code in the result means that nobody was picked.
    return frm人事輔助視窗::showModal(this, searchText);
}
