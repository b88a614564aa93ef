#pragma once
// The clock-out operations window: clock-out records of 下班資料 added,
// browsed, edited, deleted and queried by the clerks; adding one derives the
// employee's overtime rows. The print panel selects rows for a report.
#include <QVector>

#include <array>
#include <functional>

#include "ClockOutData.h"
#include "RecordForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SnapshotModel;

class frmVelmora : public RecordForm
{
    Q_OBJECT
public:
    explicit frmVelmora(QWidget *parent = nullptr);

    int ShowRecord(QString serial) override;
    // Checks the record panel and writes its clock-out, with the overtime a
    // new one derives, in one transaction; reports every outcome itself.
    void SaveRecord() override;
    void EnterQueryMode() override;
    void EnterPrintMode() override;
    // Fills EmployeeRecord from the first 人事資料 row whose code or name is
    // `key`, former employees included.
    void LoadEmployee(const QString &key) override;

    // Record panel.
    QLineEdit *txt下班日期;
    QLineEdit *txt下班時間;
    QLineEdit *txt員工代號;
    QPushButton *scmd員工代號;
    QLabel *lbl員工姓名;
    QLineEdit *txt性別;
    QLineEdit *txt部門;
    QLineEdit *txt卡號;
    QLineEdit *txt備註;
    QLineEdit *txt流水單號;
    QLabel *lbl狀態;
    QLabel *lblBanner;

    // Hidden working fields (Frame2), carried for the save.
    QFrame *Frame2;
    QLineEdit *txt狀態;
    QLineEdit *txt行動電話;
    QLineEdit *txt發送;
    QLineEdit *txt加班起算時間;
    QLineEdit *txt加班費1, *txt加班費2, *txt加班費3, *txt加班費4, *txt加班費5;
    QLineEdit *txt加班1, *txt加班2, *txt加班3, *txt加班4, *txt加班5;

    // --- Query panel (MSHFlexGrid1 is the base's) ------------------------------
    QFrame *frame查詢條件;
    QFrame *SSPanel11;
    QLabel *Label22;
    std::array<QRadioButton *, 2> sopt查詢條件{};
    QFrame *SSPanel12;
    // Keyword, start date, end date.
    std::array<QLabel *, 3> lbl查詢名稱{};
    std::array<QLineEdit *, 3> txt查詢內容{};
    QPushButton *scmd人員查詢;
    QPushButton *scmd確定;
    QPushButton *scmd取消;
    QPushButton *scmd查詢條件;
    QPushButton *scmd看此資料;
    QPushButton *scmd回前畫面_查詢;
    QFrame *SSFrame1;
    QCheckBox *chk外勞查詢;
    // The rows of the last successful run, bound to the grid.
    SnapshotModel *QueryModel;
    // The query as last built, and the grid's column widths in twips.
    ClockOutQuery QuerySql;
    QVector<int> GridColumnWidths;

    void RunQuery();
    void BuildQuerySql();
    void SetQueryLabels(int option);
    void sopt查詢條件_Click(int index);
    void scmd人員查詢_Click();
    void scmd查詢條件_Click();
    void scmd確定_Click();
    void scmd取消_Click();
    void scmd看此資料_Click();
    void scmd回前畫面_查詢_Click();
    void chk外勞查詢_Click();
    bool isCriteriaOpen() const;
    // H流水單號 of the grid's current row; "" when the list is empty.
    QString CurrentRowKey() const;
    // The criteria of the last run, and the grid row (1-based) kept across a rerun.
    std::array<QString, 3> LastRunCriteria;
    int RememberedGridRow = 1;

    // --- Print panel -------------------------------------------------------------
    QLabel *Label21;
    std::array<QRadioButton *, 3> sopt條件設定{};
    // Start date, end date, employee keyword.
    std::array<QLineEdit *, 3> txt列印範圍{};
    QLabel *lbl列印單筆;
    QPushButton *scmd人員;
    QPushButton *ssc列印;
    QPushButton *ssc預覽列印;
    QPushButton *ssc回前畫面_列印;
    // The rows the last PrintReport selected, for the report.
    SnapshotModel *PrintRows;

    // Stores the print range, selects its 下班明細表 rows and reads the company
    // name; the report itself is not made here, so `preview` goes unread.
    void PrintReport(bool preview);
    void sopt條件設定_Click(int index);
    void scmd人員_Click();
    void ssc回前畫面_列印_Click();

protected:
    const BrowseOrder &browseOrder() const override;
    SerialTable serialTable() const override { return SerialTable::ClockOut; }
    bool DeleteRows(Database &db, const QString &serial, bool *deleted) override;
    void FillEmployee() override;
    void EmployeeKeyChanged() override;
    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPanel();
    void buildQueryPanel();
    void buildPrintPanel();
    void keepGridSelectionColours();
    // Runs a handler of the two panels unless a routine of the window runs.
    void guarded(const std::function<void()> &handler);
    // Back from the query or print panel to the mode they were opened from.
    void ReturnToPreviousMode();
    void openCriteria(bool open);
    void openCurrentRow();

    bool m_panelBusy = false;
};
