/*
 * Lets the user edit the fixed holidays of the solar calendar in a modal dialog: a sheet with
 * month, day, category and remark, and buttons to delete a row, confirm or cancel. The constructor
 * builds and wires the controls, and the first activation then reads the phrases and the stored
 * festivals into the sheet. Typing and list picks change only the sheet; confirming checks its
 * rows and hands them to the database in one save. FilledRowCount ties the handlers together:
 * loading sets it, edits and deletions adjust it, and it drives the delete button and the range
 * that is saved.
 */
#include "FixedHolidayDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridHelpers.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "Screen.h"
#include "TextHelpers.h"

namespace {
// One row for each day of a year: no two festivals share a date.
constexpr int FestivalSheetRows = 366;

struct GridColumn {
    const char *heading;
    int width; // 1/256 of a digit
    Qt::Alignment alignment;
};
// The order matters beyond the look of the sheet: saving reads month and day as columns 1 and 2,
// and loading puts the cell on column 4, the remark. The headings count too, since currentColumn()
// tells the columns apart by them.
const GridColumn GridColumns[] = {
    {"月", 1280, Qt::AlignCenter},
    {"日", 1280, Qt::AlignCenter},
    {"類別", 3072, Qt::AlignCenter},
    {"備註", 5120, Qt::AlignLeft | Qt::AlignVCenter},
};

// The name comes as UTF-8 bytes because the object names hold Chinese characters. The parent owns
// the button.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    // Enter moves on to the next control; it never presses a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

// Form_Load() comes last because it clears and sets up the controls, which must all exist by then.
// No data is read here; that waits for the first activation.
frm固定節日設定::frm固定節日設定(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm固定節日設定"));
    setWindowTitle(QStringLiteral("固定節日設定"));
    setFont(formFont(QStringLiteral("新細明體"), 12));

    fml明細 = new SheetGrid(this);
    fml明細->setObjectName(QStringLiteral("fml明細"));
    fml明細->setLastColumn(int(std::size(GridColumns)));
    fml明細->setLastRow(FestivalSheetRows);
    fml明細->setTabMovesBetweenCells(true);
    // The table counts from 0 and the sheet from 1: "月" at index 0 becomes column 1, "備註" at index
    // 3 becomes column 4.
    for (int c = 0; c < int(std::size(GridColumns)); ++c) {
        const GridColumn &column = GridColumns[c];
        fml明細->setColumnHeading(c + 1, QString::fromUtf8(column.heading));
        fml明細->setColumnWidth(c + 1, column.width);
        SheetFormat format;
        format.alignment = column.alignment;
        fml明細->setColumnFormat(c + 1, format);
    }

    SSFrame1 = new QFrame(this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Image1 = new QLabel(SSFrame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("僅可設定國曆日期，無法設定農曆日期。"), SSFrame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    cmd刪除 = button(SSFrame1, "cmd刪除", QStringLiteral("明細刪除"));
    scmd確定 = button(SSFrame1, "scmd確定", QStringLiteral(" 確 定     "));
    scmd確定->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    scmd取消 = button(SSFrame1, "scmd取消", QStringLiteral(" 取 消     "));
    scmd取消->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    auto *frameLayout = new QGridLayout(SSFrame1);
    frameLayout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    frameLayout->addWidget(Label1, 0, 1, 1, 3);
    frameLayout->addWidget(cmd刪除, 1, 1);
    // The empty column 2 takes all spare width, which keeps the delete button at the left and the
    // confirm and cancel pair at the right.
    frameLayout->setColumnStretch(2, 1);
    auto *okCancel = new QHBoxLayout;
    okCancel->addWidget(scmd確定);
    okCancel->addWidget(scmd取消);
    frameLayout->addLayout(okCancel, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fml明細, 1);
    layout->addWidget(SSFrame1);
    // As wide as the grid's columns, its row numbers and its scroll bar.
    QTableView *view = fml明細->view();
    int gridWidth = view->verticalHeader()->sizeHint().width() + view->verticalScrollBar()->sizeHint().width()
                    + 2 * view->frameWidth();
    // The sections of a Qt header count from 0, so four sheet columns are sections 0 to 3 here.
    for (int c = 0; c < fml明細->lastColumn(); ++c)
        gridWidth += view->horizontalHeader()->sectionSize(c);
    const QMargins margins = layout->contentsMargins();
    resize(gridWidth + margins.left() + margins.right(), twipsToPixels(7200));
    setTabOrder(fml明細, cmd刪除);
    setTabOrder(cmd刪除, scmd確定);
    setTabOrder(scmd確定, scmd取消);

    connect(scmd確定, &QPushButton::clicked, this, [this] { scmd確定_Click(); });
    connect(scmd取消, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmd刪除, &QPushButton::clicked, this, [this] { cmd刪除_Click(); });
    connect(fml明細, &SheetGrid::userSelectionChanged, this, [this] { fml明細_SelChange(); });
    connect(fml明細, &SheetGrid::editStarting, this, [this](SheetEdit &edit) { fml明細_StartEdit(edit); });
    connect(fml明細, &SheetGrid::editEnding, this, [this](SheetEdit &edit) { fml明細_EndEdit(edit); });
    connect(fml明細, &SheetGrid::listValueChanged, this, [this](int id) { fml明細_ObjValueChanged(id); });
    // Form_KeyPress: the grid's own rule first; an Enter that passed moves on as Tab does.
    connect(fml明細, &SheetGrid::keyPress, this, [this](int &keyAscii) {
        // A refused key comes back as 0, so the test for 13 then fails and the focus stays in the
        // cell.
        fml明細_KeyPress(keyAscii);
        if (keyAscii == 13)
            ShellSendKeys(QStringLiteral("{TAB}"));
    });
    for (QPushButton *b : {cmd刪除, scmd確定, scmd取消})
        b->installEventFilter(this);

    Form_Load();
}

// Blocks until the dialog closes. The result of exec() is dropped, so the caller does not learn
// whether anything was saved.
void frm固定節日設定::showModal(QWidget *parent)
{
    frm固定節日設定 dialog(parent);
    dialog.exec();
}

void frm固定節日設定::Form_Load()
{
    CenterForm(this);
    FilledRowCount = 0;
    InitFormControls(this);
    InitGrid(400, fml明細);
    ClearGrid(fml明細);
    // Arms the one-time load; whichever of showEvent() and event() gets there first uses it up.
    FirstActivation = true;
}

void frm固定節日設定::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window manager may never activate the dialog, so the first showing
    // stands in for the first activation.
    if (FirstActivation)
        QTimer::singleShot(0, this, [this] {
            // Tested again because a real activation may have arrived between queuing the timer
            // and running it; the data would otherwise load twice.
            if (FirstActivation)
                Form_Activate();
        });
}

bool frm固定節日設定::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && FirstActivation)
        Form_Activate();
    return QDialog::event(event);
}

