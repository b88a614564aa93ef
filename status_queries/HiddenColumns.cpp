/*
 * Takes a snapshot of each grid's hidden columns under the grid's object name, so that the same
 * columns can be hidden again after a layout change.
 */
#include "HiddenColumns.h"

#include <QWidget>

#include "SheetGrid.h"

void RememberHiddenColumns(QWidget *window, HiddenColumnTable &table)
{
    table.clear();
    bool anyHidden = false;
    for (SheetGrid *grid : window->findChildren<SheetGrid *>()) {
        QStringList row{grid->objectName()};
        for (int c = 1; c <= grid->lastColumn(); ++c) {
            const bool hidden = grid->isColumnHidden(c) || grid->columnWidth(c) == 0;
            anyHidden = anyHidden || hidden;
            row << (hidden ? QStringLiteral("1") : QStringLiteral("0"));
        }
        table.append(row);
    }
    if (!anyHidden)
        table.clear();
}

void RestoreHiddenColumns(SheetGrid *grid, const HiddenColumnTable &table)
{
    for (const QStringList &row : table) {
        if (row.value(0) != grid->objectName())
            continue;
        // Both bounds are needed, since the grid may have gained or lost columns since the
        // recording.
        for (int c = 1; c <= grid->lastColumn() && c < row.size(); ++c) {
            if (row.at(c) == QLatin1String("1") && !grid->isColumnHidden(c))
                grid->setColumnHidden(c, true);
        }
        // The first row with the grid's name decides.
        return;
    }
}
