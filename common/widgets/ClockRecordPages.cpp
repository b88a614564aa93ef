/*
 * Supplies what the clock record window adds to the query and print pages of RecordPagesWindow.
 * Each page works in two steps: the boxes are first read into members (BuildQueryCriteria,
 * ReadPrintRange), then the row selection uses those members and not the boxes. The employee
 * buttons on both pages fill a name box through the same picker.
 */
#include "ClockRecordWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "Database.h"
#include "EmployeePicker.h"
#include "Globals.h"
#include "KeyInput.h"
#include "Pictures.h"
#include "RocDate.h"
#include "Widgets.h"

// The clock records on the query and print pages: the record-number or
// employee criterion, the foreign-worker filter and the employee keyword.

namespace {
// First day of the month of the day 60 days back.
QString defaultStartDate()
{
    // Keeps the first five of seven characters, year and month: "1130517" becomes "1130501".
    return SixtyDaysAgoROC().left(5) + QStringLiteral("01");
}
} // namespace

// ---------------------------------------------------------------------------
// Query page
// ---------------------------------------------------------------------------

void ClockRecordWindow::buildPages(PageOptions options)
{
    // The order fixes the meaning of the index elsewhere: 0 is the record number, 1 the employee
    // name, in SetQueryLabels and in BuildQueryCriteria.
    options.queryOptions = {QStringLiteral("流水單號"), QStringLiteral("員工姓名")};
    RecordPagesWindow::buildPages(options);
}

QList<QWidget *> ClockRecordWindow::buildQueryExtras(QWidget *page, QWidget *criteria)
{
    KeyInputRule::installUpper(criteriaBox(0));
    scmd人員查詢 = pageButton(criteria, "scmd人員查詢", "", 4080, 960, 315, 375);
    scmd人員查詢->setIcon(builtInPicture(QStyle::SP_FileDialogContentsView));
    // Hidden until SetQueryLabels is called with index 1; a record number needs no employee
    // picker.
    scmd人員查詢->hide();
    auto *foreignFrame = placedOnPage(new QGroupBox(page), "SSFrame1", 13680, 8340, 1335, 855);
    chk外勞查詢 = placedOnPage(new QCheckBox(QStringLiteral("外勞"), foreignFrame), "chk外勞查詢", 240, 240, 915, 315);
    connect(scmd人員查詢, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd人員查詢_Click(); }); });
    // clicked comes from the user's click and not from setChecked, so code can set the box without
    // starting a query.
    connect(chk外勞查詢, &QCheckBox::clicked, this, [this] { runGuarded([this] { chk外勞查詢_Click(); }); });
    return {scmd人員查詢, chk外勞查詢};
}

void ClockRecordWindow::SetQueryLabels(int index)
{
    // Both choices share the date range, which each call resets to its defaults; a range typed
    // before is lost.
    criteriaLabel(1)->setText(QStringLiteral("起始日期:"));
    criteriaBox(1)->setText(defaultStartDate());
    criteriaBox(1)->setMaxLength(7);
    criteriaLabel(2)->setText(QStringLiteral("結束日期:"));
    criteriaBox(2)->setText(LastDayOfThisMonthROC());
    criteriaBox(2)->setMaxLength(7);
    // Called while the page is built, before the extras exist.
    if (scmd人員查詢)
        scmd人員查詢->hide();
    if (index == 0) {
        criteriaLabel(0)->setText(QStringLiteral("流水單號:"));
        criteriaBox(0)->clear();
        criteriaBox(0)->setMaxLength(10);
    } else if (index == 1) {
        // Used without the null test above, so index 1 is valid only after buildQueryExtras has
        // made the button.
        scmd人員查詢->show();
        criteriaLabel(0)->setText(QStringLiteral("姓　　名:"));
        criteriaBox(0)->clear();
        criteriaBox(0)->setMaxLength(20);
        criteriaBox(0)->setFocus();
    }
}

void ClockRecordWindow::BuildQueryCriteria()
{
    // Taken as a snapshot: later typing in the boxes does not reach QueryRows until this runs
    // again.
    GridColumnWidths = queryColumnWidths();
    queryCriteria.byEmployee = sopt查詢條件[1]->isChecked();
    queryCriteria.keyword = criteriaBox(0)->text().trimmed();
    queryCriteria.startDate = criteriaBox(1)->text().trimmed();
    queryCriteria.endDate = criteriaBox(2)->text().trimmed();
    queryCriteria.foreignWorkersOnly = chk外勞查詢->isChecked();
}

RuleStatus ClockRecordWindow::QueryRows(Database &db, SnapshotModel *model)
{
    RowSnapshot rows;
    const RuleStatus status = runRecordQuery(db, browseOrder(), queryCriteria, &rows);
    // On failure the model is not touched and the status goes back to the caller.
    if (status)
        model->load(rows);
    return status;
}

void ClockRecordWindow::chk外勞查詢_Click()
{
    RunQuery();
}

void ClockRecordWindow::scmd人員查詢_Click()
{
    // An empty name, as when nothing was picked, leaves the typed keyword alone. The query is not
    // started from here.
    const QString name = ShowEmployeePicker(criteriaBox(0)->text()).name();
    if (!name.isEmpty())
        criteriaBox(0)->setText(name);
}

// ---------------------------------------------------------------------------
// Print page
// ---------------------------------------------------------------------------

QList<QWidget *> ClockRecordWindow::buildPrintExtras(QWidget *page)
{
    addPageCaption(page, QStringLiteral("員工姓名:"), 2280, 3360, 1440);
    // Only slot 2, the employee keyword, is made here; SelectPrintRows takes the date range from
    // PrintStartDate and PrintEndDate.
    txt列印範圍[2] = placedOnPage(new QLineEdit(page), "txt列印範圍_2", 3780, 3360, 2490, 360);
    scmd人員 = pageButton(page, "scmd人員", "", 6270, 3360, 315, 360);
    scmd人員->setIcon(builtInPicture(QStyle::SP_FileDialogContentsView));
    scmd人員->setToolTip(QStringLiteral("人員視窗"));
    txt列印範圍[2]->setMaxLength(20);
    KeyInputRule::installUpper(txt列印範圍[2]);
    connect(scmd人員, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd人員_Click(); }); });
    return {txt列印範圍[2], scmd人員};
}

QString ClockRecordWindow::defaultPrintStart() const
{
    return defaultStartDate();
}

void ClockRecordWindow::ReadPrintRange()
{
    // Must run before SelectPrintRows, which filters by PrintKeyword; an empty box gives an empty
    // keyword.
    PrintKeyword = txt列印範圍[2]->text().trimmed();
}

RuleStatus ClockRecordWindow::SelectPrintRows(Database &db, SnapshotModel *rows)
{
    RowSnapshot selected;
    const RuleStatus status =
        selectPrintRows(db, printView(), browseOrder(), PrintStartDate, PrintEndDate, PrintKeyword, &selected);
    if (status)
        rows->load(selected);
    return status;
}

void ClockRecordWindow::scmd人員_Click()
{
    // The code only tells whether somebody was picked; the name is what goes into the box, since
    // the keyword is an employee name.
    const PickedEmployee picked = ShowEmployeePicker(txt列印範圍[2]->text().trimmed());
    if (picked.code().isEmpty())
        return;
    txt列印範圍[2]->setText(picked.name());
    txt列印範圍[2]->setFocus();
}
