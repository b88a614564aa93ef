/*
 * Drives the employee picker with simulated key, mouse and close events and checks which employees
 * it lists, which record a pick returns, and how the window looks and is placed. init() puts the
 * connection string of a new temporary database and the grid colours into globals, which has to
 * happen before a picker is built. open() then waits for the first load, after which a test
 * searches, picks or closes. A pick is checked both in the picker's own result and in the global
 * EmployeeRecord array, which outlives the dialog.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "Database.h"
#include "EmployeePicker.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "Screen.h"
#include "TestSupport.h"

namespace {
// One full 人事資料 row: column i holds "c<i>", 部門 keeps a trailing blank,
// 外勞 is NULL.
QStringList fullRow(const QString &code, const QString &name)
{
    QStringList row;
    for (int i = 0; i < FullEmployeeColumns.size(); ++i)
        row << QStringLiteral("c%1").arg(i);
    row[0] = code;
    row[1] = name;
    // The blank has to come back from a pick untrimmed; picksHighlightedRow compares it.
    row[52] = QStringLiteral("業務部 ");
    row[62] = QString();
    return row;
}

QStringList codes(const QTableView *grid)
{
    QStringList result;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        result << grid->model()->index(r, 0).data().toString();
    return result;
}

// Uses column 1 because a hidden column has no visible rectangle. The point is in viewport
// coordinates, so clicks must go to grid->viewport().
QPoint rowCentre(const QTableView *grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 1)).center();
}
} // namespace

class TestPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;

    // A null or empty leaving date makes a current employee, a date such as 1120101 a former one.
    // A failing QVERIFY2 returns from this helper alone: the calling test is marked failed but
    // runs on.
    void addEmployee(const QString &code, const QString &name, const QVariant &leaving = QVariant())
    {
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES (?, ?, ?)"),
                            {code, name, leaving}),
                 qPrintable(m_db->error()));
    }

    void addFullEmployee(const QStringList &row, const QVariant &leaving = QVariant())
    {
        QVariantList values;
        for (const QString &v : row)
            values << (v.isNull() ? QVariant() : QVariant(v));
        values << leaving;
        QStringList marks(FullEmployeeColumns.size() + 1, QStringLiteral("?"));
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (%1, 離職日期) VALUES (%2)")
                                .arg(employeeSelectList(FullEmployeeColumns), marks.join(QLatin1Char(','))),
                            values),
                 qPrintable(m_db->error()));
    }

    // A fresh picker, shown and past its first load.
    std::unique_ptr<frm人事輔助視窗> open(const QString &search, QWidget *caller = nullptr)
    {
        auto dialog = std::make_unique<frm人事輔助視窗>(caller, search);
        dialog->show();
        // The load may finish after show() returns, so it is awaited: success sets the grid's tag,
        // failure shows a message. A message left from earlier would end the wait too soon. After
        // a timeout the picker is returned all the same, and the caller's checks have to catch it.
        const bool loaded = QTest::qWaitFor(
            [&] { return !controlTag(dialog->MSHFlexGrid1).isEmpty() || !MessageBox::shown().isEmpty(); });
        if (!loaded)
            qWarning("picker did not load");
        return dialog;
    }

private slots:
    void init()
    {
        resetProcessState();
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        ConnectionString = m_db->connectionString();
        // Colours are decimal text with blue in the high byte and red in the low one: 12632064 is
        // 0xC0C000, which gridColours expects as red 0, green 192, blue 192.
        GridBackColorBkg = QStringLiteral("12632064");
        GridBackColor = QString::number(0xEFFEFD);
        GridFixedBackColor = QString::number(0xD90000);
        GridFixedForeColor = QString::number(0xFFFFFF);
        GridSelBackColor = QString::number(0xFF8B3E);
        GridSelForeColor = QString::number(0xFFFFFF);
        GridLineColor = QString::number(0x4A4AFF);
    }

    void cleanup()
    {
        m_db.reset();
        MessageBox::setScripted(false);
    }

    void listsCurrentEmployees_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // In order of code and without E003, whose leaving date is set. A search that matches no
        // current employee falls back to this list too.
        const QStringList all{"E001", "E002", "E004", "E005", "E006", "E010"};
        QTest::newRow("empty: every current employee") << "" << all;
        QTest::newRow("part of a name") << QStringLiteral("王") << QStringList{"E001", "E010"};
        QTest::newRow("a code") << "E002" << QStringList{"E002"};
        QTest::newRow("no match: everyone current") << QStringLiteral("無此人") << all;
        QTest::newRow("a former employee's code") << "E003" << all;
        QTest::newRow("a former employee's name") << QStringLiteral("陳美玲") << all;
        // The blank is part of the search given to the constructor, so nothing matches; the filter
        // box does trim, see searchFromFilterBox.
        QTest::newRow("not trimmed") << QStringLiteral(" 王") << all;
        // _ and % are LIKE wildcards and would match everyone if passed on as they are; here they
        // must find just the name that contains them.
        QTest::newRow("underscore is itself") << "_" << QStringList{"E004"};
        QTest::newRow("percent is itself") << "%" << QStringList{"E006"};
        QTest::newRow("bracket is itself") << "[A]" << QStringList{"E005"};
    }

    void listsCurrentEmployees()
    {
        addEmployee("E010", QStringLiteral("王大同"));
        addEmployee("E001", QStringLiteral("王小明"));
        addEmployee("E002", QStringLiteral("李大華"), "");
        addEmployee("E003", QStringLiteral("陳美玲"), "1120101");
        addEmployee("E004", QStringLiteral("張_三"), "");
        addEmployee("E005", QStringLiteral("周[A]"));
        addEmployee("E006", QStringLiteral("吳50%"));
        QFETCH(QString, search);
        auto picker = open(search);
        QTEST(codes(picker->MSHFlexGrid1), "expected");
        QVERIFY(picker->isEnabled());
        QVERIFY(picker->txt篩選->text().isEmpty());
    }

    void searchFromFilterBox_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("button") << false;
    }

    void searchFromFilterBox()
    {
        QFETCH(bool, byEnter);
        addEmployee("E001", QStringLiteral("王小明"));
        addEmployee("E002", QStringLiteral("李大華"));
        addEmployee("E010", QStringLiteral("王大同"));
        auto picker = open("");
        QVERIFY(QTest::qWaitForWindowActive(picker.get()));
        picker->txt篩選->setFocus();
        // Trimmed, this finds two names. Untrimmed it would match none and list all three
        // employees.
        picker->txt篩選->setText(QStringLiteral(" 王 "));
        if (byEnter)
            QTest::keyClick(picker->txt篩選, Qt::Key_Return);
        else
            QTest::mouseClick(picker->scmd確定, Qt::LeftButton);
        // No wait is needed, as the new list is in place when the key press or click returns.
        QCOMPARE(codes(picker->MSHFlexGrid1), (QStringList{"E001", "E010"}));
        QVERIFY(picker->isVisible()); // Enter in the box searches, it does not close
    }

    void picksHighlightedRow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("right button elsewhere") << "right button";
    }

    void picksHighlightedRow()
    {
        QFETCH(QString, how);
        addEmployee("E001", QStringLiteral("王小明"));
        // The row to be picked has a distinct value in nearly every column, so a swapped or
        // dropped column shows up.
        const QStringList row = fullRow("E002", QStringLiteral("李大華"));
        addFullEmployee(row);
        addEmployee("E003", QStringLiteral("陳美玲"));
        addEmployee("E004", QStringLiteral("林志明"));
        auto picker = open("");
        QVERIFY(QTest::qWaitForWindowActive(picker.get()));
        QTableView *grid = picker->MSHFlexGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 1));
        QCOMPARE(grid->currentIndex().row(), 1);
        if (how == "double click") {
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 1));
        } else if (how == "Enter") {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        } else {
            // The click lands on row 3 but must pick row 1, the highlighted one: the right button
            // confirms and does not select.
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, rowCentre(grid, 3));
        }
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->chosenEmployee().row, row);
        for (int i = 0; i < FullEmployeeColumns.size(); ++i)
            QCOMPARE(EmployeeRecord[size_t(i)], row.at(i));
        for (int i = int(FullEmployeeColumns.size()); i < EmployeeRecordSize; ++i)
            QVERIFY(EmployeeRecord[size_t(i)].isEmpty());
    }

    void closesWithoutPick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in the filter box") << "Esc box";
        QTest::newRow("Esc in the grid") << "Esc grid";
        QTest::newRow("close box") << "close";
    }

    void closesWithoutPick()
    {
        QFETCH(QString, how);
        addEmployee("E001", QStringLiteral("王小明"));
        EmployeeRecord[0] = QStringLiteral("E999"); // a previous pick
        auto picker = open("");
        // Opening clears the old pick at once, so a caller that reads the record after a cancelled
        // dialog does not find E999.
        QCOMPARE(EmployeeRecord[0], QString());
        QVERIFY(QTest::qWaitForWindowActive(picker.get()));
        if (how == "Esc box") {
            picker->txt篩選->setFocus();
            QTest::keyClick(picker->txt篩選, Qt::Key_Escape);
        } else if (how == "Esc grid") {
            picker->MSHFlexGrid1->setFocus();
            QTest::keyClick(picker->MSHFlexGrid1, Qt::Key_Escape);
        } else {
            picker->close();
        }
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->result(), int(QDialog::Rejected));
        QVERIFY(EmployeeRecord[0].isEmpty());
        QVERIFY(picker->chosenEmployee().row.isEmpty());
    }

    void keepsRowNumberAcrossSearches()
    {
        // Codes S001 to S030 are zero-padded so that text order is number order. Names start with
        // 甲 for 1 to 20, 乙 for 21 to 28 and 丙 for 29 and 30, which sizes the searches below at 20
        // and 8 rows.
        for (int i = 1; i <= 30; ++i)
            addEmployee(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), (i <= 20   ? QStringLiteral("甲")
                                                                                : i <= 28 ? QStringLiteral("乙")
                                                                                          : QStringLiteral("丙"))
                                                                                   + QString::number(i));
        auto picker = open("");
        QTableView *grid = picker->MSHFlexGrid1;
        QCOMPARE(grid->model()->rowCount(), 30);
        QCOMPARE(grid->currentIndex().row(), 0); // row 1 when nothing was current

        auto searchFrom12 = [&](const QString &text) {
            grid->setCurrentIndex(grid->model()->index(11, 0)); // grid row 12
            picker->txt篩選->setText(text);
            QTest::mouseClick(picker->scmd確定, Qt::LeftButton);
        };
        searchFrom12(QStringLiteral("甲"));
        QCOMPARE(grid->model()->rowCount(), 20);
        QCOMPARE(grid->currentIndex().row(), 11);
        QCOMPARE(grid->model()->index(11, 0).data().toString(), QStringLiteral("S012"));
        // With 8 rows there is no index 11, so the last row, index 7, becomes current and is the
        // one row selected.
        searchFrom12(QStringLiteral("乙"));
        QCOMPARE(grid->model()->rowCount(), 8);
        QCOMPARE(grid->currentIndex().row(), 7); // the last row
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 7);
    }

    void showsOnlyTheListColumns()
    {
        addFullEmployee(fullRow("E001", QStringLiteral("王小明")));
        auto picker = open("");
        QTableView *grid = picker->MSHFlexGrid1;
        // The model holds the full record, because a pick returns all of it. The grid hides the
        // columns that are not in widths, whose values are in twips.
        QCOMPARE(grid->model()->columnCount(), 65);
        const QMap<int, int> widths{{0, 1100}, {1, 1600}, {51, 600}, {52, 1200}, {54, 1700}, {55, 1700}};
        for (int c = 0; c < 65; ++c) {
            QCOMPARE(grid->isColumnHidden(c), !widths.contains(c));
            if (widths.contains(c))
                QCOMPARE(grid->columnWidth(c), twipsToPixels(widths[c]));
        }
        QCOMPARE(grid->model()->headerData(53, Qt::Horizontal).toString(), QStringLiteral("卡號"));
        QCOMPARE(grid->model()->index(0, 53).data().toString(), QStringLiteral("c53")); // hidden, still there
    }

    void gridColours()
    {
        addEmployee("E001", QStringLiteral("王小明"));
        auto picker = open("");
        QTableView *grid = picker->MSHFlexGrid1;
        // The area around the cells and the highlight come from the palette, while a cell's own
        // background comes from the model's BackgroundRole.
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(0, 192, 192));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(253, 254, 239));
        QCOMPARE(grid->palette().color(QPalette::Highlight), QColor(62, 139, 255));
        QCOMPARE(grid->palette().color(QPalette::HighlightedText), QColor(255, 255, 255));
        QCOMPARE(grid->horizontalHeader()->palette().color(QPalette::Button), QColor(0, 0, 217));
        QCOMPARE(grid->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
    }

    void nobodyToList()
    {
        addEmployee("E003", QStringLiteral("陳美玲"), "1120101");
        // E003 has left, so the search falls back to the current employees, and there are none.
        // Enter then closes the window without a pick.
        auto picker = open("E003");
        QTableView *grid = picker->MSHFlexGrid1;
        QCOMPARE(grid->model()->rowCount(), 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QVERIFY(EmployeeRecord[0].isEmpty());
    }

    void loadErrorIsShown()
    {
        // Without the table the load query fails. The picker must show one message, stay open and
        // usable, and leave no override cursor behind.
        QVERIFY(m_db->exec(QStringLiteral("DROP TABLE 人事資料")));
        auto picker = open("");
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得所有人事資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QVERIFY(!MessageBox::last().text.isEmpty());
        QVERIFY(picker->isVisible());
        QVERIFY(picker->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("caller");
        QTest::addColumn<QPoint>("expected");
        // If a pixel is 15 twips, the dialog is 566 by 592, centredLeft is (1024 - 566) / 2 = 229
        // and centredTop is (768 - 592 - 28) / 2 = 74.
        const QSize dialog(twipsToPixels(8490), twipsToPixels(8880));
        const QRect screen(0, 0, 1024, 768);
        const int centredLeft = (screen.width() - dialog.width()) / 2;
        const int centredTop = (screen.height() - dialog.height() - twipsToPixels(420)) / 2;
        QTest::newRow("inside the caller's right edge")
            << QRect(100, 50, 800, 600)
            << QPoint(100 + 800 - dialog.width() - twipsToPixels(200), 50 + twipsToPixels(1150));
        // The caller's right edge is at 10 + 400, so aligning with it would put the dialog's left
        // side near -169, off the screen. The left is centred instead, while the top still follows
        // the caller.
        QTest::newRow("narrow caller near the left edge")
            << QRect(twipsToPixels(150), 50, 400, 600) << QPoint(centredLeft, 50 + twipsToPixels(1150));
        // The other way round: -200 plus 1150 twips is still above the screen, so the top is
        // centred and the left follows the caller. The two directions are decided separately.
        QTest::newRow("caller above the screen")
            << QRect(100, -200, 800, 600) << QPoint(100 + 800 - dialog.width() - twipsToPixels(200), centredTop);
    }

    void placement()
    {
        QFETCH(QRect, caller);
        QTEST(
            frm人事輔助視窗::placement(caller, QSize(twipsToPixels(8490), twipsToPixels(8880)), QRect(0, 0, 1024, 768)),
            "expected");
    }

    void placedAgainstCaller()
    {
        QWidget caller;
        caller.setGeometry(200, 100, 900, 700);
        frm人事輔助視窗 picker(&caller);
        QCOMPARE(picker.size(), QSize(twipsToPixels(8490), twipsToPixels(8880)));
        // The constructor must agree with placement(), given the frame sizes and the screen the
        // caller is on; the fixed numbers are tested above.
        QCOMPARE(picker.pos(), frm人事輔助視窗::placement(caller.frameGeometry(), picker.frameGeometry().size(),
                                                          caller.screen()->geometry()));
        QCOMPARE(picker.windowTitle(), QStringLiteral("人事輔助視窗"));
        QCOMPARE(picker.StatusBar1->panelText(1), QStringLiteral("選取時請按[ENTER]或滑鼠右鍵一下!!"));
    }

    void modalRoundTrip()
    {
        addEmployee("E001", QStringLiteral("王小明"));
        addEmployee("E002", QStringLiteral("李大華"));
        QWidget caller;
        caller.show();
        // Must exist before showModal(), which blocks until the dialog closes. The second function
        // holds the first back until the grid has rows and is enabled, so Enter is not sent during
        // the load.
        ModalDialogDriver driver(
            [](QWidget *picker) {
                auto *grid = picker->findChild<QTableView *>("MSHFlexGrid1");
                grid->setFocus();
                // Key_Enter is the keypad key; picksHighlightedRow sends Key_Return, and both must
                // pick.
                QTest::keyClick(grid, Qt::Key_Enter);
            },
            [](QWidget *picker) {
                auto *grid = picker->findChild<QTableView *>("MSHFlexGrid1");
                return grid && grid->model()->rowCount() > 0 && grid->isEnabled();
            });
        // The search leaves E002 as the single row, which is current after the load, so Enter
        // picks it without a click.
        const PickedEmployee picked = frm人事輔助視窗::showModal(&caller, QStringLiteral("李"));
        QCOMPARE(driver.handled(), 1);
        QCOMPARE(EmployeeRecord[0], QStringLiteral("E002"));
        QCOMPARE(EmployeeRecord[1], QStringLiteral("李大華"));
        QCOMPARE(picked.code(), QStringLiteral("E002"));
        QCOMPARE(picked.name(), QStringLiteral("李大華"));
    }
};

QTEST_MAIN(TestPicker)
#include "test_picker.moc"
