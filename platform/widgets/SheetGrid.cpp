/*
 * Shows an editable spreadsheet on a table view, with borders, combo boxes laid over cells and an
 * in-cell editor. SheetGrid is the outer face and counts rows and columns from 1; SheetModel holds
 * the texts and formats and counts from 0. Keys arrive at SheetView, pass the keyDown and keyPress
 * signals and open an edit through beginEdit; from then on SheetDelegate filters the editor's
 * events, and endEditCommit stores the text. Counters and flags on the grid tie these together:
 * they tell user input from the program's own changes, hold back layout signals and mark an edit
 * that is opening or ending.
 */
#include "SheetGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "Screen.h"

namespace {
// A new column is nine digits wide, a new row 300 twips high.
constexpr int DefaultColumnWidth = 9 * 256;
// 300 twips are 20 pixels. Column widths are counted in 1/256 of a digit instead, so nine digits
// are 2304.
constexpr int DefaultRowTwips = 300;
constexpr int TwipsPerPixel = 15;

// Row in the upper half, column in the lower: row 2, column 3 gives 0x0000000200000003. Going
// through quint32 keeps a negative column from spreading its sign into the row's half.
quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}
int keyRow(quint64 key)
{
    return int(key >> 32);
}
int keyColumn(quint64 key)
{
    return int(key & 0xFFFFFFFFu);
}

// The character code a key event types, 0 when it types none: the Unicode
// value of printable text, or 8, 13, 27 for Backspace, Enter and Esc.
int typedCode(const QKeyEvent *event)
{
    // These keys are answered before the modifiers are looked at, so Ctrl+Enter gives 13 too.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // Shortcuts type nothing; with 0 the callers leave them to the view or the editor.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    // Counted as whole characters: one beyond U+FFFF takes two QChars in the text but is a single
    // code here. Text of several characters gives 0.
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 1 || !QChar::isPrint(char32_t(codes.first())))
        return 0;
    return int(codes.first());
}

QString characterText(int code)
{
    if (code <= 0xFFFF)
        return QString(QChar(char16_t(code)));
    // Codes beyond U+FFFF need a surrogate pair, which fromUcs4 makes.
    const char32_t wide = char32_t(code);
    return QString::fromUcs4(&wide, 1);
}
} // namespace

// ---------------------------------------------------------------------------
// SheetFormat
// ---------------------------------------------------------------------------

void SheetFormat::merge(const SheetFormat &over)
{
    // Tests whether a value is present, not what it is: `locked` set to false over a column's true
    // unlocks the cell, and an invalid colour replaces a valid one and then shows as none. An
    // unset field leaves the old one, so merging cannot unset a field.
    auto take = [](auto &field, const auto &value) {
        if (value)
            field = value;
    };
    take(background, over.background);
    take(foreground, over.foreground);
    take(font, over.font);
    take(alignment, over.alignment);
    take(locked, over.locked);
    take(leftBorder, over.leftBorder);
    take(rightBorder, over.rightBorder);
    take(topBorder, over.topBorder);
    take(bottomBorder, over.bottomBorder);
}

// ---------------------------------------------------------------------------
// The model: texts of the used rows, headings, column and cell formats
// ---------------------------------------------------------------------------

class SheetModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The sheet's size, not the number of stored rows: m_data ends at the last used row. A cell
    // has no children, hence 0 for a valid parent.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            const SheetFormat f = format(index.row(), index.column());
            return QVariant::fromValue(f.alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter));
        }
        case Qt::FontRole: {
            const SheetFormat f = format(index.row(), index.column());
            return f.font ? QVariant(*f.font) : QVariant();
        }
        case Qt::ForegroundRole: {
            const SheetFormat f = format(index.row(), index.column());
            // A null value lets the delegate fall back to the palette's colour.
            return f.foreground && f.foreground->isValid() ? QVariant(*f.foreground) : QVariant();
        }
        case Qt::BackgroundRole: {
            const SheetFormat f = format(index.row(), index.column());
            return f.background && f.background->isValid() ? QVariant(*f.background) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return section < m_headings.size() ? m_headings.at(section) : QString();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A locked cell can still be selected and become the current one; beginEdit reads the
        // missing flag and refuses the edit.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!format(index.row(), index.column()).locked.value_or(false))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // 0-based from here on.
    QString text(int row, int column) const
    {
        // Storage is sparse: rows after the last used one are absent, and a row's list may be
        // shorter than the sheet is wide. What is absent reads as empty.
        if (row < 0 || row >= m_data.size())
            return QString();
        const QStringList &cells = m_data.at(row);
        return column >= 0 && column < cells.size() ? cells.at(column) : QString();
    }

    int usedRows() const { return int(m_data.size()); }

    // The column's format is the base and the cell's own goes over it: a column in bold with a
    // cell that sets only a background gives a bold cell with that background.
    SheetFormat format(int row, int column) const
    {
        SheetFormat f = column >= 0 && column < m_columnFormats.size() ? m_columnFormats.at(column) : SheetFormat();
        const auto it = m_cellFormats.constFind(cellKey(row, column));
        if (it != m_cellFormats.constEnd())
            f.merge(*it);
        return f;
    }

    // Columns are settled before rows. Each change of size stands between its begin and end calls,
    // as attached views need, and the begin call takes the old counts: growing from 3 to 5 columns
    // announces 3 to 4.
    void setSize(int rows, int columns)
    {
        rows = qMax(0, rows);
        columns = qMax(0, columns);
        if (columns != m_columns) {
            if (columns > m_columns) {
                beginInsertColumns(QModelIndex(), m_columns, columns - 1);
                m_columns = columns;
                m_headings.resize(columns);
                m_columnFormats.resize(columns);
                endInsertColumns();
            } else {
                beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
                m_columns = columns;
                m_headings.resize(columns);
                m_columnFormats.resize(columns);
                // Texts outside the new width are cut off here, and formats below, so that
                // widening the sheet again does not bring them back.
                for (QStringList &cells : m_data)
                    if (cells.size() > columns)
                        cells.resize(columns);
                dropFormats([columns](int, int c) { return c >= columns; });
                // A last row whose texts all stood in the removed columns is now empty and must
                // not count as used.
                trim();
                endRemoveColumns();
            }
        }
        if (rows != m_rows) {
            if (rows > m_rows) {
                beginInsertRows(QModelIndex(), m_rows, rows - 1);
                m_rows = rows;
                endInsertRows();
            } else {
                beginRemoveRows(QModelIndex(), rows, m_rows - 1);
                m_rows = rows;
                if (m_data.size() > rows)
                    m_data.resize(rows);
                dropFormats([rows](int r, int) { return r >= rows; });
                trim();
                endRemoveRows();
            }
        }
    }

    void setText(int row, int column, const QString &text)
    {
        // Trimming comes after storing, so emptying the last used row's only text also lowers the
        // used row count.
        store(row, column, text);
        trim();
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }

    // The rows may differ in length. Cells to the right of a short row keep their texts, and cells
    // outside the sheet are dropped by store.
    void writeBlock(int firstRow, int firstColumn, const SheetArray &rows)
    {
        int width = 0;
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList &cells = rows.at(r);
            width = qMax(width, int(cells.size()));
            const int row = firstRow + r;
            // A whole row replaced at once shares the caller's list.
            if (firstColumn == 0 && cells.size() == m_columns && row < m_rows) {
                // The row may lie beyond the stored ones; any gap before it is filled with empty
                // lists.
                if (row >= m_data.size())
                    m_data.resize(row + 1);
                m_data[row] = cells;
                continue;
            }
            for (int c = 0; c < cells.size(); ++c)
                store(row, firstColumn + c, cells.at(c));
        }
        // Once for the whole block: the rows written may end in empty ones, above all where a
        // whole row was replaced.
        trim();
        // A block without cells changes nothing, and its last column would lie left of its first.
        if (!rows.isEmpty() && width > 0)
            emit dataChanged(index(firstRow, firstColumn),
                             index(firstRow + int(rows.size()) - 1, firstColumn + width - 1));
    }

    // The result has one list for each row asked for, each as long as the range is wide, even
    // where the range leaves the sheet; a caller can index it without checking lengths. A reversed
    // range gives no rows.
    SheetArray readBlock(int firstRow, int firstColumn, int lastRow, int lastColumn) const
    {
        SheetArray rows;
        if (lastRow < firstRow || lastColumn < firstColumn)
            return rows;
        rows.reserve(lastRow - firstRow + 1);
        const int width = lastColumn - firstColumn + 1;
        for (int r = firstRow; r <= lastRow; ++r) {
            QStringList cells;
            if (r >= 0 && r < m_data.size()) {
                const QStringList &stored = m_data.at(r);
                // A stored row that is exactly as wide as the range is handed out as it is,
                // sharing its data until either side changes.
                if (firstColumn == 0 && stored.size() == width) {
                    rows.append(stored);
                    continue;
                }
                cells.reserve(width);
                for (int c = firstColumn; c <= lastColumn; ++c)
                    cells.append(c >= 0 && c < stored.size() ? stored.at(c) : QString());
            } else {
                cells.resize(width);
            }
            rows.append(cells);
        }
        return rows;
    }

    void clear(const SheetRange &r, bool values, bool formats)
    {
        // The range counts from 1, unlike the row and column arguments of the other methods here.
        const int firstRow = r.firstRow - 1, lastRow = r.lastRow - 1;
        const int firstColumn = r.firstColumn - 1, lastColumn = r.lastColumn - 1;
        if (values) {
            // Stops at the stored rows and cells: what lies beyond is empty already, and clearing
            // must not make storage grow.
            for (int row = qMax(0, firstRow); row <= lastRow && row < m_data.size(); ++row) {
                QStringList &cells = m_data[row];
                for (int c = qMax(0, firstColumn); c <= lastColumn && c < cells.size(); ++c)
                    cells[c] = QString();
            }
            trim();
        }
        if (formats)
            dropFormats([&](int row, int c) {
                return row >= firstRow && row <= lastRow && c >= firstColumn && c <= lastColumn;
            });
        // Limits the changed area to the sheet, as an index outside it would be invalid; a range
        // ending at row 1000 on a sheet of 20 rows reports up to row 20.
        if (m_rows > 0 && m_columns > 0)
            emit dataChanged(index(qBound(0, firstRow, m_rows - 1), qBound(0, firstColumn, m_columns - 1)),
                             index(qBound(0, lastRow, m_rows - 1), qBound(0, lastColumn, m_columns - 1)));
    }

    // The sheet keeps its row count: the rows below move up one and an empty row appears at the
    // end. So this is reported as changed data from the row down, not as a removed row.
    void removeSheetRow(int row)
    {
        if (row < 0 || row >= m_rows)
            return;
        if (row < m_data.size())
            m_data.remove(row);
        // The row is part of the key, so formats below the row need new keys: with row 4 removed,
        // a format at row 6 goes to 5. They are gathered in a second hash because changing the one
        // being walked would upset the walk.
        QHash<quint64, SheetFormat> moved;
        for (auto it = m_cellFormats.cbegin(); it != m_cellFormats.cend(); ++it) {
            const int r = keyRow(it.key());
            if (r == row)
                continue;
            moved.insert(r > row ? cellKey(r - 1, keyColumn(it.key())) : it.key(), it.value());
        }
        m_cellFormats = moved;
        trim();
        if (m_columns > 0)
            emit dataChanged(index(row, 0), index(m_rows - 1, m_columns - 1));
    }

    void setHeading(int column, const QString &heading)
    {
        if (column < 0 || column >= m_columns)
            return;
        m_headings[column] = heading;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    QString heading(int column) const
    {
        return column >= 0 && column < m_headings.size() ? m_headings.at(column) : QString();
    }

    void setColumnFormat(int column, const SheetFormat &f)
    {
        if (column < 0 || column >= m_columns)
            return;
        // Merged into what the column has, so fields set earlier stay. A cell's own format still
        // goes over the result.
        m_columnFormats[column].merge(f);
        if (m_rows > 0)
            emit dataChanged(index(0, column), index(m_rows - 1, column));
    }

    void setRangeFormat(const SheetRange &r, const SheetFormat &f)
    {
        // Limited to the sheet, because each cell in the range gets an entry of its own in
        // m_cellFormats. Rows added later do not take this format over, whereas a column's format
        // reaches them.
        const int lastRow = qMin(r.lastRow, m_rows), lastColumn = qMin(r.lastColumn, m_columns);
        for (int row = qMax(1, r.firstRow); row <= lastRow; ++row)
            for (int c = qMax(1, r.firstColumn); c <= lastColumn; ++c)
                m_cellFormats[cellKey(row - 1, c - 1)].merge(f);
        if (lastRow >= r.firstRow && lastColumn >= r.firstColumn)
            emit dataChanged(index(qMax(1, r.firstRow) - 1, qMax(1, r.firstColumn) - 1),
                             index(lastRow - 1, lastColumn - 1));
    }

private:
    // Storage grows just far enough to hold a text. Writing to row index 9 with three rows stored
    // makes ten, the ones between as empty lists; an empty text beyond the stored part needs no
    // room and returns early. The callers trim afterwards.
    void store(int row, int column, const QString &text)
    {
        if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
            return;
        if (row >= m_data.size()) {
            if (text.isEmpty())
                return;
            m_data.resize(row + 1);
        }
        QStringList &cells = m_data[row];
        if (column >= cells.size()) {
            if (text.isEmpty())
                return;
            cells.resize(column + 1);
        }
        cells[column] = text;
    }

    // Keeps the last stored row a used one, so the used rows are the stored ones.
    void trim()
    {
        // Goes up from the end and stops at the first row that holds a text, so empty rows between
        // used ones stay. A list without cells counts as empty.
        while (!m_data.isEmpty()) {
            bool empty = true;
            for (const QString &cell : m_data.constLast())
                if (!cell.isEmpty()) {
                    empty = false;
                    break;
                }
            if (!empty)
                break;
            m_data.removeLast();
        }
    }

    template <typename Pred>
    void dropFormats(Pred drop)
    {
        // Erasing hands back the next entry, so the walk goes on from there and needs no step of
        // its own.
        for (auto it = m_cellFormats.begin(); it != m_cellFormats.end();)
            it = drop(keyRow(it.key()), keyColumn(it.key())) ? m_cellFormats.erase(it) : std::next(it);
    }

    int m_rows = 0;
    int m_columns = 0;
    // Rows up to the last used one, each list reaching at most to the last column.
    QVector<QStringList> m_data;
    // As long as the sheet is wide, like m_columnFormats; setSize resizes both with m_columns, and
    // setHeading and setColumnFormat index them by that count.
    QStringList m_headings;
    QVector<SheetFormat> m_columnFormats;
    // Only what was set on single cells, by cellKey; format() puts it over the column's.
    QHash<quint64, SheetFormat> m_cellFormats;
};

