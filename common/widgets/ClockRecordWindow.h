#pragma once
// The record layer of the clerk programs on top of the window shell: one
// clock record (上班資料 or 下班資料) at a time, keyed by its record number,
// with its employee. It adds to KeyedRecordWindow the record panel's shared
// boxes (number, date, time, employee code and picker, remark, status), the
// record-number unlock, the date guard and the employee lookup by code, name
// or picker, the save (checks, the one-record-a-day test, numbering, the row
// and what a new record derives, in one transaction), and on the query and
// print pages of RecordPagesWindow the employee criterion and keyword and the
// clock records' list.
//
// A program's window derives from it and, in its constructor:
//   buildFrame(width, height);
//   ... builds its record panel inside pic基本資料 (buildEmployeeKeyRow,
//       buildPanelFields, buildStatusLabel and the field builders) ...
//   buildPages(options);
//   wirePanel(date box, time box, status box, date caption);
//   Form_Load();
// and supplies what is its own: the table (clockTable),
// ShowRecord (between PrepareShowRecord and FinishShowRecord), DeleteRows,
// FillEmployee, EmployeeKeyChanged, CollectRecord and the page hooks below,
// and, when it is made, what a new record derives. The save itself is
// SaveClerkRecord's (ClerkSave.h): the window collects the record and shows
// how the save ended.
#include <QVector>

#include <array>

#include "AttendanceEmployee.h"
#include "ClerkSave.h"
#include "ClockTables.h"
#include "RecordData.h"
#include "RecordPagesWindow.h"

class QAbstractButton;
class QCheckBox;
struct PickedEmployee;

class ClockRecordWindow : public RecordPagesWindow
{
    Q_OBJECT
public:
    // The record the window stands on, by the product's names.
    QString CurrentSerial() const { return CurrentKey; }
    bool SerialEditing() const { return KeyEditing; }

    // --- Record number -----------------------------------------------------
    // The next record number for the date box's day, read on the caller's
    // open connection so rows of its transaction count. Shows nothing: a
    // caller reports a failure with ReportSerialFailure once its transaction
    // has ended.
    RuleStatus NewSerialNumber(Database &db, QString *number);
    // Shows why no number could be had.
    void ReportSerialFailure(const RuleStatus &status);
    // The record-number box was pressed: in edit mode, ask and unlock it.
    void txt流水單號_MouseDown() { KeyBox_MouseDown(); }

    // --- Record panel: the boxes both programs have, made by the builders ---
    QLineEdit *txt流水單號 = nullptr;
    QLineEdit *txt員工代號 = nullptr;
    QPushButton *scmd員工代號 = nullptr;
    QLabel *lbl員工姓名 = nullptr; // set by the employee lookup only
    QLineEdit *txt性別 = nullptr;  // sex, department and card: never typed into
    QLineEdit *txt部門 = nullptr;
    QLineEdit *txt卡號 = nullptr;
    QLineEdit *txt備註 = nullptr;
    QLabel *lbl狀態 = nullptr; // follows the status box

    // --- Employee entry ----------------------------------------------------
    // Enter in the employee box and the picker button.
    void EmployeeKeyEnter();
    void EmployeePickerClick();
    // Fills EmployeeRecord from the first employee whose code or name is
    // `key`, in the scope lookupCurrentOnly() gives; reports a failure.
    void LoadEmployee(const QString &key);
    // The employee the panel shows, as the save stores it; empty once the
    // code box changes.
    const AttendanceEmployee &lookedUpEmployee() const { return shownEmployee; }

    // --- Save and modes ----------------------------------------------------
    // Checks the record panel and writes its record, with what a new one
    // derives, in one transaction; reports every outcome itself.
    void SaveRecord() override;

    // --- Query page: the employee criterion ------------------------------------
    QCheckBox *chk外勞查詢 = nullptr;
    QPushButton *scmd人員查詢 = nullptr;
    // The criteria of the grid's query as last run.
    RecordQuery queryCriteria;

    void SetQueryLabels(int index) override;
    void scmd人員查詢_Click();
    void chk外勞查詢_Click();

    // --- Print page: the employee keyword (txt列印範圍[2]) ----------------------
    QPushButton *scmd人員 = nullptr;
    void scmd人員_Click();

protected:
    // `deriveOnAdd` is what the save of a new record derives (DeriveClerkLateness,
    // DeriveClerkOvertime).
    ClockRecordWindow(const QString &caption, ClerkDerivation deriveOnAdd, QWidget *parent = nullptr);

