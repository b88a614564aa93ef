/*
 * Builds and runs a record window's query page and print page. buildPages lays out both once;
 * afterwards the mode routines show them, and the buttons run their handlers through runGuarded,
 * so a click does nothing while another routine of the window is running. A query goes from the
 * criteria boxes through BuildQueryCriteria and QueryRows into QueryModel, and the key in a row's
 * last column leads back to the record panel. A print run collects the date range, then fills
 * PrintRows and CompanyName. Both pages leave through ReturnToPreviousMode, which relies on
 * PreviousMode and PreviousControl.
 */
#include "RecordPagesWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "DataRoutine.h"
#include "DateBox.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridWheel.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "RecordData.h"
#include "RocDate.h"
#include "Screen.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
// Option captions: the chosen one stands out, the others are grey.
constexpr quint32 Grey = 0x808080;
// The red part is in the lowest byte, so these constants read blue, green, red; a value copied
// from the usual RGB notation would swap red and blue.
constexpr quint32 Red = 0x0000FF;
constexpr quint32 Blue = 0xFF0000;
} // namespace

QFont pageFont()
{
    return formFont(QStringLiteral("新細明體"), 12);
}

QPushButton *pageButton(QWidget *parent, const char *name, const char *caption, double left, double top, double width,
                        double height)
{
    return placedOnPage(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLabel *addPageCaption(QWidget *page, const QString &text, double left, double top, double width)
{
    auto *label = placedOnPage(new QLabel(text, page), nullptr, left, top, width, 360);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCaptionColour(label, Blue);
    return label;
}

// ---------------------------------------------------------------------------
// Query page
// ---------------------------------------------------------------------------

void RecordPagesWindow::buildPages(const PageOptions &options)
{
    // The options are stored before the pages are built, because both builders read them for their
    // captions, the order of the boxes and the date caption.
    requireFrameBuilding("buildPages");
    m_options = options;
    buildQueryPage();
    buildPrintPage();
}

// A derived window adds its own query boxes here and returns those that belong in the tab order;
// the default adds none.
QList<QWidget *> RecordPagesWindow::buildQueryExtras(QWidget *, QWidget *)
{
    return {};
}

QList<QWidget *> RecordPagesWindow::buildPrintExtras(QWidget *)
{
    return {};
}

// Hook for further limits of a print run: PrintReport calls it after reading the two dates and
// before selecting rows, so both dates are already set.
void RecordPagesWindow::ReadPrintRange() { }

void RecordPagesWindow::setQueryButtonsEnabled(bool enabled)
{
    for (QPushButton *button : {scmd查詢條件, scmd看此資料, scmd回前畫面_查詢})
        button->setEnabled(enabled);
}

void RecordPagesWindow::buildQueryPage()
{
    // The page panel and the grid must exist by now; this routine only fills the panel and gives
    // the grid its model.
    QWidget *page = pic查詢明細表;
    QueryModel = new SnapshotModel(this);
    MSHFlexGrid1->setModel(QueryModel);
    MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSHFlexGrid1->horizontalHeader()->setHighlightSections(false);
    EnableGridWheel(MSHFlexGrid1);

    // The criteria frame is a child of the page and lies over the grid. It starts hidden and
    // paints its own background, so the list does not show through when it opens.
    frame查詢條件 = placedOnPage(new QFrame(page), "frame查詢條件", 60, 0, 13455, 9255);
    frame查詢條件->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame查詢條件->setAutoFillBackground(true);
    frame查詢條件->hide();

    auto *options = placedOnPage(new QFrame(frame查詢條件), "SSPanel11", 2460, 1560, 2355, 5355);
    options->setFrameStyle(QFrame::Panel | QFrame::Raised);
    placedOnPage(new QLabel(QStringLiteral("選擇查詢條件"), options), "Label22", 240, 360, 1875, 315);
    for (int i = 0; i < m_options.queryOptions.size(); ++i) {
        auto *option =
            placedOnPage(new QRadioButton(m_options.queryOptions[i], options), nullptr, 480, 960 + i * 480, 1335, 315);
        option->setObjectName(QStringLiteral("sopt查詢條件_%1").arg(i));
        sopt查詢條件 << option;
        // The clicked signal comes from the user only, not from setChecked; code that selects an
        // option must call sopt查詢條件_Click itself.
        connect(option, &QRadioButton::clicked, this, [this, i] { runGuarded([this, i] { sopt查詢條件_Click(i); }); });
    }

    auto *criteria = placedOnPage(new QFrame(frame查詢條件), "SSPanel12", 5340, 1560, 5595, 5355);
    criteria->setFrameStyle(QFrame::Panel | QFrame::Raised);
    for (int position = 0; position < 3; ++position) {
        // The position is the row on the screen, i the number of the box. With criteriaBoxes 0, 2,
        // 1 the second row holds box 2 at top 960 + 600 = 1560. Boxes 0, 1 and 2 are all used
        // further down, so each number must occur once.
        const int i = m_options.criteriaBoxes[size_t(position)];
        const double top = 960 + position * 600;
        auto *label = placedOnPage(new QLabel(criteria), nullptr, 900, top + 60, 1020, 240);
        label->setObjectName(QStringLiteral("lbl查詢名稱_%1").arg(i));
        lbl查詢名稱[size_t(i)] = label;
        auto *box = placedOnPage(new QLineEdit(criteria), nullptr, 1980, top, 2115, 375);
        box->setObjectName(QStringLiteral("txt查詢內容_%1").arg(i));
        txt查詢內容[size_t(i)] = box;
    }
    // Boxes 1 and 2 are the date boxes wherever they stand on the screen; ControlEvent pads the
    // same two when they lose the focus.
    KeyInputRule::installFilter(criteriaBox(1), 1);
    KeyInputRule::installFilter(criteriaBox(2), 1);
    scmd確定 = pageButton(criteria, "scmd確定", " 確 定     ", 3600, 4440, 1395, 645);
    scmd取消 = pageButton(criteria, "scmd取消", " 取 消     ", 1920, 4440, 1395, 645);

    scmd查詢條件 = pageButton(page, "scmd查詢條件", "查詢條件", 13740, 720, 1215, 885);
    scmd看此資料 = pageButton(page, "scmd看此資料", "看此資料", 13740, 1980, 1215, 885);
    scmd回前畫面_查詢 = pageButton(page, "scmd回前畫面_查詢", "回前畫面", 13740, 3240, 1215, 885);

    connect(scmd確定, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd確定_Click(); }); });
    connect(scmd取消, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd取消_Click(); }); });
    connect(scmd查詢條件, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd查詢條件_Click(); }); });
    connect(scmd看此資料, &QPushButton::clicked, this, [this] { runGuarded([this] { scmd看此資料_Click(); }); });
    connect(scmd回前畫面_查詢, &QPushButton::clicked, this,
            [this] { runGuarded([this] { scmd回前畫面_查詢_Click(); }); });

    // Called once the standard boxes and buttons exist, so an override may use them. The tab order
    // follows the box numbers, not the screen rows, and the extras come last.
    const QList<QWidget *> extras = buildQueryExtras(page, criteria);
    setTabChain(QList<QWidget *>{criteriaBox(0), criteriaBox(1), criteriaBox(2), scmd確定, scmd取消, scmd看此資料,
                                 scmd查詢條件, scmd回前畫面_查詢}
                + extras);

    // The first option until the clerk chooses.
    sopt查詢條件[0]->setChecked(true);
    // Sets the colours and labels that a click would have set. At least one query option is
    // required, since option 0 is used without a test.
    sopt查詢條件_Click(0);
}

