#pragma once
// Grid columns hidden when a window was built stay hidden: the window records
// them once and hides them again whenever a grid's column layout changes.
#include <QStringList>
#include <QVector>

class QWidget;
class SheetGrid;

// One row per spreadsheet grid of a window, in the window's order: the
// grid's name, then "1" (hidden) or "0" (shown) for each column from 1.
// Empty when no column of any grid is hidden.
using HiddenColumnTable = QVector<QStringList>;

// Records the grids of `window`; a column of width 0 counts as hidden.
void RememberHiddenColumns(QWidget *window, HiddenColumnTable &table);
// Hides again the columns of `grid` recorded as hidden; nothing is ever
// shown, and a grid not recorded is left alone.
void RestoreHiddenColumns(SheetGrid *grid, const HiddenColumnTable &table);
