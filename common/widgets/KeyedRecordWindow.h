#pragma once
// A window shell that shows one record of a table at a time, the record
// found by its key in the table's browse order (RecordBrowser): browsing,
// edit mode on the newest record, opening a record, the delete question, the
// reload, the key unlock, the first activation on the newest key, and the
// generic part of add mode. The clock-record windows key their records by
// record number (ClockRecordWindow); a date-keyed table (the holiday
// calendar) keys them by date with BrowseOrder::byDate.
//
// A derived window sets `recordKey` while it builds (before Form_Load) and
// supplies the table (browseOrder), ShowRecord, DeleteRows, PrepareNewRecord
// and newRecordFocus; SaveRecord is its own as well.
#include "RecordBrowser.h"
#include "RecordData.h" // recordGoneMessage
#include "RuleStatus.h"
#include "WindowShell.h"

class Database;

class KeyedRecordWindow : public WindowShell
{
    Q_OBJECT
public:
    // The key of the record the window stands on.
    QString CurrentKey;
    // The shown record's key box has been unlocked for editing.
    bool KeyEditing = false;

    // --- Browsing --------------------------------------------------------
    void MoveFirst() override;
    void MovePrevious() override;
    void MoveNext() override;
    void MoveLast() override;
    // One browse step, shown or reported.
    void BrowseTo(BrowseDirection direction);
    // Moves CurrentKey one step; a database failure is reported here.
    RecordStatus MoveRecord(BrowseDirection direction);
    // CurrentKey := the newest record's key; a failure is reported here.
    RecordStatus GetLatestKey();
    // Shows the record; Failed when it is gone or unreadable (callers report).
    virtual RecordStatus ShowRecord(const QString &key) = 0;
    // Edit mode on the record `key` (a row opened from the query grid).
    void OpenRecordForEdit(const QString &key);

    // --- Entry, editing, deletion ----------------------------------------
    // Add mode on an empty entry: PrepareNewRecord fills it.
    void AddRecord() override;
    // Edit mode on the newest record.
    void EditRecord() override;
    // Asks, deletes the record in one transaction, then edit mode on the newest.
    void DeleteRecord(const QString &key);
    void DeleteShownRecord() override { DeleteRecord(CurrentKey); }
    void ReloadShownRecord() override { ShowRecord(CurrentKey); }
    // The key box was pressed: in edit mode, ask and unlock it.
    void KeyBox_MouseDown();

protected:
    using WindowShell::WindowShell;

    // The key's box and what the messages call it ("流水單號", "休假日期").
    struct RecordKey {
        QLineEdit *box = nullptr;
        QString caption;
    };
    RecordKey recordKey;

    // --- What a window supplies ------------------------------------------
    virtual const BrowseOrder &browseOrder() const = 0;
    // Deletes the record's rows inside the open transaction; failed with
    // "此筆資料已不存在!" when the record was gone.
    virtual RuleStatus DeleteRows(Database &db, const QString &key) = 0;
    virtual QString DeleteQuestion() const;
    // The window's own part of add mode, after the inputs were cleared and
    // unlocked: the key fields unlocked, the defaults filled.
    virtual void PrepareNewRecord() = 0;
    // Where the focus goes in a new entry.
    virtual QWidget *newRecordFocus() const = 0;
    // Unlocks what the key question unlocks: the key box, by default.
    virtual void UnlockKey();

    // The newest key, then add mode; false when the key could not be read.
    bool FirstLoad() override;
    bool ControlEvent(QWidget *control, QEvent *event) override;

    // Shows that a record could not be shown, all inputs locked.
    void ReportShowFailure();
    // Asks before an edited record is written; true for 是.
    bool ConfirmUpdate();
    // The message of a successful save. After an add the next new entry is
    // opened and true returned; after an update the caller shows the record.
    bool ReportSaved(bool editing);
};
