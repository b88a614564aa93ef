#pragma once
// What the record windows of the clock-in and clock-out tables do alike beyond
// RecordForm: the save of the record panel (checks, the one-record-a-day
// test, numbering, the row, in one transaction with what a new record
// derives), the employee lookup, the query page with its criteria frame, the
// print page with its selection from the table's print view, and the back
// buttons between the pages and the record panel.
//
// A program's form derives from it instead of RecordForm, calls buildPages()
// after buildFrame(), sets panel.name with the other panel boxes, and
// supplies the hooks below.
#include <QVector>

#include <array>

#include "RecordData.h"
#include "RecordForm.h"
#include "SerialNumber.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SnapshotModel;

class RecordWindow : public RecordForm
{
    Q_OBJECT
public:
    // Checks the record panel and writes its record, with what a new one
    // derives, in one transaction; reports every outcome itself.
    void SaveRecord() override;
    void EnterQueryMode() override;
    void EnterPrintMode() override;
    // Fills EmployeeRecord from the first employee whose code or name is
    // `key`, in the scope lookupCurrentOnly() gives; reports a failure.
    void LoadEmployee(const QString &key) override;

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

    // The grid's query as last built, and its column widths in twips.
    RecordQuery QuerySql;
    QVector<int> GridColumnWidths;
    // The grid row (1-based) kept across a rerun.
    int RememberedGridRow = 1;

    void RunQuery();
    void BuildQuerySql();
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
    using RecordForm::RecordForm;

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

    // Builds both pages inside pic查詢明細表 and pic列印. Call after buildFrame().
    void buildPages(const PageOptions &options);

    // --- What a program supplies -----------------------------------------------
    // Whether the employee lookup passes former employees over.
    virtual bool lookupCurrentOnly() const = 0;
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

    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A caption's colour (a Windows colour number).
    static void setTextColour(QWidget *widget, quint32 colour);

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
