/*
 * Lets the user add, change, delete, query and print holidays, supplying the holiday-specific
 * steps to RecordPagesWindow and leaving the SQL to HolidayData. The first load fills the combo
 * boxes and then starts a new record. CurrentMode decides whether a save inserts or updates, and
 * CurrentKey holds the date by which an update finds its row. The weekday is derived from the date
 * by followDate, which runs on typing, on Enter, on leaving the box and again before a save.
 */
#include "frmQuillet.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "DataRoutine.h"
#include "DateBox.h"
#include "FixedHolidayDialog.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "HolidayData.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "WaitCursor.h"
#include "Widgets.h"
#include "YearHolidayDialog.h"

namespace {
const QString TitleError = QStringLiteral("錯誤");

QComboBox *tagged(QComboBox *box)
{
    // Filled once at the first activation: the clearing of the window leaves it alone.
    setControlTag(box, QStringLiteral("-1"));
    // An editable box accepts any text from setCurrentText, so a stored category that is missing
    // from the phrases can still be shown; a fixed list would ignore it.
    box->setEditable(true);
    // Typed text stays out of the list when Enter is pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}
} // namespace

frmQuillet::frmQuillet(QWidget *parent) : RecordPagesWindow(QStringLiteral("Quillet"), parent)
{
    setObjectName(QStringLiteral("frmQuillet"));
    buildFrame(15270, 10470);
    buildRecordPanel();
    // Copies the pointer to the date box, so the record panel has to be built before this.
    recordKey = {txt休假日期, QStringLiteral("休假日期")};

    PageOptions pages;
    pages.queryOptions = {QStringLiteral("休假日期")};
    pages.dateCaption = QStringLiteral("休假日期");
    // An empty list has no holiday to open.
    pages.cancelKeepsViewButton = true;
    buildPages(pages);
    // Tab leaves the grid for the next control instead of stepping through the cells.
    MSHFlexGrid1->setTabKeyNavigation(false);
    MSHFlexGrid1->setFont(fieldFont());

    Form_Load();
}

void frmQuillet::buildRecordPanel()
{
    QWidget *p = pic基本資料;
    addFieldCaption(p, QStringLiteral("休假日期:"), 2280, 540)->setObjectName(QStringLiteral("Label1_0"));
    txt休假日期 = addFieldBox(p, QStringLiteral("txt休假日期"), 2280, 540, 1035, 7);
    KeyInputRule::installFilter(txt休假日期, 1);
    addFieldCaption(p, QStringLiteral("星　　期:"), 2280, 1260)->setObjectName(QStringLiteral("Label1_1"));
    txt休假星期 = addFieldBox(p, QStringLiteral("txt休假星期"), 2280, 1260, 555, 1);
    addFieldCaption(p, QStringLiteral("類　　別:"), 2280, 1980)->setObjectName(QStringLiteral("Label8"));
    cbo休假類別 = tagged(new QComboBox(p));
    cbo休假類別->setObjectName(QStringLiteral("cbo休假類別"));
    cbo休假類別->setGeometry(twipsRect(2280, 1980, 2595, 360));
    cbo休假類別->setFont(fieldFont());
    addFieldCaption(p, QStringLiteral("備　　註:"), 2280, 2700)->setObjectName(QStringLiteral("Label14"));
    txt備註 = addFieldBox(p, QStringLiteral("txt備註"), 2280, 2700, 6015, 50);
    setTabOrder(txt休假日期, txt休假星期);
    setTabOrder(txt休假星期, cbo休假類別);
    setTabOrder(cbo休假類別, txt備註);
    // textEdited fires for the user's typing but not for setText, so loading a record shows its
    // stored weekday rather than a newly computed one.
    connect(txt休假日期, &QLineEdit::textEdited, this, [this] { followDate(); });

    // On the record panel, so at hand in add and edit mode only.
    Toolbar2 = new KeyedToolBar(p);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar2->setFont(fieldFont());
    // The first text is the key that Toolbar2_ButtonClick compares with; if the two differ, the
    // click does nothing.
    Toolbar2->addButton(QStringLiteral("匯入"), QStringLiteral("整批匯入"), QStringLiteral("整批匯入當年度假日"));
    Toolbar2->addButton(QStringLiteral("固定節日"), QStringLiteral("固定節日"), QStringLiteral("固定節日設定"));
    Toolbar2->setGeometry(twipsRect(2280, 3600, 2880, 480));
    connect(Toolbar2, &KeyedToolBar::buttonClicked, this,
            [this](const QString &key) { runGuarded([this, key] { Toolbar2_ButtonClick(key); }); });
}

const BrowseOrder &frmQuillet::browseOrder() const
{
    return holidayOrder();
}

// ---------------------------------------------------------------------------
// First load
// ---------------------------------------------------------------------------

bool frmQuillet::FirstLoad()
{
    if (GetLatestKey() == RecordStatus::Failed)
        return false;
    // Clears and refills the boxes, so it has to come before AddRecord begins a record in them.
    LoadCombos();
    AddRecord();
    return true;
}

void frmQuillet::LoadCombos()
{
    for (QComboBox *box : {cbo休假類別, cbo休假類別查詢, cbo月份查詢}) {
        box->clear();
        // The blank first item stands for no restriction in the two query boxes: an empty month
        // adds no condition, and an empty category matches as a bare wildcard.
        box->addItem(QString());
    }
    // Two digits are required by the pattern in runHolidayQuery: a plain "2" would become "___2%",
    // which fits no real month.
    for (int month = 1; month <= 12; ++month)
        cbo月份查詢->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    // Takes characters 4 and 5, so "1130228" selects "02". The change signal starts no query here
    // unless the window is in query mode.
    cbo月份查詢->setCurrentText(TodayROC().mid(3, 2));

    QStringList categories;
    // The result is not tested: after a failure the list is still empty, and the boxes simply keep
    // their blank item and accept typed text.
    runDataRoutine({QStringLiteral("取得所有片語資料錯誤"), this},
                   [&](Database &db) { return readHolidayCategories(db, &categories); });
    cbo休假類別->addItems(categories);
    cbo休假類別查詢->addItems(categories);
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

RecordStatus frmQuillet::ShowRecord(const QString &key)
{
    InitFormControls(this);
    // The date is the key of the row and the weekday follows from it, so both stay locked until
    // UnlockKey opens them.
    LockField(txt休假日期);
    LockField(txt休假星期);
    KeyEditing = false;
    std::optional<HolidayRow> row;
    const RuleStatus read = runDataRoutine({}, [&](Database &db) { return readHoliday(db, key, &row); });
    // A database error and a row that has been deleted meanwhile are the same to the caller, which
    // does the reporting.
    if (!read || !row)
        return RecordStatus::Failed;
    txt休假日期->setText(row->date);
    txt休假星期->setText(row->weekday);
    cbo休假類別->setCurrentText(row->category);
    txt備註->setText(row->remark);
    // Toolbar2_ButtonClick disables the window before it gets here, and a disabled widget cannot
    // take the focus, so this has to precede setFocus.
    setEnabled(true);
    cbo休假類別->setFocus();
    return RecordStatus::Done;
}

void frmQuillet::PrepareNewRecord()
{
    UnlockField(txt休假日期);
    UnlockField(txt休假星期);
    // Today's year and month, so that only the day remains to be typed.
    txt休假日期->setText(TodayROC().left(5));
    cbo休假類別->setCurrentText(QStringLiteral("節日"));
    // The prefilled date still lacks its day, so today's weekday stands in until followDate sees a
    // complete date.
    txt休假星期->setText(WeekdayNameROC(TodayROC()));
}

QWidget *frmQuillet::newRecordFocus() const
{
    return txt休假日期;
}

void frmQuillet::AddRecord()
{
    // Runs first because focus entering the date box selects its text in ControlEvent; left
    // selected, the prefilled year and month would be replaced by the first digit typed.
    RecordPagesWindow::AddRecord();
    // The caret after the prefilled year and month, nothing selected.
    txt休假日期->deselect();
    txt休假日期->end(false);
}

// Lets the date of an existing holiday be changed. The save still looks the row up by CurrentKey,
// not by the text in the box.
void frmQuillet::UnlockKey()
{
    UnlockField(txt休假日期);
    UnlockField(txt休假星期);
    txt休假日期->setFocus();
}

RuleStatus frmQuillet::DeleteRows(Database &db, const QString &date)
{
    return deleteHoliday(db, date);
}

void frmQuillet::followDate()
{
    const QString date = txt休假日期->text().trimmed();
    // An unfinished or impossible date leaves the weekday as it is: nothing changes at "113022",
    // while "1130228" sets the weekday of 28 February 2024.
    if (isHolidayDate(date))
        txt休假星期->setText(WeekdayNameROC(date));
}

bool frmQuillet::dateCheckFails()
{
    MessageBox::show(QStringLiteral("「休假日期」日期輸入錯誤!"), TitleError, MessageBox::Exclamation, MessageBox::OK,
                     this);
    txt休假日期->setFocus();
    SelectAllText(txt休假日期);
    return true;
}

void frmQuillet::txt休假日期_Enter()
{
    PadDate(txt休假日期);
    // Stops for the result 9 alone; SaveRecord applies the stricter isHolidayDate before anything
    // is written.
    if (CheckDateROC(txt休假日期->text()) == 9) {
        dateCheckFails();
        stayAfterEnter();
        return;
    }
    followDate();
}

void frmQuillet::SaveRecord()
{
    const bool editing = CurrentMode == Mode::Edit;
    // In the other modes there is no record being entered, so the call does nothing.
    if (!editing && CurrentMode != Mode::Add)
        return;
    // Done again here since a save can be asked for while the caret is still in the date box. For
    // a valid date this also replaces a weekday typed by hand.
    PadDate(txt休假日期);
    followDate();
    const HolidayRow row{txt休假日期->text().trimmed(), txt休假星期->text().trimmed(),
                         cbo休假類別->currentText().trimmed(), txt備註->text().trimmed()};
    if (row.date.isEmpty()) {
        MessageBox::show(QStringLiteral("「休假日期」欄位不可為空白!"), TitleError, MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    }
    if (row.weekday.isEmpty() || row.category.isEmpty()) {
        MessageBox::show(QStringLiteral("「休假星期」、「類別」欄位不可為空白!"), TitleError, MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    }
    // Only a whole date is stored: the year and month add mode starts with is refused.
    if (!isHolidayDate(row.date)) {
        dateCheckFails();
        return;
    }
    // Asked after the checks, so the user does not confirm a change that is then refused; a new
    // record is not confirmed.
    if (editing && !ConfirmUpdate())
        return;

    // Carries no error title, unlike the other routines with a message of their own, because the
    // failure is shown below with a text for duplicates.
    DataRoutine routine;
    routine.transaction = true;
    // CurrentKey is the old date and row.date the new one, so an edit can move a holiday to
    // another day.
    const RuleStatus saved = runDataRoutine(
        routine, [&](Database &db) { return editing ? updateHoliday(db, CurrentKey, row) : insertHoliday(db, row); });
    if (!saved) {
        // An update can hit this too, when the date is changed to one that another holiday already
        // has.
        MessageBox::show(saved.isDuplicateKey() ? QStringLiteral("休假日期重複!") : saved.message,
                         editing ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    }
    if (ReportSaved(editing))
        return;
    // With the key open, the save may have moved the row to another date, so the window starts
    // over from the first record.
    if (KeyEditing)
        MoveFirst();
}

// ---------------------------------------------------------------------------
// Keys, focus and mouse of the record panel
// ---------------------------------------------------------------------------

void frmQuillet::ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    // The check comes before the base class handles Enter, so the weekday is already up to date
    // when the key is passed on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control == txt休假日期)
        runGuarded([this] { txt休假日期_Enter(); });
    RecordPagesWindow::ControlKeyDown(control, key, modifiers);
}

bool frmQuillet::ControlEvent(QWidget *control, QEvent *event)
{
    // The cast holds because the three controls compared here are line edits; the category box is
    // left out.
    if (isGotFocus(event) && (control == txt休假日期 || control == txt休假星期 || control == txt備註))
        SelectAllText(static_cast<QLineEdit *>(control));
    if (isLostFocus(event) && control == txt休假日期) {
        // Leaving the box pads the date without complaining about a wrong one; Enter and the save
        // do that.
        PadDate(txt休假日期);
        followDate();
    }
    return RecordPagesWindow::ControlEvent(control, event);
}

// ---------------------------------------------------------------------------
// Second toolbar
// ---------------------------------------------------------------------------

void frmQuillet::Toolbar2_ButtonClick(const QString &key)
{
    // Blocks further clicks on the window while a dialog is open; pumping the events lets the
    // disabled state take effect first.
    setEnabled(false);
    pumpEvents();
    if (key == QStringLiteral("匯入")) {
        // The order counts: the latest key is fetched after a completed run alone. In add mode the
        // record is not shown again, so a half-typed holiday stays in place.
        if (frm假日匯入::showModal(this) && GetLatestKey() == RecordStatus::Done && CurrentMode == Mode::Edit) {
            // Delete and save act on the current date: the window shows that holiday.
            setRecordButtonsEnabled(true);
            if (ShowRecord(CurrentKey) == RecordStatus::Failed)
                ReportShowFailure();
        }
    } else if (key == QStringLiteral("固定節日")) {
        // Nothing is reloaded afterwards, since festivals reach the calendar through a year
        // generation and not through this dialog.
        frm固定節日設定::showModal(this);
    }
    setEnabled(true);
}

// ---------------------------------------------------------------------------
// Query and print pages
// ---------------------------------------------------------------------------

QList<QWidget *> frmQuillet::buildQueryExtras(QWidget *page, QWidget *criteria)
{
    // The category is chosen from a list where the other windows type a keyword.
    criteriaBox(0)->hide();
    cbo休假類別查詢 = tagged(placedOnPage(new QComboBox(criteria), "cbo休假類別查詢", 1980, 960, 2115, 375));
    auto *monthFrame = placedOnPage(new QGroupBox(page), "SSFrame1", 13620, 7920, 1395, 1215);
    placedOnPage(new QLabel(QStringLiteral("月份:"), monthFrame), "Label3", 180, 240, 975, 315);
    cbo月份查詢 = tagged(placedOnPage(new QComboBox(monthFrame), "cbo月份查詢", 180, 600, 975, 375));
    // Every chosen item or typed character runs the list again.
    connect(cbo月份查詢, &QComboBox::currentTextChanged, this, [this] {
        // LoadCombos also changes this box, and outside query mode that must not start a query.
        if (CurrentMode == Mode::Query)
            runGuarded([this] { RunQuery(); });
    });
    setTabOrder(cbo休假類別查詢, criteriaBox(1));
    return {cbo月份查詢};
}

// The argument is ignored because the constructor offers a single query option.
void frmQuillet::SetQueryLabels(int)
{
    cbo休假類別查詢->show();
    criteriaBox(0)->hide();
    criteriaLabel(0)->setText(QStringLiteral("類　　別:"));
    criteriaLabel(1)->setText(QStringLiteral("起始日期:"));
    criteriaLabel(2)->setText(QStringLiteral("結束日期:"));
    criteriaBox(1)->setMaxLength(7);
    criteriaBox(2)->setMaxLength(7);
    // The default range is the whole current year, for example "1130101" to "1131231"; the end
    // takes its year from the start box.
    criteriaBox(1)->setText(TodayROC().left(3) + QStringLiteral("0101"));
    criteriaBox(2)->setText(criteriaBox(1)->text().left(3) + QStringLiteral("1231"));
}

void frmQuillet::BuildQueryCriteria()
{
    // One width for each of the five columns selected by runHolidayQuery, in the same order. The
    // zero keeps the repeated date, the key for opening a row, out of sight.
    GridColumnWidths = {1300, 1000, 1000, 6000, 0};
}

RuleStatus frmQuillet::QueryRows(Database &db, SnapshotModel *model)
{
    // The values must follow the member order of HolidayQuery: all four are strings, so a swapped
    // pair would still compile. Trimming and escaping are left to runHolidayQuery.
    const HolidayQuery criteria{cbo休假類別查詢->currentText(), criteriaBox(1)->text(), criteriaBox(2)->text(),
                                cbo月份查詢->currentText()};
    return runHolidayQuery(db, criteria, model);
}

QString frmQuillet::defaultPrintStart() const
{
    // The first day of the current month: "11302" and "01" give "1130201".
    return TodayROC().left(5) + QStringLiteral("01");
}

RuleStatus frmQuillet::SelectPrintRows(Database &db, SnapshotModel *rows)
{
    return selectHolidayPrintRows(db, PrintStartDate, PrintEndDate, rows);
}
