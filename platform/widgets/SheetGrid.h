#pragma once
// A spreadsheet grid: a sheet of text cells addressed from (1, 1), drawn by a
// QTableView over a model of its own. It offers what the suite's windows and
// their grid helpers use of a spreadsheet, and nothing more:
//
//  - the sheet: last row and last column (its size), last used row, column
//    headings, widths and hidden flags, row heights;
//  - cells: text of one cell, of the current cell, and of whole rectangles
//    in one call (SheetArray in and out); clearing a rectangle; deleting a
//    row so the rows below move up;
//  - the current cell and the selection, the first visible row and column,
//    a repaint switch;
//  - formats of columns and of rectangles: fill, text colour, font,
//    alignment, hairline borders, locking (a locked cell cannot be edited);
//  - in-cell editing, started by typing, Backspace, F2 or a double click,
//    ended by Enter, Tab, a move or finishEdit(), dropped by Esc or
//    cancelEdit(); the window sees it start and end and may change or
//    refuse it;
//  - drop-down lists (SheetList) placed over cells, found by identifier or
//    by name; Alt+Down or F4 opens the list that covers the current cell;
//  - events: keys as they go down, characters as they are typed (also inside
//    an in-cell edit), selection changes made by the user (never those the
//    program makes), a layout notification, a list item picked.
//
// Everything is 1-based: row 1 and column 1 are the first cell. Texts are
// stored as given; nothing is trimmed here.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QTableView;
class SheetDelegate;
class SheetGrid;
class SheetModel;
class SheetView;

// A rectangle of cells, corners included.
struct SheetRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const SheetRange &) const = default;
};

// Rows of cell texts: element [row - first row][column - first column].
using SheetArray = QVector<QStringList>;

// A format: only the fields that are set apply, so formats can be laid over
// one another. An invalid colour means "none" (no fill, no border line).
struct SheetFormat {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    std::optional<QFont> font;
    std::optional<Qt::Alignment> alignment;
    std::optional<bool> locked;
    std::optional<QColor> leftBorder;
    std::optional<QColor> rightBorder;
    std::optional<QColor> topBorder;
    std::optional<QColor> bottomBorder;

    // The fields set in `over` replace those of this format.
    void merge(const SheetFormat &over);
};

// An in-cell edit as it starts or ends. At the start `text` is what the edit
// begins with (empty when it was started by typing a character, which is
// then added to it; the cell's text for F2 or a double click); at the end it
// is what the user typed. Setting `cancel` refuses the edit at the start, and
// at the end keeps the edit's text out of the cell (the handler may then write
// the cell itself).
struct SheetEdit {
    int row = 0;
    int column = 0;
    QString text;
    bool cancel = false;
};

// A drop-down list object of a grid. Its position is in sheet units: column c
// spans c - 1 to c, row r spans r - 1 to r. It shows as a drop-down box across
// the top row of that rectangle, its list as tall as the rest.
class SheetList
{
public:
    int id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    int count() const;
    void addItem(const QString &text);
    // False when there is no item at `position`.
    bool removeItem(int position);
    QString itemText(int position) const;
    // The selected position, -1 for none.
    int selected() const;
    bool setSelected(int position);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    QRectF position() const { return m_position; }
    void setPosition(double left, double top, double right, double bottom);

    // The box itself (tests open it and pick from it as a user would).
    QComboBox *box() const { return m_box; }

private:
    friend class SheetGrid;
    SheetList(SheetGrid *grid, int id);
    SheetGrid *m_grid;
    QComboBox *m_box;
    int m_id;
    QString m_name;
    QRectF m_position;
    bool m_visible = false;
};

class SheetGrid : public QWidget
{
    Q_OBJECT
public:
    explicit SheetGrid(QWidget *parent = nullptr);
    ~SheetGrid() override;

    // --- The sheet -------------------------------------------------------
    int lastRow() const;
    int lastColumn() const;
    // Shrinking drops the cells beyond the new size; 0 shows no rows.
    void setLastRow(int rows);
    void setLastColumn(int columns);
    // The last row holding a non-empty text, 0 for an empty sheet.
    int lastUsedRow() const;

    QString columnHeading(int column) const;
    void setColumnHeading(int column, const QString &heading);
    void setColumnHeadings(const QStringList &headings);
    // Width in 1/256 of the width of a digit of the grid's font.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);

    // Rows `firstRow` to `lastRow` become `twips` high; with
    // LaterRows::Same so does every row that comes into use later.
    enum class LaterRows { Unchanged, Same };
    void setRowHeights(int firstRow, int lastRow, int twips, LaterRows laterRows);
    int rowHeight(int row) const; // twips

    // --- Cells -----------------------------------------------------------
    QString text(int row, int column) const;
    // A cell beyond the sheet's size grows the sheet.
    void setText(int row, int column, const QString &text);
    QString currentText() const;
    void setCurrentText(const QString &text);

