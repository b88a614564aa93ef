/*
 * Shows a modal list of current employees and hands the chosen row back, both as the returned
 * value and through FillEmployeeRecord. Construction builds the widgets and calls
 * EraseEmployeeRecord, while the query waits for the first activation. Each load replaces the
 * model's rows and then restores the highlighted position. One event filter turns keys and mouse
 * presses into filtering, picking or cancelling, and only a pick fills the employee record again.
 */
#include "EmployeePicker.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Screen.h"
#include "WaitCursor.h"

namespace {
// Column widths in twips; every other column is hidden.
struct ColumnWidth {
    int column;
    int twips;
};
// The first numbers are positions in FullEmployeeColumns, which also orders the SELECT, so a
// column inserted there shifts them.
constexpr ColumnWidth VisibleColumns[] = {{0, 1100}, {1, 1600}, {51, 600}, {52, 1200}, {54, 1700}, {55, 1700}};

// A grid colour global as a colour; false when the text holds no number.
bool gridColor(const QString &text, QColor *colour)
{
    bool ok = false;
    // Parsed as 64 bits so that a value above 2147483647 is still accepted, then cut to its low 32
    // bits: -1 becomes 4294967295.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (ok)
        *colour = vbColor(quint32(number));
    // On false `colour` keeps its earlier value, so a caller has to test the result before using
    // it.
    return ok;
}

// The cells as the list shows them: untrimmed, a NULL as "". Every current
// employee, or those whose code or name holds `filter`.
enum class EmployeeRows { All, Filtered };
bool readEmployees(Database &db, const QString &filter, EmployeeRows which, QVector<QStringList> *rows)
{
    const bool byFilter = which == EmployeeRows::Filtered;
    QString sql =
        QStringLiteral("SELECT ") + employeeSelectList(FullEmployeeColumns) + QStringLiteral(" FROM 人事資料 WHERE ");
    if (byFilter)
        sql += QStringLiteral("(員工代號 LIKE ? ESCAPE '\\' OR 員工姓名 LIKE ? ESCAPE '\\') AND ");
    sql += CurrentEmployeeCondition + QStringLiteral(" ORDER BY 員工代號");
    QSqlQuery query = db.prepare(sql);
    const QString pattern = likeContainsPattern(filter);
    // The same pattern is bound twice, once for the code and once for the name; the unfiltered
    // statement has no placeholders and gets no values.
    if (!db.exec(query, byFilter ? QVariantList{pattern, pattern} : QVariantList{}))
        return false;
    // Cleared only once the query has succeeded, so a failed read leaves the caller's rows as they
    // were.
    rows->clear();
    const int columns = query.record().count();
    while (query.next()) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QVariant value = query.value(c);
            row << (value.isNull() ? QString() : value.toString());
        }
        rows->append(row);
    }
    return true;
}
} // namespace

