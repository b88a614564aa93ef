#pragma once
// The record layer of the clerk programs on top of the window shell: one
// clock record (上班資料 or 下班資料) at a time, keyed by its record number,
// with its employee. It adds to KeyedRecordWindow the record panel's shared
// boxes (number, date, time, employee code and picker, remark, status), the
// record-number unlock, the date guard and the employee lookup by code, name
// or picker, the save (checks, the one-record-a-day test, numbering, the row
// and what a new record derives, in one transaction), the query page with its
// criteria frame, the print page, and the back buttons between the pages and
// the record panel.
//
// A program's window derives from it and, in its constructor:
//   buildFrame(width, height);
//   ... builds its record panel inside pic基本資料 (buildEmployeeKeyRow,
//       buildStatusLabel and the field builders) ...
//   buildPages(options);
//   sets `panel`, then wirePanel();
//   Form_Load();
// and supplies what is its own: the table (browseOrder, serialTable),
// ShowRecord (between PrepareShowRecord and FinishShowRecord), DeleteRows,
// FillEmployee, EmployeeKeyChanged, DeriveOnAdd and the page hooks below.
#include <QVector>

#include <array>

#include "KeyedRecordWindow.h"
#include "RecordData.h"
#include "SerialNumber.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SnapshotModel;

class ClockRecordWindow : public KeyedRecordWindow
{
    Q_OBJECT
public:
    // The record the window stands on, by the product's names.
    QString &CurrentSerial = CurrentKey;
    bool &SerialEditing = KeyEditing;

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

    // --- Employee entry ----------------------------------------------------
    // Enter in the employee box and the picker button.
    void EmployeeKeyEnter();
    void EmployeePickerClick();
    // Fills EmployeeRecord from the first employee whose code or name is
    // `key`, in the scope lookupCurrentOnly() gives; reports a failure.
    void LoadEmployee(const QString &key);

    // --- Save and modes ----------------------------------------------------
    // Checks the record panel and writes its record, with what a new one
    // derives, in one transaction; reports every outcome itself.
    void SaveRecord() override;
    void EnterQueryMode() override;
    void EnterPrintMode() override;

    // --- Query page (its grid is MSHFlexGrid1) -------------------------------
    QPushButton *scmd查詢條件 = nullptr;
    QPushButton *scmd看此資料 = nullptr;
    QPushButton *scmd回前畫面_查詢 = nullptr;
    QCheckBox *chk外勞查詢 = nullptr;
    QFrame *frame查詢條件 = nullptr;
    std::array<QRadioButton *, 2> sopt查詢條件{};
    // Only the indexes PageOptions::criteriaBoxes names exist; the rest stay null.
    std::array<QLabel *, 4> lbl查詢名稱{};
    std::array<QLineEdit *, 4> txt查詢內容{};
    QPushButton *scmd人員查詢 = nullptr;
    QPushButton *scmd確定 = nullptr;
    QPushButton *scmd取消 = nullptr;
    // The rows of the last successful run, bound to the grid.
    SnapshotModel *QueryModel = nullptr;

    // The criteria of the grid's query as last run, and its column widths in twips.
    RecordQuery queryCriteria;
    QVector<int> GridColumnWidths;
    // The grid row (1-based) kept across a rerun.
    int RememberedGridRow = 1;

    void RunQuery();
    void BuildQueryCriteria();
    void SetQueryLabels(int index);
    void sopt查詢條件_Click(int index);
    void scmd查詢條件_Click();
    void scmd確定_Click();
    void scmd取消_Click();
    void scmd看此資料_Click();
    void scmd回前畫面_查詢_Click();
    void scmd人員查詢_Click();
    void chk外勞查詢_Click();
    bool isCriteriaOpen() const;
    // The key (last column) of the grid's current row; "" without one.
    QString CurrentRowKey() const;

    // --- Print page ------------------------------------------------------------
    std::array<QRadioButton *, 3> sopt條件設定{};
    QLabel *lbl列印單筆 = nullptr;
    // Start date, end date, employee keyword.
    std::array<QLineEdit *, 3> txt列印範圍{};
    QPushButton *scmd人員 = nullptr;
    QPushButton *ssc列印 = nullptr;
    QPushButton *ssc預覽列印 = nullptr;
    QPushButton *ssc回前畫面_列印 = nullptr;
    // The rows the last PrintReport selected, for the report.
    SnapshotModel *PrintRows = nullptr;

    // Fills the print range (PrintStartDate, PrintEndDate, PrintKeyword),
    // selects its rows of printView() into PrintRows and reads CompanyName;
    // false when the range holds no record or the database failed (both
    // already reported). No report is made here: `preview` is for the
    // report and is not read.
    bool PrintReport(bool preview);
    void sopt條件設定_Click(int index);
    void scmd人員_Click();
    void ssc回前畫面_列印_Click();

protected:
    ClockRecordWindow(const QString &caption, QWidget *parent = nullptr);

