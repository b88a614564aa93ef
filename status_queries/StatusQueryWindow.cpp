/*
 * Runs a status query window: criteria on top, the employee list below, and buttons that start
 * related programs. The constructor builds the controls and sets today's date; the first reading
 * waits for Form_Activate, which fills the combo boxes and queries. Later changes of status,
 * department or date pass through confirmDate to ShowData, which reads list and counts and refills
 * the grid. Enter and Escape are caught by an application-wide event filter and handled in
 * previewKey. Activation, both toolbars and the key filter test m_busy, so that none of them
 * starts inside another.
 */
#include "StatusQueryWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "Clock.h"
#include "DateBox.h"
#include "DateDialog.h"
#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridHelpers.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"
#include "SheetGrid.h"
#include "SuiteLauncher.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const QString TitleError = QStringLiteral("錯誤");
const QString TitleMessage = QStringLiteral("訊息");
const QString PersonnelProgram = QStringLiteral("Tambrec");

QFont fieldFont()
{
    return formFont(QStringLiteral("新細明體"), 12);
}

// Positions and sizes pass through twipsRect, so the layout numbers given here are in twips and
// relative to the parent widget. Returning the widget lets creation, naming and placing stand in
// one expression.
template <typename W>
W *placed(W *widget, const QString &name, double left, double top, double width, double height)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

// Right-aligned so that the text ends just before its box: the first caption ends at 60 + 1200 =
// 1260 and the combo box starts at 1290. The other two captions leave the same gap of 30.
QLabel *caption(QWidget *parent, const QString &text, double left, double top, double width)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(twipsRect(left, top, width, 360));
    setCaptionColour(label, 0xFF0000);
    return label;
}
} // namespace

// The controls must exist before Form_Load, which clears labels and fills the date box. No data is
// read yet.
StatusQueryWindow::StatusQueryWindow(const StatusQueryOptions &options, QWidget *parent)
    : SuiteWindow(parent), m_options(options)
{
    setObjectName(options.formName);
    setWindowTitle(options.caption);
    buildWindow();
    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    Form_Load();
}

StatusQueryWindow::~StatusQueryWindow()
{
    // qApp is null when the application object has gone before the window.
    if (qApp)
        qApp->removeEventFilter(this);
}

