// One record at a time by its key, on a bare window over a date-keyed table
// (假日資料: no record number, no employee): first activation, browsing and
// its messages, edit mode, opening a record, deletion, reload and the key
// unlock. The clock-record windows get all of this from the same layer.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "KeyedRecordWindow.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace {

// The holidays, in date order.
const QStringList Holidays{"1130101", "1130210", "1130404", "1131010"};

// The smallest window the base class can drive: a key box, a remark box and the overrides that say
// how a record is read, ordered, deleted and begun. Browsing, modes and messages come from the
// base, so the tests below check the base through it.
class DateWindow : public KeyedRecordWindow
{
public:
    QLineEdit *txt日期;
    QLineEdit *txt備註;

    DateWindow() : KeyedRecordWindow(QStringLiteral("Dates"))
    {
        setObjectName(QStringLiteral("DateWindow"));
        buildFrame(15270, 10470);
        txt日期 = addFieldBox(pic基本資料, QStringLiteral("txt日期"), 2280, 540, 1035, 7);
        txt備註 = addFieldBox(pic基本資料, QStringLiteral("txt備註"), 2280, 1260, 6015, 50);
        // The name given here turns up in the messages the tests expect, such as 確定修改休假日期?.
        recordKey = {txt日期, QStringLiteral("休假日期")};
        Form_Load();
    }

    // Resets the boxes and locks the key before reading, so a failed read never leaves the
    // previous record on view. A database error and a missing row both return Failed; the boxes
    // are filled only after a complete read.
    RecordStatus ShowRecord(const QString &key) override
    {
        InitFormControls(this);
        LockField(txt日期);
        KeyEditing = false;
        QStringList row;
        // The routine only collects the texts in row; the boxes are filled after it has ended.
        const RuleStatus read = runDataRoutine({}, [&](Database &db) {
            bool ok = false;
            const QVariant remark =
                db.scalar(QStringLiteral("SELECT 備註 FROM 假日資料 WHERE 休假日期 = ?"), {key.trimmed()}, &ok);
            // When the query runs but finds no row, the value is invalid and row stays empty while
            // the status still reports success. The isEmpty() test below is what catches a missing
            // record.
            if (ok && remark.isValid())
                row << key.trimmed() << Database::text(remark);
            return RuleStatus::fromDatabase(db, ok);
        });
        if (!read || row.isEmpty())
            return RecordStatus::Failed;
        txt日期->setText(row.at(0));
        txt備註->setText(row.at(1));
        // Comes before setFocus because a box in a disabled window cannot take the focus.
        setEnabled(true);
        txt備註->setFocus();
        return RecordStatus::Done;
    }

protected:
    const BrowseOrder &browseOrder() const override
    {
        // Static because a reference to it is returned and has to outlive the call.
        static const BrowseOrder order = BrowseOrder::byDate(QStringLiteral("假日資料"), QStringLiteral("休假日期"));
        return order;
    }
    RuleStatus DeleteRows(Database &db, const QString &key) override
    {
        int rows = 0;
        if (!db.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = ?"), {key}, &rows))
            return RuleStatus::fromDatabase(db);
        // Deleting a key that is not there is no error to the database, so the number of rows
        // decides. 0 rows becomes a failure with the message that the record is gone.
        return rows > 0 ? RuleStatus() : RuleStatus::failed(recordGoneMessage());
    }
    void PrepareNewRecord() override
    {
        UnlockField(txt日期);
        // Year and month are filled in and the day is left to type. With the test clock on
        // 2024-05-06 the ROC year is 2024 - 1911 = 113, so 1130506 is cut to 11305.
        txt日期->setText(TodayROC().left(5));
    }
    QWidget *newRecordFocus() const override { return txt日期; }
};

// A seeded temporary database with a window over it. The window is declared after the database, so
// it is destroyed first, while the database still exists.
struct Fixture {
    TempDatabase temp;
    // Carries a failure out of the constructor; open() then returns false and the test's QVERIFY
    // reports it.
    bool seeded = false;
    std::unique_ptr<DateWindow> window;