bool RecordPagesWindow::isCriteriaOpen() const
{
    // isVisible is also false while the page around the frame is hidden, so this answers whether
    // the frame is really on the screen.
    return frame查詢條件->isVisible();
}

void RecordPagesWindow::setCriteriaOpen(bool open)
{
    frame查詢條件->setVisible(open);
    if (open)
        frame查詢條件->raise();
}

// Enters the query page and runs the query at once. The first time, the defaults of option 0 are
// set up; later entries put back the texts of the last run, so anything typed and then cancelled
// is gone.
void RecordPagesWindow::EnterQueryMode()
{
    setQueryButtonsEnabled(true);
    CurrentMode = Mode::Query;
    setCriteriaOpen(false);
    SetMode(Mode::Query);
    setRecordButtonsEnabled(false);
    if (QueryDefaultsPending) {
        QueryDefaultsPending = false;
        sopt查詢條件[0]->setChecked(true);
        sopt查詢條件_Click(0);
        for (int i : m_options.criteriaBoxes)
            m_queryLastRun[size_t(i)] = txt查詢內容[size_t(i)]->text().trimmed();
    } else {
        // Only the texts are put back; the chosen option and its labels stay as they were.
        for (int i : m_options.criteriaBoxes)
            txt查詢內容[size_t(i)]->setText(m_queryLastRun[size_t(i)]);
    }
    RunQuery();
}

