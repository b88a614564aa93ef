/*
 * Drives a SheetGrid for the windows that own one: resets it, copies blocks of cells in and out,
 * marks a row and runs the in-cell phrase list. Nothing is remembered between calls, so the
 * filled-row counter, the previously marked row and the list identifier travel through the
 * arguments. Most row routines work from the grid's current row, which must therefore be set
 * before the call. For the phrase list, BuildCellList fills a hidden list and returns its
 * identifier, which PlaceCellList then takes to position and show it.
 */
#include "GridHelpers.h"

#include <QWidget>

#include "Screen.h"
#include "TextHelpers.h"
#include "WaitCursor.h"

namespace {
// The spreadsheet the lists were first made for places none past this row.
constexpr int LastListRow = 16350;
} // namespace

void InitGrid(int heightTwips, SheetGrid *grid)
{
    grid->setRowHeights(1, grid->lastRow(), heightTwips, SheetGrid::LaterRows::Same);
}

void ClearGrid(SheetGrid *grid)
{
    grid->setRepaint(false);
    // Clearing acts on the selection, so the whole sheet is selected first and the selection is
    // brought back to one cell afterwards.
    grid->setSelection(SheetRange{1, 1, grid->lastRow(), grid->lastColumn()});
    grid->clearSelectedCells(SheetGrid::Clear::All);
    grid->setSelection(SheetRange{1, 1, 1, 1});
    grid->setTopRow(1);
    grid->setLeftColumn(1);
    grid->setRepaint(true);
}

void GridToArray(SheetGrid *grid, SheetArray &array)
{
    const int rows = grid->lastUsedRow();
    if (rows == 0) {
        // An empty sheet still gives one row with one cell, so a caller may read the first element
        // without a check.
        array = SheetArray{QStringList{QString()}};
        return;
    }
    array = grid->readRange(SheetRange{1, 1, rows, grid->lastColumn()});
}

void ArrayToGrid(SheetGrid *grid, const RecordArray &records)
{
    const int fields = int(records.size());
    const int count = recordCount(records);
    if (fields == 0 || count == 0)
        return;
    // Records come field by field and the sheet wants them row by row: 3 fields of 2 records
    // become 2 rows of 3 cells. A field with fewer values than the others gives empty cells.
    SheetArray rows(count);
    for (int r = 0; r < count; ++r) {
        QStringList &cells = rows[r];
        cells.reserve(fields);
        for (int f = 0; f < fields; ++f)
            cells.append(r < records.at(f).size() ? trimBlanks(records.at(f).at(r).toString()) : QString());
    }
    grid->writeRange(1, 1, rows);
}

void DeleteGridRow(SheetGrid *grid, int row)
{
    grid->deleteRow(row <= 0 ? grid->currentRow() : row);
}

void HighlightRow(int previousRow, SheetGrid *grid)
{
    if (previousRow == 0)
        previousRow = 1;
    const int row = grid->currentRow();
    const int lastColumn = grid->lastColumn();
    if (row < 1 || row > grid->lastRow() || lastColumn < 1)
        return;
    const QFont font = formFont(QStringLiteral("新細明體"), 12);
    grid->setRepaint(false);
    // The old row is made plain before the new one is marked: when both are the same row, the mark
    // is what remains.
    if (previousRow <= grid->lastRow()) {
        SheetFormat plain;
        plain.background = QColor(); // no fill
        plain.foreground = QColor(Qt::black);
        plain.font = font;
        plain.leftBorder = plain.rightBorder = plain.topBorder = plain.bottomBorder = QColor(Qt::black);
        grid->setRangeFormat(SheetRange{previousRow, 1, previousRow, lastColumn}, plain);
    }
    SheetFormat marked;
    marked.background = vbColor(0xC0FFFF);
    // The window-background colour the row's text was given would vanish on
    // the yellow fill: the text stays black.
    marked.foreground = QColor(Qt::black);
    marked.font = font;
    marked.topBorder = marked.bottomBorder = vbColor(0xFF00FF);
    grid->setRangeFormat(SheetRange{row, 1, row, lastColumn}, marked);
    grid->setActiveCell(row, 2);
    grid->setRepaint(true);
}

bool IsPreviousRowFilled(SheetGrid *grid)
{
    const int row = grid->currentRow();
    if (row <= 1)
        return true;
    for (int column = 1; column <= grid->lastColumn(); ++column)
        if (!trimBlanks(grid->text(row - 1, column)).isEmpty())
            return true;
    return false;
}

void AdvanceRowCount(int &counter, SheetGrid *grid)
{
    // The counter rises by one at most, however far down the current row is: 3 becomes 4 on row 4
    // and also on row 7, and stays 3 on row 2.
    if (counter < grid->currentRow())
        ++counter;
}

void UpdateDeleteButton(int counter, SheetGrid *grid, QWidget *button)
{
    button->setEnabled(counter >= grid->currentRow());
}

int BuildCellList(const QString &category, SheetGrid *grid, int listId, const RecordArray &phrases)
{
    if (listId == 0) {
        listId = grid->createList();
        grid->list(listId)->setName(grid->objectName());
    }
    SheetList *list = grid->list(listId);
    if (!list)
        return listId;
    // Removed from the end, so the positions still to be visited do not shift.
    for (int position = list->count() - 1; position >= 0; --position)
        list->removeItem(position);
    const QString present = trimBlanks(grid->currentText());
    list->addItem(present);
    // A phrase table without rows comes as one field holding one null.
    if (phrases.size() > 2) {
        const QVariantList &categories = phrases.at(1);
        const QVariantList &contents = phrases.at(2);
        for (int i = 0; i < categories.size(); ++i) {
            if (trimBlanks(categories.at(i).toString()) != category)
                continue;
            const QString content = i < contents.size() ? trimBlanks(contents.at(i).toString()) : QString();
            // Only a phrase equal to the cell's text is left out; two equal phrases in the table
            // both appear.
            if (content != present)
                list->addItem(content);
            pumpEvents();
        }
    }
    list->setVisible(false);
    return listId;
}

void PlaceCellList(int listId, SheetGrid *grid)
{
    SheetList *list = grid->list(listId);
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (!list || row > LastListRow)
        return;
    int hidden = 0;
    for (int c = column + 1; c <= grid->lastColumn() && grid->isColumnHidden(c); ++c) {
        ++hidden;
        pumpEvents();
    }
    // At row 5, column 3, with columns 4 and 5 hidden and 6 items, the arguments are 2, 4, 5 and
    // 12.
    list->setPosition(column - 1, row - 1, column + hidden, row + list->count() + 1);
    const QString text = grid->currentText();
    int selected = -1;
    if (!text.isEmpty()) {
        for (int position = list->count() - 1; position >= 0; --position) {
            if (list->itemText(position) == text) {
                selected = position;
                break;
            }
            pumpEvents();
        }
    }
    list->setSelected(selected);
    list->setVisible(true);
}