    // Points the global ConnectionString at the temporary database but creates no window yet, so a
    // test can still change the connection before open().
    explicit Fixture(const QStringList &dates = Holidays)
    {
        seeded = temp.isValid();
        // After a failed insert the remaining ones are skipped. The remark repeats the key, as in
        // 假1130101, so a test can tell from it which record is shown.
        for (const QString &date : dates)
            seeded = seeded
                     && temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期, 休假星期, 備註) VALUES (?, '一', ?)"),
                                  {date, QStringLiteral("假") + date});
        ConnectionString = temp.connectionString();
    }
    // The first load happens on activation, not in the constructor, so this waits until
    // FirstActivation has dropped and then requires the window to be idle.
    bool open()
    {
        if (!seeded)
            return false;
        window = std::make_unique<DateWindow>();
        window->show();
        return QTest::qWaitForWindowActive(window.get()) && QTest::qWaitFor([this] { return !window->FirstActivation; })
               && !window->isBusy();
    }
    // Valid only after open() has created the window.
    DateWindow &operator*() { return *window; }
};

// True when every record button is in the given state. With false it demands that all are off,
// which is more than the opposite of asking with true.
bool recordButtonsEnabled(DateWindow &window, bool enabled)
{
    for (const QString &key : WindowShell::RecordButtonKeys)
        if (window.Toolbar1->button(key)->isEnabled() != enabled)
            return false;
    return true;
}

} // namespace

class TestKeyedRecordWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and fixes the clock, on which the prefilled 11305 depends.
    void init() { resetProcessState(QDateTime(QDate(2024, 5, 6), QTime(17, 5, 9))); }

    void firstActivationOpensAddMode_data();
    void firstActivationOpensAddMode();
    void firstLoadFailureLeavesWindowUsable();
    void browsing_data();
    void browsing();
    void browsingWalksTheDateOrder();
    void recordGoneFailsToShow();
    void stepFromDeletedRecord();
    void editOpensNewest();
    void editOnEmptyTable();
    void deleteRecord_data();
    void deleteRecord();
    void deleteLastRemainingRecord();
    void deleteRecordGoneMeanwhile();
    void reloadShowsStoredRecord();
    void keyUnlock();
};

// A new window starts in add mode whether or not there are records, so both cases share the same
// checks.
void TestKeyedRecordWindow::firstActivationOpensAddMode_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("holidays stored") << Holidays;
    QTest::newRow("empty table") << QStringList();
}

void TestKeyedRecordWindow::firstActivationOpensAddMode()
{
    QFETCH(QStringList, dates);
    Fixture f(dates);
    QVERIFY(f.open());
    DateWindow &window = *f;
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Add);
    QVERIFY(window.Toolbar1->button(QStringLiteral("add"))->isChecked());
    QVERIFY(window.QueryDefaultsPending);
    // An empty key means that no stored record is on view.
    QCOMPARE(window.CurrentKey, QString());
    QCOMPARE(window.txt日期->text(), QStringLiteral("11305"));
    QVERIFY(!window.txt日期->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), window.txt日期);
    // A record not yet stored can only be saved; the other record buttons stay off.
    for (const QString &key : WindowShell::RecordButtonKeys)
        QCOMPARE(window.Toolbar1->button(key)->isEnabled(), key == QLatin1String("save"));
    QVERIFY(MessageBox::shown().isEmpty());

    // The record buttons' keys do nothing in add mode.
    for (const int key : {int(Qt::Key_F3), int(Qt::Key_PageUp), int(Qt::Key_PageDown)})
        QTest::keyClick(window.txt日期, Qt::Key(key));
    // Ctrl+Home is the shortcut for the first record.
    QTest::keyClick(window.txt日期, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(window.CurrentKey, QString());
    // Opening the window and pressing the keys neither adds nor deletes a row.
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), int(dates.size()));
}

