/*
 * Exercises wheel scrolling for table views: a hooked grid moves three rows for one plain notch,
 * and its row arithmetic is also checked alone through GridWheelTopRow. EnableGridWheel ties the
 * hook to the focus, so a grid is hooked when it gains the focus and released when it loses it.
 * HookedGrid is shared by the whole process and names one grid at a time, which is why it is
 * released after each test.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include "GridWheel.h"

namespace {
// A grid of `rows` rows, about five of them visible.
struct GridForm {
    // Declared first and so destroyed last. The layout makes box and grid children of the window,
    // and as members they must be gone before the window would delete its children.
    QWidget window;
    QLineEdit box;
    QTableView grid;
    QStandardItemModel model;

    explicit GridForm(int rows) : model(rows, 3)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&box);
        layout->addWidget(&grid);
        grid.setModel(&model);
        grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid.verticalHeader()->setDefaultSectionSize(20);
        // Header, five rows of 20 pixels and the frame on both sides. A horizontal scroll bar
        // would take height from the rows, so it is switched off below.
        grid.setFixedHeight(grid.horizontalHeader()->sizeHint().height() + 5 * 20 + 2 * grid.frameWidth());
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        EnableGridWheel(&grid);
        window.show();
    }

    // The view scrolls by whole rows, so the scroll bar's value is the index of the top row.
    int topRow() const { return grid.verticalScrollBar()->value(); }
    void setTopRow(int row) { grid.verticalScrollBar()->setValue(row); }

    // One wheel event on the viewport, as the mouse sends it.
    void wheel(QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons buttons = Qt::NoButton)
    {
        const QPointF at(10, 10);
        QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), delta, buttons, modifiers, Qt::NoScrollPhase,
                          false);
        // Handled before the call returns, so topRow() can be read straight away.
        QApplication::sendEvent(grid.viewport(), &event);
    }
};
} // namespace

class TestGridWheel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UnhookGridWheel(); }

    void windowsVersion() { QCOMPARE(WindowsVersion(), 0.0); }

    // Data rows from 0, the header not counted: grid row 7 of 10 with the
    // header is top row 6 of 9 here.
    void topRowRule_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("expected");
        QTest::newRow("down 3") << 0 << 9 << 1 << 3;
        // The last index is 8, so 6 + 3 = 9 is cut back to 8.
        QTest::newRow("down, only 2 left") << 6 << 9 << 1 << 8;
        QTest::newRow("down, only 1 left") << 7 << 9 << 1 << 8;
        QTest::newRow("down at the last row") << 8 << 9 << 1 << 8;
        QTest::newRow("up 3") << 6 << 9 << -1 << 3;
        QTest::newRow("up from 3 to the first") << 3 << 9 << -1 << 0;
        QTest::newRow("up from 1") << 1 << 9 << -1 << 0;
        QTest::newRow("up at the first row") << 0 << 9 << -1 << 0;
        // Without rows the result is 0, not the index -1 of a last row that does not exist.
        QTest::newRow("empty grid") << 0 << 0 << 1 << 0;
    }

    void topRowRule()
    {
        QFETCH(int, top);
        QFETCH(int, rows);
        QFETCH(int, notches);
        QTEST(GridWheelTopRow(top, rows, notches), "expected");
    }

    void wheelOnHookedGrid_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expected");
        // Qt reports 120 for a notch and a negative y for scrolling down, while the row rule
        // counts down as positive.
        const QPoint down(0, -120), up(0, 120);
        QTest::newRow("one notch down") << 10 << down << 0 << 0 << 13;
        QTest::newRow("one notch up") << 10 << up << 0 << 0 << 7;
        QTest::newRow("up near the top") << 2 << up << 0 << 0 << 0;
        // 40 rows, 5 visible: the grid clamps at top row 35.
        QTest::newRow("down near the end") << 34 << down << 0 << 0 << 35;
        // From here on the expected row equals the start: with a key or button held, or a step
        // other than one notch, the hooked grid does not move at all, not even by the view's own
        // scrolling.
        QTest::newRow("Ctrl held") << 10 << down << int(Qt::ControlModifier) << 0 << 10;
        QTest::newRow("button held") << 10 << down << 0 << int(Qt::LeftButton) << 10;
        QTest::newRow("two notches at once") << 10 << QPoint(0, -240) << 0 << 0 << 10;
        QTest::newRow("touchpad step") << 10 << QPoint(0, -15) << 0 << 0 << 10;
    }

    void wheelOnHookedGrid()
    {
        QFETCH(int, start);
        QFETCH(QPoint, delta);
        QFETCH(int, modifiers);
        QFETCH(int, buttons);
        GridForm form(40);
        // A widget gets the focus only in an active window, and the hook depends on the focus.
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.grid.setFocus();
        QCOMPARE(HookedGrid.data(), &form.grid);
        form.setTopRow(start);
        // Makes sure that the start row could be reached; 35 is the furthest.
        QCOMPARE(form.topRow(), start);
        form.wheel(delta, Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons));
        QTEST(form.topRow(), "expected");
    }

    void unhookedGridScrollsAsUsual()
    {
        GridForm form(40);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.box.setFocus();
        QVERIFY(HookedGrid.isNull());
        form.setTopRow(10);
        // The same double notch that a hooked grid ignores. How far the view scrolls by itself
        // depends on the system's wheel setting, so only the direction is checked.
        form.wheel(QPoint(0, -240));
        QVERIFY(form.topRow() > 10);
    }

    void hookFollowsFocus()
    {
        GridForm first(40);
        QVERIFY(QTest::qWaitForWindowActive(&first.window));
        first.grid.setFocus();
        QCOMPARE(HookedGrid.data(), &first.grid);
        first.box.setFocus();
        QVERIFY(HookedGrid.isNull());
        first.grid.setFocus();
        QCOMPARE(HookedGrid.data(), &first.grid);

        // One grid at a time: hooking another releases the first.
        GridForm second(40);
        // Hooked by direct calls, so the focus plays no part in this step.
        HookGridWheel(&first.grid);
        HookGridWheel(&second.grid);
        QCOMPARE(HookedGrid.data(), &second.grid);
        first.setTopRow(10);
        first.wheel(QPoint(0, -240));
        QVERIFY(first.topRow() > 10); // the first grid is on its own again
    }

    void unhookWithoutHookDoesNothing()
    {
        UnhookGridWheel();
        UnhookGridWheel();
        QVERIFY(HookedGrid.isNull());
    }

    void gridDestroyedWhileHooked()
    {
        auto *form = new GridForm(10);
        HookGridWheel(&form->grid);
        // The grid goes while it is still hooked. HookedGrid must turn null by itself, and the
        // UnhookGridWheel that follows must cope with having no grid.
        delete form;
        QVERIFY(HookedGrid.isNull());
        UnhookGridWheel();
    }
};

QTEST_MAIN(TestGridWheel)
#include "test_gridwheel.moc"