    // The record panel's boxes each program places itself, named by wirePanel.
    struct Panel {
        QLineEdit *date = nullptr;   // the record's date
        QLineEdit *time = nullptr;   // the record's time
        QLineEdit *status = nullptr; // txt狀態, where the program has one
        QString dateCaption;         // "下班日期": names the date in messages
    };
    Panel panel;

    // --- Builders, between buildFrame() and Form_Load() ----------------------
    // The employee row both record panels have at the same place: caption,
    // code box, picker button and the white name label.
    void buildEmployeeKeyRow(QWidget *parent);
    // The boxes both record panels have at the same places, with their
    // captions: sex, department and card below the employee row, the remark,
    // and the record number at the bottom right.
    void buildPanelFields(QWidget *parent);
    // The large dark-red status caption.
    void buildStatusLabel(QWidget *parent);
    // Both pages with the clock records' criteria options.
    void buildPages(PageOptions options);
    // Names the record's date, time and status boxes in `panel` (the date by
    // `dateCaption` in messages, "下班日期") and installs the shared handlers
    // of the panel's boxes; after the panel's builders.
    void wirePanel(QLineEdit *date, QLineEdit *time, QLineEdit *status, const QString &dateCaption);

    // --- What a program supplies -----------------------------------------------
    // 上班資料 or 下班資料 (ClockTable::clockIn() or clockOut()).
    virtual const ClockTable &clockTable() const = 0;
    const BrowseOrder &browseOrder() const final { return clockTable().order; }
    // Whether the employee lookup passes former employees over.
    virtual bool lookupCurrentOnly() const = 0;
    // Defaults of a new record: today and the time now.
    virtual void AddRecordDefaults();
    // Copies EmployeeRecord into the panel's employee fields other than the
    // code and the name, which are filled first.
    virtual void FillEmployee() = 0;
    // The employee key changed: empty the fields that belong to the old one.
    virtual void EmployeeKeyChanged() = 0;
    // Shows the employee picker modally on `searchText`; returns what it
    // handed back (the pick is in EmployeeRecord too).
    virtual PickedEmployee ShowEmployeePicker(const QString &searchText);
    // Adds the program's own input to the record the save writes (the
    // panel's shared boxes are collected already).
    virtual void CollectRecord(ClerkClockRecord *record) const;
    // The checks have passed and the write is about to start.
    virtual void SavingRecord();
    // Widths in twips of the query grid's eleven columns; 0 hides one.
    virtual QVector<int> queryColumnWidths() const = 0;
    // The pages' hooks: the employee criterion and keyword, the clock records' list.
    QList<QWidget *> buildQueryExtras(QWidget *page, QWidget *criteria) override;
    QList<QWidget *> buildPrintExtras(QWidget *page) override;
    void BuildQueryCriteria() override;
    RuleStatus QueryRows(Database &db, SnapshotModel *model) override;
    QString defaultPrintStart() const override;
    void ReadPrintRange() override;
    RuleStatus SelectPrintRows(Database &db, SnapshotModel *rows) override;
    // The view the print page selects from.
    virtual QString printView() const = 0;

    // --- Helpers for ShowRecord -------------------------------------------------
    // Clears the window and locks the key fields, CurrentSerial "" and
    // SerialEditing false.
    void PrepareShowRecord();
    // CurrentSerial from the number box, the window enabled, the focus in
    // the remark with its text selected.
    void FinishShowRecord();
    // Reads the employee of the record numbered `serial` and shows the code,
    // name, sex, department and card; `more` gets the values of `moreColumns`,
    // or nothing when the employee is missing from 人事資料. False on a
    // database error.
    bool ShowRecordEmployee(Database &db, const QString &serial, const QStringList &moreColumns = {},
                            QStringList *more = nullptr);

    void PrepareNewRecord() override;
    QWidget *newRecordFocus() const override;
    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool ControlEvent(QWidget *control, QEvent *event) override;

    // The record's number, date, time and employee open for typing (a new
    // record) or locked.
    // `highlighted`, one of the key boxes, is opened in the highlight colour
    // rather than the plain one.
    void setKeyFieldsOpen(bool open, QLineEdit *highlighted = nullptr);
    // EmployeeRecord into the panel: code, name, then FillEmployee.
    void ShowEmployee();
    // The employee the panel shows, as looked up or read with the record;
    // emptied when the code box changes. The save stores these values.
    AttendanceEmployee shownEmployee;
    // The date guard before an employee lookup; false stops the lookup.
    bool EmployeeDateGuard();
    // The status label follows the status box.
    void txt狀態_Change();

    const ClerkDerivation m_deriveOnAdd;
};