void TestKeyedRecordWindow::firstLoadFailureLeavesWindowUsable()
{
    Fixture f;
    // The folder does not exist, so the database cannot be opened. Set after the fixture is built,
    // because its constructor sets ConnectionString itself.
    ConnectionString =
        QStringLiteral("Provider=SQLite;Data Source=") + f.temp.folder() + QStringLiteral("/missing/Feldrin.db");
    // Succeeds all the same: the window must finish its activation and become idle even when the
    // load fails.
    QVERIFY(f.open());
    DateWindow &window = *f;
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, QStringLiteral("取得所有休假日期錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The boxes are locked but the window itself stays enabled, and it enters neither add nor edit
    // mode.
    QVERIFY(allInputsLocked(window));
    QVERIFY(window.isEnabled());
    QCOMPARE(window.CurrentMode, WindowShell::Mode::None);
}

void TestKeyedRecordWindow::browsing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected"); // the key shown afterwards
    QTest::addColumn<QString>("message");  // the box shown, if any

    const QString last = QStringLiteral("目前的資料錄位置在最後一筆!");
    const QString first = QStringLiteral("目前的資料錄位置在第一筆!");
    QTest::newRow("first") << "1131010"
                           << "first"
                           << "1130101"
                           << "";
    QTest::newRow("last") << "1130101"
                          << "last"
                          << "1131010"
                          << "";
    QTest::newRow("previous") << "1130404"
                              << "previous"
                              << "1130210"
                              << "";
    QTest::newRow("next") << "1130210"
                          << "next"
                          << "1130404"
                          << "";
    // At either end the key stays as it was and a message says so; the steps that find a record
    // show no message.
    QTest::newRow("next on the last") << "1131010"
                                      << "next"
                                      << "1131010" << last;
    QTest::newRow("previous on the first") << "1130101"
                                           << "previous"
                                           << "1130101" << first;
}

void TestKeyedRecordWindow::browsing()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    // Opens the start record by its key and enters edit mode; the edit button would always begin
    // at the newest.
    window.OpenRecordForEdit(start);
    window.Toolbar1->click(button);
    QCOMPARE(window.CurrentKey, expected);
    QCOMPARE(window.txt日期->text(), expected);
    QCOMPARE(window.txt備註->text(), QStringLiteral("假") + expected);
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // After the message the record must be on view with its key box locked, as after a normal
    // step.
    if (!message.isEmpty()) {
        QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Information);
        QVERIFY(window.txt日期->isReadOnly());
        QVERIFY(!window.KeyEditing);
    }
}

void TestKeyedRecordWindow::browsingWalksTheDateOrder()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(window.CurrentKey, Holidays.last());
    window.Toolbar1->click(QStringLiteral("first"));
    QStringList visited{window.CurrentKey};
    // Starts at 1 because the first record is already in the list. Three steps reach the fourth
    // record, and none goes past the end, so no message may appear.
    for (int i = 1; i < Holidays.size(); ++i) {
        window.Toolbar1->click(QStringLiteral("next"));
        visited << window.CurrentKey;
    }
    QCOMPARE(visited, Holidays);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestKeyedRecordWindow::recordGoneFailsToShow()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    // A well-formed date that is not in the table: ShowRecord returns Failed, and the base turns
    // that into the message.
    window.OpenRecordForEdit(QStringLiteral("1130229"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("依休假日期顯示資料發生錯誤!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    QVERIFY(allInputsLocked(window));
    // No override cursor may be left behind after the failure.
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Previous from nowhere lands on the newest; the inputs stay locked
    // until first or last unlock them again.
    MessageBox::clear();
    // Page Up is the shortcut for previous. A read-only box still receives keys, so browsing works
    // while the inputs are locked.
    QTest::keyClick(window.txt備註, Qt::Key_PageUp);
    QCOMPARE(window.CurrentKey, Holidays.last());
    QVERIFY(window.txt備註->isReadOnly());
    QTest::keyClick(window.txt備註, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(window.CurrentKey, Holidays.first());
    QVERIFY(!window.txt備註->isReadOnly());
    QVERIFY(MessageBox::shown().isEmpty());
}

// A record deleted from outside while it is on view is treated differently by the two directions:
// previous goes silently to the newest record, next reports the loss and stays.
void TestKeyedRecordWindow::stepFromDeletedRecord()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    const QString gone = QStringLiteral("1130404");

    window.OpenRecordForEdit(gone);
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = ?"), {gone}));
    window.Toolbar1->click(QStringLiteral("previous"));
    // The newest, 1131010, and not the neighbour 1130210: once the row is gone there is no
    // position to step back from.
    QCOMPARE(window.CurrentKey, Holidays.last());
    QVERIFY(MessageBox::shown().isEmpty());

    // Put back so that the same record can be opened and lost a second time, now for the step
    // forward.
    QVERIFY(f.temp.exec(QStringLiteral("INSERT INTO 假日資料 (休假日期) VALUES (?)"), {gone}));
    window.OpenRecordForEdit(gone);
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = ?"), {gone}));
    window.Toolbar1->click(QStringLiteral("next"));
    // Two messages in this order: the lost record first, then the end of the records. The window
    // keeps the deleted key and its text.
    QCOMPARE(shownTexts(), (QStringList{browseLostRecordMessage(), QStringLiteral("目前的資料錄位置在最後一筆!")}));
    QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("移動資料錯誤"));
    QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Critical);
    QCOMPARE(window.CurrentKey, gone);
    QCOMPARE(window.txt日期->text(), gone);
}

