/*
 * Steers a window that stands on one record between browsing, adding, editing and deleting.
 * CurrentKey says where it stands: MoveRecord and GetLatestKey read the database through
 * runDataRoutine and set the key only when a record was found, and ShowRecord then fills the
 * panel. AddRecord empties the key, while EditRecord looks for the newest one. If browsing,
 * editing or opening cannot show its record, ReportShowFailure locks the inputs. The table, the
 * display and the deletion come from the derived window's overrides.
 */
#include "KeyedRecordWindow.h"

#include <QEvent>
#include <QLineEdit>

#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "MessageBox.h"
#include "WaitCursor.h"

namespace {
const QString TitleMessage = QStringLiteral("訊息");
const QString TitleError = QStringLiteral("錯誤");
} // namespace

bool KeyedRecordWindow::FirstLoad()
{
    // An empty table (NotFound) passes and opens in add mode too. AddRecord clears the key just
    // read, so what counts here is whether the read worked.
    if (GetLatestKey() == RecordStatus::Failed)
        return false;
    AddRecord();
    return true;
}

// ---------------------------------------------------------------------------
// Browsing
// ---------------------------------------------------------------------------

RecordStatus KeyedRecordWindow::MoveRecord(BrowseDirection direction)
{
    BrowseResult result;
    runDataRoutine({QStringLiteral("移動資料錯誤"), this}, [&](Database &db) {
        result = browseStep(db, browseOrder(), direction, CurrentKey);
        // Only Failed becomes a failed rule status. Running out of rows is an ordinary outcome,
        // left to the caller to judge, so it raises no database error.
        return result.status == RecordStatus::Failed ? RuleStatus::failed(result.error) : RuleStatus();
    });
    // Any other outcome leaves CurrentKey on the record the window already stands on.
    if (result.status == RecordStatus::Done)
        CurrentKey = result.serial;
    return result.status;
}

void KeyedRecordWindow::MoveFirst()
{
    BrowseTo(BrowseDirection::First);
}

void KeyedRecordWindow::MoveLast()
{
    BrowseTo(BrowseDirection::Last);
}

void KeyedRecordWindow::MovePrevious()
{
    BrowseTo(BrowseDirection::Previous);
}

void KeyedRecordWindow::MoveNext()
{
    BrowseTo(BrowseDirection::Next);
}

void KeyedRecordWindow::BrowseTo(BrowseDirection direction)
{
    // First and last start over from whatever the panel held; previous and
    // next say so when there is no row further that way.
    const bool toEnd = direction == BrowseDirection::First || direction == BrowseDirection::Last;
    if (toEnd)
        UnlockInputs(this);
    if (MoveRecord(direction) != RecordStatus::Done) {
        // First and last end without a message of their own; the "no further row" texts below make
        // sense only for a single step.
        if (toEnd)
            return;
        // The record stays on display, so its key box is locked again and KeyEditing dropped; the
        // next press on the box in edit mode asks once more.
        LockField(recordKey.box);
        KeyEditing = false;
        MessageBox::show(direction == BrowseDirection::Previous ? QStringLiteral("目前的資料錄位置在第一筆!")
                                                                : QStringLiteral("目前的資料錄位置在最後一筆!"),
                         TitleMessage, MessageBox::Information, MessageBox::OK, this);
        return;
    }
    if (ShowRecord(CurrentKey) == RecordStatus::Failed)
        ReportShowFailure();
}

RecordStatus KeyedRecordWindow::GetLatestKey()
{
    BrowseResult result;
    runDataRoutine({QStringLiteral("取得所有") + recordKey.caption + QStringLiteral("錯誤"), this}, [&](Database &db) {
        result = latestRecord(db, browseOrder());
        return result.status == RecordStatus::Failed ? RuleStatus::failed(result.error) : RuleStatus();
    });
    if (result.status == RecordStatus::Done)
        CurrentKey = result.serial;
    return result.status;
}

void KeyedRecordWindow::ReportShowFailure()
{
    // Locked before the message opens, so the inputs are already closed while it is up and after
    // it is dismissed.
    LockAllInputs(this);
    MessageBox::show(QStringLiteral("依") + recordKey.caption + QStringLiteral("顯示資料發生錯誤!"), TitleError,
                     MessageBox::Critical, MessageBox::OK, this);
}

// Unlike EditRecord, this takes the key from the caller and looks up no newest record, so the
// record buttons can go on at once.
void KeyedRecordWindow::OpenRecordForEdit(const QString &key)
{
    CurrentMode = Mode::Edit;
    CurrentKey = key;
    SetMode(Mode::Edit);
    setRecordButtonsEnabled(true);
    // Comes before ShowRecord: unlocking afterwards would undo any lock that ShowRecord sets on a
    // field.
    UnlockInputs(this);
    pumpEvents();
    if (ShowRecord(key) == RecordStatus::Failed)
        ReportShowFailure();
}

// ---------------------------------------------------------------------------
// Entry, editing, deletion
// ---------------------------------------------------------------------------

