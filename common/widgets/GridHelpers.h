#pragma once
// The routines through which windows drive a spreadsheet grid (SheetGrid):
// setting up rows, clearing the sheet, moving whole blocks of rows between the
// sheet and arrays, deleting a row, the rule of an editable grid that rows
// are filled in order (with a counter of filled rows and a delete button that
// follows it), and the in-cell list of the phrases of one category.
//
// They keep no state: each window owns its grid, its arrays, its filled-row
// counter and its list identifier and passes them in.
#include <QString>

#include "RecordArray.h"
#include "SheetGrid.h"

class QWidget;

// Every row of the sheet, and every row that comes into use later, becomes
// `heightTwips` high.
void InitGrid(int heightTwips, SheetGrid *grid);
// Empties the whole sheet (texts and cell formats), shows its first row and
// column and makes (1, 1) the current cell, drawing once.
void ClearGrid(SheetGrid *grid);
// The sheet's data block: rows 1 to the last used row, columns 1 to the
// last column, untrimmed; a 1 x 1 array holding "" for an empty sheet.
void GridToArray(SheetGrid *grid, SheetArray &array);
// Writes the records from (1, 1) down, one record per row, one field per
// column, every value trimmed of blanks and a null as "". The sheet is not
// cleared first.
void ArrayToGrid(SheetGrid *grid, const RecordArray &records);
// Deletes `row` (0 or less: the current row); the rows below move up.
void DeleteGridRow(SheetGrid *grid, int row);
// True on row 1, or when the row above the current one holds a cell that is
// not blank.
bool IsPreviousRowFilled(SheetGrid *grid);
// Raises `counter` by one when it is below the current row.
void AdvanceRowCount(int &counter, SheetGrid *grid);
// Enables `button` exactly when `counter` reaches the current row.
void UpdateDeleteButton(int counter, SheetGrid *grid, QWidget *button);
// Returns `previousRow` (0 counts as 1) to plain cells with black hairlines
// and marks the current row light yellow between magenta lines, then makes
// column 2 of the current row the active cell; drawn once.
void HighlightRow(int previousRow, SheetGrid *grid);

// The grid's in-cell list for `category`: created (named after the grid's
// objectName) when `listId` is 0, emptied otherwise; then filled with the
// current cell's text and the category's phrases (field 1 類別, field 2 內容 of
// `phrases`, in their order) without a second copy of that text; left
// hidden. Returns the list's identifier. An identifier that names no list
// gives nothing.
int BuildCellList(const QString &category, SheetGrid *grid, int listId, const RecordArray &phrases);
// Places the list over the current cell (as wide as the cell and the hidden
// columns right of it, hanging down one row more than it has items), selects
// the last item equal to the cell's text (none when the cell is empty or no
// item equals it) and shows it. Below row 16350 it does nothing.
void PlaceCellList(int listId, SheetGrid *grid);