void TestKeyedRecordWindow::editOpensNewest()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    // Begins at the oldest record, so the edit button has to move to the newest to pass.
    window.OpenRecordForEdit(Holidays.first());
    // Cleared by hand so that the check below proves that entering edit mode sets it again.
    window.QueryDefaultsPending = false;
    window.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Edit);
    QCOMPARE(window.CurrentKey, Holidays.last());
    QCOMPARE(window.txt備註->text(), QStringLiteral("假") + Holidays.last());
    QVERIFY(recordButtonsEnabled(window, true));
    QVERIFY(window.QueryDefaultsPending);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestKeyedRecordWindow::editOnEmptyTable()
{
    // The braces matter: with round brackets this line would declare a function instead of a
    // fixture.
    Fixture f{QStringList()};
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.Toolbar1->click(QStringLiteral("edit"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("資料庫無任何資料, 請先新增資料!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("訊息"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    // The window does switch to edit mode, but with its inputs locked and its record buttons off.
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Edit);
    QVERIFY(allInputsLocked(window));
    QVERIFY(recordButtonsEnabled(window, false));
    // F3 is the shortcut for delete. With the button off it must not ask anything, so the count
    // stays at one message.
    QTest::keyClick(window.txt備註, Qt::Key_F3);
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestKeyedRecordWindow::deleteRecord_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestKeyedRecordWindow::deleteRecord()
{
    QFETCH(bool, yes);
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.Toolbar1->click(QStringLiteral("edit"));
    // Set before the key is pressed, because the question is asked and answered while the key
    // press is being handled.
    MessageBox::setNextAnswer(yes ? MessageBox::AnswerYes : MessageBox::AnswerNo);
    QTest::keyClick(window.txt備註, Qt::Key_F3);
    QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("確定要刪除此筆資料?"));
    QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("刪除詢問"));
    QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Question);
    QCOMPARE(MessageBox::shown().at(0).buttons, MessageBox::YesNo);
    // After No the question is the only message, and both the row and the record on view stay.
    if (!yes) {
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(f.temp.count(QStringLiteral("假日資料")), int(Holidays.size()));
        QCOMPARE(window.CurrentKey, Holidays.last());
        return;
    }
    // Skips the question, which was checked above.
    QCOMPARE(shownTexts().mid(1), QStringList{QStringLiteral("資料刪除完畢!")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("資料刪除"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Information);
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), int(Holidays.size()) - 1);
    // Edit mode on the newest that remains.
    QCOMPARE(window.CurrentMode, WindowShell::Mode::Edit);
    // Of four holidays the last is gone, so index 4 - 2 = 2 is the newest left: 1130404.
    QCOMPARE(window.CurrentKey, Holidays.at(Holidays.size() - 2));
    QVERIFY(recordButtonsEnabled(window, true));
}