void StatusQueryWindow::buildWindow()
{
    // The size is fixed because every control is placed at absolute coordinates and nothing would
    // follow a resize.
    setFixedSize(twipsToPixels(15270), twipsToPixels(10470));

    Toolbar1 = new KeyedToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setGeometry(0, 0, width(), twipsToPixels(840));
    struct Button {
        const char *key, *caption, *tip;
        QStyle::StandardPixmap icon;
    };
    // Toolbar1_ButtonClick compares these keys, so a key changed here must be changed there too.
    for (const Button &b : {Button{"refresh", "    刷新    ", "刷新", QStyle::SP_BrowserReload},
                            Button{"exit", "離開", "離開(ESC)", QStyle::SP_DialogCloseButton}})
        Toolbar1->addButton(QString::fromUtf8(b.key), QString::fromUtf8(b.caption), QString::fromUtf8(b.tip), b.icon);
    connect(Toolbar1, &KeyedToolBar::buttonClicked, this, &StatusQueryWindow::Toolbar1_ButtonClick);

    const quint32 green = 0x008000;
    Picture1 = placed(new QFrame(this), QStringLiteral("Picture1"), 0, 840, 15270, 600);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblBannerCaption = placed(new QLabel(m_options.dateCaption + QStringLiteral("："), Picture1),
                              QStringLiteral("lblBannerCaption"), 240, 60, 2100, 480);
    lblBannerCaption->setFont(formFont(QStringLiteral("標楷體"), 18, FontWeight::Bold));
    setCaptionColour(lblBannerCaption, green);
    lbl日期 = placed(new QLabel(Picture1), QStringLiteral("lbl") + m_options.dateCaption, 2340, 60, 6000, 480);
    lbl日期->setFont(formFont(QStringLiteral("標楷體"), 18, FontWeight::Bold));
    setCaptionColour(lbl日期, green);

    pic基本資料 = placed(new QFrame(this), QStringLiteral("pic基本資料"), 0, 1440, 15270, 8730);
    QWidget *p = pic基本資料;

    caption(p, m_options.statusCaption + QStringLiteral(":"), 60, 180, 1200);
    // Part of the object name comes from the options: cbo下班狀況 in the clock-out window, cbo上班狀況 in
    // the clock-in window. The date controls are named the same way.
    cbo狀況 = placed(new QComboBox(p), QStringLiteral("cbo") + m_options.statusCaption, 1290, 180, 1335, 360);
    caption(p, m_options.dateCaption + QStringLiteral(":"), 2700, 180, 1200);
    txt日期 = placed(new QLineEdit(p), QStringLiteral("txt") + m_options.dateCaption, 3930, 180, 1035, 360);
    txt日期->setMaxLength(7);
    makeDateBox(txt日期);
    cmd日期 = placed(new QPushButton(QStringLiteral("..."), p), QStringLiteral("cmd") + m_options.dateCaption, 4965,
                     180, 315, 360);
    caption(p, QStringLiteral("部門:"), 5340, 180, 720);
    cbo部門 = placed(new QComboBox(p), QStringLiteral("cbo部門"), 6090, 180, 1935, 360);
    cbo部門->setEditable(true);
    // Without NoInsert, Enter after typing a department would add the typed text to the list.
    cbo部門->setInsertPolicy(QComboBox::NoInsert);
    for (QWidget *box :
         {static_cast<QWidget *>(cbo狀況), static_cast<QWidget *>(txt日期), static_cast<QWidget *>(cbo部門)})
        box->setFont(fieldFont());
    // Filled once, at the first activation; the form helpers leave them alone.
    setControlTag(cbo狀況, QString::fromLatin1(KeepTag));
    setControlTag(cbo部門, QString::fromLatin1(KeepTag));

    scmd顯示資料 =
        placed(new QPushButton(QStringLiteral("顯示資料"), p), QStringLiteral("scmd顯示資料"), 8160, 120, 1215, 480);
    scmd顯示資料->setFont(fieldFont());
    // Enter on the button presses it, as on the product's 3-D buttons.
    scmd顯示資料->setAutoDefault(true);
    lbl統計名稱 = placed(new QLabel(p), QStringLiteral("lbl統計名稱"), 9480, 180, 1200, 360);
    lbl統計名稱->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl統計人數 = placed(new QLabel(p), QStringLiteral("lbl統計人數"), 10710, 180, 780, 360);
    lbl統計人數->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = placed(new QLabel(QStringLiteral("人"), p), QStringLiteral("Label2"), 11520, 180, 300, 360);
    for (QLabel *label : {lbl統計名稱, lbl統計人數, Label2}) {
        label->setFont(formFont(QStringLiteral("新細明體"), 12, FontWeight::Bold));
        setCaptionColour(label, 0x0000C0);
    }

    Toolbar2 = placed(new KeyedToolBar(p), QStringLiteral("Toolbar2"), 11940, 0, 3270, 720);
    Toolbar2->setIconSize(QSize(24, 24));
    // The key is also the program's name: Toolbar2_ButtonClick recognises the button by it and
    // appends .EXE to start the program.
    for (const auto &[key, text, icon] :
         {std::tuple{PersonnelProgram, QStringLiteral("  Tambrec  "), QStyle::SP_FileDialogInfoView},
          std::tuple{m_options.siblingProgram, m_options.siblingProgram, QStyle::SP_FileDialogDetailedView}})
        Toolbar2->addButton(key, text, key, icon);
    connect(Toolbar2, &KeyedToolBar::buttonClicked, this, &StatusQueryWindow::Toolbar2_ButtonClick);

    const QStringList panelCaptions = {QStringLiteral("應到人數"), QStringLiteral("已到人數"),
                                       QStringLiteral("請假人數"), QStringLiteral("未到人數")};
    // Addresses of the label members, so that the loop can create each label and set its member.
    // The order must match panelCaptions and valueNames.
    std::array<QLabel **, 4> values = {&lbl應到人數, &lbl已到人數, &lbl請假人數, &lbl未到人數};
    const QStringList valueNames = {QStringLiteral("lbl應到人數"), QStringLiteral("lbl已到人數"),
                                    QStringLiteral("lbl請假人數"), QStringLiteral("lbl未到人數")};
    for (int i = 0; i < 4; ++i) {
        // Panels are 2400 wide at a step of 2460, which puts them at 60, 2520, 4980 and 7440 with
        // a gap of 60.
        QFrame *panel = placed(new QFrame(p), QStringLiteral("SSPanel1_%1").arg(i), 60 + i * 2460, 720, 2400, 420);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        placed(new QLabel(panelCaptions.at(i), panel), QStringLiteral("SSPanel1Caption_%1").arg(i), 60, 30, 1200, 360)
            ->setFont(fieldFont());
        *values[size_t(i)] = placed(new QLabel(panel), valueNames.at(i), 1260, 30, 1080, 360);
        (*values[size_t(i)])->setFont(fieldFont());
        SSPanel1[size_t(i)] = panel;
    }

    fra紙品 = placed(new QGroupBox(p), QStringLiteral("fra紙品"), 60, 1200, 15150, 7500);
    buildGrid();

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    const int barHeight = twipsToPixels(300);
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);
    const int panelWidth = twipsToPixels(1764);
    // Panels are numbered from 1 in the order they are added: ShowData writes the row count to
    // panel 2, and the timer writes the date to panel 5.
    StatusBar1->addPanel(panelWidth, QStringLiteral("筆數"));
    StatusBar1->addPanel(panelWidth);
    StatusBar1->addPanel(0);
    StatusBar1->addPanel(panelWidth, QStringLiteral("系統日期"));
    StatusBar1->addPanel(panelWidth);
    // The date panel follows the clock past midnight.
    const auto showToday = [this] { StatusBar1->setPanelText(5, Clock::today().toString(QStringLiteral("yyyy/M/d"))); };
    showToday();
    auto *dateTimer = new QTimer(this);
    // The date shown is at most about 30 seconds behind midnight while events are being processed.
    dateTimer->setInterval(30 * 1000);
    connect(dateTimer, &QTimer::timeout, this, showToday);
    dateTimer->start();

    // The tab order can be set only after buildGrid(), since the chain ends in the grid.
    setTabOrder(cbo狀況, txt日期);
    setTabOrder(txt日期, cmd日期);
    setTabOrder(cmd日期, cbo部門);
    setTabOrder(cbo部門, scmd顯示資料);
    setTabOrder(scmd顯示資料, fml明細);

    // activated is emitted only when the user picks an entry, even the same one again, so picking
    // it again repeats the query. Setting the entry from code does not emit it.
    connect(cbo狀況, &QComboBox::activated, this, [this] { cbo狀況_Click(); });
    // currentTextChanged follows typing, picking and changes made by code alike, so LoadCombos has
    // to block it while filling the list.
    connect(cbo部門, &QComboBox::currentTextChanged, this, [this] { cbo部門_Change(); });
    connect(scmd顯示資料, &QPushButton::clicked, this, [this] { scmd顯示資料_Click(); });
    connect(cmd日期, &QPushButton::clicked, this, [this] { cmd日期_Click(); });
}

