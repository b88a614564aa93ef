/*
 * Builds the window in code and fills its grid when it is first activated. RefreshGrid drives the
 * reading: LoadAllUsers stores the records field by field in UserRows, then FillRightsGrid turns
 * them into one sheet row per user. Toolbar clicks lead to AddUser, EditUser or DeleteUser, and
 * the list is read again afterwards. Editing and deleting find their user by the name on the
 * grid's current row. Activation and the toolbar share m_busy, so neither starts while the other
 * is still at work.
 */
#include "frmDrunmel.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "Clock.h"
#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridHelpers.h"
#include "MessageBox.h"
#include "RightsAreas.h"
#include "Screen.h"
#include "Settings.h"
#include "SheetGrid.h"
#include "UserAccounts.h"
#include "UserDialog.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const QString Caption = QStringLiteral("Drunmel");
// Two leading columns, the administrator flag and the user name, come before the right areas.
// Headings, column formats and the rows built in FillRightsGrid all have to keep this layout.
const int GridColumns = 2 + RightAreaCount;
} // namespace

frmDrunmel::frmDrunmel(QWidget *parent) : SuiteWindow(parent)
{
    setObjectName(QStringLiteral("frmDrunmel"));
    setWindowTitle(Caption);
    setFont(formFont(QStringLiteral("新細明體"), 12));
    // Sizes are in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so 15270 by
    // 10470 gives 1018 by 698.
    const int width = twipsToPixels(15270);
    const int height = twipsToPixels(10470);
    setFixedSize(width, height);

    Toolbar1 = new KeyedToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->addButton(QStringLiteral("add"), QStringLiteral("   新增   "), QStringLiteral("新增"),
                        QStyle::SP_FileIcon);
    Toolbar1->addButton(QStringLiteral("edit"), QStringLiteral("修改"), QStringLiteral("修改"),
                        QStyle::SP_FileDialogDetailedView);
    Toolbar1->addButton(QStringLiteral("del"), QStringLiteral("刪除"), QStringLiteral("刪除"), QStyle::SP_TrashIcon);
    Toolbar1->addSeparator();
    Toolbar1->addButton(QStringLiteral("exit"), QStringLiteral("離開"), QStringLiteral("離開(ESC)"),
                        QStyle::SP_DialogCloseButton);
    // Tall enough for the captions under the pictures.
    const int toolbarHeight = std::max(twipsToPixels(840), Toolbar1->sizeHint().height());
    Toolbar1->setGeometry(0, 0, width, toolbarHeight);
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, &frmDrunmel::Toolbar1_ButtonClick);

    const int barHeight = twipsToPixels(300);
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Takes the height left between toolbar and status bar, so a taller toolbar makes it smaller
    // while the controls inside keep their fixed positions. Frame1 ends at 600 + 8550 = 9150
    // twips.
    Picture1->setGeometry(0, toolbarHeight, width, height - toolbarHeight - barHeight);

    lbl查詢名稱 = new QLabel(QStringLiteral("「Y」=有全部權限，「 *」=有部份權限，「  」=無任何權限"), Picture1);
    lbl查詢名稱->setObjectName(QStringLiteral("lbl查詢名稱"));
    lbl查詢名稱->setGeometry(twipsRect(240, 120, 9000, 360));

    SSCommand1 = new QPushButton(Picture1);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setGeometry(twipsRect(15030, 60, 75, 75));
    // Without a focus policy, a click here leaves the keyboard focus where it was.
    SSCommand1->setFocusPolicy(Qt::NoFocus);
    connect(SSCommand1, &QPushButton::clicked, this, &frmDrunmel::SSCommand1_Click);

    Frame1 = new QFrame(Picture1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame1->setGeometry(twipsRect(120, 600, 15030, 8550));

    fml資料 = new SheetGrid(Frame1);
    fml資料->setObjectName(QStringLiteral("fml資料"));
    fml資料->setGeometry(twipsRect(60, 60, 14910, 8430));
    QStringList headings{QStringLiteral("管理者"), QStringLiteral("使用者名稱")};
    for (const RightAreaLayout &area : RightAreasOnScreen())
        headings << RightAreaName(area.area);
    fml資料->setLastColumn(GridColumns);
    fml資料->setColumnHeadings(headings);
    fml資料->setColumnWidth(1, 7 * 256);
    fml資料->setColumnWidth(2, 14 * 256);
    for (int column = 3; column <= GridColumns; ++column)
        fml資料->setColumnWidth(column, 21 * 128);
    SheetFormat readOnly;
    // Every column is locked because the sheet only displays the rights; changes go through the
    // user dialog.
    readOnly.locked = true;
    for (int column = 1; column <= GridColumns; ++column)
        fml資料->setColumnFormat(column, readOnly);
    // The sheet has no rows until Form_Activate loads the users.
    fml資料->setLastRow(0);
    connect(fml資料, &SheetGrid::userSelectionChanged, this, &frmDrunmel::fml資料_SelChange);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0);
    StatusBar1->addPanel(twipsToPixels(1764));
    StatusBar1->setGeometry(0, height - barHeight, width, barHeight);
    // Filled at once, since the first timer tick comes only after 30 seconds. After midnight the
    // old date can stay for up to one interval.
    updateDatePanel();
    m_dateTimer = new QTimer(this);
    m_dateTimer->setInterval(30 * 1000);
    connect(m_dateTimer, &QTimer::timeout, this, &frmDrunmel::updateDatePanel);
    m_dateTimer->start();

    // Key preview: the window sees a key before the control that has the focus.
    installEventFilter(this);
    // findChildren returns only the widgets that exist now, nested ones included, so this must
    // follow the creation of all controls. One added later would need its own filter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // Form_Load
    CenterForm(this);
    InitFormControls(this);
    FirstActivation = true;
    PreviousRow = 1;
}