void KeyedRecordWindow::AddRecord()
{
    CurrentMode = Mode::Add;
    QueryDefaultsPending = true;
    CurrentKey.clear();
    SetMode(Mode::Add);
    // The record buttons off but "save": each set once to what it ends as,
    // so the "save" button a saved record leaves on is not drawn again.
    for (const QString &key : RecordButtonKeys)
        setButtonEnabled(key, key == QLatin1String("save"));
    // Pending events run once, below, when the new record is ready: the
    // boxes emptied, unlocked and some locked again are drawn once, not
    // after each pass.
    ClearAndUnlockInputs(this, PendingEvents::LeaveToCaller);
    // Must follow the clearing above, which would otherwise wipe the defaults filled in here.
    PrepareNewRecord();
    // Enabled before the focus is set, because a box in a disabled window does not take the focus.
    setEnabled(true);
    if (QWidget *focus = newRecordFocus())
        focus->setFocus();
    pumpEvents();
}

void KeyedRecordWindow::EditRecord()
{
    CurrentMode = Mode::Edit;
    QueryDefaultsPending = true;
    SetMode(Mode::Edit);
    // Off until a record is found: only the Done case below turns them on again, so an empty table
    // or a failed read leaves them off.
    setRecordButtonsEnabled(false);
    InitFormControls(this);
    UnlockInputs(this);
    // Runs pending events before the database read, so the panel's new state can be drawn first.
    pumpEvents();
    switch (GetLatestKey()) {
    case RecordStatus::Done:
        setRecordButtonsEnabled(true);
        if (ShowRecord(CurrentKey) == RecordStatus::Failed)
            ReportShowFailure();
        break;
    case RecordStatus::NotFound:
        LockAllInputs(this);
        MessageBox::show(QStringLiteral("資料庫無任何資料, 請先新增資料!"), TitleMessage, MessageBox::Information,
                         MessageBox::OK, this);
        break;
    case RecordStatus::Failed:
        // No message here, since GetLatestKey has already reported the failure.
        LockAllInputs(this);
        break;
    }
}

QString KeyedRecordWindow::DeleteQuestion() const
{
    return QStringLiteral("確定要刪除此筆資料?");
}

void KeyedRecordWindow::DeleteRecord(const QString &key)
{
    // Asked before the routine starts, so no transaction is open while the user makes up their
    // mind.
    if (MessageBox::show(DeleteQuestion(), QStringLiteral("刪除詢問"), MessageBox::Question, MessageBox::YesNo, this)
        != MessageBox::AnswerYes)
        return;
    const RuleStatus deleted =
        runDataRoutine({.errorTitle = QStringLiteral("刪除錯誤"), .parent = this, .transaction = true},
                       [&](Database &db) { return DeleteRows(db, key); });
    // A failed deletion leaves the window on the same record, with neither the success message nor
    // the move to the newest one.
    if (!deleted)
        return;
    MessageBox::show(QStringLiteral("資料刪除完畢!"), QStringLiteral("資料刪除"), MessageBox::Information,
                     MessageBox::OK, this);
    GetLatestKey();
    EditRecord();
}

bool KeyedRecordWindow::ConfirmUpdate()
{
    return MessageBox::show(QStringLiteral("確定更新此筆資料?"), QStringLiteral("詢問"), MessageBox::Question,
                            MessageBox::YesNo, this)
           == MessageBox::AnswerYes;
}

bool KeyedRecordWindow::ReportSaved(bool editing)
{
    if (editing) {
        MessageBox::show(QStringLiteral("資料更新完畢!"), QStringLiteral("資料更新"), MessageBox::Information,
                         MessageBox::OK, this);
        return false;
    }
    MessageBox::show(QStringLiteral("資料儲存完畢!"), QStringLiteral("資料儲存"), MessageBox::Information,
                     MessageBox::OK, this);
    // No refresh of the newest record: AddRecord clears it at once.
    AddRecord();
    return true;
}

void KeyedRecordWindow::KeyBox_MouseDown()
{
    // In add mode there is nothing to ask, and once KeyEditing is set further presses on the box
    // ask nothing either.
    if (CurrentMode != Mode::Edit || KeyEditing)
        return;
    if (MessageBox::show(QStringLiteral("確定修改") + recordKey.caption + QStringLiteral("?"), QStringLiteral("詢問"),
                         MessageBox::Question, MessageBox::YesNo, this)
        != MessageBox::AnswerYes)
        return;
    // Set before UnlockKey, so an override of it already finds the flag true.
    KeyEditing = true;
    UnlockKey();
}

void KeyedRecordWindow::UnlockKey()
{
    UnlockField(recordKey.box);
    recordKey.box->setFocus();
}

bool KeyedRecordWindow::ControlEvent(QWidget *control, QEvent *event)
{
    // The question is asked before the base class gets the press. Its return value decides what
    // becomes of the event; the press is not consumed here.
    if (event->type() == QEvent::MouseButtonPress && control == recordKey.box)
        KeyBox_MouseDown();
    return WindowShell::ControlEvent(control, event);
}
