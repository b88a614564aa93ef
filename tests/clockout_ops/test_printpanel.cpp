// The print panel of the clock-out window: its defaults, the colours of its
// options, the selection from 下班明細表 with the print range and company
// name handed over, and the way back. The keyword and its pick are the
// clock-record layer's (test_clockrecordwindow). The toolbar's print
// button is hidden in this program, so the tests call its dispatch directly.
#include "VelmoraFixture.h"

#include <QRadioButton>

#include "Screen.h"

using namespace VelmoraTest;

namespace {
void enterPrint(frmVelmora &form) { form.Toolbar1_ButtonClick(QStringLiteral("print")); }

// Serials come back in row order, so a comparison checks the sorting of PrintRows as well as which
// records it holds. The column is looked up by name and does not depend on where the view places
// it.
QStringList selectedSerials(frmVelmora &form)
{
    QStringList serials;
    const int column = form.PrintRows->columnIndex(QStringLiteral("流水單號"));
    for (int r = 0; r < form.PrintRows->rowCount(); ++r)
        serials << form.PrintRows->text(r, column);
    return serials;
}

// Reads the colour set in the widget's palette, not the painted pixels, so the check does not
// depend on the platform's style.
QColor colour(QWidget *widget, QPalette::ColorRole role) { return widget->palette().color(role); }
} // namespace

// Each test opens its own window on its own Fixture. What outlives a test is process state: the
// clock, the message box log and the Print... and CompanyName globals through which a print run
// hands over its range and heading. init() and cleanup() put these back around each data row.
class TestVelmoraPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entryDefaults_data();
    void entryDefaults();
    void optionColours();
    void selection_data();
    void selection();
    void companyNameMissing();
    void backAndForth();
    void backToRecordPanel();
};

void TestVelmoraPrint::init()
{
    resetProcess();
    // The marker "old" separates a global the print run has written from one it left alone:
    // companyNameMissing() expects CompanyName still to be "old" after the error.
    PrintStartDate = PrintEndDate = PrintKeyword = CompanyName = QStringLiteral("old");
}

// Qt Test calls this even after a failed check has left the test early, so the date fixed in
// entryDefaults() cannot reach the next test.
void TestVelmoraPrint::cleanup() { Clock::reset(); }

void TestVelmoraPrint::entryDefaults_data()
{
    QTest::addColumn<bool>("fromEdit");
    QTest::newRow("from add mode") << false;
    QTest::newRow("from edit mode") << true;
}