// The flag is cleared before loading, since a message box closing during the load can activate the
// dialog again and would start a second load. The focus is set after enabling because Qt ignores
// setFocus() on a disabled widget.
void frm固定節日設定::Form_Activate()
{
    setEnabled(false);
    if (FirstActivation) {
        FirstActivation = false;
        LoadAllPhrases();
        LoadFixedHolidays();
    }
    setEnabled(true);
    fml明細->setFocus();
}

void frm固定節日設定::LoadAllPhrases()
{
    // Unread, the category list offers only the cell's present value.
    PhraseRows = emptyRecordArray();
    // Read into a local array first, so a failed read cannot leave a partly filled PhraseRows
    // behind.
    RecordArray rows;
    int count = 0;
    if (runDataRoutine({QStringLiteral("取得所有片語資料錯誤"), this},
                       [&](Database &db) { return readPhraseRows(db, &rows, &count); }))
        PhraseRows = rows;
}

// Empties the sheet and the count before reading, so a read that fails midway leaves no old rows
// mixed with new ones. The cell is placed only after a successful read.
void frm固定節日設定::LoadFixedHolidays()
{
    bool any = false;
    const DataRoutine routine{.errorTitle = QStringLiteral("錯誤"), .parent = this, .letEventsRun = false};
    const RuleStatus read = runDataRoutine(routine, [&](Database &db) {
        FestivalRows = SheetArray{QStringList{QString()}};
        FilledRowCount = 0;
        ClearGrid(fml明細);
        InitFormControls(this);
        RecordArray rows;
        int count = 0;
        if (!readFestivalRows(db, &rows, &count))
            return RuleStatus::fromDatabase(db);
        any = count > 0;
        if (any) {
            FilledRowCount = count;
            ArrayToGrid(fml明細, rows);
            AdvanceRowCount(FilledRowCount, fml明細);
        }
        UpdateDeleteButton(FilledRowCount, fml明細, cmd刪除);
        return RuleStatus();
    });
    if (!read)
        return;
    // Form_Activate() disabled the dialog and enables it only after this returns, but the focus
    // and the Enter sent below need it enabled now.
    setEnabled(true);
    fml明細->setFocus();
    if (any) {
        // Enter on the last festival's remark moves on to the first empty row.
        fml明細->setActiveCell(FilledRowCount, 4);
        ShellSendKeys(QStringLiteral("{enter}"));
    } else {
        fml明細->setActiveCell(1, 1);
    }
}