void StatusQueryWindow::buildGrid()
{
    fml明細 = new SheetGrid(fra紙品);
    fml明細->setObjectName(QStringLiteral("fml明細"));
    fml明細->setGeometry(twipsRect(60, 120, 15030, 7320));
    fml明細->setFont(fieldFont());
    fml明細->setLastColumn(StatusColumn::Count);
    fml明細->setLastRow(1);
    // The grid counts columns from 1 and StatusColumn from 0, hence the + 1 wherever a
    // StatusColumn value is used on the grid. The centred list is in grid numbers.
    fml明細->setColumnHeadings(statusGridHeadings(m_options));
    // Centred: the mark, date, time, sex, send flag, status and foreign-worker columns.
    const QList<int> centred = {1, 5, 6, 7, 10, 11, 13};
    for (int c = 1; c <= StatusColumn::Count; ++c) {
        // value() gives 0 for a missing entry, and RememberHiddenColumns would record a column of
        // width 0 as hidden.
        fml明細->setColumnWidth(c, m_options.columnWidths.value(c - 1));
        SheetFormat format;
        format.alignment = (centred.contains(c) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        if (c == 1) {
            format.font = formFont(QStringLiteral("新細明體"), 10);
            format.foreground = QColor(Qt::red);
        }
        fml明細->setColumnFormat(c, format);
    }
    // Grid columns 5 and 10 are hidden but still filled, so the numbers of the columns after them
    // do not shift.
    fml明細->setColumnHidden(StatusColumn::Date + 1, true);
    fml明細->setColumnHidden(StatusColumn::Send + 1, true);
    fml明細->setTabMovesBetweenCells(false);

    // Nothing typed into the list reaches a cell.
    connect(fml明細, &SheetGrid::keyPress, this, [](int &character) {
        // Characters 8 and 13, Backspace and Enter, are let through; the rest are set to 0.
        if (character != 8 && character != 13)
            character = 0;
    });
    connect(fml明細, &SheetGrid::keyDown, this, [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete || key == Qt::Key_F2)
            key = 0;
    });
    // Cancels an edit however it was started, so the two key handlers above are not the only
    // barrier.
    connect(fml明細, &SheetGrid::editStarting, this, [](SheetEdit &edit) { edit.cancel = true; });
    // Until Form_Activate has recorded the columns the table is empty and this does nothing.
    connect(fml明細, &SheetGrid::layoutChanged, this, [this] { RestoreHiddenColumns(fml明細, HiddenColumns); });
}