// The frames and the timer have a parent chain that leads to the window, so Qt deletes them with
// it.
frmDrunmel::~frmDrunmel() = default;

void frmDrunmel::updateDatePanel()
{
    // Month and day get no leading zero: 5 March 2024 shows as 2024/3/5.
    StatusBar1->setPanelText(2, Clock::today().toString(QStringLiteral("yyyy/M/d")));
}

// ---------------------------------------------------------------------------
// Activation and the grid
// ---------------------------------------------------------------------------

void frmDrunmel::Form_Activate()
{
    // Later activations, such as the return from a dialog, do not load again. One refused because
    // of m_busy leaves FirstActivation set, so the next can still load.
    if (!FirstActivation || m_busy)
        return;
    BusyGuard guard(m_busy);
    setEnabled(false);
    FirstActivation = false;
    ClearGrid(fml資料);
    RefreshGrid();
    // Only an administrator the database confirms manages users; the gate
    // holds until the window closes.
    if (!AdministratorSignedIn) {
        for (const char *key : {"add", "del", "edit"})
            Toolbar1->button(QString::fromLatin1(key))->setEnabled(false);
    }
    // Enabling the window does not enable buttons that were disabled one by one above. It has to
    // come before setFocus, because a disabled widget cannot take the focus.
    setEnabled(true);
    fml資料->setFocus(Qt::OtherFocusReason);
}

void frmDrunmel::RefreshGrid()
{
    if (LoadAllUsers() != 0) {
        fml資料->setLastRow(0);
        return;
    }
    FillRightsGrid();
    // The sheet was cleared while it had no rows, which leaves no current
    // cell: the first user is the current row after every refresh.
    if (fml資料->lastRow() > 0)
        fml資料->setActiveCell(1, 1);
    // Called directly, so the highlight does not depend on the sheet reporting a move made from
    // code.
    fml資料_SelChange();
}

int frmDrunmel::LoadAllUsers()
{
    ClearGrid(fml資料);
    InitGrid(400, fml資料);
    // Read into a local array first, so UserRows changes only once the outcome is known.
    RecordArray rows;
    const RuleStatus read =
        runDataRoutine({.errorTitle = QStringLiteral("取得所有使用者資料錯誤"), .parent = this, .letEventsRun = false},
                       [&](Database &db) { return readUserRows(db, &rows); });
    if (!read) {
        // Drops the users of an earlier read, so a failure cannot leave old rows behind.
        UserRows = emptyRecordArray();
        return 9;
    }
    UserRows = rows;
    return 0;
}

void frmDrunmel::FillRightsGrid()
{
    // The empty array: no user.
    if (UserRows.size() < UserRowFields) {
        fml資料->setLastRow(0);
        return;
    }
    // The first index is the field, so the length of any one field's list is the number of users.
    const qsizetype users = UserRows.at(UserRowName).size();
    SheetArray cells;
    cells.reserve(users);
    for (qsizetype j = 0; j < users; ++j) {
        QStringList row{Database::text(UserRows[UserRowAdministrator].at(j)),
                        Database::text(UserRows[UserRowName].at(j))};
        // The screen order sets the column, the area's own value picks the field. An area with
        // value 4 that comes first on screen is read from UserRowFirstLevel + 4 and lands in
        // column 3.
        for (const RightAreaLayout &area : RightAreasOnScreen())
            row << RightLevelMark(Database::text(UserRows[UserRowFirstLevel + int(area.area)].at(j)));
        cells << row;
    }
    // Sheet rows count from 1 and users from 0, so user j stands in row j + 1.
    fml資料->writeRange(1, 1, cells);
    fml資料->setLastRow(int(users));
}