void TestVelmoraPrint::entryDefaults()
{
    QFETCH(bool, fromEdit);
    // Dates are in the Republic of China calendar, year minus 1911. With 15 March 2025 the year is
    // 114, and the range runs from the first day of the month two months back, 1140101, to the
    // last day of the current month, 1140331. The clock is fixed before the window opens so that
    // no default can come from the real date.
    Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    if (fromEdit)
        form.Toolbar1->click(QStringLiteral("edit"));
    enterPrint(form);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(form.pic列印->isVisible());
    QVERIFY(!form.pic基本資料->isVisible() && !form.pic查詢明細表->isVisible());
    QCOMPARE(form.txt列印範圍[0]->text(), QStringLiteral("1140101"));
    QCOMPARE(form.txt列印範圍[1]->text(), QStringLiteral("1140331"));
    // Only edit mode has a record on show to offer for single printing; from add mode the label
    // stays empty.
    QCOMPARE(form.lbl列印單筆->text(), fromEdit ? NewestSerial : QString());
    for (QLineEdit *box : form.txt列印範圍)
        QVERIFY(!box->isReadOnly());
    for (const QString &key : WindowShell::RecordButtonKeys)
        QVERIFY(!form.Toolbar1->button(key)->isEnabled());
    // The form loads with "列印單筆" chosen.
    QVERIFY(form.sopt條件設定[0]->isChecked());
    // The chosen option is blue and the others grey. The serial label follows option 0: red on the
    // button face colour while it is chosen, grey on light grey otherwise, as optionColours()
    // shows.
    QCOMPARE(colour(form.sopt條件設定[0], QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(colour(form.sopt條件設定[1], QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::Window), vbColor(0x8000000F));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestVelmoraPrint::optionColours()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    enterPrint(form);
    // Starting from option 0, this click has to grey the old choice and its serial label as well
    // as colour the new one. It also moves the focus to the start date box.
    QTest::mouseClick(form.sopt條件設定[2], Qt::LeftButton);
    QCOMPARE(colour(form.sopt條件設定[2], QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(colour(form.sopt條件設定[0], QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(colour(form.sopt條件設定[1], QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(QApplication::focusWidget(), form.txt列印範圍[0]);

    // Going back to option 0 must restore the label's text and background colours, not only the
    // option's own.
    QTest::mouseClick(form.sopt條件設定[0], Qt::LeftButton);
    QCOMPARE(colour(form.sopt條件設定[0], QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(colour(form.lbl列印單筆, QPalette::Window), vbColor(0x8000000F));
}

void TestVelmoraPrint::selection_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("start"); // null: the default
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("printEnd");

    // The selection and its keyword are the clock-record layer's: this shows
    // this window's view, an employee no longer on file included.
    const QString dflt;
    // Oldest first by date and time, not by serial: 1130506003, clocked at 16:30:00, stands before
    // 1130506001. The last entry has no employee on file and still belongs here, although the
    // query list leaves it out.
    const QStringList all{"1130505001", "1130506003", "1130506001", "1130506002", "1130507001"};
    QTest::newRow("default range, any employee") << 0 << dflt << dflt << "" << all << "1130531";
}

void TestVelmoraPrint::selection()
{
    QFETCH(int, option);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, keyword);
    QFETCH(QStringList, selected);
    QFETCH(QString, printEnd);
    Fixture f;
    // The blanks around the stored name are deliberate: the check on CompanyName below expects it
    // without them.
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 恆豐製造股份有限公司 ')")));
    QVERIFY(f.open());
    frmVelmora &form = *f;
    enterPrint(form);
    QTest::mouseClick(form.sopt條件設定[size_t(option)], Qt::LeftButton);
    // isNull() rather than isEmpty(): a null column keeps the window's default, while an empty
    // string from a data row would clear the box.
    if (!start.isNull())
        form.txt列印範圍[0]->setText(start);
    if (!end.isNull())
        form.txt列印範圍[1]->setText(end);
    form.txt列印範圍[2]->setText(keyword);
    // Read before the click, so the expected PrintStartDate is what the box held when the run
    // began, whether a default or a value from the data row.
    const QString startUsed = form.txt列印範圍[0]->text();
    QTest::mouseClick(option == 1 ? form.ssc預覽列印 : form.ssc列印, Qt::LeftButton);

    QCOMPARE(selectedSerials(form), selected);
    QCOMPARE(PrintStartDate, startUsed);
    QCOMPARE(PrintEndDate, printEnd);
    QCOMPARE(PrintKeyword, keyword);
    // The range and keyword globals are checked above for both outcomes. An empty selection is
    // expected to give one message and leave CompanyName untouched, since there is nothing to
    // print under it.
    if (selected.isEmpty()) {
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("查無任何資料!")});
        QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
        QCOMPARE(CompanyName, QStringLiteral("old"));
    } else {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(CompanyName, QStringLiteral("恆豐製造股份有限公司"));
    }
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
}

// Same run as selection() but without the row in 公司基本資料, so the click must end in one critical
// message and no new CompanyName.
void TestVelmoraPrint::companyNameMissing()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    enterPrint(form);
    QTest::mouseClick(form.ssc列印, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("印表錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QCOMPARE(CompanyName, QStringLiteral("old"));
}

// Follows the panels' memory of where they were entered from: query, print, back to query, back to
// print, print again, back to print, back to query. No step may reload or reset a panel.
void TestVelmoraPrint::backAndForth()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.Toolbar1->click(QStringLiteral("search"));
    form.MSHFlexGrid1->selectRow(2);
    // Counted before the record is deleted below. A list run again on the way back would be one
    // row shorter and fail the comparison.
    const int queryRows = form.QueryModel->rowCount();
    enterPrint(form);
    form.txt列印範圍[2]->setText(QStringLiteral("A01"));

    // Back to the query panel as it was left, without running it again.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 下班資料 WHERE 流水單號 = '1130506002'")));
    QTest::mouseClick(form.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible());
    QCOMPARE(form.QueryModel->rowCount(), queryRows);
    QCOMPARE(form.MSHFlexGrid1->currentIndex().row(), 2);

    // Its own back button leads to the print panel, kept as it was.
    QTest::mouseClick(form.scmd回前畫面_查詢, Qt::LeftButton);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(form.pic列印->isVisible());
    QCOMPARE(form.txt列印範圍[2]->text(), QStringLiteral("A01"));

    // Print pressed while printing: back keeps the print panel once more,
    // then the query panel.
    enterPrint(form);
    // Entering print from print makes the panel its own predecessor once, so the first back stays
    // here and the second reaches the query panel.
    QTest::mouseClick(form.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Print);
    QVERIFY(form.pic列印->isVisible());
    QTest::mouseClick(form.ssc回前畫面_列印, Qt::LeftButton);
    QCOMPARE(form.CurrentMode, WindowShell::Mode::Query);
    QVERIFY(form.pic查詢明細表->isVisible());
}

void TestVelmoraPrint::backToRecordPanel()
{
    Fixture f;
    QVERIFY(f.open());
    frmVelmora &form = *f;
    form.OpenRecordForEdit(FirstSerial);
    // Typed but not saved, so the text can only survive the round trip if the record is not read
    // again. setText() does not move the focus, which is why the box is expected to have it from
    // the opening of the record.
    form.txt備註->setText(QStringLiteral("未存"));
    enterPrint(form);
    QTest::mouseClick(form.ssc回前畫面_列印, Qt::LeftButton);

    QCOMPARE(form.CurrentMode, WindowShell::Mode::Edit);
    QVERIFY(form.pic基本資料->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.txt備註);
    QCOMPARE(form.txt備註->text(), QStringLiteral("未存")); // nothing reloaded
    QCOMPARE(form.CurrentSerial, FirstSerial);
    // This window offers no reload, so that key is left out; the other record buttons must be
    // usable again in edit mode.
    for (const QString &key : WindowShell::RecordButtonKeys)
        if (key != QLatin1String("reload"))
            QVERIFY(form.Toolbar1->button(key)->isEnabled());
}

QTEST_MAIN(TestVelmoraPrint)
#include "test_printpanel.moc"