// Returns 0 when saved, 1 when a row has no valid date and 9 when the database refused. The first
// bad row stops the save before anything is written.
int frm固定節日設定::SaveFixedHolidays()
{
    // Ends an edit still open in a cell, so that the text just typed is part of what is checked
    // and saved.
    fml明細->finishEdit();
    // Every filled row counts, also one the counter lost track of.
    const int rows = qMax(FilledRowCount, fml明細->lastUsedRow());
    // With a count of 5 but text down to row 7, rows 6 and 7 are checked and saved as well. With
    // no rows the loop is skipped and the save still runs.
    for (int d = 1; d <= rows; ++d) {
        if (!isFestivalDate(fml明細->text(d, 1), fml明細->text(d, 2))) {
            MessageBox::show(QStringLiteral("第 %1 行「日期」輸入錯誤!").arg(d), QStringLiteral("警告"),
                             MessageBox::Exclamation, MessageBox::OK, this);
            return 1;
        }
    }
    GridToArray(fml明細, FestivalRows);
    // A transaction the failure left open is rolled back as the connection closes.
    const RuleStatus saved = runDataRoutine({.parent = this, .letEventsRun = false},
                                            [&](Database &db) { return saveFestivalRows(db, FestivalRows, rows); });
    if (!saved) {
        // The loop above looks at each row by itself, so two rows with the same date pass it; the
        // clash shows up only here, as a duplicate key with its own text.
        MessageBox::show(saved.isDuplicateKey() ? QStringLiteral("日期重複!") : saved.message,
                         QStringLiteral("更新錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return 9;
    }
    return 0;
}

// Any other result leaves the dialog open with the input in place, so the user can correct it and
// confirm again.
void frm固定節日設定::scmd確定_Click()
{
    if (SaveFixedHolidays() == 0)
        accept();
}

void frm固定節日設定::cmd刪除_Click()
{
    // Taken before the deletion, because the count below depends on where the deleted row stood.
    // With 5 filled rows, deleting row 3 leaves 4, while deleting row 6 leaves 5.
    const int row = fml明細->currentRow();
    DeleteGridRow(fml明細, 0);
    // Only a row within the filled ones lowers the count, so no filled row
    // ends up below it.
    if (row >= 1 && row <= FilledRowCount)
        --FilledRowCount;
    // The rows moved up under the cell: its list shows what the cell now holds.
    fml明細_SelChange();
    UpdateDeleteButton(FilledRowCount, fml明細, cmd刪除);
    fml明細->setFocus();
}

// Goes by the heading, not the position, so a changed heading in GridColumns must also be one that
// festivalColumn() knows.
FestivalColumn frm固定節日設定::currentColumn() const
{
    return festivalColumn(fml明細->columnHeading(fml明細->currentColumn()));
}

// Hides the list before anything else, so none stays on screen when the cell leaves the category
// column or lands below an unfilled row. In a category cell the list is then built from PhraseRows
// and placed anew.
void frm固定節日設定::fml明細_SelChange()
{
    CellListId = fml明細->findList(QStringLiteral("fml明細"));
    if (SheetList *list = fml明細->list(CellListId))
        list->setVisible(false);
    if (!IsPreviousRowFilled(fml明細))
        return;
    if (currentColumn() == FestivalColumn::Category) {
        CellListId = BuildCellList(QString::fromUtf8(HolidayCategoryPhrases), fml明細, CellListId, PhraseRows);
        PlaceCellList(CellListId, fml明細);
    }
    UpdateDeleteButton(FilledRowCount, fml明細, cmd刪除);
}

// Only a remark starts editing with its present text put in; for the other columns edit.text stays
// as the sheet gave it.
void frm固定節日設定::fml明細_StartEdit(SheetEdit &edit)
{
    if (currentColumn() == FestivalColumn::Remark)
        edit.text = fml明細->text(edit.row, edit.column);
}

// The text is written through the current cell, not through edit.row and edit.column, so the
// edited cell must still be the current one. It is written before the message appears, and the
// count and delete button follow from the new content.
void frm固定節日設定::fml明細_EndEdit(SheetEdit &edit)
{
    // The cell gets only what is written here.
    edit.cancel = true;
    const FestivalCell cell = festivalCellText(currentColumn(), edit.text);
    fml明細->setCurrentText(cell.text);
    if (!cell.message.isEmpty())
        MessageBox::show(cell.message, QStringLiteral("訊息"), MessageBox::Exclamation, MessageBox::OK, this);
    fml明細->setFocus();
    AdvanceRowCount(FilledRowCount, fml明細);
    UpdateDeleteButton(FilledRowCount, fml明細, cmd刪除);
}

// Setting the code to 0 drops the key, Enter included, so rows can only be filled from the top
// without gaps. Month and day keys also pass through KeyFilter(), whose result replaces the code;
// category and remark keys go through unchanged.
void frm固定節日設定::fml明細_KeyPress(int &keyAscii)
{
    if (!IsPreviousRowFilled(fml明細)) {
        keyAscii = 0;
        MessageBox::show(QStringLiteral("前一列資料尚未輸入!"), QStringLiteral("警告"), MessageBox::Exclamation,
                         MessageBox::OK, this);
        return;
    }
    const FestivalColumn column = currentColumn();
    if (column == FestivalColumn::Month || column == FestivalColumn::Day)
        keyAscii = KeyFilter(keyAscii, 1);
}

// Writes straight to the cell, so a pick does not go through festivalCellText() as typed text
// does; the count and the delete button must therefore be updated here too. A selection of -1
// means nothing was picked, and the cell keeps its text.
void frm固定節日設定::fml明細_ObjValueChanged(int id)
{
    const SheetList *list = fml明細->list(id);
    if (!list || list->selected() == -1)
        return;
    // A picked phrase is taken whole, whatever its length.
    fml明細->setCurrentText(list->itemText(list->selected()));
    AdvanceRowCount(FilledRowCount, fml明細);
    UpdateDeleteButton(FilledRowCount, fml明細, cmd刪除);
}

void frm固定節日設定::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the dialog: only OK, Cancel and the close box do.
    if (event->key() == Qt::Key_Escape) {
        // Returning here skips QDialog, which would reject the dialog on Esc; accepting keeps the
        // key from travelling on to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Watches the three buttons, where Enter from either the main keys or the keypad moves the focus
// along the tab order. The event is not consumed, which is harmless only because button() turned
// off both default settings.
bool frm固定節日設定::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ShellSendKeys(QStringLiteral("{TAB}"));
    }
    return QDialog::eventFilter(watched, event);
}
