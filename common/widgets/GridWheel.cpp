/*
 * Scrolls a focused grid by whole rows on the mouse wheel, in place of Qt's own wheel scrolling. A
 * FocusFollower hooks its grid on FocusIn and releases it on FocusOut or Hide. Hooking puts a
 * WheelFilter on the viewport, which turns a one-notch event into a target row through
 * GridWheelTopRow and scrolls there. HookedGrid and g_filter are the shared state, and
 * HookGridWheel and UnhookGridWheel change them together.
 */
#include "GridWheel.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

QPointer<QTableView> HookedGrid;

namespace {
// Qt counts wheel angles in eighths of a degree, so 120 is the usual 15-degree step.
constexpr int Notch = 120;

// Per item, the scroll bar's value is taken as the row; per pixel, the row is looked up at the
// viewport's top edge, and -1 (no row there) becomes 0.
int topRowOf(QTableView *grid)
{
    if (grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        return grid->verticalScrollBar()->value();
    return qMax(0, grid->verticalHeader()->visualIndexAt(0));
}

void setTopRow(QTableView *grid, int row)
{
    // A row past the last full page stops at it: the scroll bar clamps it.
    if (grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        grid->verticalScrollBar()->setValue(row);
    else
        grid->verticalScrollBar()->setValue(
            grid->verticalHeader()->sectionPosition(grid->verticalHeader()->logicalIndex(row)));
}

// Sits on the hooked grid's viewport. Only a plain one-notch wheel scrolls;
// every other vertical wheel event is consumed, horizontal ones pass.
class WheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !HookedGrid)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        if (delta.y() == 0)
            return false;
        const bool plain = wheel->modifiers() == Qt::NoModifier && wheel->buttons() == Qt::NoButton && delta.x() == 0;
        if (plain && (delta.y() == -Notch || delta.y() == Notch)) {
            QTableView *grid = HookedGrid;
            // Without a model the count is 0, and GridWheelTopRow then finds no row to move down
            // to.
            const int rows = grid->model() ? grid->model()->rowCount(grid->rootIndex()) : 0;
            const int top = topRowOf(grid);
            const int next = GridWheelTopRow(top, rows, delta.y() < 0 ? 1 : -1);
            if (next != top)
                setTopRow(grid, next);
        }
        return true;
    }
};

// The filter is a child of the viewport and dies with the grid; the QPointer then turns null and
// UnhookGridWheel deletes nothing.
QPointer<WheelFilter> g_filter;

// Follows a grid's focus for EnableGridWheel.
class FocusFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *grid = qobject_cast<QTableView *>(watched);
        if (!grid)
            return false;
        if (event->type() == QEvent::FocusIn) {
            if (HookedGrid != grid)
                HookGridWheel(grid);
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            // Another grid may have taken the hook already, and its hook must survive this grid's
            // late event.
            if (HookedGrid == grid)
                UnhookGridWheel();
        }
        return false;
    }
};
} // namespace

double WindowsVersion()
{
    return 0;
}

// Takes the first of 3, 2 or 1 rows that stays within 0 to rowCount - 1. With 10 rows, row 7 going
// down gives 9, because 7 + 3 = 10 is refused; row 1 going up gives 0. At the end itself the row
// comes back unchanged.
int GridWheelTopRow(int topRow, int rowCount, int notches)
{
    if (notches > 0) {
        for (int step = 3; step >= 1; --step)
            if (topRow + step < rowCount)
                return topRow + step;
    } else if (notches < 0) {
        for (int step = 3; step >= 1; --step)
            if (topRow - step >= 0)
                return topRow - step;
    }
    return topRow;
}

void HookGridWheel(QTableView *grid)
{
    // Runs before the null check, so hooking a null grid amounts to a release.
    UnhookGridWheel();
    if (!grid)
        return;
    HookedGrid = grid;
    g_filter = new WheelFilter(grid->viewport());
    grid->viewport()->installEventFilter(g_filter);
}

void UnhookGridWheel()
{
    delete g_filter; // removes itself from the viewport
    g_filter = nullptr;
    HookedGrid = nullptr;
}

void EnableGridWheel(QTableView *grid)
{
    if (!grid)
        return;
    grid->installEventFilter(new FocusFollower(grid));
    // A grid that already has the focus gets no FocusIn to trigger the follower, so it is hooked
    // at once.
    if (grid->hasFocus())
        HookGridWheel(grid);
}