void PickerGridModel::setCellColors(const QColor &background)
{
    m_background = background;
    // An empty model has no valid corner indexes to announce, so the signal is sent only when
    // there are rows to repaint.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant PickerGridModel::data(const QModelIndex &index, int role) const
{
    // Until setCellColors supplies a valid colour, the background comes from SnapshotModel like
    // the other roles.
    if (role == Qt::BackgroundRole && index.isValid() && m_background.isValid())
        return m_background;
    return SnapshotModel::data(index, role);
}

frm人事輔助視窗::frm人事輔助視窗(QWidget *caller, const QString &searchText) : QDialog(caller), m_searchText(searchText)
{
    setObjectName(QStringLiteral("frm人事輔助視窗"));
    setWindowTitle(QStringLiteral("人事輔助視窗"));
    setFont(formFont(QStringLiteral("新細明體"), 9));
    setFixedSize(twipsToPixels(8490), twipsToPixels(8880));

    Label1 = new QLabel(QStringLiteral("篩選代號或姓名："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txt篩選 = new QLineEdit(this);
    txt篩選->setObjectName(QStringLiteral("txt篩選"));
    Label1->setBuddy(txt篩選);
    scmd確定 = new QPushButton(QStringLiteral("篩選"), this);
    scmd確定->setObjectName(QStringLiteral("scmd確定"));
    // Enter belongs to the box and the grid, never to a default button.
    scmd確定->setAutoDefault(false);
    scmd確定->setDefault(false);

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    MSHFlexGrid1 = new QTableView(SSPanel1);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    m_model = new PickerGridModel(MSHFlexGrid1);
    MSHFlexGrid1->setModel(m_model);
    MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of stepping through the cells.
    MSHFlexGrid1->setTabKeyNavigation(false);
    MSHFlexGrid1->setWordWrap(false);
    MSHFlexGrid1->verticalHeader()->hide();
    MSHFlexGrid1->verticalHeader()->setDefaultSectionSize(twipsToPixels(285));
    MSHFlexGrid1->horizontalHeader()->setHighlightSections(false);
    MSHFlexGrid1->horizontalHeader()->setSectionsClickable(false);
    MSHFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *panelLayout = new QVBoxLayout(SSPanel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(MSHFlexGrid1);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0, QStringLiteral("選取時請按[ENTER]或滑鼠右鍵一下!!"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(Label1);
    filterRow->addWidget(txt篩選, 1);
    filterRow->addWidget(scmd確定);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(filterRow);
    layout->addWidget(SSPanel1, 1);
    layout->addWidget(StatusBar1);
    setTabOrder(txt篩選, scmd確定);
    setTabOrder(scmd確定, MSHFlexGrid1);

    connect(scmd確定, &QPushButton::clicked, this, &frm人事輔助視窗::scmd確定_Click);
    // The selection and the current cell can change separately, so both signals lead to the same
    // slot, which brings them back together.
    connect(MSHFlexGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frm人事輔助視窗::MSHFlexGrid1_SelChange);
    connect(MSHFlexGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frm人事輔助視窗::MSHFlexGrid1_SelChange);
    // The form sees every key first (Esc); the grid's viewport takes the mouse.
    for (QWidget *w :
         {static_cast<QWidget *>(txt篩選), static_cast<QWidget *>(scmd確定), static_cast<QWidget *>(MSHFlexGrid1)})
        w->installEventFilter(this);
    MSHFlexGrid1->viewport()->installEventFilter(this);

    // Comes last because it sizes up, positions and colours the widgets created above.
    Form_Load(caller);
}

PickedEmployee frm人事輔助視窗::showModal(QWidget *caller, const QString &searchText)
{
    frm人事輔助視窗 dialog(caller, searchText);
    dialog.exec();
    // Returned by value, since the dialog and its m_chosen end with this function. After a cancel,
    // pickCurrentRow has not run and no row was stored.
    return dialog.chosenEmployee();
}

// Aligns the dialog near the caller's right edge and somewhat below its top, centring an axis
// whose result is not positive. At 15 twips a pixel, a caller at x 100 and 1000 wide with a dialog
// 570 wide gives 100 + 1000 - 570 - 13 = 517. A caller at x 0 and 500 wide gives -83, so on a 1920
// wide screen left becomes (1920 - 570) / 2 = 675.
QPoint frm人事輔助視窗::placement(const QRect &callerFrame, const QSize &dialogFrame, const QRect &screen)
{
    int left = callerFrame.x() + callerFrame.width() - dialogFrame.width() - twipsToPixels(200);
    if (left <= 0)
        left = (screen.width() - dialogFrame.width()) / 2;
    int top = callerFrame.y() + twipsToPixels(1150);
    if (top <= 0)
        top = (screen.height() - dialogFrame.height() - twipsToPixels(420)) / 2;
    return QPoint(left, top);
}

void frm人事輔助視窗::Form_Load(QWidget *caller)
{
    mblnFirstActivate = true;
    InitFormControls(this);
    // This position stands only when there is no caller window; otherwise the move below replaces
    // it.
    CenterForm(this);
    QWidget *callerWindow = caller ? caller->window() : nullptr;
    if (callerWindow && callerWindow != this) {
        QScreen *screen = callerWindow->screen() ? callerWindow->screen() : QGuiApplication::primaryScreen();
        move(placement(callerWindow->frameGeometry(), frameGeometry().size(), screen ? screen->geometry() : QRect()));
    }
    // Done before the user can choose, so a cancelled dialog does not leave an earlier pick
    // looking like the new one.
    EraseEmployeeRecord();
    colourGrid();
}

// Each colour is applied on its own: a setting that holds no number leaves that part of the grid
// with the colour it had. The palette's Base covers the area without cells, while the cells get
// theirs from the model.
void frm人事輔助視窗::colourGrid()
{
    QColor colour;
    QPalette grid = MSHFlexGrid1->palette();
    if (gridColor(GridBackColorBkg, &colour))
        grid.setColor(QPalette::Base, colour);
    if (gridColor(GridBackColor, &colour))
        m_model->setCellColors(colour);
    if (gridColor(GridSelBackColor, &colour))
        grid.setColor(QPalette::Highlight, colour);
    if (gridColor(GridSelForeColor, &colour))
        grid.setColor(QPalette::HighlightedText, colour);
    MSHFlexGrid1->setPalette(grid);
    // QPalette has no role for grid lines, so their colour has to go through a style sheet.
    if (gridColor(GridLineColor, &colour))
        MSHFlexGrid1->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(colour.name()));

    QPalette header = MSHFlexGrid1->horizontalHeader()->palette();
    if (gridColor(GridFixedBackColor, &colour)) {
        header.setColor(QPalette::Button, colour);
        header.setColor(QPalette::Window, colour);
    }
    if (gridColor(GridFixedForeColor, &colour)) {
        header.setColor(QPalette::ButtonText, colour);
        header.setColor(QPalette::WindowText, colour);
    }
    MSHFlexGrid1->horizontalHeader()->setPalette(header);
}

void frm人事輔助視窗::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window manager may never activate the dialog, so the first showing
    // stands in for the first activation.
    if (mblnFirstActivate)
        QTimer::singleShot(0, this, [this] {
            // Tested again because a real activation may have arrived between the showing and this
            // timer.
            if (mblnFirstActivate)
                Form_Activate();
        });
}

bool frm人事輔助視窗::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && mblnFirstActivate)
        Form_Activate();
    return QDialog::event(event);
}

void frm人事輔助視窗::Form_Activate()
{
    if (!mblnFirstActivate)
        return;
    // Cleared before the load, so an activation delivered while events are pumped cannot start a
    // second load.
    mblnFirstActivate = false;
    // Remembered first, because disabling the dialog takes the focus away from its child. While
    // disabled, it also accepts no typing or clicks during the load.
    QWidget *focus = focusWidget();
    setEnabled(false);
    LoadEmployeeList(m_searchText);
    setEnabled(true);
    (focus ? focus : txt篩選)->setFocus(Qt::OtherFocusReason);
}

// Reads the rows first and touches the grid only on success, so a database error leaves the
// previous list in place. The highlighted row is remembered by its number, not by employee: after
// a new filter the same position may hold someone else.
void frm人事輔助視窗::LoadEmployeeList(const QString &filter)
{
    QVector<QStringList> rows;
    const RuleStatus read = runDataRoutine({QStringLiteral("取得所有人事資料錯誤"), this}, [&](Database &db) {
        bool ok = db.open() && readEmployees(db, filter, EmployeeRows::Filtered, &rows);
        // A filter that matches nobody falls back to every current employee, read on the same
        // connection, rather than showing an empty list.
        if (ok && rows.isEmpty())
            ok = readEmployees(db, filter, EmployeeRows::All, &rows);
        return RuleStatus::fromDatabase(db, ok);
    });
    if (!read)
        return;

    // The grid's rows count the header as row 0; the tag keeps that number.
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    const int currentRow = current.isValid() ? current.row() + 1 : 0;
    // With no current cell the tag is 1, the first employee; model row 4 is kept as 5.
    setControlTag(MSHFlexGrid1, QString::number(currentRow == 0 ? 1 : currentRow));

    {
        // Blocked so that replacing the rows does not run MSHFlexGrid1_SelChange on a list still
        // being changed.
        const QSignalBlocker block(MSHFlexGrid1->selectionModel());
        m_model->setRows(FullEmployeeColumns, rows);
    }
    for (int c = 0; c < m_model->columnCount(); ++c)
        MSHFlexGrid1->setColumnHidden(c, true);
    for (const ColumnWidth &width : VisibleColumns) {
        MSHFlexGrid1->setColumnHidden(width.column, false);
        MSHFlexGrid1->setColumnWidth(width.column, twipsToPixels(width.twips));
    }

    if (!rows.isEmpty()) {
        const int remembered = controlTag(MSHFlexGrid1).toInt();
        const int gridRows = int(rows.size()) + 1;
        // Keeps the remembered row if the new list reaches it, else takes the last. With 5
        // remembered and 8 employees, gridRows is 9 and row stays 5, model row 4. With 3
        // employees, gridRows is 4, so row becomes 3, model row 2.
        const int row = remembered + 1 <= gridRows ? remembered : gridRows - 1;
        const QModelIndex index = m_model->index(row - 1, 0);
        MSHFlexGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                   | QItemSelectionModel::Rows);
        MSHFlexGrid1->scrollTo(index);
    }
    MSHFlexGrid1->viewport()->update();
    pumpEvents();
}