// ---------------------------------------------------------------------------
// Scopes: user input (selection changes are reported once, at its end) and
// the program's own changes (never reported)
// ---------------------------------------------------------------------------

class SheetGrid::UserInput
{
public:
    // Scopes nest: a key in the editor can end the edit and be sent on to the view, whose event()
    // opens a scope inside the delegate's.
    explicit UserInput(SheetGrid *grid) : m_grid(grid) { ++grid->m_inputDepth; }
    ~UserInput()
    {
        // A handler may have deleted the grid during the event; the QPointer is then null and
        // there is nothing left to count down.
        if (!m_grid)
            return;
        if (--m_grid->m_inputDepth == 0 && m_grid->m_selectionDirty) {
            // Reset before the signal, so that scopes opened by its handlers do not report the
            // same change again.
            m_grid->m_selectionDirty = false;
            emit m_grid->userSelectionChanged();
        }
    }
    UserInput(const UserInput &) = delete;
    UserInput &operator=(const UserInput &) = delete;

private:
    QPointer<SheetGrid> m_grid;
};

class SheetGrid::Programmatic
{
public:
    // A counter rather than a flag, because the scopes nest: setText opens one and may call
    // setLastColumn and setLastRow, which open their own. The grid has to outlive the scope, as
    // the pointer is a plain one.
    explicit Programmatic(SheetGrid *grid) : m_grid(grid) { ++grid->m_programmatic; }
    ~Programmatic() { --m_grid->m_programmatic; }
    Programmatic(const Programmatic &) = delete;
    Programmatic &operator=(const Programmatic &) = delete;

private:
    SheetGrid *m_grid;
};

// ---------------------------------------------------------------------------
// The in-cell editor
// ---------------------------------------------------------------------------

class SheetDelegate : public QStyledItemDelegate
{
public:
    SheetDelegate(SheetGrid *grid, SheetModel *model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) { }

