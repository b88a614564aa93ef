/*
 * Drives the SheetGrid widget through its public calls and through simulated keys and clicks, then
 * compares cell texts, formats, geometry and the order of emitted events with expected values.
 * Storage tests use a bare SheetGrid without a window; tests that type or click use the Sheet
 * fixture, whose handlers write into one shared log. There the order matters: prepare cells and
 * handler switches, call show(), which activates cell 1,1 and empties the log, then act and
 * compare. The grid numbers rows and columns from 1, the Qt model and headers beneath it from 0,
 * hence the "- 1" conversions.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include "KeyScript.h"
#include "Screen.h"
#include "SheetGrid.h"

namespace {
// Gives the "row,column" form used in log entries and in the expected values of the data tables,
// so changing it means changing those strings too.
QString cellName(int row, int column)
{
    return QStringLiteral("%1,%2").arg(row).arg(column);
}

// A shown window holding a 10 x 4 grid with the focus, and the log of the
// grid's events in the order they came.
struct Sheet {
    // Owns both child widgets through Qt's parent link. Declared first, it is destroyed last,
    // after the log and the switches below are already gone; the destructor has to allow for that.
    QWidget window;
    SheetGrid *grid;
    QLineEdit *other;
    // Entries look like "press:a", "start:1,1:old", "end:1,1:ab current 1,1", "sel:2,1", "layout"
    // and "list:1". Tests compare the whole list, so an extra, absent or reordered event fails
    // them.
    QStringList log;
    // Kept apart from the log so that key-down events don't have to appear in the expected lists
    // of the other tests.
    QList<int> keysDown;

    // Handler behaviour, set by the test before typing.
    QString discard;            // characters the key handler discards
    // Maps one character code to another. It is consulted only for characters that discard doesn't
    // hold, so discard wins when both name the same one.
    QMap<int, int> mapped;      // characters the key handler changes
    bool refuseStart = false;   // the start handler refuses every edit
    bool startWithCell = false; // the start handler begins with the cell's text
    // Tested with isNull(), not isEmpty(): an empty but non-null string would still make the end
    // handler write, and so blank the cell.
    QString ownText;            // when set, the end handler writes this instead
    // Makes the end handler give the focus to the line edit, as a message box opened there would
    // take it from the cell editor.
    bool focusAwayAtEnd = false;

    // Sizes the grid before connecting the handlers, so the layout changes of the setup stay out
    // of the log. Every handler captures this, which ties the connections to the fixture's
    // lifetime.
    Sheet()
    {
        grid = new SheetGrid(&window);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setLastColumn(4);
        grid->setLastRow(10);
        grid->setTabMovesBetweenCells(true);
        window.resize(600, 400);
        // Records the key as it arrives. The parameter is a reference, so a handler connected
        // later can still change it without altering what was recorded here.
        QObject::connect(grid, &SheetGrid::keyDown, [this](int &key, Qt::KeyboardModifiers) { keysDown << key; });
        QObject::connect(grid, &SheetGrid::keyPress, [this](int &c) {
            // Logged before the character is changed or discarded, so the log shows what was
            // typed, not what reached the cell. Codes below 32 are written as numbers because they
            // don't print: Enter is "press:13", Esc "press:27", Backspace "press:8".
            log << QStringLiteral("press:%1").arg(c < 32 ? QString::number(c) : QString(QChar(c)));
            // The handler answers through its reference argument: 0 discards the character,
            // another code replaces it.
            if (discard.contains(QChar(c)))
                c = 0;
            else if (mapped.contains(c))
                c = mapped.value(c);
        });
        QObject::connect(grid, &SheetGrid::editStarting, [this](SheetEdit &e) {
            // The text is logged as the grid proposes it, before startWithCell replaces it. That
            // is why a case can log an empty start text and still end with the cell's old text in
            // the result.
            log << QStringLiteral("start:%1:%2").arg(cellName(e.row, e.column), e.text);
            if (startWithCell)
                e.text = grid->text(e.row, e.column);
            e.cancel = refuseStart;
        });
        QObject::connect(grid, &SheetGrid::editEnding, [this](SheetEdit &e) {
            // Adds the current cell at this moment to the cell being edited. Both being equal
            // proves that the edit ends before Tab, an arrow or a click moves the cursor.
            log << QStringLiteral("end:%1:%2 current %3")
                       .arg(cellName(e.row, e.column), e.text, cellName(grid->currentRow(), grid->currentColumn()));
            if (!ownText.isNull()) {
                // Cancelling keeps the typed text from being stored over ownText. The write goes
                // to the current cell, which is right only because the cursor hasn't moved yet
                // when this event comes.
                e.cancel = true;
                grid->setCurrentText(ownText);
            }
            if (focusAwayAtEnd)
                other->setFocus();
        });
        QObject::connect(grid, &SheetGrid::userSelectionChanged, [this] {
            log << QStringLiteral("sel:%1").arg(cellName(grid->currentRow(), grid->currentColumn()));
        });
        QObject::connect(grid, &SheetGrid::layoutChanged, [this] { log << QStringLiteral("layout"); });
        QObject::connect(grid, &SheetGrid::listValueChanged,
                         [this](int id) { log << QStringLiteral("list:%1").arg(id); });
    }

    // The grid is deleted by window's destructor, when log and the other members no longer exist.
    // Cutting the connections first keeps a signal emitted during that teardown from running a
    // handler on destroyed members. It also drops connections a test added to the grid itself.
    ~Sheet() { QObject::disconnect(grid, nullptr, nullptr, nullptr); }

    // Must succeed before keys are sent, since they go to the widget with the focus; callers wrap
    // it in QVERIFY. It returns false if the window doesn't become active or the view doesn't get
    // the focus. Formats, texts and switches set earlier stay as they are, but log entries made
    // before the call are lost.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        grid->setActiveCell(1, 1);
        // Drops what the setup, the showing and the focus change may have logged, so expected
        // lists begin with the test's own action.
        log.clear();
        return grid->view()->hasFocus();
    }

    // Takes 1-based grid numbers and returns a point in viewport coordinates, which is why click()
    // aims at the viewport and not at the view. The cell must be scrolled into sight for a click
    // there to hit it.
    QPoint cellCentre(int row, int column) const
    {
        return grid->view()->visualRect(grid->view()->model()->index(row - 1, column - 1)).center();
    }

    void click(int row, int column)
    {
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
};
} // namespace

// Qt Test runs each private slot as a test; a slot named like another plus "_data" supplies the
// rows, and the test then runs once per row with QFETCH and QTEST reading the columns by name.
// Every test builds its own grid or Sheet, so no state passes between tests or rows.
class TestSheetGrid : public QObject
{
    Q_OBJECT

private slots:
    // --- Cells and blocks ----------------------------------------------------

    void lastUsedRow_data()
    {
        QTest::addColumn<QStringList>("writes"); // "row,column,text"
        QTest::addColumn<int>("expected");
        QTest::newRow("empty sheet") << QStringList{} << 0;
        QTest::newRow("one cell") << QStringList{"3,2,x"} << 3;
        // The text is a single space. It is stored untrimmed and makes row 4 a used row, unlike
        // the empty text in the next case.
        QTest::newRow("a blank counts as data") << QStringList{"4,1, "} << 4;
        // "3,2," splits into three parts with an empty last one, so p[2] exists and the second
        // write empties the cell. An emptied cell must no longer count.
        QTest::newRow("emptied again") << QStringList{"3,2,x", "3,2,"} << 0;
        // Row 6 is emptied again, so the result has to fall back to row 2 and not stay at the
        // highest row ever written.
        QTest::newRow("last row emptied, earlier kept") << QStringList{"2,1,a", "6,4,b", "6,4,"} << 2;
        QTest::newRow("gap inside") << QStringList{"1,1,a", "7,3,b"} << 7;
    }

    void lastUsedRow()
    {
        QFETCH(QStringList, writes);
        SheetGrid grid;
        grid.setLastColumn(4);
        grid.setLastRow(10);
        for (const QString &w : writes) {
            const QStringList p = w.split(QLatin1Char(','));
            grid.setText(p[0].toInt(), p[1].toInt(), p[2]);
        }
        QTEST(grid.lastUsedRow(), "expected");
    }

    // A block's position is its top left cell, and its size comes from the array. Growth is per
    // direction: 2 rows by 3 columns written at 2,2 reach row 3 and column 4, so the 3 x 2 sheet
    // gains columns but no rows.
    void blocksInAndOut()
    {
        SheetGrid grid;
        grid.setLastColumn(2);
        grid.setLastRow(3);
        grid.setText(1, 1, QStringLiteral("keep"));
        // Reaching beyond the sheet grows it.
        grid.writeRange(2, 2, SheetArray{{"a", "b", "c"}, {" d ", "", "f"}});
        QCOMPARE(grid.lastRow(), 3);
        QCOMPARE(grid.lastColumn(), 4);
        const SheetArray expected{{"keep", "", "", ""}, {"", "a", "b", "c"}, {"", " d ", "", "f"}};
        QCOMPARE(grid.readRange(SheetRange{1, 1, 3, 4}), expected);
        // Two rows from row 3 reach row 4, one past the end, so this time a row is added.
        grid.writeRange(3, 1, SheetArray{{"x"}, {"y"}});
        QCOMPARE(grid.lastRow(), 4);
        QCOMPARE(grid.text(4, 1), QStringLiteral("y"));
        // Cells outside the sheet read empty.
        QCOMPARE(grid.readRange(SheetRange{4, 3, 5, 5}), (SheetArray{{"", "", ""}, {"", "", ""}}));
    }

    // Shrinks the sheet and grows it back to its first size. Cell 5,3 must come back empty, which
    // shows that its text was dropped and not just put out of sight, while 2,2 lay inside
    // throughout and keeps its text.
    void shrinkingDropsCells()
    {
        SheetGrid grid;
        grid.setLastColumn(3);
        grid.setLastRow(5);
        grid.setText(5, 3, QStringLiteral("gone"));
        grid.setText(2, 2, QStringLiteral("kept"));
        grid.setLastRow(4);
        grid.setLastColumn(2);
        grid.setLastRow(6);
        grid.setLastColumn(3);
        QCOMPARE(grid.text(5, 3), QString());
        QCOMPARE(grid.text(2, 2), QStringLiteral("kept"));
        QCOMPARE(grid.lastUsedRow(), 2);
        // Zero rows is a valid size: the used row count and the model's row count both become 0.
        grid.setLastRow(0);
        QCOMPARE(grid.lastUsedRow(), 0);
        QCOMPARE(grid.view()->model()->rowCount(), 0);
    }

    void deleteRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected"); // column 1 of rows 1 to 6 afterwards
        QTest::addColumn<int>("redRow");           // where row 4's fill is afterwards (0: gone)
        // The fill moves with its row: with row 1 gone, the former row 4 is row 3. Deleting row 4
        // itself removes the fill, and deleting a row below it leaves the fill at 4.
        QTest::newRow("first") << 1 << QStringList{"r2", "r3", "r4", "r5", "", ""} << 3;
        QTest::newRow("current row") << 2 << QStringList{"r1", "r3", "r4", "r5", "", ""} << 3;
        QTest::newRow("the formatted row") << 4 << QStringList{"r1", "r2", "r3", "r5", "", ""} << 0;
        QTest::newRow("last used") << 5 << QStringList{"r1", "r2", "r3", "r4", "", ""} << 4;
        QTest::newRow("below the data") << 8 << QStringList{"r1", "r2", "r3", "r4", "r5", ""} << 4;
        QTest::newRow("last row of the sheet") << 10 << QStringList{"r1", "r2", "r3", "r4", "r5", ""} << 4;
    }

    // Starts with r1 to r5 in column 1, a red fill across row 4 and the cursor on row 2.
    // Afterwards it reads texts from column 1 but the fill from column 2, so the format has to
    // move for the whole row, including cells without text.
    void deleteRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        QFETCH(int, redRow);
        Sheet s;
        QVERIFY(s.show());
        for (int r = 1; r <= 5; ++r)
            s.grid->setText(r, 1, QStringLiteral("r%1").arg(r));
        SheetFormat red;
        red.background = QColor(Qt::red);
        s.grid->setRangeFormat(SheetRange{4, 1, 4, 4}, red);
        s.grid->setActiveCell(2, 1);
        s.grid->deleteRow(row);
        QStringList texts;
        int foundRed = 0;
        for (int r = 1; r <= 6; ++r) {
            texts << s.grid->text(r, 1);
            // Tests whether the optional holds a value, not which colour it is. No other row was
            // given a background, so a hit is the moved fill.
            if (s.grid->format(r, 2).background)
                foundRed = r;
        }
        QCOMPARE(texts, expected);
        QCOMPARE(foundRed, redRow);
        // Deleting keeps the number of rows: what is below moves up and an empty row fills the
        // end. The cursor stays at row number 2 even when that row or one above it is deleted, and
        // no event is sent for a change made by the program.
        QCOMPARE(s.grid->lastRow(), 10);
        QCOMPARE(s.grid->currentRow(), 2);
        QCOMPARE(s.log, QStringList{});
    }

    void clearRange_data()
    {
        // Carried as int and cast back to SheetGrid::Clear in the test.
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cellFormatKept");
        QTest::newRow("values") << int(SheetGrid::Clear::Values) << QString() << true;
        QTest::newRow("formats") << int(SheetGrid::Clear::Formats) << QStringLiteral("x") << false;
        QTest::newRow("all") << int(SheetGrid::Clear::All) << QString() << false;
    }

    // Cell 2,2 has a bold font of its own plus an alignment inherited from column 2, and format()
    // returns the two combined. Clearing 1,1 to 2,2 may therefore remove the font, depending on
    // the mode, but not the alignment. Cell 3,3 lies outside the range and must keep its text.
    void clearRange()
    {
        QFETCH(int, what);
        SheetGrid grid;
        grid.setLastColumn(3);
        grid.setLastRow(3);
        SheetFormat centred;
        centred.alignment = Qt::AlignCenter;
        grid.setColumnFormat(2, centred);
        SheetFormat bold;
        QFont font = grid.font();
        font.setBold(true);
        bold.font = font;
        grid.setRangeFormat(SheetRange{2, 2, 2, 2}, bold);
        grid.setText(2, 2, QStringLiteral("x"));
        grid.setText(3, 3, QStringLiteral("outside"));
        grid.clearRange(SheetRange{1, 1, 2, 2}, SheetGrid::Clear(what));
        QTEST(grid.text(2, 2), "text");
        QTEST(grid.format(2, 2).font.has_value(), "cellFormatKept");
        // A column's own format is never cleared with its cells.
        QCOMPARE(grid.format(2, 2).alignment, std::optional<Qt::Alignment>(Qt::AlignCenter));
        QCOMPARE(grid.text(3, 3), QStringLiteral("outside"));
    }

    // Covers how formats combine. A cell's own value beats the column's: 1,1 is blue although
    // column 1 is red, while 2,1 has no value of its own and shows red. Fields left unset in a
    // later format leave earlier ones alone.
    void formatsShow()
    {
        SheetGrid grid;
        grid.setLastColumn(2);
        grid.setLastRow(2);
        SheetFormat column;
        column.foreground = QColor(Qt::red);
        column.alignment = Qt::AlignCenter;
        grid.setColumnFormat(1, column);
        SheetFormat cell;
        cell.foreground = QColor(Qt::blue);
        cell.background = QColor(255, 255, 192);
        cell.topBorder = QColor(Qt::magenta);
        grid.setRangeFormat(SheetRange{1, 1, 1, 2}, cell);
        SheetFormat noFill;
        // An invalid colour held in the optional means "no fill", which differs from an unset
        // optional. Cell 1,2 thus loses its yellow background but keeps the magenta top border, as
        // this format doesn't mention borders.
        noFill.background = QColor();
        grid.setRangeFormat(SheetRange{1, 2, 1, 2}, noFill);
        const QAbstractItemModel *model = grid.view()->model();
        QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 192));
        QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grid.format(1, 2).topBorder, std::optional<QColor>(QColor(Qt::magenta)));
        QCOMPARE(grid.format(2, 1).alignment, std::optional<Qt::Alignment>(Qt::AlignCenter));
        QVERIFY(!grid.format(2, 2).foreground);
    }

    // --- Columns, rows and layout ---------------------------------------------

    void layoutNotifications_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("notifications");
        QTest::newRow("hide") << "hide 2" << 1;
        // The test hides column 3 beforehand, so this asks for the state it already has and must
        // stay silent; "show 3" below relies on the same preparation.
        QTest::newRow("hide a hidden column") << "hide 3" << 0;
        QTest::newRow("show") << "show 3" << 1;
        QTest::newRow("width") << "width 1 1280" << 1;
        // 2304 is the width column 4 already has by default, so nothing changes. If the default
        // width changes, this number has to follow.
        QTest::newRow("same width") << "width 4 2304" << 0;
        QTest::newRow("column added") << "columns 5" << 1;
        // Adding rows is not a layout change, while adding a column is.
        QTest::newRow("rows added") << "rows 20" << 0;
        // Ten rows change height in one call, yet just one notification may come.
        QTest::newRow("row heights") << "heights 400" << 1;
        QTest::newRow("user drags a column edge") << "drag 1" << 1;
    }

    // Works without showing the window. Each row's operation is a word followed by its numbers,
    // with columns and rows counted from 1.
    void layoutNotifications()
    {
        QFETCH(QString, operation);
        Sheet s;
        s.grid->setColumnHidden(3, true);
        // Removes the entry caused by hiding column 3, leaving what the operation itself emits.
        s.log.clear();
        const QStringList op = operation.split(QLatin1Char(' '));
        // value() gives an empty string when the part is absent, so n would be 0 instead of
        // reading past the list.
        const int n = op.value(1).toInt();
        if (op[0] == QLatin1String("hide"))
            s.grid->setColumnHidden(n, true);
        else if (op[0] == QLatin1String("show"))
            s.grid->setColumnHidden(n, false);
        else if (op[0] == QLatin1String("width"))
            s.grid->setColumnWidth(n, op[2].toInt());
        else if (op[0] == QLatin1String("columns"))
            s.grid->setLastColumn(n);
        else if (op[0] == QLatin1String("rows"))
            s.grid->setLastRow(n);
        else if (op[0] == QLatin1String("heights"))
            s.grid->setRowHeights(1, s.grid->lastRow(), n, SheetGrid::LaterRows::Same);
        else if (op[0] == QLatin1String("drag"))
            s.grid->view()->horizontalHeader()->resizeSection(n - 1, 200);
        QTEST(int(s.log.count(QStringLiteral("layout"))), "notifications");
    }

    // Column widths are in 1/256 of a digit's width, so 1280 stands for 5 digits and 2560 for 10.
    // The pixel width is the digits plus a fixed 5 pixels, which the checks subtract before
    // comparing: only the digit part doubles, not the whole section.
    void columns()
    {
        Sheet s;
        s.grid->setColumnHeadings({"月", "日", "類別", "備註"});
        QCOMPARE(s.grid->columnHeading(3), QStringLiteral("類別"));
        QCOMPARE(s.grid->view()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("備註"));
        // Row labels count from 1, so section 4 is labelled 5.
        QCOMPARE(s.grid->view()->model()->headerData(4, Qt::Vertical).toInt(), 5);
        QHeaderView *header = s.grid->view()->horizontalHeader();
        // Widths count digits of the grid's font: twice the digits, twice the digit part.
        s.grid->setColumnWidth(1, 1280);
        s.grid->setColumnWidth(2, 2560);
        QCOMPARE(s.grid->columnWidth(2), 2560);
        QCOMPARE(header->sectionSize(1) - 5, 2 * (header->sectionSize(0) - 5));
        QVERIFY(header->sectionSize(0) >= 5 * s.grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        // A hidden column keeps its width for when it shows again.
        s.grid->setColumnHidden(2, true);
        QVERIFY(s.grid->isColumnHidden(2));
        QCOMPARE(s.grid->columnWidth(2), 2560);
        s.grid->setColumnHidden(2, false);
        QCOMPARE(header->sectionSize(1) - 5, 2 * (header->sectionSize(0) - 5));
        // A width dragged by the user reads back in digits.
        header->resizeSection(0, header->sectionSize(1));
        // A dragged width is converted back from whole pixels, so rounding can keep it from being
        // exactly 2560. A difference under 64, a quarter of a digit, is accepted.
        QVERIFY(qAbs(s.grid->columnWidth(1) - 2560) < 256 / 4);
        // Width 0 and hidden are separate states: the section has no pixels, but the column isn't
        // reported as hidden.
        s.grid->setColumnWidth(3, 0);
        QCOMPARE(header->sectionSize(2), 0);
        QVERIFY(!s.grid->isColumnHidden(3));
    }

    // Heights are set in twips and stored as whole pixels. 400 / 15 is not a whole number, so
    // rowHeight() returns the pixel height times 15 and not the 400 that was set. The last
    // argument decides whether the height also becomes the default for rows added later.
    void rowHeights()
    {
        SheetGrid grid;
        grid.setLastColumn(1);
        grid.setLastRow(5);
        grid.setRowHeights(1, 5, 400, SheetGrid::LaterRows::Same);
        const int pixels = twipsToPixels(400);
        QCOMPARE(grid.view()->verticalHeader()->sectionSize(4), pixels);
        QCOMPARE(grid.rowHeight(1), pixels * 15);
        // Rows that come into use later take the same height.
        grid.setLastRow(50);
        QCOMPARE(grid.view()->verticalHeader()->sectionSize(49), pixels);
        // Not as default: only those rows.
        grid.setRowHeights(2, 3, 600, SheetGrid::LaterRows::Unchanged);
        QCOMPARE(grid.view()->verticalHeader()->sectionSize(1), twipsToPixels(600));
        QCOMPARE(grid.view()->verticalHeader()->sectionSize(3), pixels);
        // Rows 51 to 60 still take the first height: the change to rows 2 and 3 with Unchanged did
        // not replace the default.
        grid.setLastRow(60);
        QCOMPARE(grid.view()->verticalHeader()->sectionSize(59), pixels);
    }

    // Enlarges the sheet before show(), so there is something to scroll and the layout event of
    // the added columns is cleared from the log.
    void scrollingAndRepaint()
    {
        Sheet s;
        s.grid->setLastRow(300);
        s.grid->setLastColumn(30);
        QVERIFY(s.show());
        s.grid->setTopRow(120);
        QCOMPARE(s.grid->topRow(), 120);
        // Leaves a hidden column to the left of the one scrolled to next. leftColumn() must still
        // answer 5, the column's number, not its place among the visible columns.
        s.grid->setColumnHidden(2, true);
        s.grid->setLeftColumn(5);
        QCOMPARE(s.grid->leftColumn(), 5);
        s.grid->setTopRow(1);
        s.grid->setLeftColumn(1);
        QCOMPARE(s.grid->topRow(), 1);
        QCOMPARE(s.grid->leftColumn(), 1);
        s.grid->setRepaint(false);
        QVERIFY(!s.grid->view()->viewport()->updatesEnabled());
        s.grid->setRepaint(true);
        QVERIFY(s.grid->view()->viewport()->updatesEnabled());
        // The single entry comes from hiding column 2. Scrolling and switching repaint on and off
        // are not layout changes.
        QCOMPARE(s.log, QStringList{QStringLiteral("layout")});
    }

    // --- Current cell and selection -------------------------------------------

    void selectionEvents_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("current");
        QTest::newRow("arrow key") << "{Down}" << QStringList{"sel:2,1"} << "2,1";
        QTest::newRow("Tab") << "{Tab}" << QStringList{"sel:1,2"} << "1,2";
        QTest::newRow("Tab at the row's end wraps")
            << "{Tab}{Tab}{Tab}{Tab}" << QStringList{"sel:1,2", "sel:1,3", "sel:1,4", "sel:2,1"} << "2,1";
        QTest::newRow("arrow at the edge moves nothing") << "{Up}" << QStringList{} << "1,1";
        QTest::newRow("mouse click") << "click 3,2" << QStringList{"sel:3,2"} << "3,2";
        QTest::newRow("click on the current cell") << "click 1,1" << QStringList{} << "1,1";
        QTest::newRow("active cell set by the program") << "active 4,3" << QStringList{} << "4,3";
        QTest::newRow("selection set by the program") << "select 2,2" << QStringList{} << "2,2";
        QTest::newRow("row deleted by the program") << "delete" << QStringList{} << "1,1";
        // With no rows left there is no current cell, which reads as 0,0.
        QTest::newRow("rows removed under the cursor") << "rows 0" << QStringList{} << "0,0";
    }

    // An action is either a command word with a "row,column" argument or, when no word matches, a
    // key script passed on to typeKeys().
    void selectionEvents()
    {
        QFETCH(QString, action);
        Sheet s;
        QVERIFY(s.show());
        const QStringList p = action.split(QLatin1Char(' '));
        const QStringList cell = p.value(1).split(QLatin1Char(','));
        if (p[0] == QLatin1String("click"))
            s.click(cell[0].toInt(), cell[1].toInt());
        else if (p[0] == QLatin1String("active"))
            s.grid->setActiveCell(cell[0].toInt(), cell[1].toInt());
        else if (p[0] == QLatin1String("select"))
            s.grid->setSelection(SheetRange{cell[0].toInt(), cell[1].toInt(), 5, 4});
        else if (p[0] == QLatin1String("delete"))
            s.grid->deleteRow(1);
        else if (p[0] == QLatin1String("rows"))
            s.grid->setLastRow(0);
        else
            typeKeys(action);
        QTEST(s.log, "expected");
        QTEST(cellName(s.grid->currentRow(), s.grid->currentColumn()), "current");
    }

    // A range is top row, left column, bottom row, right column, and its top left cell becomes the
    // current one. Clearing the selection empties 3,3, inside rows 2 to 4, and leaves 5,3 just
    // below it.
    void selectionRange()
    {
        Sheet s;
        s.grid->setSelection(SheetRange{2, 2, 4, 3});
        QCOMPARE(s.grid->selection(), (SheetRange{2, 2, 4, 3}));
        QCOMPARE(s.grid->currentRow(), 2);
        s.grid->setText(3, 3, QStringLiteral("x"));
        s.grid->setText(5, 3, QStringLiteral("y"));
        s.grid->clearSelectedCells(SheetGrid::Clear::Values);
        QCOMPARE(s.grid->text(3, 3), QString());
        QCOMPARE(s.grid->text(5, 3), QStringLiteral("y"));
        s.grid->setActiveCell(6, 1);
        QCOMPARE(s.grid->selection(), (SheetRange{6, 1, 6, 1}));
        // Outside the sheet nothing moves.
        s.grid->setActiveCell(11, 1);
        s.grid->setActiveCell(1, 0);
        QCOMPARE(s.grid->selection(), (SheetRange{6, 1, 6, 1}));
        QCOMPARE(s.log, QStringList{});
    }

    // --- Editing and keys -------------------------------------------------------

    void editing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("current");

        // The character is offered to the key handler first, and the edit starts after that.
        // Typing replaces: the start text is empty although the cell holds "old". Enter ends the
        // edit without moving the cursor.
        QTest::newRow("typing starts, Enter ends")
            << "old"
            << ""
            << "ab{Enter}" << QStringList{"press:a", "start:1,1:", "press:b", "press:13", "end:1,1:ab current 1,1"}
            << "ab"
            << "1,1";
        // F2 sends no press event, and its edit starts with the cell's text, so z is appended to
        // "xy".
        QTest::newRow("F2 edits the present text")
            << "xy"
            << ""
            << "{F2}z{Enter}" << QStringList{"start:1,1:xy", "press:z", "press:13", "end:1,1:xyz current 1,1"} << "xyz"
            << "1,1";
        // No end event is sent for a dropped edit, so code that relies on that event doesn't hear
        // of it.
        QTest::newRow("Esc drops the edit") << "old"
                                            << ""
                                            << "n{Esc}" << QStringList{"press:n", "start:1,1:", "press:27"} << "old"
                                            << "1,1";
        // Discarding the Esc character in the handler doesn't keep the edit open, unlike a
        // discarded Enter further down.
        QTest::newRow("Esc drops the edit even when discarded")
            << "old"
            << "discard \x1b"
            << "n{Esc}" << QStringList{"press:n", "start:1,1:", "press:27"} << "old"
            << "1,1";
        // Tab is not offered as a character. The end event comes while 1,1 is still current, and
        // the selection event follows.
        QTest::newRow("Tab ends the edit and moves")
            << ""
            << ""
            << "a{Tab}" << QStringList{"press:a", "start:1,1:", "end:1,1:a current 1,1", "sel:1,2"} << "a"
            << "1,2";
        QTest::newRow("an arrow ends the edit and moves")
            << ""
            << ""
            << "a{Down}" << QStringList{"press:a", "start:1,1:", "end:1,1:a current 1,1", "sel:2,1"} << "a"
            << "2,1";
        // Backspace outside an edit starts one with empty text, so Enter right after it blanks the
        // cell.
        QTest::newRow("Backspace starts an empty edit")
            << "old"
            << ""
            << "{Backspace}{Enter}" << QStringList{"press:8", "start:1,1:", "press:13", "end:1,1: current 1,1"} << ""
            << "1,1";
        QTest::newRow("Backspace inside the edit") << ""
                                                   << ""
                                                   << "ab{Backspace}c{Enter}" << QStringList{"press:a",
                                                                                             "start:1,1:",
                                                                                             "press:b",
                                                                                             "press:8",
                                                                                             "press:c",
                                                                                             "press:13",
                                                                                             "end:1,1:ac current 1,1"}
                                                   << "ac"
                                                   << "1,1";
        QTest::newRow("Chinese typed") << ""
                                       << ""
                                       << "國慶{Enter}"
                                       << QStringList{"press:國", "start:1,1:", "press:慶", "press:13",
                                                      "end:1,1:國慶 current 1,1"}
                                       << "國慶"
                                       << "1,1";
        // The start event must not come for a character the handler has dropped, and the later
        // Enter finds no edit to end.
        QTest::newRow("a discarded character starts nothing")
            << "old"
            << "discard x"
            << "x{Enter}" << QStringList{"press:x", "press:13"} << "old"
            << "1,1";
        QTest::newRow("a discarded character inside the edit")
            << ""
            << "discard x"
            << "axb{Enter}"
            << QStringList{"press:a", "start:1,1:", "press:x", "press:b", "press:13", "end:1,1:ab current 1,1"} << "ab"
            << "1,1";
        // With \r discarded, Enter is logged but the edit goes on and takes the b. The Tab then
        // stores "ab" and moves.
        QTest::newRow("a discarded Enter keeps the edit open")
            << ""
            << "discard \r"
            << "a{Enter}b{Tab}"
            << QStringList{"press:a", "start:1,1:", "press:13", "press:b", "end:1,1:ab current 1,1", "sel:1,2"} << "ab"
            << "1,2";
        // The log shows the typed a, while the edit receives the A put in its place.
        QTest::newRow("a character changed by the handler")
            << ""
            << "map a A"
            << "ab{Enter}" << QStringList{"press:a", "start:1,1:", "press:b", "press:13", "end:1,1:Ab current 1,1"}
            << "Ab"
            << "1,1";
        // Both ways of starting are refused: typing with its empty text and F2 with the cell's.
        // Enter sends no end event because nothing was opened.
        QTest::newRow("start refused") << "old"
                                       << "refuse"
                                       << "a{F2}{Enter}"
                                       << QStringList{"press:a", "start:1,1:", "start:1,1:old", "press:13"} << "old"
                                       << "1,1";
        // The start handler replaces the empty text by "12" before the typed character goes in, so
        // the 3 lands behind it and gives "123".
        QTest::newRow("edit begun with the cell's text")
            << "12"
            << "start with cell"
            << "3{Enter}" << QStringList{"press:3", "start:1,1:", "press:13", "end:1,1:123 current 1,1"} << "123"
            << "1,1";
        QTest::newRow("the end handler writes the cell")
            << "old"
            << "own OWN"
            << "a{Enter}" << QStringList{"press:a", "start:1,1:", "press:13", "end:1,1:a current 1,1"} << "OWN"
            << "1,1";
        // OWN must land in 1,1 and not in 1,2, which holds only if the handler runs before the
        // cursor moves.
        QTest::newRow("the end handler writes the cell left by Tab")
            << ""
            << "own OWN"
            << "a{Tab}" << QStringList{"press:a", "start:1,1:", "end:1,1:a current 1,1", "sel:1,2"} << "OWN"
            << "1,2";
        // Losing the focus in the middle of ending must not end the edit a second time: exactly
        // one end event is expected and "a" is still stored.
        QTest::newRow("a message box while the edit ends")
            << ""
            << "focus away"
            << "a{Enter}" << QStringList{"press:a", "start:1,1:", "press:13", "end:1,1:a current 1,1"} << "a"
            << "1,1";
        // A locked cell sends no start event for typing, F2 or Backspace, though the characters
        // still reach the key handler.
        QTest::newRow("locked cell") << "old"
                                     << "lock"
                                     << "a{F2}{Backspace}{Enter}" << QStringList{"press:a", "press:8", "press:13"}
                                     << "old"
                                     << "1,1";
        QTest::newRow("Enter without an edit") << "old"
                                               << ""
                                               << "{Enter}" << QStringList{"press:13"} << "old"
                                               << "1,1";
    }

    void editing()
    {
        QFETCH(QString, before);
        QFETCH(QString, handler);
        QFETCH(QString, keys);
        Sheet s;
        s.grid->setText(1, 1, before);
        const QStringList h = handler.split(QLatin1Char(' '));
        // mid(8) skips "discard " with its blank, leaving the characters themselves, including
        // control characters such as Esc and \r.
        if (handler.startsWith(QLatin1String("discard")))
            s.discard = handler.mid(8);
        else if (h[0] == QLatin1String("map"))
            s.mapped.insert(h[1].at(0).unicode(), h[2].at(0).unicode());
        else if (h[0] == QLatin1String("refuse"))
            s.refuseStart = true;
        else if (handler == QLatin1String("start with cell"))
            s.startWithCell = true;
        else if (h[0] == QLatin1String("own"))
            s.ownText = h[1];
        else if (handler == QLatin1String("focus away"))
            s.focusAwayAtEnd = true;
        else if (h[0] == QLatin1String("lock")) {
            SheetFormat locked;
            locked.locked = true;
            s.grid->setRangeFormat(SheetRange{1, 1, 1, 1}, locked);
        }
        // Comes after the text, format and switches are in place, because it empties the log and
        // readies the grid for typing.
        QVERIFY(s.show());
        typeKeys(keys);
        QTEST(s.log, "expected");
        QTEST(s.grid->text(1, 1), "after");
        QTEST(cellName(s.grid->currentRow(), s.grid->currentColumn()), "current");
        // No case may leave an editor open, whichever way its edit ended.
        QVERIFY(!s.grid->isEditing());
    }

    // A click on another cell stores the open edit first and moves afterwards; the end event still
    // names 1,1 as current.
    void editEndsBeforeAClickMoves()
    {
        Sheet s;
        QVERIFY(s.show());
        typeKeys(QStringLiteral("ab"));
        QVERIFY(s.grid->isEditing());
        QCOMPARE(s.grid->editText(), QStringLiteral("ab"));
        s.click(3, 2);
        QCOMPARE(s.log, (QStringList{"press:a", "start:1,1:", "press:b", "end:1,1:ab current 1,1", "sel:3,2"}));
        QCOMPARE(s.grid->text(1, 1), QStringLiteral("ab"));
        QVERIFY(!s.grid->isEditing());
    }

    void doubleClickEdits()
    {
        Sheet s;
        s.grid->setText(2, 3, QStringLiteral("x"));
        QVERIFY(s.show());
        s.click(2, 3);
        // The single click before has already moved the cursor, which accounts for the sel entry.
        // The double click then starts with the cell's text, as F2 does, so y is added to "x".
        QTest::mouseDClick(s.grid->view()->viewport(), Qt::LeftButton, {}, s.cellCentre(2, 3));
        QVERIFY(s.grid->isEditing());
        typeKeys(QStringLiteral("y{Enter}"));
        QCOMPARE(s.log, (QStringList{"sel:2,3", "start:2,3:x", "press:y", "press:13", "end:2,3:xy current 2,3"}));
    }

    // finishEdit() stores the text and sends the end event; cancelEdit() does neither, so no end
    // entry follows "press:d" and the cell keeps "ab".
    void editEndedAndDroppedByTheProgram()
    {
        Sheet s;
        QVERIFY(s.show());
        typeKeys(QStringLiteral("ab"));
        s.grid->finishEdit();
        QVERIFY(!s.grid->isEditing());
        QCOMPARE(s.grid->text(1, 1), QStringLiteral("ab"));
        typeKeys(QStringLiteral("cd"));
        s.grid->cancelEdit();
        QCOMPARE(s.grid->text(1, 1), QStringLiteral("ab"));
        // Nothing open: both do nothing.
        s.grid->finishEdit();
        s.grid->cancelEdit();
        QCOMPARE(s.log, (QStringList{"press:a", "start:1,1:", "press:b", "end:1,1:ab current 1,1", "press:c",
                                     "start:1,1:", "press:d"}));
        // The focus is back in the grid for the next key.
        typeKeys(QStringLiteral("{Down}"));
        QCOMPARE(s.grid->currentRow(), 2);
    }

    void keysGoingDown()
    {
        Sheet s;
        QVERIFY(s.show());
        // A handler that drops F2 and Delete, as a read-only list does.
        QObject::connect(s.grid, &SheetGrid::keyDown, [](int &key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F2 || key == Qt::Key_Delete)
                key = 0;
        });
        typeKeys(QStringLiteral("{F2}{Delete}{Down}a{Enter}"));
        // Keys typed inside the edit do not go down through the grid.
        QCOMPARE(s.keysDown, (QList<int>{Qt::Key_F2, Qt::Key_Delete, Qt::Key_Down, Qt::Key_A}));
        QCOMPARE(s.log, (QStringList{"sel:2,1", "press:a", "start:2,1:", "press:13", "end:2,1:a current 2,1"}));
    }

    void tabLeavesTheGridWhenAsked()
    {
        Sheet s;
        // Tab now follows the window's focus order and reaches the line edit, without moving the
        // current cell or logging anything.
        s.grid->setTabMovesBetweenCells(false);
        QVERIFY(s.show());
        typeKeys(QStringLiteral("{Tab}"));
        QVERIFY(s.other->hasFocus());
        QCOMPARE(s.log, QStringList{});
        QVERIFY(!s.grid->hasFocusWithin());
        s.grid->setFocus();
        typeKeys(QStringLiteral("a"));
        QVERIFY(s.grid->hasFocusWithin());
        // While a cell is edited the focus lies inside the grid and not on the grid itself, so
        // hasFocus() alone would wrongly say that the user has left it.
        QVERIFY(!s.grid->hasFocus());
    }

    // --- Drop-down lists -----------------------------------------------------------

    void listObjects()
    {
        SheetGrid grid;
        const int first = grid.createList();
        const int second = grid.createList();
        QVERIFY(first != 0 && second != 0 && first != second);
        QVERIFY(!grid.list(0));
        QVERIFY(!grid.list(second + 1));
        grid.list(second)->setName(QStringLiteral("fml明細"));
        QCOMPARE(grid.findList(QStringLiteral("fml明細")), second);
        QCOMPARE(grid.findList(QStringLiteral("other")), 0);

        SheetList *list = grid.list(first);
        QCOMPARE(list->selected(), -1);
        list->addItem(QStringLiteral("a"));
        list->addItem(QStringLiteral("b"));
        // Valid indexes are 0 and 1 here. Calls with an index out of range return false and change
        // nothing: after the refused setSelected(2), item 1 is still selected. The value -1 is
        // accepted and clears the selection.
        QVERIFY(!list->removeItem(2));
        QVERIFY(list->setSelected(1));
        QVERIFY(!list->setSelected(2));
        QCOMPARE(list->selected(), 1);
        QVERIFY(list->setSelected(-1));
        QCOMPARE(list->selected(), -1);
        QVERIFY(list->removeItem(0));
        QCOMPARE(list->count(), 1);
        // The items behind a removed one move up, so "b" goes from index 1 to 0.
        QCOMPARE(list->itemText(0), QStringLiteral("b"));
        QVERIFY(!list->isVisible());
    }

    void listPlacedOverACell()
    {
        Sheet s;
        QVERIFY(s.show());
        const int id = s.grid->createList();
        SheetList *list = s.grid->list(id);
        list->addItem(QStringLiteral("a"));
        list->addItem(QStringLiteral("b"));
        // The numbers are left, top, right and bottom edges counted in cells, so 1 and 2 put the
        // box after column 1 and row 2, on cell 3,2. The bottom is 2 + 2 + 2 = 6, a span of four
        // rows: the box covers one, and three remain, the 3 checked for maxVisibleItems().
        list->setPosition(1, 2, 2, 2 + list->count() + 2);
        list->setVisible(true);
        QVERIFY(list->box()->isVisible());
        const QTableView *view = s.grid->view();
        // visualRect() leaves out the grid line, so the size is taken from the full column width
        // and row height. The area is worked out anew at each call and so follows scrolling.
        auto cellArea = [view](int row, int column) {
            return QRect(view->visualRect(view->model()->index(row - 1, column - 1)).topLeft(),
                         QSize(view->columnWidth(column - 1), view->rowHeight(row - 1)));
        };
        QCOMPARE(list->box()->geometry(), cellArea(3, 2));
        QCOMPARE(list->box()->maxVisibleItems(), 3);
        // A hidden column to the right adds no width; scrolling moves the list with its cell.
        s.grid->setColumnHidden(3, true);
        // The right edge now takes in column 3, which is hidden, so the box must stay as wide as
        // column 2 alone.
        list->setPosition(1, 2, 3, 5);
        QCOMPARE(list->box()->geometry(), cellArea(3, 2));
        s.grid->setTopRow(2);
        QCOMPARE(list->box()->geometry(), cellArea(3, 2));
        list->setVisible(false);
        QVERIFY(!list->box()->isVisible());
    }

    void listPickedWithKeys()
    {
        Sheet s;
        QVERIFY(s.show());
        const int id = s.grid->createList();
        SheetList *list = s.grid->list(id);
        for (const char *item : {"", "國定假日", "補假"})
            list->addItem(QString::fromUtf8(item));
        s.grid->setActiveCell(2, 3);
        // Left edge 2 and top edge 1 put the list on row 2, column 3. F4 and Alt+Down open a list
        // only from the cell it lies on, so the active cell matters below.
        list->setPosition(2, 1, 3, 5);
        list->setVisible(true);
        // F4 on another cell opens nothing.
        s.grid->setActiveCell(2, 1);
        typeKeys(QStringLiteral("{F4}"));
        QVERIFY(!list->box()->view()->isVisible());
        s.grid->setActiveCell(2, 3);
        typeKeys(QStringLiteral("{AltDown}"));
        // Retries while events are processed, because the drop-down may not be visible at once;
        // the closing is awaited in the same way.
        QTRY_VERIFY(list->box()->view()->isVisible());
        // The keys are sent straight to the drop-down's own view. Moving down from the blank first
        // item selects index 1.
        QTest::keyClick(list->box()->view(), Qt::Key_Down);
        QTest::keyClick(list->box()->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->box()->view()->isVisible());
        // One event carries the list's id and not the picked value, which has to be read from the
        // list. The program's own setActiveCell() calls add nothing here.
        QCOMPARE(s.log, QStringList{QStringLiteral("list:%1").arg(id)});
        QCOMPARE(list->selected(), 1);
        QCOMPARE(list->itemText(list->selected()), QStringLiteral("國定假日"));
        QVERIFY(s.grid->hasFocusWithin());
        // Picking writes nothing by itself.
        QCOMPARE(s.grid->text(2, 3), QString());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// a class with Q_OBJECT defined in a .cpp file needs its generated code in the same source.
QTEST_MAIN(TestSheetGrid)
#include "test_sheetgrid.moc"