    // The boxes of the record panel the shared routines work on.
    struct Panel {
        QLineEdit *serial = nullptr;          // txt流水單號
        QLineEdit *date = nullptr;            // the record's date
        QLineEdit *time = nullptr;            // the record's time
        QLineEdit *employee = nullptr;        // txt員工代號
        QAbstractButton *picker = nullptr;    // scmd員工代號
        QLabel *name = nullptr;               // lbl員工姓名: set by the lookup only
        QList<QLineEdit *> employeeDisplay;   // sex, department, card: never typed into
        QLineEdit *remark = nullptr;          // txt備註
        QLineEdit *status = nullptr;          // txt狀態
        QLabel *statusLabel = nullptr;        // lbl狀態
        QString dateCaption;                  // "下班日期": names the date in messages
    };
    Panel panel;

    // Where the two programs' pages differ.
    struct PageOptions {
        // Names the record's date on the print page ("上班日期").
        QString dateCaption;
        // The indexes of the keyword, start-date and end-date boxes in
        // txt查詢內容 and lbl查詢名稱.
        std::array<int, 3> criteriaBoxes{0, 1, 2};
        // 取消 leaves 看此資料 as the last run left it (enabled only with
        // rows); otherwise it enables all three page buttons.
        bool cancelKeepsViewButton = false;
    };

    // --- Builders, between buildFrame() and Form_Load() ----------------------
    struct EmployeeKeyRow {
        QLineEdit *code;     // txt員工代號
        QPushButton *picker; // scmd員工代號
        QLabel *name;        // lbl員工姓名
    };
    // The employee row both record panels have at the same place: caption,
    // code box, picker button and the white name label; names them in `panel`.
    EmployeeKeyRow buildEmployeeKeyRow(QWidget *parent);
    // The large dark-red status caption (lbl狀態); names it in `panel`.
    QLabel *buildStatusLabel(QWidget *parent);
    // Builds both pages inside pic查詢明細表 and pic列印.
    void buildPages(const PageOptions &options);
    // Installs the shared handlers of the panel's boxes once `panel` is set.
    void wirePanel();

    // --- What a program supplies -----------------------------------------------
    virtual SerialTable serialTable() const = 0;
    // Whether the employee lookup passes former employees over.
    virtual bool lookupCurrentOnly() const = 0;
    // Defaults of a new record: today and the time now.
    virtual void AddRecordDefaults();
    // Copies EmployeeRecord into the panel's employee fields.
    virtual void FillEmployee() = 0;
    // The employee key changed: empty the fields that belong to the old one.
    virtual void EmployeeKeyChanged() = 0;
    // Shows the employee picker modally (PickerSearchText set by the caller).
    virtual void ShowEmployeePicker();
    // Columns the save writes besides number, date, time, employee, remark
    // and status, with their values from the panel.
    virtual void ExtraRecordColumns(QStringList *columns, QVariantList *values) const;
    // The checks have passed and the write is about to start.
    virtual void SavingRecord();
    // Runs in the save's transaction once a new record is written; the
    // status's message is shown under the save's error title.
    virtual RuleStatus DeriveOnAdd(Database &db) = 0;
    // Widths in twips of the query grid's eleven columns; 0 hides one.
    virtual QVector<int> queryColumnWidths() const = 0;
    // The view the print page selects from.
    virtual QString printView() const = 0;

    // --- Helpers for ShowRecord -------------------------------------------------
    // Clears the window and locks the key fields, CurrentSerial "" and
    // SerialEditing false.
    void PrepareShowRecord();
    // CurrentSerial from the number box, the window enabled, the focus in
    // the remark with its text selected.
    void FinishShowRecord();

    void PrepareNewRecord() override;
    QWidget *newRecordFocus() const override;
    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool ControlEvent(QWidget *control, QEvent *event) override;

    // The date guard before an employee lookup; false stops the lookup.
    bool EmployeeDateGuard();
    // The status label follows the status box.
    void txt狀態_Change();

private:
    void buildQueryPage();
    void buildPrintPage();
    // The back buttons: to the mode the last toolbar button left.
    void ReturnToPreviousMode();
    void openCurrentRow(bool needKey);
    void openCriteria(bool open);
    void setQueryButtonsEnabled(bool enabled);
    QLineEdit *criteriaBox(int position) const { return txt查詢內容[size_t(m_options.criteriaBoxes[size_t(position)])]; }

    PageOptions m_options;
    // What each criteria box held when the query last ran.
    std::array<QString, 4> m_queryLastRun;
};