// Sets the window to its starting state and arms the first activation. The date goes into the box
// before ShowDateCaption(), which reads it from there.
void StatusQueryWindow::Form_Load()
{
    CenterForm(this);
    InitFormControls(this);
    InitGrid(400, fml明細);
    ClearGrid(fml明細);
    FirstActivation = true;
    for (QLabel *label : {lbl應到人數, lbl已到人數, lbl請假人數, lbl未到人數})
        label->clear();
    txt日期->setText(TodayROC());
    ShowDateCaption();
}

// ---------------------------------------------------------------------------
// Activation, lists, banner
// ---------------------------------------------------------------------------

void StatusQueryWindow::Form_Activate()
{
    if (!FirstActivation || m_busy)
        return;
    BusyGuard guard(m_busy);
    setEnabled(false);
    // Cleared before the work starts, because a message box shown on the way activates the window
    // again when it closes.
    FirstActivation = false;
    LoadCombos();
    // Records the two columns hidden in buildGrid().
    RememberHiddenColumns(this, HiddenColumns);
    ShowData();
    pumpEvents();
    setEnabled(true);
    // Comes last because ShowData() moves the focus to the grid when it has listed rows.
    cbo部門->setFocus();
}

void StatusQueryWindow::LoadCombos()
{
    {
        const QSignalBlocker block(cbo部門);
        cbo部門->clear();
        // The blank entry stands for all departments: with an empty department the statement has
        // no department condition. It also keeps the edit text empty when the names are added
        // later.
        cbo部門->addItem(QString());
    }
    {
        const QSignalBlocker block(cbo狀況);
        cbo狀況->clear();
        for (const auto &[choice, text] : m_options.statuses)
            cbo狀況->addItem(text);
        // The default is set with signals blocked, so the query is started by the direct call
        // below, once, with the status caption already matching.
        cbo狀況->setCurrentText(m_options.statusText(m_options.defaultStatus));
    }
    // Choosing the default is a change of the status: it queries.
    cbo狀況_Change();

    QStringList departments;
    const RuleStatus read = runDataRoutine({}, [&](Database &db) { return readDepartments(db, &departments); });
    {
        const QSignalBlocker block(cbo部門);
        cbo部門->addItems(departments);
    }
    // Reported only after the combo box is filled. If the read failed, the blank entry is still
    // there and queries for all departments go on working.
    if (!read)
        MessageBox::show(read.message, QStringLiteral("取得所有片語資料錯誤"), MessageBox::Critical, MessageBox::OK,
                         this);
}