void frmDrunmel::fml資料_SelChange()
{
    // HighlightRow needs the row highlighted before, so PreviousRow may move on only after this
    // call.
    HighlightRow(PreviousRow, fml資料);
    PreviousRow = fml資料->currentRow();
}

QString frmDrunmel::activeUserName() const
{
    const int row = fml資料->currentRow();
    if (row < 1 || row > fml資料->lastRow())
        return QString();
    // Column 2 is the name column written by FillRightsGrid. Spaces around the name are cut off
    // before it serves as the key for editing or deleting.
    return fml資料->text(row, 2).trimmed();
}

// ---------------------------------------------------------------------------
// Toolbar and keys
// ---------------------------------------------------------------------------

void frmDrunmel::Toolbar1_ButtonClick(const QString &key)
{
    if (m_busy)
        return;
    // Handled before the guard, so the window closes while it is still enabled and not marked
    // busy.
    if (key == QLatin1String("exit")) {
        close();
        return;
    }
    BusyGuard guard(m_busy);
    setEnabled(false);
    if (key == QLatin1String("add")) {
        AddUser();
    } else if (key == QLatin1String("edit")) {
        EditUser();
    } else if (key == QLatin1String("del")) {
        // An empty list has no user to delete.
        if (!activeUserName().isEmpty()
            && MessageBox::show(QStringLiteral("確定要刪除此筆資料?"), QStringLiteral("刪除詢問"), MessageBox::Question,
                                MessageBox::YesNo, this)
                   == MessageBox::AnswerYes) {
            DeleteUser();
            // Runs even when DeleteUser refused or failed, which puts the highlight back on the
            // first user.
            RefreshGrid();
        }
    }
    setEnabled(true);
}

void frmDrunmel::AddUser()
{
    frm使用者設定::showModal(this, frm使用者設定::Mode::Add);
    // Reads again however the dialog ended, since its result is not looked at.
    RefreshGrid();
}

void frmDrunmel::EditUser()
{
    const QString name = activeUserName();
    if (name.isEmpty())
        return;
    frm使用者設定::showModal(this, frm使用者設定::Mode::Edit, name);
    RefreshGrid();
}

void frmDrunmel::DeleteUser()
{
    // Relies on the caller having ruled out an empty name, as Toolbar1_ButtonClick does before it
    // asks for confirmation.
    const QString name = activeUserName();
    if (name == AdminUser) {
        MessageBox::show(QStringLiteral("此使用者是系統管理者, 所以無法刪除!"), QStringLiteral("刪除訊息"),
                         MessageBox::Information, MessageBox::OK, this);
        return;
    }
    // Unlike the read in LoadAllUsers, this asks for a transaction. The completion message appears
    // only when the routine reports success.
    if (runDataRoutine(
            {.errorTitle = QStringLiteral("刪除錯誤"), .parent = this, .transaction = true, .letEventsRun = false},
            [&](Database &db) { return deleteUserAccount(db, name); }))
        MessageBox::show(QStringLiteral("資料刪除完畢!"), QStringLiteral("資料刪除"), MessageBox::Information,
                         MessageBox::OK, this);
}

void frmDrunmel::SSCommand1_Click()
{
    MessageBox::show(QStringLiteral("使用者：") + CurrentUser + QLatin1Char('\n') + QStringLiteral("管理者：")
                         + AdminUser,
                     Caption, MessageBox::Information, MessageBox::OK, this);
}

bool frmDrunmel::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    // firstSight comes first in the condition below, so the tracker is handed every widget event
    // and not only key presses.
    auto *widget = static_cast<QWidget *>(watched);
    // Once per key: where it was sent, not again on its way up to the parents.
    if (!m_keys.firstSight(widget, event) || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        close();
        // Returning true ends the event here, so the focused control never receives Escape.
        return true;
    }
    // Both the main and the keypad Enter count. The event is not consumed, so the control still
    // gets the key after MoveOnAfterEnter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        MoveOnAfterEnter(widget);
    return false;
}
