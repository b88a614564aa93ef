#pragma once
// What the record windows of the clock-in and clock-out tables do alike beyond
// RecordForm: the save of the record panel (checks, the one-record-a-day
// test, numbering, the row, in one transaction with what a new record
// derives), the query page with its criteria frame, the print page with its
// selection from the table's print view, and the back buttons between the
// pages and the record panel.
//
// A program's form derives from it instead of RecordForm, calls buildPages()
// after buildFrame(), and supplies its extra columns, what a new record
// derives, the grid's column widths and the print view.
#include <QVector>

#include <array>
#include <functional>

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

    // --- Query page (its grid is MSHFlexGrid1) -------------------------------
    QPushButton *scmd查詢條件 = nullptr;
    QPushButton *scmd看此資料 = nullptr;
    QPushButton *scmd回前畫面_查詢 = nullptr;
    QCheckBox *chk外勞查詢 = nullptr;
    QFrame *frame查詢條件 = nullptr;
    std::array<QRadioButton *, 2> sopt查詢條件{};
    // Indexes 0, 2 and 3 are used; 1 stays null.
    std::array<QLabel *, 4> lbl查詢名稱{};
    std::array<QLineEdit *, 4> txt查詢內容{};
    QPushButton *scmd人員查詢 = nullptr;
    QPushButton *scmd確定 = nullptr;
    QPushButton *scmd取消 = nullptr;
    SnapshotModel *QueryModel = nullptr;

    // The grid's query as last built, and its column widths in twips.
    RecordQuery QuerySql;
    QVector<int> GridColumnWidths;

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
    // The key (last column) of the grid's current row; "" without one.
    QString CurrentRowKey() const;

    // --- Print page ------------------------------------------------------------
    std::array<QRadioButton *, 3> sopt條件設定{};
    QLabel *lbl列印單筆 = nullptr;
    std::array<QLineEdit *, 3> txt列印範圍{};
    QPushButton *scmd人員 = nullptr;
    QPushButton *ssc列印 = nullptr;
    QPushButton *ssc預覽列印 = nullptr;
    QPushButton *ssc回前畫面_列印 = nullptr;

    // Fills the print range (PrintStartDate, PrintEndDate, PrintKeyword) and
    // CompanyName; false when the range holds no record or the database
    // failed (both already reported). No report is made here: `preview` is
    // for the report and is not read.
    bool PrintReport(bool preview);
    void sopt條件設定_Click(int index);
    void scmd人員_Click();
    void ssc回前畫面_列印_Click();

protected:
    using RecordForm::RecordForm;

    // Builds both pages inside pic查詢明細表 and pic列印; `dateCaption` names
    // the record's date ("上班日期") on the print page. Call after buildFrame().
    void buildPages(const QString &dateCaption);

    // Paints the grid's selection in the selection colours: the cell colour
    // set by Form_Load would otherwise cover it. Call after Form_Load().
    void showGridSelection();

    // The label the employee lookup writes the name into (lbl員工姓名): a
    // code without a name was never looked up, and the save empties it.
    QLabel *employeeName = nullptr;

    // What a program supplies.
    // Columns the save writes besides number, date, time, employee, remark
    // and status, with their values from the panel.
    virtual void ExtraRecordColumns(QStringList *columns, QVariantList *values) const;
    // Runs in the save's transaction once a new record is written; the
    // status's message is shown under the save's error title.
    virtual RuleStatus DeriveOnAdd(Database &db) = 0;
    // The checks have passed and the write is about to start.
    virtual void SavingRecord();
    virtual QVector<int> queryColumnWidths() const = 0;
    virtual QString printView() const = 0;

    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A caption's colour (a Windows colour number).
    static void setTextColour(QWidget *widget, quint32 colour);

    // Runs a handler of the pages unless a routine of the window is running.
    void guarded(const std::function<void()> &handler);

private:
    void buildQueryPage();
    void buildPrintPage(const QString &dateCaption);
    // The back buttons: to the mode the last toolbar button left.
    void ReturnToPreviousMode();
    void openCurrentRow(bool needKey);
    void closeCriteriaFrame();
    void setQueryButtonsEnabled(bool enabled);

    // What each criteria box held when the query last ran (0, 2, 3).
    std::array<QString, 4> m_queryLastRun;
    bool m_pageBusy = false;
};