// Called at load, after Enter in the date box and after a confirmed date dialog. The show and
// refresh buttons leave the banner as it is. A text that is no full date empties it.
void StatusQueryWindow::ShowDateCaption()
{
    lbl日期->setText(dateBannerText(txt日期->text().trimmed()));
}

// Reads the criteria straight from the controls and does not check the date, so callers run
// confirmDate() first; the first activation relies on the date set by Form_Load. An unknown status
// text falls back on the default status.
void StatusQueryWindow::ShowData()
{
    const QString day = txt日期->text().trimmed();
    const QString department = cbo部門->currentText().trimmed();
    const StatusChoice choice =
        m_options.statusFromText(cbo狀況->currentText().trimmed()).value_or(m_options.defaultStatus);
    QVector<StatusListRow> listed;
    QVector<QStringList> rows;
    HeadCounts counts;
    bool listRead = false;
    // The list is shown even when the head counts could not be read.
    const RuleStatus read = runDataRoutine({}, [&](Database &db) {
        // The old rows go before the reading starts, so a failed reading leaves an empty list and
        // not that of other criteria. Repainting stays off until the new rows are in.
        FilledRowCount = 0;
        ClearGrid(fml明細);
        fml明細->setRepaint(false);
        const RuleStatus list = readStatusList(db, m_options, choice, day, department, &listed);
        // Kept apart from the overall status: when only the head counts fail, the rows are still
        // shown, the count label keeps its former text and the error is reported afterwards.
        listRead = list.ok();
        if (!listRead)
            return list;
        rows = resolveStatusRows(listed, choice, m_options.dayRecordStatus);
        return readHeadCounts(db, m_options, day, &counts);
    });
    if (listRead) {
        // Tests the rows as read, not those left after resolving. If three people have not clocked
        // in and all three are on leave, listed has 3 rows and rows has none: the grid stays
        // enabled with one blank row, the panel shows 0 and no message appears.
        if (listed.isEmpty()) {
            fml明細->setLastRow(1);
            fml明細->setEnabled(false);
        } else {
            // The look-ups and removals are done: the rows go in in one call.
            fml明細->writeRange(1, 1, rows);
            FilledRowCount = int(rows.size());
            fml明細->setLastRow(std::max(1, FilledRowCount));
            fml明細->setEnabled(true);
        }
        // Form_Activate has disabled the window, and a disabled control cannot take the focus
        // given below.
        setEnabled(true);
        // Typing a department queries at each character: the typing goes on.
        if (!listed.isEmpty() && !cbo部門->hasFocus())
            fml明細->setFocus();
        StatusBar1->setPanelText(2, QString::number(FilledRowCount));
        if (read)
            lbl統計人數->setText(QString::number(counts.forChoice(choice)));
        fml明細->setActiveCell(1, 1);
    }
    // Stands before both message boxes and the early return, so repainting is switched on again on
    // every path and the grid is drawn while a box is open.
    fml明細->setRepaint(true);
    if (!read) {
        MessageBox::show(read.message, QStringLiteral("顯示資料錯誤"), MessageBox::Exclamation, MessageBox::OK, this);
        return;
    }
    if (listed.isEmpty())
        MessageBox::show(QStringLiteral("查無任何資料!"), TitleMessage, MessageBox::Exclamation, MessageBox::OK, this);
}

