#pragma once
// The query and print pages of a window that shows one record at a time by
// its key: the query grid (MSHFlexGrid1) with its criteria frame (options,
// up to four criteria rows, 確定 and 取消), the buttons 查詢條件, 看此資料 and
// 回前畫面, the criteria of the last run kept across visits, the print
// options and date range with 列印, 預覽列印 and 回前畫面, and the back
// buttons between the pages and the record panel.
//
// A window derived from it calls buildPages(options) between buildFrame()
// and Form_Load(), and supplies its list (QueryRows), its print selection
// (SelectPrintRows), the criteria texts (SetQueryLabels) and, through the
// build hooks, the controls only it has on the pages.
#include <QList>
#include <QStringList>
#include <QVector>

#include <array>

#include "KeyedRecordWindow.h"
#include "Screen.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SnapshotModel;

// --- Builders of the pages' controls (places in twips) ---------------------------
QFont pageFont();
template <typename Widget>
Widget *placedOnPage(Widget *widget, const char *name, double left, double top, double width, double height)
{
    if (name)
        widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(twipsRect(left, top, width, height));
    widget->setFont(pageFont());
    return widget;
}
QPushButton *pageButton(QWidget *parent, const char *name, const char *caption, double left, double top, double width,
                        double height);
// A blue caption, right-aligned in its width.
QLabel *addPageCaption(QWidget *page, const QString &text, double left, double top, double width);

class RecordPagesWindow : public KeyedRecordWindow
{
    Q_OBJECT
public:
    void EnterQueryMode() override;
    void EnterPrintMode() override;

    // --- Query page (its grid is MSHFlexGrid1) -------------------------------
    QPushButton *scmd查詢條件 = nullptr;
    QPushButton *scmd看此資料 = nullptr;
    QPushButton *scmd回前畫面_查詢 = nullptr;
    QFrame *frame查詢條件 = nullptr;
    QList<QRadioButton *> sopt查詢條件;
    // Only the indexes PageOptions::criteriaBoxes names exist; the rest stay null.
    std::array<QLabel *, 4> lbl查詢名稱{};
    std::array<QLineEdit *, 4> txt查詢內容{};
    QPushButton *scmd確定 = nullptr;
    QPushButton *scmd取消 = nullptr;
    // The rows of the last successful run, bound to the grid.
    SnapshotModel *QueryModel = nullptr;
    // Column widths in twips of the grid's query; 0 hides one.
    QVector<int> GridColumnWidths;
    // The grid row (1-based) kept across a rerun.
    int RememberedGridRow = 1;

    void RunQuery();
    // The criteria rows' captions and defaults for option `index`.
    virtual void SetQueryLabels(int index) = 0;
    void sopt查詢條件_Click(int index);
    void scmd查詢條件_Click();
    void scmd確定_Click();
    void scmd取消_Click();
    void scmd看此資料_Click();
    void scmd回前畫面_查詢_Click();
    bool isCriteriaOpen() const;
    // The key (last column) of the grid's current row; "" without one.
    QString CurrentRowKey() const;

    // --- Print page ------------------------------------------------------------
    std::array<QRadioButton *, 3> sopt條件設定{};
    QLabel *lbl列印單筆 = nullptr;
    // Start date, end date, and a window's own boxes after them.
    std::array<QLineEdit *, 3> txt列印範圍{};
    QPushButton *ssc列印 = nullptr;
    QPushButton *ssc預覽列印 = nullptr;
    QPushButton *ssc回前畫面_列印 = nullptr;
    // The rows the last PrintReport selected, for the report.
    SnapshotModel *PrintRows = nullptr;

    // Fills PrintStartDate and PrintEndDate (and what ReadPrintRange adds),
    // selects the range's rows into PrintRows and reads CompanyName; false
    // when the range holds no record or the database failed (both already
    // reported). No report is made here: `target` is for the report and is
    // not read.
    enum class PrintTarget { Printer, Preview };
    bool PrintReport(PrintTarget target);
    void sopt條件設定_Click(int index);
    void ssc回前畫面_列印_Click();

protected:
    using KeyedRecordWindow::KeyedRecordWindow;

    struct PageOptions {
        // The criteria options of the query page ("流水單號", "員工姓名").
        QStringList queryOptions;
        // The indexes of the keyword, start-date and end-date boxes in
        // txt查詢內容 and lbl查詢名稱.
        std::array<int, 3> criteriaBoxes{0, 1, 2};
        // 取消 leaves 看此資料 as the last run left it (enabled only with
        // rows); otherwise it enables all three page buttons.
        bool cancelKeepsViewButton = false;
        // Names the record's date beside the print range ("上班日期").
        QString dateCaption;
    };
    // Builds both pages inside pic查詢明細表 and pic列印.
    void buildPages(const PageOptions &options);

    // --- Build hooks: a window's own controls on the pages ----------------------
    // `criteria` is the frame's panel of criteria rows; returns the controls
    // to put after the page's own in the Tab order.
    virtual QList<QWidget *> buildQueryExtras(QWidget *page, QWidget *criteria);
    // Returns the controls to put after the range boxes in the Tab order.
    virtual QList<QWidget *> buildPrintExtras(QWidget *page);

    // --- What a window supplies ------------------------------------------------
    // Takes the criteria from the page and sets GridColumnWidths.
    virtual void BuildQueryCriteria() = 0;
    // The rows of the criteria, into `model` (left as it was on failure).
    virtual RuleStatus QueryRows(Database &db, SnapshotModel *model) = 0;
    // The first day the print range starts with.
    virtual QString defaultPrintStart() const = 0;
    // Reads a window's own print boxes once the range is read.
    virtual void ReadPrintRange();
    // The rows of the print range PrintStartDate..PrintEndDate, into `rows`.
    virtual RuleStatus SelectPrintRows(Database &db, SnapshotModel *rows) = 0;

    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool ControlEvent(QWidget *control, QEvent *event) override;

    QLineEdit *criteriaBox(int position) const
    {
        return txt查詢內容[size_t(m_options.criteriaBoxes[size_t(position)])];
    }
    QLabel *criteriaLabel(int position) const { return lbl查詢名稱[size_t(m_options.criteriaBoxes[size_t(position)])]; }

private:
    void buildQueryPage();
    void buildPrintPage();
    // The back buttons: to the mode the last toolbar button left.
    void ReturnToPreviousMode();
    // The query list's current row opened for edit; with RowKey::Required
    // only when the row has a key.
    enum class RowKey { Optional, Required };
    void openCurrentRow(RowKey key);
    void setCriteriaOpen(bool open);
    void setQueryButtonsEnabled(bool enabled);

    PageOptions m_options;
    // What each criteria box held when the query last ran.
    std::array<QString, 4> m_queryLastRun;
};