void TestKeyedRecordWindow::deleteLastRemainingRecord()
{
    Fixture f({QStringLiteral("1130101")});
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.Toolbar1->click(QStringLiteral("edit"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    window.Toolbar1->click(QStringLiteral("del"));
    // After the deletion the window looks for the newest record again, finds none and ends as the
    // edit button does on an empty table.
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定要刪除此筆資料?"), QStringLiteral("資料刪除完畢!"),
                                        QStringLiteral("資料庫無任何資料, 請先新增資料!")}));
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), 0);
    QVERIFY(allInputsLocked(window));
    QVERIFY(recordButtonsEnabled(window, false));
}

void TestKeyedRecordWindow::deleteRecordGoneMeanwhile()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.OpenRecordForEdit(QStringLiteral("1130404"));
    // Removes the row behind the window's back, so DeleteRows finds 0 rows and its failure takes
    // the place of the success message.
    QVERIFY(f.temp.exec(QStringLiteral("DELETE FROM 假日資料 WHERE 休假日期 = '1130404'")));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    window.Toolbar1->click(QStringLiteral("del"));
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("確定要刪除此筆資料?"), QStringLiteral("此筆資料已不存在!")}));
    QCOMPARE(MessageBox::last().title, QStringLiteral("刪除錯誤"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
    // The window stays on the lost record instead of moving to another one.
    QCOMPARE(window.CurrentKey, QStringLiteral("1130404"));
    QCOMPARE(window.txt日期->text(), QStringLiteral("1130404"));
    // One row fewer, and that is the one this test deleted itself.
    QCOMPARE(f.temp.count(QStringLiteral("假日資料")), int(Holidays.size()) - 1);
}

void TestKeyedRecordWindow::reloadShowsStoredRecord()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;
    window.OpenRecordForEdit(QStringLiteral("1130210"));
    // Typed but not saved, so the reload has to replace it with the stored text.
    window.txt備註->setText(QStringLiteral("改過"));
    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    window.Toolbar1->click(QStringLiteral("reload"));
    QCOMPARE(window.txt備註->text(), QStringLiteral("假1130210"));
    QCOMPARE(window.CurrentKey, QStringLiteral("1130210"));
}

void TestKeyedRecordWindow::keyUnlock()
{
    Fixture f;
    QVERIFY(f.open());
    DateWindow &window = *f;

    // Add mode: the box is open already; nothing is asked.
    QTest::mouseClick(window.txt日期, Qt::LeftButton);
    QVERIFY(MessageBox::shown().isEmpty());

    window.Toolbar1->click(QStringLiteral("edit"));
    // Opening a record locks the key box; from now on a click on it asks first.
    QVERIFY(window.txt日期->isReadOnly());
    MessageBox::setNextAnswer(MessageBox::AnswerNo);
    QTest::mouseClick(window.txt日期, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("確定修改休假日期?")});
    QCOMPARE(MessageBox::last().title, QStringLiteral("詢問"));
    QCOMPARE(MessageBox::last().icon, MessageBox::Question);
    // No leaves everything as it was, and the next click asks again.
    QVERIFY(window.txt日期->isReadOnly());
    QVERIFY(!window.KeyEditing);

    MessageBox::setNextAnswer(MessageBox::AnswerYes);
    QTest::mouseClick(window.txt日期, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(!window.txt日期->isReadOnly());
    QVERIFY(window.KeyEditing);
    QCOMPARE(QApplication::focusWidget(), window.txt日期);
    // The box is open by now, so another click is an ordinary one: the count stays at the two
    // earlier questions.
    QTest::mouseClick(window.txt日期, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 2);

    // At the end of the records the box is locked again and may be asked for anew.
    window.Toolbar1->click(QStringLiteral("next"));
    // The edit button opened the newest record, so next had nowhere to go. Even so the permission
    // to change the key has ended and would have to be given again.
    QVERIFY(window.txt日期->isReadOnly());
    QVERIFY(!window.KeyEditing);
}

QTEST_MAIN(TestKeyedRecordWindow)
#include "test_keyedrecordwindow.moc"