// ---------------------------------------------------------------------------
// Criteria
// ---------------------------------------------------------------------------

void StatusQueryWindow::cbo狀況_Click()
{
    cbo狀況_Change();
}

// The caption of the count follows the status at once, even if the date is then refused and no
// query runs.
void StatusQueryWindow::cbo狀況_Change()
{
    lbl統計名稱->setText(cbo狀況->currentText().trimmed() + QStringLiteral(":"));
    scmd顯示資料_Click();
}

void StatusQueryWindow::cbo部門_Change()
{
    scmd顯示資料_Click();
}

// PadDate works on the box itself, so ShowData afterwards reads the padded text. A wrong date
// takes the focus back to the box; an empty one only brings the message.
bool StatusQueryWindow::confirmDate()
{
    PadDate(txt日期);
    switch (checkQueryDate(txt日期->text())) {
    case QueryDateCheck::Valid:
        return true;
    case QueryDateCheck::Invalid:
        MessageBox::show(QStringLiteral("「%1」日期輸入錯誤!").arg(m_options.dateCaption), TitleError,
                         MessageBox::Exclamation, MessageBox::OK, this);
        txt日期->setFocus();
        return false;
    case QueryDateCheck::Empty:
        MessageBox::show(QStringLiteral("「%1」欄位不可為空白!").arg(m_options.dateCaption), TitleError,
                         MessageBox::Critical, MessageBox::OK, this);
        return false;
    }
    return false;
}

void StatusQueryWindow::scmd顯示資料_Click()
{
    if (confirmDate())
        ShowData();
}

// The result tells previewKey whether Enter may move the focus on. It is false only for a refused
// date; other keys return true and do nothing.
bool StatusQueryWindow::txt日期_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return true;
    if (!confirmDate())
        return false;
    ShowDateCaption();
    ShowData();
    return true;
}

void StatusQueryWindow::cmd日期_Click()
{
    // Declared outside the block because the dialog is destroyed at its closing brace and the
    // answer is needed after it.
    bool confirmed = false;
    {
        // Gone before the list is read again.
        frm日期 dialog(this, txt日期->text().trimmed());
        dialog.exec();
        // Written back after a cancel too: the dialog then returns the text it was opened on, so
        // the date is kept.
        txt日期->setText(dialog.DateDialogText());
        confirmed = dialog.DialogOK();
    }
    // A confirmed date is checked before the banner shows it.
    if (confirmed && confirmDate()) {
        ShowDateCaption();
        ShowData();
    }
}

// ---------------------------------------------------------------------------
// Toolbars
// ---------------------------------------------------------------------------

void StatusQueryWindow::Toolbar1_ButtonClick(const QString &key)
{
    if (m_busy)
        return;
    BusyGuard guard(m_busy);
    // Stays disabled while a message box is open, and for good when the window is unloaded; the
    // other paths enable it again at the end.
    Toolbar1->setEnabled(false);
    if (key == QLatin1String("refresh")) {
        // The banner stays, but a date no list can be asked for is refused.
        if (confirmDate())
            ShowData();
    } else if (key == QLatin1String("exit")) {
        if (askToLeave(QStringLiteral("？"))) {
            Unload();
            return;
        }
    }
    Toolbar1->setEnabled(true);
}