// Recolours the options and sets the labels for the chosen one; the list stays unchanged until
// RunQuery.
void RecordPagesWindow::sopt查詢條件_Click(int index)
{
    for (int i = 0; i < sopt查詢條件.size(); ++i)
        setCaptionColour(sopt查詢條件[i], i == index ? Red : Grey);
    SetQueryLabels(index);
}

void RecordPagesWindow::RunQuery()
{
    // Saved before the query runs, so even criteria whose query fails come back at the next entry.
    for (int i : m_options.criteriaBoxes)
        m_queryLastRun[size_t(i)] = txt查詢內容[size_t(i)]->text().trimmed();
    BuildQueryCriteria();
    // The grid's place before the list is replaced.
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    // Rows are counted from 1 here and from 0 in the model. With index 4 current, currentRow is 5;
    // if the new list has 3 rows, row becomes 3 and index 2 is selected. Without a current row it
    // is 1, the top of the list.
    const int currentRow = current.isValid() && QueryModel->rowCount() > 0 ? current.row() + 1 : 1;
    const int column = current.isValid() ? current.column() : 0;

    DataRoutine routine;
    routine.letEventsRun = false;
    const RuleStatus status = runDataRoutine(routine, [this](Database &db) { return QueryRows(db, QueryModel); });
    if (!status) {
        // After a failure the button follows whatever rows the model holds now; the row count in
        // the status bar and the grid's place are left alone.
        scmd看此資料->setEnabled(QueryModel->rowCount() > 0);
        MessageBox::show(status.message, QStringLiteral("開始查詢錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return;
    }

    const int rows = QueryModel->rowCount();
    StatusBar1->setPanelText(2, QString::number(rows));
    RememberedGridRow = currentRow;
    if (rows == 0) {
        MSHFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
        scmd看此資料->setEnabled(false);
    } else {
        // The same place in the list, or its last row.
        MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
        const int row = RememberedGridRow <= rows ? RememberedGridRow : rows;
        MSHFlexGrid1->setCurrentIndex(QueryModel->index(row - 1, column));
        MSHFlexGrid1->selectRow(row - 1);
        scmd看此資料->setEnabled(true);
    }
    // Widths are in twips and 0 hides the column. Columns beyond the shorter of the two counts
    // keep their state, and a column hidden earlier reappears once its width is above 0.
    for (int c = 0; c < GridColumnWidths.size() && c < QueryModel->columnCount(); ++c) {
        const int width = GridColumnWidths.at(c);
        MSHFlexGrid1->setColumnHidden(c, width == 0);
        if (width > 0)
            MSHFlexGrid1->setColumnWidth(c, twipsToPixels(width));
    }
    pumpEvents();
    // A disabled window cannot give the grid the focus, so enabling comes before setFocus.
    setEnabled(true);
    MSHFlexGrid1->setFocus();
}

void RecordPagesWindow::scmd查詢條件_Click()
{
    // The page's three buttons stay off while the criteria are open; 確定 and 取消 turn them on again.
    setQueryButtonsEnabled(false);
    setCriteriaOpen(true);
}

void RecordPagesWindow::scmd確定_Click()
{
    setCriteriaOpen(false);
    // Must come before RunQuery, which turns 看此資料 off for an empty list; in the other order the
    // button would end up enabled with nothing to open.
    setQueryButtonsEnabled(true);
    RunQuery();
    // RunQuery returns early on a failure without setting the focus, so it is set here for both
    // outcomes.
    MSHFlexGrid1->setFocus();
}

void RecordPagesWindow::scmd取消_Click()
{
    setCriteriaOpen(false);
    setQueryButtonsEnabled(true);
    // With this option 看此資料 is enabled only if the list has rows; without it the button is left
    // enabled whatever the list holds. The typed texts stay in the boxes until the next entry to
    // the page.
    if (m_options.cancelKeepsViewButton)
        scmd看此資料->setEnabled(QueryModel->rowCount() > 0);
}

// The key is read from the last column, so QueryRows must deliver it there, whether or not that
// column is shown. Empty when there is no current row or no data.
QString RecordPagesWindow::CurrentRowKey() const
{
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    if (!current.isValid() || QueryModel->rowCount() == 0 || QueryModel->columnCount() == 0)
        return QString();
    return QueryModel->text(current.row(), QueryModel->columnCount() - 1);
}

void RecordPagesWindow::openCurrentRow(RowKey rowKey)
{
    const QString key = CurrentRowKey();
    // Required ends quietly on a blank key; Optional hands even an empty key to OpenRecordForEdit.
    // The blank test trims, but the key is passed on as read.
    if (rowKey == RowKey::Required && key.trimmed().isEmpty())
        return;
    OpenRecordForEdit(key);
}

void RecordPagesWindow::scmd看此資料_Click()
{
    // The button passes an empty key on, unlike Enter and the right mouse button in the grid,
    // which use Required.
    openCurrentRow(RowKey::Optional);
}

void RecordPagesWindow::scmd回前畫面_查詢_Click()
{
    ReturnToPreviousMode();
}

// ---------------------------------------------------------------------------
// Print page
// ---------------------------------------------------------------------------

void RecordPagesWindow::buildPrintPage()
{
    QWidget *page = pic列印;
    PrintRows = new SnapshotModel(this);
    auto *heading = placedOnPage(new QLabel(QStringLiteral("條件設定"), page), "Label21", 2280, 960, 1500, 360);
    heading->setFont(formFont(QStringLiteral("新細明體"), 14, FontWeight::Bold));
    auto *options = placedOnPage(new QFrame(page), "SSPanel21", 2280, 1440, 6015, 615);
    options->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const char *captions[] = {"列印單筆", "列印全部", "列印範圍"};
    for (int i = 0; i < 3; ++i) {
        auto *option = placedOnPage(new QRadioButton(QString::fromUtf8(captions[i]), options), nullptr, 240 + i * 1920,
                                    150, 1575, 315);
        option->setObjectName(QStringLiteral("sopt條件設定_%1").arg(i));
        sopt條件設定[size_t(i)] = option;
        connect(option, &QRadioButton::clicked, this, [this, i] { runGuarded([this, i] { sopt條件設定_Click(i); }); });
    }

    addPageCaption(page, m_options.dateCaption + QLatin1Char(':'), 2280, 2640, 1440);
    txt列印範圍[0] = placedOnPage(new QLineEdit(page), "txt列印範圍_0", 3780, 2640, 1035, 360);
    placedOnPage(new QLabel(QStringLiteral("～"), page), nullptr, 4875, 2640, 300, 360);
    txt列印範圍[1] = placedOnPage(new QLineEdit(page), "txt列印範圍_1", 5235, 2640, 1035, 360);
    lbl列印單筆 = placedOnPage(new QLabel(page), "lbl列印單筆", 6480, 2640, 1815, 360);
    // A label paints its palette's window colour only with this set, and sopt條件設定_Click shows the
    // choice through that colour.
    lbl列印單筆->setAutoFillBackground(true);
    lbl列印單筆->setAlignment(Qt::AlignCenter);
    for (QLineEdit *box : {txt列印範圍[0], txt列印範圍[1]}) {
        // Seven characters is also the length of the open end date that PrintReport fills in.
        box->setMaxLength(7);
        KeyInputRule::installFilter(box, 1);
    }
    const QList<QWidget *> extras = buildPrintExtras(page);

    ssc列印 = pageButton(page, "ssc列印", "列印", 13740, 720, 1215, 885);
    ssc預覽列印 = pageButton(page, "ssc預覽列印", "預覽列印", 13740, 1980, 1215, 885);
    ssc回前畫面_列印 = pageButton(page, "ssc回前畫面_列印", "回前畫面", 13740, 3240, 1215, 885);
    connect(ssc列印, &QPushButton::clicked, this,
            [this] { runGuarded([this] { PrintReport(PrintTarget::Printer); }); });
    connect(ssc預覽列印, &QPushButton::clicked, this,
            [this] { runGuarded([this] { PrintReport(PrintTarget::Preview); }); });
    connect(ssc回前畫面_列印, &QPushButton::clicked, this,
            [this] { runGuarded([this] { ssc回前畫面_列印_Click(); }); });

    setTabChain(QList<QWidget *>{txt列印範圍[0], txt列印範圍[1]} + extras
                + QList<QWidget *>{ssc列印, ssc預覽列印, ssc回前畫面_列印});

    // One record until the clerk chooses otherwise.
    sopt條件設定[0]->setChecked(true);
    sopt條件設定_Click(0);
}

// Each entry resets the date range and shows the current key for a single print; the chosen print
// option is kept from the last visit.
void RecordPagesWindow::EnterPrintMode()
{
    CurrentMode = Mode::Print;
    SetMode(Mode::Print);
    setRecordButtonsEnabled(false);
    for (QLineEdit *box : txt列印範圍)
        if (box)
            EnableField(box);
    lbl列印單筆->setText(CurrentKey);
    txt列印範圍[0]->setText(defaultPrintStart());
    txt列印範圍[1]->setText(LastDayOfThisMonthROC());
}

void RecordPagesWindow::sopt條件設定_Click(int index)
{
    for (int i = 0; i < int(sopt條件設定.size()); ++i)
        setCaptionColour(sopt條件設定[size_t(i)], i == index ? Blue : Grey);
    QPalette palette = lbl列印單筆->palette();
    const bool single = index == 0;
    palette.setColor(QPalette::WindowText, vbColor(single ? Red : Grey));
    palette.setColor(QPalette::Window, vbColor(single ? 0x8000000F : 0xC0C0C0));
    lbl列印單筆->setPalette(palette);
    // The last option is the range, so the focus goes to its first date; the other two leave the
    // focus where it is.
    if (index == int(sopt條件設定.size()) - 1)
        txt列印範圍[0]->setFocus();
}

// Gathers the data of a print run and outputs nothing itself: true means PrintRows holds at least
// one row and CompanyName is set. The target makes no difference here.
bool RecordPagesWindow::PrintReport(PrintTarget)
{
    PrintStartDate = txt列印範圍[0]->text().trimmed();
    PrintEndDate = txt列印範圍[1]->text().trimmed();
    // An empty end date means no upper limit: seven nines is the highest value the seven-character
    // box could hold. An empty start date stays empty.
    if (PrintEndDate.isEmpty())
        PrintEndDate = QStringLiteral("9999999");
    ReadPrintRange();
    DataRoutine routine;
    routine.letEventsRun = false;
    const RuleStatus status = runDataRoutine(routine, [this](Database &db) {
        if (const RuleStatus selected = SelectPrintRows(db, PrintRows); !selected)
            return selected;
        // No rows is not an error: the routine ends early without reading the company name, and
        // the message for it follows below, outside the data routine.
        if (PrintRows->rowCount() == 0)
            return RuleStatus();
        QString name;
        bool found = false;
        if (const RuleStatus read = readCompanyName(db, &name, &found); !read)
            return read;
        if (!found)
            return RuleStatus::failed(QStringLiteral("公司基本資料無任何資料!"));
        CompanyName = name;
        return RuleStatus();
    });
    if (!status) {
        // Drops rows already selected when a later step failed, for example when the company name
        // was missing, so that no half-finished run is left behind.
        PrintRows->clear();
        MessageBox::show(status.message, QStringLiteral("印表錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return false;
    }
    if (PrintRows->rowCount() == 0) {
        MessageBox::show(QStringLiteral("查無任何資料!"), QStringLiteral("訊息"), MessageBox::Exclamation,
                         MessageBox::OK, this);
        return false;
    }
    return true;
}

void RecordPagesWindow::ssc回前畫面_列印_Click()
{
    ReturnToPreviousMode();
}

// ---------------------------------------------------------------------------
// Between the pages and the record panel
// ---------------------------------------------------------------------------

void RecordPagesWindow::ReturnToPreviousMode()
{
    // Shows the mode held in PreviousMode through SetMode alone, not through EnterQueryMode or
    // EnterPrintMode, so the list is not queried again and the print dates are not reset.
    CurrentMode = PreviousMode;
    const auto focusPrevious = [this] {
        // PreviousControl turns null if its widget is destroyed. The visibility test only makes
        // sense after SetMode has shown the control's panel, so the callers below switch the mode
        // first.
        QWidget *control = PreviousControl;
        if (control && control->window() == this && control->isVisible() && control->isEnabled()
            && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    };
    if (CurrentMode == Mode::Add) {
        SetMode(Mode::Add);
        focusPrevious();
        setButtonEnabled(QStringLiteral("save"), true);
    } else if (CurrentMode == Mode::Edit) {
        SetMode(Mode::Edit);
        focusPrevious();
        setRecordButtonsEnabled(true);
    } else if (CurrentMode == Mode::Query || CurrentMode == Mode::Print) {
        // Back and forth between the two pages.
        PreviousMode = CurrentMode == Mode::Query ? Mode::Print : Mode::Query;
        // Taken before SetMode, while the focus is still on the page being left.
        PreviousControl = QApplication::focusWidget();
        SetMode(CurrentMode);
    }
}

// ---------------------------------------------------------------------------
// Keys, focus and mouse of the pages' boxes and grid
// ---------------------------------------------------------------------------

void RecordPagesWindow::ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    // Enter in the grid opens the current row; the base class still gets the key afterwards.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control == static_cast<QWidget *>(MSHFlexGrid1))
        runGuarded([this] { openCurrentRow(RowKey::Required); });
    KeyedRecordWindow::ControlKeyDown(control, key, modifiers);
}

bool RecordPagesWindow::ControlEvent(QWidget *control, QEvent *event)
{
    // Events can arrive while the window is still being built; until the first criteria box
    // exists, none is treated as a page box.
    const bool pagesBuilt = criteriaBox(0) != nullptr;
    const bool pageDateBox = pagesBuilt
                             && (control == criteriaBox(1) || control == criteriaBox(2) || control == txt列印範圍[0]
                                 || control == txt列印範圍[1]);
    // All page boxes select their text on focus, but only the four date boxes are padded on
    // leaving. The casts to QLineEdit below hold because control was matched against these boxes.
    const bool pageBox =
        pageDateBox || (pagesBuilt && control && (control == criteriaBox(0) || control == txt列印範圍[2]));
    if (pageBox && isGotFocus(event))
        SelectAllText(static_cast<QLineEdit *>(control));
    if (pageDateBox && isLostFocus(event))
        PadDate(static_cast<QLineEdit *>(control));
    // The right button opens the current row, not the one under the pointer.
    if (event->type() == QEvent::MouseButtonPress && MSHFlexGrid1 && control == MSHFlexGrid1->viewport()
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        runGuarded([this] { openCurrentRow(RowKey::Required); });
        // Swallows the press even if runGuarded refused to run; passed on, it would let the grid
        // move its current row to the pointer.
        return true;
    }
    return KeyedRecordWindow::ControlEvent(control, event);
}