    // The texts of `range`, one call.
    SheetArray readRange(const SheetRange &range) const;
    // Writes `rows` from (`firstRow`, `firstColumn`) down and right, one
    // call; the sheet grows when they reach beyond it.
    void writeRange(int firstRow, int firstColumn, const SheetArray &rows);

    enum class Clear { Values, Formats, All };
    void clearRange(const SheetRange &range, Clear what);
    void clearSelectedCells(Clear what);

    // Row `row` goes; the rows below move up by one and an empty row comes
    // in at the bottom, so the sheet keeps its size. The current cell stays.
    void deleteRow(int row);

    // --- Formats ---------------------------------------------------------
    // A column's own format, under every cell of it; clearing cells keeps it.
    void setColumnFormat(int column, const SheetFormat &format);
    // Laid over the cells of `range`.
    void setRangeFormat(const SheetRange &range, const SheetFormat &format);
    // What a cell shows: its column's format with its own over it.
    SheetFormat format(int row, int column) const;

    // --- Current cell, selection, view -----------------------------------
    // 0 when there is no current cell. While an edit ends, the edited cell.
    int currentRow() const;
    int currentColumn() const;
    // That cell becomes the current cell and the only one selected.
    void setActiveCell(int row, int column);
    // `range` becomes the selection and its first cell the current cell.
    void setSelection(const SheetRange &range);
    SheetRange selection() const;

    int topRow() const;
    void setTopRow(int row);
    int leftColumn() const;
    void setLeftColumn(int column);

    // While off, the grid is not redrawn; switching it on redraws once.
    void setRepaint(bool on);
    bool repaintEnabled() const { return m_repaint; }

    // Tab and Backtab move between cells (on) or to the next control (off).
    void setTabMovesBetweenCells(bool on);

    // --- Editing -----------------------------------------------------------
    bool isEditing() const;
    // The text in the open edit, empty when none is open.
    QString editText() const;
    // Ends the edit in progress as Enter does; nothing when none is open.
    void finishEdit();
    // Drops the edit in progress without storing it.
    void cancelEdit();

    // --- Drop-down lists ---------------------------------------------------
    // A new hidden, empty list; its identifier is never 0.
    int createList();
    // The list with that identifier, null when there is none.
    SheetList *list(int id) const;
    // The identifier of the first list named `name`, 0 when none is.
    int findList(const QString &name) const;

    // True when the focus is in the grid or in its in-cell edit.
    bool hasFocusWithin() const;
    // The view itself, for what only a view offers (scroll bars, painting).
    QTableView *view() const;

signals:
    // A key went down while the grid (not an edit) had the focus: `key` is
    // the Qt key code; setting it to 0 discards the key.
    void keyDown(int &key, Qt::KeyboardModifiers modifiers);
    // A character was typed into the grid or into its in-cell edit: the
    // Unicode value, or 8 (Backspace), 13 (Enter), 27 (Esc). Setting it to 0
    // discards the character; another value is taken instead. Esc drops an
    // open edit all the same.
    void keyPress(int &character);
    void editStarting(SheetEdit &edit);
    void editEnding(SheetEdit &edit);
    // The user moved the current cell or changed the selection, by mouse or
    // keys; once per action, after any edit it ended.
    void userSelectionChanged();
    // Column widths or hidden flags, row heights or the number of columns
    // changed, by the program or by the user.
    void layoutChanged();
    // The user picked an item of the list `id`.
    void listValueChanged(int id);

protected:
    void changeEvent(QEvent *event) override;

private:
    friend class SheetList;
    friend class SheetView;
    friend class SheetDelegate;
    class Programmatic;
    class UserInput;

    bool beginEdit(const std::optional<QString> &typed);
    void typeCharacters(const QString &text);
    void endEditCommit(QWidget *editor);
    bool openListAtCurrentCell();
    void placeLists();
    void placeList(SheetList *list);
    QRect sheetRect(const QRectF &position) const;
    int widthPixels(int width) const;
    void noteSelectionChange();
    void emitLayoutChanged();

    SheetModel *m_model;
    SheetView *m_view;
    SheetDelegate *m_delegate;
    QVector<int> m_columnWidths;
    std::map<int, std::unique_ptr<SheetList>> m_lists;
    int m_nextListId = 1;
    bool m_repaint = true;
    int m_programmatic = 0;
    int m_inputDepth = 0;
    bool m_selectionDirty = false;
    int m_layoutHold = 0;
    // The cell of an edit that is ending, so the window's handler sees it as current.
    int m_endingRow = 0;
    int m_endingColumn = 0;
    bool m_ending = false;
    QString m_startText;
    bool m_opening = false;
};