void frm人事輔助視窗::scmd確定_Click()
{
    // The search text given at construction serves the first load; from here on the box decides.
    LoadEmployeeList(txt篩選->text().trimmed());
}

void frm人事輔助視窗::txt篩選_GotFocus()
{
    SelectAllText(txt篩選);
}

// Keeps exactly the current row selected across its whole width. If Ctrl+click clears the
// selection, for example, the current row is selected again.
void frm人事輔助視窗::MSHFlexGrid1_SelChange()
{
    if (m_inSelChange || m_model->rowCount() == 0)
        return;
    // setCurrentIndex below emits the signals that call this slot, and the flag stops that from
    // recursing.
    m_inSelChange = true;
    QItemSelectionModel *selection = MSHFlexGrid1->selectionModel();
    QModelIndex current = MSHFlexGrid1->currentIndex();
    if (!current.isValid())
        current = m_model->index(0, 0);
    const QItemSelection row(m_model->index(current.row(), 0),
                             m_model->index(current.row(), m_model->columnCount() - 1));
    if (selection->selection() != row || MSHFlexGrid1->currentIndex() != current)
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_inSelChange = false;
}

// Collects every column, hidden ones included, because FillEmployeeRecord takes the values by
// their position. With no current row each value is an empty string, and the dialog is still
// accepted.
void frm人事輔助視窗::pickCurrentRow()
{
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    QStringList values;
    for (int c = 0; c < m_model->columnCount(); ++c)
        values << (current.isValid() ? m_model->text(current.row(), c) : QString());
    m_chosen.row = values;
    FillEmployeeRecord(values);
    accept();
}

// Returning true consumes an event that has been acted on; the rest goes on to its widget. Keys
// are matched against the grid itself but mouse presses against its viewport, since that is where
// Qt delivers them.
bool frm人事輔助視窗::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txt篩選) {
                scmd確定_Click();
                return true;
            }
            if (watched == MSHFlexGrid1) {
                pickCurrentRow();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        // Only selects the text; the event continues, so the box still handles its own focus.
        if (watched == txt篩選)
            txt篩選_GotFocus();
        break;
    case QEvent::MouseButtonPress:
        // The right button picks the highlighted row, not the one under the pointer.
        if (watched == MSHFlexGrid1->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            pickCurrentRow();
            // Consuming the press keeps the view from making the row under the pointer current.
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The first press of the double click has already made the row under the pointer current,
        // so that row is picked.
        if (watched == MSHFlexGrid1->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            pickCurrentRow();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
