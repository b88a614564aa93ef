/*
 * Exercises the helpers that copy text between a sheet grid and arrays, clear and size a grid,
 * delete a row, keep a row counter and a delete button in step with the cursor, and offer a cell's
 * phrases in a drop-down list. The tests share no grid: each builds its own and, where the helper
 * depends on the cursor, sets the active cell before the call. A list takes two steps:
 * BuildCellList fills it and leaves it hidden, then PlaceCellList positions it at the active cell
 * and shows it. Grid rows and columns count from 1, while arrays, header sections and list
 * positions count from 0.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "GridHelpers.h"
#include "Screen.h"

namespace {
const QString Holiday = QStringLiteral("E-休假類別");

// Phrases as read from 片語資料 in 代號 order: 代號, 類別, 內容.
RecordArray phrases()
{
    // The outer list is the field and the inner one the record, so a record is read downwards:
    // E01, the category, 國定假日. E02 has blanks around both category and content, yet the tests
    // expect it to match and to be listed as 補假. The null content of E03 becomes an empty item.
    return RecordArray{
        {"A01", "E01", "E02", "D01", "E03"},
        {"A-部門", Holiday, QStringLiteral(" E-休假類別 "), "D-加班理由", Holiday},
        {"總務", QStringLiteral("國定假日"), QStringLiteral(" 補假 "), QStringLiteral("趕工"), QVariant()},
    };
}

// Goes by index, so comparing the result checks the order of the items as well as their texts.
QStringList items(SheetList *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// A grid shaped like the festival editor's: 4 columns, many rows.
struct Grid {
    SheetGrid grid;
    explicit Grid(int rows = 20)
    {
        // The list tests expect BuildCellList to give its list this name and findList to find it
        // by the same name.
        grid.setObjectName(QStringLiteral("fml明細"));
        grid.setLastColumn(4);
        grid.setLastRow(rows);
    }
};
} // namespace

class TestGridHelpers : public QObject
{
    Q_OBJECT

private slots:
    void arraysInAndOut()
    {
        Grid g;
        // Filled beforehand to prove that GridToArray replaces the old content. A grid without
        // text yields one row with one empty cell, not an empty array.
        SheetArray array{{"stale"}};
        GridToArray(&g.grid, array);
        QCOMPARE(array, (SheetArray{{""}}));

        // Each inner list is a field and fills a grid column: "01", null and "  12" go down column
        // 1 in rows 1 to 3. The array read back is turned round, row first and then column.
        const RecordArray records{{"01", QVariant(), QStringLiteral("  12")},
                                  {QStringLiteral(" 01 "), "28", QVariant(7)},
                                  {QVariant(), QStringLiteral("\t補假 "), ""}};
        // Row 5 lies below the three records, so its text shows that ArrayToGrid does not clear
        // what it does not fill. It also makes row 5 the last used one, which is why five rows
        // come back, with row 4 empty.
        g.grid.setText(5, 1, QStringLiteral("kept"));
        ArrayToGrid(&g.grid, records);
        // Blanks go, a tab stays; a null and a number become text; nothing else is cleared.
        const SheetArray expected{{"01", "01", "", ""},
                                  {"", "28", "\t補假", ""},
                                  {"12", "7", "", ""},
                                  {"", "", "", ""},
                                  {"kept", "", "", ""}};
        GridToArray(&g.grid, array);
        QCOMPARE(array, expected);
        // Read back untrimmed.
        g.grid.setText(2, 4, QStringLiteral(" x "));
        GridToArray(&g.grid, array);
        // Index 1, 3 is grid row 2, column 4.
        QCOMPARE(array.at(1).at(3), QStringLiteral(" x "));
    }

    void recordArrays()
    {
        // The empty array still counts as one record, because it holds a single null value. A
        // RecordArray with no fields at all counts 0.
        QCOMPARE(recordCount(emptyRecordArray()), 1);
        QVERIFY(emptyRecordArray().first().first().isNull());
        QCOMPARE(recordCount(phrases()), 5);
        QCOMPARE(recordCount(RecordArray{}), 0);
    }

    void clearGrid()
    {
        Grid g(300);
        QTableView *view = g.grid.view();
        // Far too low for 300 rows, so there is room to scroll down to row 240.
        view->resize(400, 300);
        view->show();
        int selections = 0;
        // Connected before the cursor is moved, so the final count of 0 covers both setActiveCell
        // here and the move back to cell 1,1 inside ClearGrid: neither may look like a selection
        // made by the user.
        connect(&g.grid, &SheetGrid::userSelectionChanged, [&] { ++selections; });
        SheetFormat centred;
        centred.alignment = Qt::AlignCenter;
        g.grid.setColumnFormat(1, centred);
        SheetFormat fill;
        fill.background = QColor(255, 255, 192);
        // Two kinds of format meet in row 250: the range's fill must go with the clearing, the
        // column's alignment must stay.
        g.grid.setRangeFormat(SheetRange{250, 1, 250, 4}, fill);
        g.grid.setText(1, 1, QStringLiteral("a"));
        g.grid.setText(300, 4, QStringLiteral("b"));
        g.grid.setActiveCell(250, 3);
        g.grid.setTopRow(240);
        ClearGrid(&g.grid);
        // 0 means that no cell holds text; the number of rows is kept at 300.
        QCOMPARE(g.grid.lastUsedRow(), 0);
        QVERIFY(!g.grid.format(250, 2).background);
        QVERIFY(g.grid.format(250, 1).alignment);
        QCOMPARE(g.grid.currentRow(), 1);
        QCOMPARE(g.grid.currentColumn(), 1);
        QCOMPARE(g.grid.selection(), (SheetRange{1, 1, 1, 1}));
        QCOMPARE(g.grid.topRow(), 1);
        QCOMPARE(g.grid.leftColumn(), 1);
        QVERIFY(g.grid.repaintEnabled());
        QCOMPARE(g.grid.lastRow(), 300);
        QCOMPARE(selections, 0);
    }

    void initGrid()
    {
        Grid g(30);
        InitGrid(400, &g.grid);
        // InitGrid takes the height in twips while the header reports pixels, so the expected
        // value is converted first.
        const int pixels = twipsToPixels(400);
        QCOMPARE(g.grid.view()->verticalHeader()->sectionSize(0), pixels);
        QCOMPARE(g.grid.view()->verticalHeader()->sectionSize(29), pixels);
        // Rows added after InitGrid must get the same height. Section 39 is grid row 40.
        g.grid.setLastRow(40);
        QCOMPARE(g.grid.view()->verticalHeader()->sectionSize(39), pixels);
    }

    void deleteGridRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        // The cursor stands on row 2 of the texts 1 to 5. Deleting that row moves 3, 4 and 5 up by
        // one and leaves row 5 empty.
        QTest::newRow("0 is the current row") << 0 << QStringList{"1", "3", "4", "5", ""};
        QTest::newRow("below 0 too") << -1 << QStringList{"1", "3", "4", "5", ""};
        QTest::newRow("row 3 wherever the cursor is") << 3 << QStringList{"1", "2", "4", "5", ""};
    }

    void deleteGridRow()
    {
        QFETCH(int, row);
        Grid g;
        for (int r = 1; r <= 5; ++r)
            g.grid.setText(r, 1, QString::number(r));
        g.grid.setActiveCell(2, 2);
        DeleteGridRow(&g.grid, row);
        QStringList left;
        for (int r = 1; r <= 5; ++r)
            left << g.grid.text(r, 1);
        QTEST(left, "left");
        // Deleting a row does not make the grid shorter.
        QCOMPARE(g.grid.lastRow(), 20);
    }

    void isPreviousRowFilled_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("above"); // the texts of the row above, "|"-separated
        QTest::addColumn<bool>("expected");
        // Row 1 has no row above it and counts as filled even when the sheet is empty.
        QTest::newRow("row 1, sheet empty") << 1 << "" << true;
        QTest::newRow("row 5, row 4 empty") << 5 << "|||" << false;
        QTest::newRow("row 5, row 4 blanks only") << 5 << "  | |   |" << false;
        QTest::newRow("row 5, a character in the last column") << 5 << "|||x" << true;
        QTest::newRow("row 5, a character in the first column") << 5 << "0|||" << true;
        QTest::newRow("row 5, a tab is not blank") << 5 << "|\t||" << true;
    }

    void isPreviousRowFilled()
    {
        QFETCH(int, row);
        QFETCH(QString, above);
        Grid g;
        // Empty parts are kept, so the place in the string gives the column: "|\t||" puts the tab
        // in column 2 and empties the other three.
        const QStringList cells = above.split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c)
            g.grid.setText(qMax(1, row - 1), c + 1, cells.at(c));
        g.grid.setActiveCell(row, 2);
        QTEST(IsPreviousRowFilled(&g.grid), "expected");
    }

    void advanceRowCount_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("expected");
        // The counter goes up by one when the cursor is below the counted rows, however far: 3
        // with the cursor on row 7 gives 4, not 7. On or above the counter's row it stays.
        QTest::newRow("one step at most") << 3 << 7 << 4;
        QTest::newRow("row above the counter") << 3 << 2 << 3;
        QTest::newRow("on the counter's row") << 3 << 3 << 3;
        QTest::newRow("the row after") << 3 << 4 << 4;
        QTest::newRow("first row of an empty grid") << 0 << 1 << 1;
    }

    void advanceRowCount()
    {
        QFETCH(int, counter);
        QFETCH(int, row);
        Grid g;
        g.grid.setActiveCell(row, 1);
        // The counter is changed in place, so the local variable is what gets checked afterwards.
        AdvanceRowCount(counter, &g.grid);
        QTEST(counter, "expected");
    }

    void updateDeleteButton_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("enabled");
        // The button is on only while the cursor is within the counted rows, 1 to counter. With
        // counter 0 no row qualifies.
        QTest::newRow("counter 0, row 1") << 0 << 1 << false;
        QTest::newRow("counter 0, row 6") << 0 << 6 << false;
        QTest::newRow("counter 4, row 1") << 4 << 1 << true;
        QTest::newRow("counter 4, row 4") << 4 << 4 << true;
        QTest::newRow("counter 4, row 5") << 4 << 5 << false;
    }

    void updateDeleteButton()
    {
        QFETCH(int, counter);
        QFETCH(int, row);
        QFETCH(bool, enabled);
        Grid g;
        QPushButton button;
        // Starts in the opposite state, so a call that left the button alone would fail.
        button.setEnabled(!enabled);
        g.grid.setActiveCell(row, 3);
        UpdateDeleteButton(counter, &g.grid, &button);
        QTEST(button.isEnabled(), "enabled");
    }

    void buildCellList_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("noPhrases");
        QTest::addColumn<QStringList>("expected");
        // The cell's own text comes first, then the category's phrases in their order, without
        // repeats. Here the empty cell already supplies the empty item, so the null phrase E03
        // adds no second one.
        QTest::newRow("empty cell") << "" << false
                                    << QStringList{"", QStringLiteral("國定假日"), QStringLiteral("補假")};
        // The cell's text is trimmed before it is compared: " 補假" becomes the first item, and E02
        // is then left out as a copy.
        QTest::newRow("the second phrase, no second copy")
            << QStringLiteral(" 補假") << false << QStringList{QStringLiteral("補假"), QStringLiteral("國定假日"), ""};
        QTest::newRow("a text no phrase has")
            << QStringLiteral("颱風") << false
            << QStringList{QStringLiteral("颱風"), QStringLiteral("國定假日"), QStringLiteral("補假"), ""};
        QTest::newRow("phrase table without rows")
            << QStringLiteral("補假") << true << QStringList{QStringLiteral("補假")};
    }

    void buildCellList()
    {
        QFETCH(QString, cell);
        QFETCH(bool, noPhrases);
        Grid g;
        // Must come before setCurrentText, which writes to the active cell.
        g.grid.setActiveCell(2, 3);
        g.grid.setCurrentText(cell);
        // Identifier 0 asks for a new list; the identifier returned is the one to pass on to later
        // calls.
        const int id = BuildCellList(Holiday, &g.grid, 0, noPhrases ? emptyRecordArray() : phrases());
        SheetList *list = g.grid.list(id);
        QVERIFY(list);
        QCOMPARE(list->name(), QStringLiteral("fml明細"));
        QCOMPARE(g.grid.findList(QStringLiteral("fml明細")), id);
        QTEST(items(list), "expected");
        QVERIFY(!list->isVisible());
    }

    void buildCellListRefills()
    {
        Grid g;
        const int id = BuildCellList(Holiday, &g.grid, 0, phrases());
        PlaceCellList(id, &g.grid);
        QVERIFY(g.grid.list(id)->isVisible());
        g.grid.setActiveCell(3, 3);
        g.grid.setCurrentText(QStringLiteral("國定假日"));
        // An existing identifier reuses its list: the old items are replaced and the list, shown a
        // moment ago, is hidden until it is placed again.
        QCOMPARE(BuildCellList(Holiday, &g.grid, id, phrases()), id);
        QCOMPARE(items(g.grid.list(id)), (QStringList{QStringLiteral("國定假日"), QStringLiteral("補假"), ""}));
        QVERIFY(!g.grid.list(id)->isVisible());
        QCOMPARE(g.grid.findList(QStringLiteral("fml明細")), id);
        // An identifier that names no list: nothing is made, nothing fails.
        QCOMPARE(BuildCellList(Holiday, &g.grid, 99, phrases()), 99);
        QVERIFY(!g.grid.list(99));
        PlaceCellList(99, &g.grid);
    }

    void placeCellList_data()
    {
        QTest::addColumn<QStringList>("listItems");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("selected");
        QTest::newRow("the cell's text") << QStringList{"補假", "國定假日", "補假x"} << "補假" << 0;
        // Items are compared with the cell's text exactly as they stand, and the last match wins:
        // index 2, not 0.
        QTest::newRow("two equal items: the later") << QStringList{"補假", "國定假日", "補假"} << "補假" << 2;
        QTest::newRow("a trailing blank matches nothing") << QStringList{"補假", "國定假日"} << "補假 " << -1;
        // Nothing is selected even though item 0 is empty too.
        QTest::newRow("an empty cell selects nothing") << QStringList{"", "國定假日"} << "" << -1;
    }

    void placeCellList()
    {
        QFETCH(QStringList, listItems);
        QFETCH(QString, cell);
        Grid g;
        g.grid.setActiveCell(4, 3);
        g.grid.setCurrentText(cell);
        // Made directly instead of through BuildCellList, so that the items can hold repeats.
        const int id = g.grid.createList();
        for (const QString &item : listItems)
            g.grid.list(id)->addItem(item);
        PlaceCellList(id, &g.grid);
        SheetList *list = g.grid.list(id);
        QTEST(list->selected(), "selected");
        QVERIFY(list->isVisible());
        // From the cell's top-left corner, one column wide, item count + 1 rows below it.
        QCOMPARE(list->position(), QRectF(QPointF(2, 3), QPointF(3, 4 + listItems.size() + 1)));
    }

    void placeCellListSpansHiddenColumns()
    {
        SheetGrid grid;
        grid.setLastColumn(13);
        grid.setLastRow(5);
        grid.setColumnHidden(5, true);
        grid.setColumnHidden(6, true);
        // Column 7 stays visible, so this hidden column must not widen the list. From column 4,
        // which spans 3 to 4, the hidden columns 5 and 6 stretch the right edge to 6.
        grid.setColumnHidden(8, true);
        grid.setActiveCell(1, 4);
        const int id = grid.createList();
        grid.list(id)->addItem(QString());
        PlaceCellList(id, &grid);
        QCOMPARE(grid.list(id)->position(), QRectF(QPointF(3, 0), QPointF(6, 3)));
        // The last column: nothing follows.
        grid.setColumnHidden(13, false);
        grid.setActiveCell(1, 13);
        PlaceCellList(id, &grid);
        QCOMPARE(grid.list(id)->position(), QRectF(QPointF(12, 0), QPointF(13, 3)));
    }

    void placeCellListRowLimit_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("placed");
        // Row 16350 is the last one where a list is placed. Further down PlaceCellList leaves it
        // hidden and its position untouched, hence the 0.0 expected for the top edge.
        QTest::newRow("16350") << 16350 << true;
        QTest::newRow("16351") << 16351 << false;
        QTest::newRow("16384") << 16384 << false;
    }

    void placeCellListRowLimit()
    {
        QFETCH(int, row);
        QFETCH(bool, placed);
        Grid g(16384);
        const int id = BuildCellList(Holiday, &g.grid, 0, phrases());
        // Moved after the list was built: PlaceCellList goes by the active cell at the time of its
        // own call.
        g.grid.setActiveCell(row, 3);
        PlaceCellList(id, &g.grid);
        QCOMPARE(g.grid.list(id)->isVisible(), placed);
        QCOMPARE(g.grid.list(id)->position().top(), placed ? double(row - 1) : 0.0);
    }
};

QTEST_MAIN(TestGridHelpers)
#include "test_gridhelpers.moc"
