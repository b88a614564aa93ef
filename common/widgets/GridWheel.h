#pragma once
// The Windows version the form helpers ask for, and the mouse wheel on a grid:
// while a grid has the focus, one wheel notch moves its top row by 3 rows
// (2 or 1 near the ends); any other wheel movement over it is swallowed.
#include <QPointer>
#include <QTableView>

#include "Globals.h"

// Always 0 here: no toolbar nudge.
double WindowsVersion();

// The top row after one notch: `notches` is +1 (towards the user, down) or -1
// (away, up); rows are 0-based data rows, `rowCount` of them.
int GridWheelTopRow(int topRow, int rowCount, int notches);

// The one grid whose wheel is hooked, null when none.
extern QPointer<QTableView> HookedGrid;

// Hooks `grid` (the grid that just got the focus); a grid hooked before is
// released first, so only one is hooked at a time.
void HookGridWheel(QTableView *grid);
// Releases the hooked grid; nothing when none is.
void UnhookGridWheel();
// Hooks `grid` whenever it gets the focus and releases it when it loses the
// focus or goes away, so a form needs no focus handlers of its own.
void EnableGridWheel(QTableView *grid);