void StatusQueryWindow::Toolbar2_ButtonClick(const QString &key)
{
    if (m_busy)
        return;
    BusyGuard guard(m_busy);
    // Disabled before the events are pumped, so a second click waiting in the queue finds no live
    // button.
    setEnabled(false);
    pumpEvents();
    if (key == PersonnelProgram) {
        if (CheckDetailRight(UserRights.BasicDataRights, 1, this)) {
            // At least row 1, even when the grid has no current row. On an empty list that row is
            // blank and an empty code is looked up.
            const int row = std::max(1, fml明細->currentRow());
            // The result comes back through the shared EmployeeRecord, whose first element is
            // written to the file below. A code that is not found leaves the record erased.
            LoadEmployee(fml明細->text(row, StatusColumn::Code + 1).trimmed(), QStringLiteral("全部"));
            QString error;
            // The file must be complete before the personnel program starts, so a failed write
            // ends here without starting it. This path returns early and has to enable the window
            // itself.
            if (!writePersonnelHandoff(ProgramFolder(), EmployeeRecord[0], &error)) {
                setEnabled(true);
                MessageBox::show(error, TitleError, MessageBox::Critical, MessageBox::OK, this);
                return;
            }
            LaunchSuiteProgram(PersonnelProgram + QStringLiteral(".EXE"), this);
        }
    } else if (key == m_options.siblingProgram) {
        if (CheckDetailRight(UserRights.SwipeRights, m_options.siblingRight, this))
            LaunchSuiteProgram(m_options.siblingProgram + QStringLiteral(".EXE"), this);
    }
    setEnabled(true);
}

// Only whether scope is empty matters: any text, such as 全部, includes former employees.
void StatusQueryWindow::LoadEmployee(const QString &key, const QString &scope)
{
    runDataRoutine({QStringLiteral("依員工代號取得員工資料錯誤"), this},
                   [&](Database &db) { return loadBriefEmployee(db, key, !scope.isEmpty()); });
}

// ---------------------------------------------------------------------------
// Keys, activation, closing
// ---------------------------------------------------------------------------

bool StatusQueryWindow::askToLeave(const QString &ending)
{
    return MessageBox::show(QStringLiteral("確定離開") + windowTitle() + ending, m_options.caption,
                            MessageBox::Question, MessageBox::YesNo, this)
           == MessageBox::AnswerYes;
}

// Called from eventFilter with m_busy guarded, so a further Enter or Escape in this window is
// swallowed until this one is finished.
void StatusQueryWindow::previewKey(QWidget *target, int key)
{
    if (key == Qt::Key_Escape) {
        if (askToLeave(QStringLiteral("？")))
            Unload();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // The message box that refused the date took the keystroke: the focus stays in the box.
    if (target == txt日期 && !txt日期_KeyDown(key))
        return;
    // The query run by Enter can show message boxes, so the window is tested again before the
    // focus moves.
    if (m_unloaded)
        return;
    MoveOnAfterEnter(target);
}

bool StatusQueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is on the application and sees the events of every object; returning false lets
    // them pass untouched.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The window test keeps out keys meant for message boxes and the date dialog, which are
    // windows of their own. Qt offers an ignored key to the parent widgets in turn, so one
    // keystroke can arrive here several times. The cast below is valid only if firstSight()
    // accepts nothing but key events.
    if (widget->window() != this || m_unloaded || !m_keys.firstSight(widget, event))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key != Qt::Key_Escape && !enter)
        return false;
    // While an action is running, Enter and Escape are consumed without effect; other keys have
    // already passed.
    if (m_busy)
        return true;
    // Enter on a button presses it; elsewhere it only moves on.
    if (enter && qobject_cast<QAbstractButton *>(widget))
        return false;
    BusyGuard guard(m_busy);
    previewKey(widget, key);
    // Consumed, so the control does not act on the same Enter or Escape as well.
    return true;
}

// Escape and the exit button have already asked before they unload, so only a close by the user
// asks here.
bool StatusQueryWindow::Form_QueryUnload(bool fromUser)
{
    return !fromUser || askToLeave(QStringLiteral("嗎？"));
}