    QLineEdit *editor() const { return m_editor; }
    QModelIndex editIndex() const { return m_index; }
    // Called by SheetView::closeEditor before Qt lets go of the editor, so isEditing() is false
    // from that moment. An editor other than the remembered one changes nothing.
    void forget(QWidget *editor)
    {
        if (editor == m_editor) {
            m_editor = nullptr;
            m_index = QPersistentModelIndex();
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setFont(option.font);
        // The cell's horizontal alignment is kept; vertically the text is centred.
        edit->setAlignment((option.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        // Above any list placed over the cell.
        edit->raise();
        // These two fields are what isEditing() and the end of an edit go by. They are mutable
        // because Qt declares this method const, and the index is persistent so that it follows
        // the cell when rows or columns change.
        m_editor = edit;
        m_index = index;
        return edit;
    }

    // While beginEdit opens the editor the text comes from m_startText, which may hold the first
    // typed character. Qt calls this again when the cell's data changes during an edit, and the
    // stored text then goes in.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(m_grid->m_opening ? m_grid->m_startText : m_model->text(index.row(), index.column()));
    }

    // The grid stores the text itself when an edit ends (SheetGrid::endEditCommit).
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

    // Borders go on after the cell's own painting, or its background would cover them. An unset or
    // invalid colour draws no line.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const SheetFormat f = m_model->format(index.row(), index.column());
        const QRect r = option.rect;
        auto line = [&](const std::optional<QColor> &colour, QPoint a, QPoint b) {
            if (!colour || !colour->isValid())
                return;
            painter->save();
            // A pen of width 0 is one pixel wide whatever the painter's scale.
            painter->setPen(QPen(*colour, 0));
            painter->drawLine(a, b);
            painter->restore();
        };
        line(f.leftBorder, r.topLeft(), r.bottomLeft());
        line(f.rightBorder, r.topRight(), r.bottomRight());
        line(f.topBorder, r.topLeft(), r.topRight());
        line(f.bottomBorder, r.bottomLeft(), r.bottomRight());
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool editorKey(QLineEdit *editor, QKeyEvent *event);
    bool editorInputMethod(QLineEdit *editor, QInputMethodEvent *event);

    SheetGrid *m_grid;
    SheetModel *m_model;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_index;
    bool m_resending = false;
};

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

class SheetView : public QTableView
{
public:
    explicit SheetView(SheetGrid *grid) : QTableView(grid), m_grid(grid) { }

    // Makes the protected call reachable for the grid. AllEditTriggers opens the editor whichever
    // triggers the view is set to.
    bool openEditor(const QModelIndex &index) { return QTableView::edit(index, AllEditTriggers, nullptr); }
    void commit(QWidget *editor) { commitData(editor); }
    void close(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); }

protected:
    bool event(QEvent *event) override
    {
        // Selection changes made while an event is handled are gathered and reported once, when
        // the outermost scope ends.
        SheetGrid::UserInput input(m_grid);
        return QTableView::event(event);
    }

    bool viewportEvent(QEvent *event) override
    {
        SheetGrid::UserInput input(m_grid);
        return QTableView::viewportEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Handed to the handlers as a variable they may set to 0, which swallows the key. Other
        // values are not used: the code below reads the event's own key.
        int key = event->key();
        emit m_grid->keyDown(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
        // During an edit the editor handles its characters itself, so one that still arrives here
        // types nothing.
        if (const int code = typedCode(event)) {
            if (!m_grid->isEditing())
                m_grid->typeCharacters(characterText(code));
            // Esc belongs to the window (a dialog's cancel); everything else typed stays here.
            event->setAccepted(code != 27);
            return;
        }
        // Without a list on the current cell these keys go on to the table as usual.
        if (((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && (event->modifiers() & Qt::AltModifier))
            || event->key() == Qt::Key_F4) {
            if (m_grid->openListAtCurrentCell()) {
                event->accept();
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        // Composed text, as from a Chinese input method, that arrives with no editor open starts
        // an edit just as typed characters do.
        if (!event->commitString().isEmpty() && !m_grid->isEditing())
            m_grid->typeCharacters(event->commitString());
        event->accept();
    }

    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (m_grid->m_opening)
            return QTableView::edit(index, trigger, event);
        // Qt's own ways into an edit are led through beginEdit, so editStarting is asked first.
        // That method opens the current cell, hence the comparison; other triggers open nothing.
        if ((trigger == DoubleClicked || trigger == EditKeyPressed) && index == currentIndex())
            return m_grid->beginEdit(std::nullopt);
        return false;
    }

    void commitData(QWidget *editor) override { m_grid->endEditCommit(editor); }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Before Qt's part, which may move the focus: code run by that must find the edit over.
        m_grid->m_delegate->forget(editor);
        QTableView::closeEditor(editor, hint);
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // The boxes are placed by where their cells lie in the viewport, so a scroll has to place
        // them anew. updateGeometries does the same after changes of size.
        m_grid->placeLists();
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        m_grid->placeLists();
    }

private:
    SheetGrid *m_grid;
};

bool SheetDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    // Ending an edit may move the current cell; with this scope that is reported once, after the
    // key or focus change is dealt with.
    SheetGrid::UserInput input(m_grid);
    switch (event->type()) {
    case QEvent::KeyPress:
        return editorKey(editor, static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        return editorInputMethod(editor, static_cast<QInputMethodEvent *>(event));
    case QEvent::FocusOut: {
        // The edit ends when the user moves to another control of the window.
        // It stays open while another window has the focus (a message box,
        // the list's popup, another program) and when the window goes away.
        if (m_grid->m_ending)
            return false;
        const QWidget *to = QApplication::focusWidget();
        if (!to || to == editor || editor->isAncestorOf(to) || to->window() != m_grid->window()
            || !m_grid->window()->isVisible())
            return false;
        m_grid->finishEdit();
        // The editor still needs the event. Returning here also keeps it from the base class,
        // which has rules of its own for ending an edit when the focus goes.
        return false;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// True means the key is used up, false leaves it to the line edit. A character goes to the
// keyPress handlers first, and what they make of its code decides what happens to it.
bool SheetDelegate::editorKey(QLineEdit *editor, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The edit ends where it is; the key then moves on from the cell.
        QPointer<SheetView> view = m_grid->m_view;
        m_grid->finishEdit();
        // Handlers of the ending edit may have deleted the grid, which takes the view with it, so
        // the view is tested before the grid is touched. If an edit is open after all, the key
        // does not move on.
        if (view && !m_grid->isEditing()) {
            // The first event belongs to the editor; a copy goes to the view, where it passes
            // keyDown like any other key.
            QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(view, &again);
        }
        return true;
    }
    default:
        break;
    }
    int code = typedCode(event);
    // Left and Right, Delete and Ctrl shortcuts type nothing and are left to the line edit.
    if (code == 0)
        return false;
    const int typed = code;
    emit m_grid->keyPress(code);
    // Esc drops the edit whatever a character filter made of it.
    if (typed == 27) {
        m_grid->cancelEdit();
        return true;
    }
    if (code == 0)
        return true;
    // A character that a handler turned into 13 ends the edit as well.
    if (code == 13) {
        m_grid->finishEdit();
        return true;
    }
    // A handler that turns 97 into 65 gets "A" inserted, and the typed "a" is used up. A changed
    // code that is neither 8 nor printable inserts nothing.
    if (code != typed) {
        if (code == 8)
            editor->backspace();
        else if (QChar::isPrint(char32_t(code)))
            editor->insert(characterText(code));
        return true;
    }
    // An unchanged character, Backspace included, is left for the line edit to carry out.
    return false;
}

bool SheetDelegate::editorInputMethod(QLineEdit *editor, QInputMethodEvent *event)
{
    // The filtered event sent below comes through this filter again; without the flag its
    // characters would go to the keyPress handlers a second time.
    if (m_resending || event->commitString().isEmpty())
        return false;
    // Collects what the handlers let through: of "ab" with the b set to 0, "a" is left. Backspace,
    // Enter and Esc codes are dropped, as they are not text.
    QString kept;
    for (const uint c : event->commitString().toUcs4()) {
        int code = int(c);
        emit m_grid->keyPress(code);
        if (code != 0 && code != 8 && code != 13 && code != 27)
            kept += characterText(code);
    }
    if (kept == event->commitString())
        return false;
    // The composition state and the replaced range are carried over, so the line edit differs only
    // in the text it takes in. It is sent even when nothing is left, which still ends the
    // composition.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    m_resending = true;
    QCoreApplication::sendEvent(editor, &filtered);
    m_resending = false;
    return true;
}

// ---------------------------------------------------------------------------
// SheetList
// ---------------------------------------------------------------------------

SheetList::SheetList(SheetGrid *grid, int id) : m_grid(grid), m_box(new QComboBox(grid->m_view->viewport())), m_id(id)
{
    // The box is a child of the viewport, so its geometry is in viewport coordinates, the ones
    // sheetRect gives.
    m_box->setObjectName(QStringLiteral("sheetList_%1").arg(id));
    // The keys stay with the grid; the list opens by click, Alt+Down or F4.
    m_box->setFocusPolicy(Qt::NoFocus);
    m_box->hide();
    // `activated` comes from a choice by the user and not from setCurrentIndex, so setSelected
    // reports nothing. Afterwards the keys go back to the view.
    QObject::connect(m_box, &QComboBox::activated, grid, [grid, id] {
        emit grid->listValueChanged(id);
        grid->m_view->setFocus();
    });
}

int SheetList::count() const
{
    return m_box->count();
}
void SheetList::addItem(const QString &text)
{
    m_box->addItem(text);
}

// Positions count from 0; false means there is no such item.
bool SheetList::removeItem(int position)
{
    if (position < 0 || position >= m_box->count())
        return false;
    m_box->removeItem(position);
    return true;
}

QString SheetList::itemText(int position) const
{
    return m_box->itemText(position);
}
int SheetList::selected() const
{
    return m_box->currentIndex();
}

bool SheetList::setSelected(int position)
{
    // -1 is allowed and leaves the box with no item chosen.
    if (position < -1 || position >= m_box->count())
        return false;
    m_box->setCurrentIndex(position);
    return true;
}

void SheetList::setVisible(bool visible)
{
    m_visible = visible;
    m_grid->placeList(this);
}

// In columns and rows from the sheet's top left corner, fractions allowed: (1, 2, 2, 6) covers the
// second column from the third row to the sixth.
void SheetList::setPosition(double left, double top, double right, double bottom)
{
    m_position = QRectF(QPointF(left, top), QPointF(right, bottom));
    m_grid->placeList(this);
}

// ---------------------------------------------------------------------------
// SheetGrid
// ---------------------------------------------------------------------------

SheetGrid::SheetGrid(QWidget *parent) : QWidget(parent)
{
    // Comes first: the font change runs changeEvent at once, which finds no widths or lists yet
    // and so does not touch the view.
    setFont(formFont(QStringLiteral("新細明體"), 12));
    m_model = new SheetModel(this);
    m_view = new SheetView(this);
    m_delegate = new SheetDelegate(this, m_model);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // setTopRow and setLeftColumn depend on scrolling by items: they give the scroll bars a number
    // of rows or columns, not pixels.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setWordWrap(false);
    // Lets composed text reach SheetView::inputMethodEvent while no editor is open.
    m_view->setAttribute(Qt::WA_InputMethodEnabled);
    // Whole rows or columns are never selected from the headings.
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->verticalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setHighlightSections(false);
    // Lets rows shrink to one pixel and columns to nothing; the style's own least size would
    // otherwise win over the heights and widths set.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->horizontalHeader()->setMinimumSectionSize(0);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(twipsToPixels(DefaultRowTwips));
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // setModel gives the view a new selection model, so these connections have to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SheetGrid::noteSelectionChange);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &SheetGrid::noteSelectionChange);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        placeLists();
        if (m_layoutHold || logical >= m_columnWidths.size())
            return;
        // A width the user dragged, kept in digit units.
        const int digit = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
        // The reverse of widthPixels: 68 pixels with digits 7 pixels wide give (68 - 5) * 256 / 7
        // = 2304, nine digits. Columns no wider than the margin count as 0. The hold tested above
        // keeps the grid's own resizing from being rounded back into the widths.
        m_columnWidths[logical] = size <= 0 ? 0 : qMax(0, int(std::lround((size - 5) * 256.0 / digit)));
        emitLayoutChanged();
    });
}

SheetGrid::~SheetGrid()
{
    // The window that handles the grid's events may be half gone already.
    blockSignals(true);
}

// --- The sheet -------------------------------------------------------------

int SheetGrid::lastRow() const
{
    return m_model->rowCount();
}
int SheetGrid::lastColumn() const
{
    return m_model->columnCount();
}
int SheetGrid::lastUsedRow() const
{
    return m_model->usedRows();
}

void SheetGrid::setLastRow(int rows)
{
    if (rows == lastRow())
        return;
    Programmatic own(this);
    // An edit in a row that goes away is dropped without asking, and before the row is removed,
    // while its index is still valid.
    if (isEditing() && m_delegate->editIndex().row() >= rows)
        cancelEdit();
    m_model->setSize(rows, lastColumn());
}

void SheetGrid::setLastColumn(int columns)
{
    columns = qMax(0, columns);
    if (columns == lastColumn())
        return;
    Programmatic own(this);
    if (isEditing() && m_delegate->editIndex().column() >= columns)
        cancelEdit();
    const int before = lastColumn();
    // Each section resized below would otherwise come back as a user's drag and send its own
    // signal; this way one layoutChanged follows at the end.
    ++m_layoutHold;
    m_model->setSize(lastRow(), columns);
    m_columnWidths.resize(columns);
    // Only added columns get the default width, and only after the model has grown, since the
    // header has no section for them before that.
    for (int c = before; c < columns; ++c) {
        m_columnWidths[c] = DefaultColumnWidth;
        m_view->horizontalHeader()->resizeSection(c, widthPixels(DefaultColumnWidth));
    }
    --m_layoutHold;
    emitLayoutChanged();
}

QString SheetGrid::columnHeading(int column) const
{
    return m_model->heading(column - 1);
}
void SheetGrid::setColumnHeading(int column, const QString &heading)
{
    m_model->setHeading(column - 1, heading);
}

void SheetGrid::setColumnHeadings(const QStringList &headings)
{
    for (int c = 0; c < headings.size(); ++c)
        setColumnHeading(c + 1, headings.at(c));
}

int SheetGrid::columnWidth(int column) const
{
    return column >= 1 && column <= m_columnWidths.size() ? m_columnWidths.at(column - 1) : 0;
}

void SheetGrid::setColumnWidth(int column, int width)
{
    if (column < 1 || column > lastColumn())
        return;
    // A width of 0 leaves no pixels at all, because widthPixels then leaves out the margin too.
    width = qMax(0, width);
    if (m_columnWidths.at(column - 1) == width)
        return;
    m_columnWidths[column - 1] = width;
    ++m_layoutHold;
    m_view->horizontalHeader()->resizeSection(column - 1, widthPixels(width));
    --m_layoutHold;
    emitLayoutChanged();
}

bool SheetGrid::isColumnHidden(int column) const
{
    return column >= 1 && column <= lastColumn() && m_view->horizontalHeader()->isSectionHidden(column - 1);
}

void SheetGrid::setColumnHidden(int column, bool hidden)
{
    if (column < 1 || column > lastColumn() || isColumnHidden(column) == hidden)
        return;
    ++m_layoutHold;
    m_view->setColumnHidden(column - 1, hidden);
    // Hiding leaves m_columnWidths alone, so a width set while the column was hidden takes effect
    // here.
    if (!hidden)
        m_view->horizontalHeader()->resizeSection(column - 1, widthPixels(m_columnWidths.at(column - 1)));
    --m_layoutHold;
    emitLayoutChanged();
}

void SheetGrid::setRowHeights(int firstRow, int lastRowToSet, int twips, LaterRows laterRows)
{
    const int pixels = qMax(1, twipsToPixels(twips));
    QHeaderView *rows = m_view->verticalHeader();
    if (laterRows == LaterRows::Same)
        rows->setDefaultSectionSize(pixels); // every row not sized on its own follows
    // Rows whose height is right already are skipped, so they go on following the default height.
    for (int r = qMax(1, firstRow); r <= qMin(lastRowToSet, lastRow()); ++r)
        if (rows->sectionSize(r - 1) != pixels)
            rows->resizeSection(r - 1, pixels);
    emitLayoutChanged();
}

// Worked out from whole pixels, so it can differ from the twips set: 100 twips become 7 pixels and
// read back as 105. A row outside the sheet gives the height a new row would have.
int SheetGrid::rowHeight(int row) const
{
    if (row < 1 || row > lastRow())
        return m_view->verticalHeader()->defaultSectionSize() * TwipsPerPixel;
    return m_view->verticalHeader()->sectionSize(row - 1) * TwipsPerPixel;
}

// --- Cells -----------------------------------------------------------------

QString SheetGrid::text(int row, int column) const
{
    return m_model->text(row - 1, column - 1);
}

void SheetGrid::setText(int row, int column, const QString &text)
{
    if (row < 1 || column < 1)
        return;
    Programmatic own(this);
    // Writing outside the sheet enlarges it: row 12, column 3 on a sheet of 10 rows and 2 columns
    // makes it 12 by 3. Even an empty text does so.
    if (row > lastRow() || column > lastColumn()) {
        if (column > lastColumn())
            setLastColumn(column);
        if (row > lastRow())
            setLastRow(row);
    }
    m_model->setText(row - 1, column - 1, text);
}

QString SheetGrid::currentText() const
{
    return text(currentRow(), currentColumn());
}

void SheetGrid::setCurrentText(const QString &text)
{
    // Without a current cell both numbers are 0 and nothing is written.
    if (currentRow() > 0 && currentColumn() > 0)
        setText(currentRow(), currentColumn(), text);
}

SheetArray SheetGrid::readRange(const SheetRange &range) const
{
    return m_model->readBlock(range.firstRow - 1, range.firstColumn - 1, range.lastRow - 1, range.lastColumn - 1);
}

void SheetGrid::writeRange(int firstRow, int firstColumn, const SheetArray &rows)
{
    if (firstRow < 1 || firstColumn < 1 || rows.isEmpty())
        return;
    // The widest row decides how far the sheet has to reach: four cells from column 3 on need
    // column 6.
    int width = 0;
    for (const QStringList &cells : rows)
        width = qMax(width, int(cells.size()));
    Programmatic own(this);
    if (firstColumn + width - 1 > lastColumn())
        setLastColumn(firstColumn + width - 1);
    if (firstRow + int(rows.size()) - 1 > lastRow())
        setLastRow(firstRow + int(rows.size()) - 1);
    m_model->writeBlock(firstRow - 1, firstColumn - 1, rows);
}

void SheetGrid::clearRange(const SheetRange &range, Clear what)
{
    // Any choice but Formats clears texts, and any but Values clears cell formats. Formats set on
    // whole columns stay.
    m_model->clear(range, what != Clear::Formats, what != Clear::Values);
}

void SheetGrid::clearSelectedCells(Clear what)
{
    clearRange(selection(), what);
}

void SheetGrid::deleteRow(int row)
{
    if (row < 1 || row > lastRow())
        return;
    Programmatic own(this);
    // The rows below move up under the open editor, whose text would then end up in another row's
    // cell.
    if (isEditing())
        cancelEdit();
    m_model->removeSheetRow(row - 1);
}

// --- Formats -----------------------------------------------------------------

void SheetGrid::setColumnFormat(int column, const SheetFormat &format)
{
    m_model->setColumnFormat(column - 1, format);
}
void SheetGrid::setRangeFormat(const SheetRange &range, const SheetFormat &format)
{
    m_model->setRangeFormat(range, format);
}
SheetFormat SheetGrid::format(int row, int column) const
{
    return m_model->format(row - 1, column - 1);
}

// --- Current cell, selection, view -------------------------------------------

int SheetGrid::currentRow() const
{
    // While editEnding is handled, the current cell is the one whose edit ends, even if the view
    // has already moved on. Handlers can therefore use currentText() and the like for it.
    if (m_ending)
        return m_endingRow;
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int SheetGrid::currentColumn() const
{
    if (m_ending)
        return m_endingColumn;
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void SheetGrid::setActiveCell(int row, int column)
{
    const QModelIndex cell = m_model->index(row - 1, column - 1);
    if (!cell.isValid())
        return;
    Programmatic own(this);
    // An edit in another cell is ended with its text stored, unless an editEnding handler cancels
    // that; an edit in this very cell stays open.
    if (isEditing() && m_delegate->editIndex() != cell)
        finishEdit();
    m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(cell);
}

void SheetGrid::setSelection(const SheetRange &range)
{
    // A range reaching past the sheet is cut to it, but its first cell has to exist or nothing is
    // selected.
    const int lastR = qMin(range.lastRow, lastRow()), lastC = qMin(range.lastColumn, lastColumn());
    const QModelIndex first = m_model->index(range.firstRow - 1, range.firstColumn - 1);
    const QModelIndex last = m_model->index(lastR - 1, lastC - 1);
    if (!first.isValid() || !last.isValid())
        return;
    Programmatic own(this);
    if (isEditing() && m_delegate->editIndex() != first)
        finishEdit();
    QItemSelectionModel *selection = m_view->selectionModel();
    // Moves the current cell without touching the selection, which the next line then replaces in
    // one step. The view is not scrolled, unlike in setActiveCell.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

SheetRange SheetGrid::selection() const
{
    const QItemSelection selected = m_view->selectionModel()->selection();
    // With nothing selected the current cell stands in for the selection, or a range of zeros when
    // there is none.
    if (selected.isEmpty()) {
        const int r = currentRow(), c = currentColumn();
        return SheetRange{r, c, r, c};
    }
    // Starts inside out, so the first part sets all four sides; several parts give the smallest
    // rectangle around them.
    SheetRange range{INT_MAX, INT_MAX, 0, 0};
    for (const QItemSelectionRange &part : selected) {
        range.firstRow = qMin(range.firstRow, part.top() + 1);
        range.firstColumn = qMin(range.firstColumn, part.left() + 1);
        range.lastRow = qMax(range.lastRow, part.bottom() + 1);
        range.lastColumn = qMax(range.lastColumn, part.right() + 1);
    }
    return range;
}

int SheetGrid::topRow() const
{
    const int row = m_view->verticalHeader()->logicalIndexAt(0);
    // The header finds no row at its top edge when the sheet is empty, giving 0; if there are rows
    // all the same, the first one is assumed.
    return row < 0 ? (lastRow() > 0 ? 1 : 0) : row + 1;
}

void SheetGrid::setTopRow(int row)
{
    // The value is the number of rows scrolled past: 4 puts row 5 on top.
    m_view->verticalScrollBar()->setValue(qMax(0, row - 1));
}

int SheetGrid::leftColumn() const
{
    const int column = m_view->horizontalHeader()->logicalIndexAt(0);
    return column < 0 ? (lastColumn() > 0 ? 1 : 0) : column + 1;
}

void SheetGrid::setLeftColumn(int column)
{
    // Scrolling goes by shown columns: hidden ones take no step.
    int steps = 0;
    // With column 2 hidden, asking for column 4 counts columns 1 and 3, two steps.
    for (int c = 1; c < column && c <= lastColumn(); ++c)
        if (!isColumnHidden(c))
            ++steps;
    m_view->horizontalScrollBar()->setValue(steps);
}

void SheetGrid::setRepaint(bool on)
{
    m_repaint = on;
    m_view->viewport()->setUpdatesEnabled(on);
    if (on)
        m_view->viewport()->update();
}

void SheetGrid::setTabMovesBetweenCells(bool on)
{
    m_view->setTabKeyNavigation(on);
}

// --- Editing -----------------------------------------------------------------

bool SheetGrid::isEditing() const
{
    return m_delegate->editor() != nullptr;
}

QString SheetGrid::editText() const
{
    QLineEdit *editor = m_delegate->editor();
    return editor ? editor->text() : QString();
}

// With `typed` the edit starts from an empty text and the typed part is added; without it, from
// the stored text. In a cell holding "12", typing 7 starts with "7" and F2 with "12"; a handler
// that sets the text to "0" makes the typed case "07".
bool SheetGrid::beginEdit(const std::optional<QString> &typed)
{
    const QModelIndex cell = m_view->currentIndex();
    if (!cell.isValid() || isEditing() || !(m_model->flags(cell) & Qt::ItemIsEditable))
        return false;
    SheetEdit edit{cell.row() + 1, cell.column() + 1, typed ? QString() : m_model->text(cell.row(), cell.column()),
                   false};
    emit editStarting(edit);
    // Besides cancelling, a handler may have moved the current cell; the edit would then open in a
    // cell nobody was asked about.
    if (edit.cancel || m_view->currentIndex() != cell)
        return false;
    // SheetDelegate::setEditorData takes this text while m_opening is set, which is during the
    // call to openEditor.
    m_startText = edit.text + typed.value_or(QString());
    m_opening = true;
    const bool opened = m_view->openEditor(cell);
    m_opening = false;
    m_startText.clear();
    if (QLineEdit *editor = m_delegate->editor(); opened && editor) {
        // Typing goes on after the text the edit starts with.
        editor->deselect();
        editor->end(false);
    }
    return opened;
}

void SheetGrid::typeCharacters(const QString &text)
{
    // The first printable character opens the edit and the following ones go into its editor: of
    // "abc", a opens it and b and c are inserted.
    for (const uint c : text.toUcs4()) {
        int code = int(c);
        emit keyPress(code);
        // A handler drops a character by setting 0. Enter and Esc mean nothing while no edit is
        // open.
        if (code == 0 || code == 13 || code == 27)
            continue;
        // Looked up anew for each character, as the one before or a keyPress handler may have
        // opened or closed an edit.
        if (QLineEdit *editor = m_delegate->editor()) {
            if (code == 8)
                editor->backspace();
            else
                editor->insert(characterText(code));
        } else if (code == 8) {
            // Backspace on a cell that is not being edited opens it empty.
            beginEdit(QString());
        } else if (QChar::isPrint(char32_t(code))) {
            beginEdit(characterText(code));
        }
    }
}

void SheetGrid::endEditCommit(QWidget *editorWidget)
{
    auto *editor = qobject_cast<QLineEdit *>(editorWidget);
    // A handler of editEnding may move the focus or the current cell and so ask for the same edit
    // to be ended again; m_ending makes that second request return here.
    if (m_ending || !editor || editor != m_delegate->editor())
        return;
    const QModelIndex cell = m_delegate->editIndex();
    if (!cell.isValid())
        return;
    SheetEdit edit{cell.row() + 1, cell.column() + 1, editor->text(), false};
    m_ending = true;
    m_endingRow = edit.row;
    m_endingColumn = edit.column;
    emit editEnding(edit);
    m_ending = false;
    // A handler's changes to the text are what gets stored; when it cancels, the cell keeps its
    // old text. Closing the editor is left to the caller.
    if (!edit.cancel && cell.isValid())
        m_model->setText(cell.row(), cell.column(), edit.text);
}

void SheetGrid::finishEdit()
{
    QPointer<QLineEdit> editor = m_delegate->editor();
    if (!editor)
        return;
    m_view->commit(editor);
    // The editEnding handler may have destroyed this editor or closed it and begun another edit;
    // the new one must not be closed here.
    if (editor && editor == m_delegate->editor())
        m_view->close(editor, QAbstractItemDelegate::NoHint);
}

// Closes without committing, so editEnding is not sent and the cell keeps its text.
void SheetGrid::cancelEdit()
{
    if (QLineEdit *editor = m_delegate->editor())
        m_view->close(editor, QAbstractItemDelegate::RevertModelCache);
}

// --- Drop-down lists -----------------------------------------------------------

int SheetGrid::createList()
{
    const int id = m_nextListId++;
    m_lists.emplace(id, std::unique_ptr<SheetList>(new SheetList(this, id)));
    return id;
}

SheetList *SheetGrid::list(int id) const
{
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? nullptr : it->second.get();
}

// Returns 0 when no list has the name.
int SheetGrid::findList(const QString &name) const
{
    for (const auto &[id, list] : m_lists)
        if (list->name() == name)
            return id;
    return 0;
}

bool SheetGrid::openListAtCurrentCell()
{
    // The middle of the cell in the units of a list's position: column 2 is 1.5, which lies
    // between 1 and 2. Only the first row of the rectangle counts, as that is where the box sits.
    const double column = currentColumn() - 0.5, row = currentRow() - 0.5;
    for (const auto &[id, list] : m_lists) {
        const QRectF p = list->position();
        if (list->isVisible() && column >= p.left() && column < p.right() && row >= p.top() && row < p.top() + 1) {
            list->box()->showPopup();
            return true;
        }
    }
    return false;
}

void SheetGrid::placeLists()
{
    for (const auto &[id, list] : m_lists)
        placeList(list.get());
}

void SheetGrid::placeList(SheetList *list)
{
    QComboBox *box = list->box();
    if (!list->isVisible()) {
        box->hide();
        return;
    }
    const QRectF p = list->position();
    // The box covers the rectangle's first row; its list drops over the rest.
    box->setGeometry(sheetRect(QRectF(p.left(), p.top(), p.width(), qMin(1.0, p.height()))));
    // One row is taken by the box itself: a rectangle four rows high shows three items, and a flat
    // one still shows one.
    box->setMaxVisibleItems(qMax(1, int(std::floor(p.height())) - 1));
    box->show();
    // The box goes above its neighbours first and an open editor above the box after that; in the
    // other order the box would hide the text being typed.
    box->raise();
    if (QLineEdit *editor = m_delegate->editor())
        editor->raise();
}

// Turns a position in columns and rows into viewport pixels, so the result moves with scrolling
// and may lie outside the visible part.
QRect SheetGrid::sheetRect(const QRectF &position) const
{
    const QHeaderView *columns = m_view->horizontalHeader();
    const QHeaderView *rows = m_view->verticalHeader();
    // The x of a point `units` columns in: the end of the last shown column
    // before it, plus the part of the next column.
    auto x = [&](double units) {
        const int whole = int(std::floor(units));
        int edge = -columns->offset();
        // Looks leftwards for a shown column, since hidden ones have no width; if there is none,
        // the sheet's own left edge is used, which is negative once scrolled.
        for (int c = qMin(whole, lastColumn()); c >= 1; --c)
            if (!columns->isSectionHidden(c - 1)) {
                edge = columns->sectionViewportPosition(c - 1) + columns->sectionSize(c - 1);
                break;
            }
        // With columns of 100 and 80 pixels and no scrolling, 1.5 gives 100 + 0.5 * 80 = 140.
        if (whole < lastColumn() && !columns->isSectionHidden(whole))
            edge += int(std::lround((units - whole) * columns->sectionSize(whole)));
        return edge;
    };
    auto y = [&](double units) {
        const int whole = int(std::floor(units));
        // A point below the last row is held at that row's lower edge.
        int edge = whole <= 0 ? -rows->offset()
                              : rows->sectionViewportPosition(qMin(whole, lastRow()) - 1)
                                    + rows->sectionSize(qMin(whole, lastRow()) - 1);
        if (whole >= 0 && whole < lastRow())
            edge += int(std::lround((units - whole) * rows->sectionSize(whole)));
        return edge;
    };
    // The corners of a QRect are both inside it, hence the 1 taken off: edges at 100 and 180 give
    // the pixels 100 to 179, 80 wide.
    return QRect(QPoint(x(position.left()), y(position.top())),
                 QPoint(x(position.right()) - 1, y(position.bottom()) - 1));
}

// Nine digits, 2304, with digits 7 pixels wide give 63 + 5 = 68 pixels. The handler for dragged
// headings reverses this, so the margin of 5 has to be the same in both places.
int SheetGrid::widthPixels(int width) const
{
    if (width <= 0)
        return 0;
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Five pixels of margin, as a column of a given number of digits shows them whole.
    return int(std::lround(width * digit / 256.0)) + 5;
}

// --- Events --------------------------------------------------------------------

bool SheetGrid::hasFocusWithin() const
{
    // The in-cell editor counts as within the grid, being a descendant of it; a list's popup is a
    // window of its own and does not.
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

QTableView *SheetGrid::view() const
{
    return m_view;
}

void SheetGrid::noteSelectionChange()
{
    // Changes the program makes are dropped here for good, not put off. Others wait for the end of
    // the running input or, outside any input, are reported at once.
    if (m_programmatic)
        return;
    if (m_inputDepth > 0)
        m_selectionDirty = true;
    else
        emit userSelectionChanged();
}

void SheetGrid::emitLayoutChanged()
{
    // Methods that raise m_layoutHold must lower it before calling this, or their own change goes
    // unreported.
    if (!m_layoutHold)
        emit layoutChanged();
}

void SheetGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Widths are counted in digits of the grid's font.
    ++m_layoutHold;
    // The widths in digits stay and the pixels follow the font: nine digits go from 68 pixels to
    // 86 when a digit grows from 7 to 9. The hold keeps these resizes from being written back to
    // m_columnWidths.
    for (int c = 0; c < m_columnWidths.size(); ++c)
        m_view->horizontalHeader()->resizeSection(c, widthPixels(m_columnWidths.at(c)));
    --m_layoutHold;
    placeLists();
}
