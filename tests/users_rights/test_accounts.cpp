// The data routines of the users program against a temporary database: the
// list, one user, the save in its add, edit and rename forms, and deletion.
#include <QtTest>

#include <functional>
#include <memory>

#include "DataRoutine.h"
#include "Database.h"
#include "Globals.h"
#include "Settings.h"
#include "TestSupport.h"
#include "UserAccounts.h"

namespace {
// Checks the list, read, save and delete routines for user accounts on a temporary database that
// init() creates anew for each test and data row. addUser and addDetail fill the two tables with
// plain SQL, and userRow and detailRow read them back the same way, so the routines under test are
// not used to judge themselves. Saves and deletions run through inTransaction, while reads open
// their own Database. outcome() turns a RuleStatus into a word that data rows can name, and tests
// of refused work compare both tables before and after.
const QString Users = QStringLiteral("SELECT * FROM 使用者資料 ORDER BY 使用者");
// Sorted because SQL promises no row order without ORDER BY, and the before-and-after comparisons
// go position by position.
const QString Details = QStringLiteral("SELECT * FROM 使用者資料明細 ORDER BY 使用者");

// Takes a function that names one column per area and joins the names in RightArea order. Value
// lists are built in the same order, because columns and values are matched by position alone.
QString columnsOf(QString (*column)(RightArea))
{
    QStringList names;
    for (int i = 0; i < RightAreaCount; ++i)
        names << column(RightArea(i));
    return names.join(QStringLiteral(", "));
}

// Areas in RightArea order: 薪資發放 加班作業 請假作業 遲到扣款 基本資料 薪資報表 刷卡作業 差勤記錄 系統維護.
UserAccount account(const QString &name, const QString &password = QStringLiteral("pw"))
{
    UserAccount a;
    a.name = name;
    a.password = password;
    // The flags and details disagree on purpose, to show which of them a level comes from. 基本資料 is
    // unchecked but has one detail digit set, and 系統維護 is checked but has none.
    a.areaChecked = {true, false, true, false, false, true, false, false, true};
    a.details = {QStringLiteral("1"),        QStringLiteral("0"),        QStringLiteral("1"),
                 QStringLiteral("0"),        QStringLiteral("10000000"), QStringLiteral("11111111"),
                 QStringLiteral("00100001"), QStringLiteral("00000000"), QStringLiteral("00000000")};
    return a;
}
} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;

    // Gives the same level to all areas; a test that needs one area to differ changes it
    // afterwards with SQL. A failed QVERIFY2 returns from this helper alone: the test is marked as
    // failed, but its caller runs on.
    void addUser(const QString &administrator, const QString &name, const QString &password,
                 const QString &level = QStringLiteral("0"))
    {
        QVariantList values{administrator, name, password};
        for (int i = 0; i < RightAreaCount; ++i)
            values << level;
        // Three fixed columns and nine areas need twelve placeholders, in the order in which
        // `values` was filled.
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO 使用者資料 (管理者, 使用者, 密碼, %1) VALUES (?, ?, ?, %2)")
                                .arg(columnsOf(RightLevelColumn), QStringList(RightAreaCount, "?").join(",")),
                            values),
                 qPrintable(m_db->error()));
    }

    // The order is the name, then nine flags, then nine details, 19 values in total. Swapping the
    // two loops would still insert without an error, but put the flags into the detail columns.
    void addDetail(const QString &name, const QString &flag, const QString &detail)
    {
        QVariantList values{name};
        for (int i = 0; i < RightAreaCount; ++i)
            values << flag;
        for (int i = 0; i < RightAreaCount; ++i)
            values << detail;
        QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO 使用者資料明細 (使用者, %1, %2) VALUES (?, %3)")
                                .arg(columnsOf(RightAreaName), columnsOf(RightDetailColumn),
                                     QStringList(2 * RightAreaCount, "?").join(",")),
                            values),
                 qPrintable(m_db->error()));
    }

    // Runs `work` in the program's data-routine frame, in one transaction.
    RuleStatus inTransaction(const std::function<RuleStatus(Database &)> &work)
    {
        // runDataRoutine is not handed a database, so the global connection string must point at
        // the temporary one before the call.
        ConnectionString = m_db->connectionString();
        return runDataRoutine({.transaction = true, .letEventsRun = false}, work);
    }

    // Capturing the request by reference is enough, because the work has finished by the time
    // runDataRoutine returns its status.
    RuleStatus save(const UserSave &request)
    {
        return inTransaction([&](Database &db) { return writeUserAccount(db, request); });
    }

    // "saved", "duplicate" (the name is taken), "gone" or the error's text.
    static QString outcome(const RuleStatus &status)
    {
        if (status)
            return QStringLiteral("saved");
        // A taken name is recognised by the status flag and a missing user by its message text.
        // Other failures return their own message, which lets a test look for the text its trigger
        // raised.
        if (status.isDuplicateKey())
            return QStringLiteral("duplicate");
        if (status.message == UserGoneText)
            return QStringLiteral("gone");
        return status.message;
    }

    // Field 0 is the name, 1 to 9 are the flags and 10 to 18 the details. No row and several rows
    // both give an empty list, so a duplicate shows up as a mismatch instead of passing on its
    // first row.
    QStringList detailRow(const QString &name)
    {
        const auto rows = m_db->rows(QStringLiteral("SELECT 使用者, %1, %2 FROM 使用者資料明細 WHERE 使用者 = ?")
                                         .arg(columnsOf(RightAreaName), columnsOf(RightDetailColumn)),
                                     {name});
        return rows.size() == 1 ? rows.first() : QStringList();
    }

    // Fields 0 to 2 are 管理者, the name and the password; 3 to 11 are the levels in RightArea order.
    // As in detailRow, anything but exactly one match gives an empty list.
    QStringList userRow(const QString &name)
    {
        const auto rows = m_db->rows(QStringLiteral("SELECT 管理者, 使用者, 密碼, %1 FROM 使用者資料 WHERE 使用者 = ?")
                                         .arg(columnsOf(RightLevelColumn)),
                                     {name});
        return rows.size() == 1 ? rows.first() : QStringList();
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so the tables
    // start empty each time. If a check here fails, the test function itself is skipped.
    void init()
    {
        resetProcessState();
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }

    void listOrdersAdministratorFirstAndLeavesPasswordsUnread()
    {
        // Inserted as b, z, a and expected as z, a, b. Neither insertion order nor plain name
        // order would pass; the administrator must come first and the others by name.
        addUser(QStringLiteral("N"), QStringLiteral("b"), QStringLiteral("secret-b"), QStringLiteral("2"));
        addUser(QStringLiteral("Y"), QStringLiteral("z"), QStringLiteral("secret-z"), QStringLiteral("1"));
        addUser(QStringLiteral("N"), QStringLiteral("a"), QStringLiteral("secret-a"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE 使用者資料 SET 刷卡作業權限 = NULL WHERE 使用者 = 'a'")));

        Database db(m_db->connectionString());
        RecordArray rows;
        QVERIFY(db.open() && readUserRows(db, &rows));

        // The array is indexed by field first and row second, so its outer size is the number of
        // fields, not of users.
        QCOMPARE(rows.size(), UserRowFields);
        QStringList names;
        for (const QVariant &v : rows[UserRowName])
            names << v.toString();
        QCOMPARE(names, (QStringList{"z", "a", "b"}));
        // The password field keeps its place in the array but stays null, although the three users
        // all have passwords stored.
        for (const QVariant &v : rows[UserRowPassword])
            QVERIFY(v.isNull());
        QCOMPARE(rows[UserRowFirstLevel + int(RightArea::Payroll)].at(0).toString(), QStringLiteral("1"));
        QCOMPARE(rows[UserRowFirstLevel + int(RightArea::Payroll)].at(2).toString(), QStringLiteral("2"));
        // Row 1 is user a, whose level was set to NULL above. The list passes it on as null and
        // does not turn it into "0".
        QVERIFY(rows[UserRowFirstLevel + int(RightArea::Swipe)].at(1).isNull());
    }

    void emptyListHasNoUsers()
    {
        Database db(m_db->connectionString());
        // The array starts with old content, so the test fails if an empty result leaves the
        // caller's earlier rows standing.
        RecordArray rows{{QStringLiteral("stale")}};
        QVERIFY(db.open() && readUserRows(db, &rows));
        QCOMPARE(rows, emptyRecordArray());
    }

    void employeeNames_data()
    {
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<QStringList>("names");
        // The names follow the employee codes E01 to E04, not the order of insertion, and lose
        // their surrounding spaces. 王小明 appears twice because two employees have that name, and
        // duplicates are kept. An empty leaving date counts as current, just like NULL; E02 has a
        // date and drops out.
        QTest::newRow("adding: current employees") << true << QStringList{"王小明", "陳美玲", "王小明"};
        QTest::newRow("editing: everyone") << false << QStringList{"王小明", "李大同", "陳美玲", "王小明"};
    }

    void employeeNames()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 離職日期) VALUES "
                                          "('E04', '王小明', NULL), ('E01', ' 王小明 ', ''), "
                                          "('E02', '李大同', '1120101'), ('E03', '陳美玲', NULL)")));
        Database db(m_db->connectionString());
        QStringList names{"stale"};
        QFETCH(bool, currentOnly);
        QVERIFY(db.open() && readEmployeeNames(db, currentOnly, &names));
        QTEST(names, "names");
    }

    void readsOneUser()
    {
        // The spaces around the password here and the flag below must not matter: " pw " is read
        // as "pw", and " 1 " counts as checked.
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral(" pw "));
        addDetail(QStringLiteral("amy"), QStringLiteral(" 1 "), QStringLiteral("101"));
        addUser(QStringLiteral("N"), QStringLiteral("bob"), QStringLiteral("x"));

        Database db(m_db->connectionString());
        QVERIFY(db.open());
        UserAccount a;
        bool found = false;
        QVERIFY(readUserAccount(db, QStringLiteral("amy"), &a, &found));
        QVERIFY(found);
        QCOMPARE(a.administrator, QStringLiteral("N"));
        QCOMPARE(a.password, QStringLiteral("pw"));
        QVERIFY(a.areaChecked[int(RightArea::Swipe)]);
        QCOMPARE(a.details[int(RightArea::Swipe)], QStringLiteral("101"));

        // The same `a` is passed in again, still holding amy's checked areas and "101" details.
        // Since bob has no detail row, the routine has to clear them, or bob would appear with
        // amy's rights.
        QVERIFY(readUserAccount(db, QStringLiteral("bob"), &a, &found));
        QVERIFY(found);
        QCOMPARE(a.name, QStringLiteral("bob"));
        for (int i = 0; i < RightAreaCount; ++i) {
            QVERIFY(!a.areaChecked[i]);
            QVERIFY(a.details[i].isEmpty());
        }

        // An unknown name is not an error: the call succeeds, `found` turns false and the account
        // is emptied.
        QVERIFY(readUserAccount(db, QStringLiteral("nobody"), &a, &found));
        QVERIFY(!found);
        QVERIFY(a.name.isEmpty());
    }

    void addingWritesBothRowsWithDerivedLevels()
    {
        UserSave request;
        request.adding = true;
        request.account = account(QStringLiteral("amy"));
        request.account.administrator = QStringLiteral("Y"); // never taken when adding
        QCOMPARE(outcome(save(request)), QStringLiteral("saved"));

        // The levels follow the details, not the flags: 薪資報表 has only ones and gets 1, 基本資料 and
        // 刷卡作業 have some and get 2, and 系統維護 has none and gets 0 although it is checked.
        QCOMPARE(userRow(QStringLiteral("amy")),
                 (QStringList{"N", "amy", "pw", "1", "0", "1", "0", "2", "1", "2", "0", "0"}));
        // The detail row stores the flags as they were checked. 系統維護 is therefore 1 here while its
        // level in the user row is 0.
        QCOMPARE(detailRow(QStringLiteral("amy")),
                 (QStringList{"amy", "1", "0", "1", "0", "0", "1", "0", "0", "1", "1", "0", "1", "0", "10000000",
                              "11111111", "00100001", "00000000", "00000000"}));
    }

    void editing_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("withDetail");
        QTest::newRow("same name") << "amy" << true;
        // Without a detail row an update would match nothing, so the save has to create one. The
        // same holds when the user is renamed at the same time.
        QTest::newRow("same name, no detail row yet") << "amy" << false;
        QTest::newRow("renamed") << "amelia" << true;
        QTest::newRow("renamed, no detail row yet") << "amelia" << false;
    }

    void editing()
    {
        QFETCH(QString, newName);
        QFETCH(bool, withDetail);
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral("old"), QStringLiteral("1"));
        if (withDetail)
            addDetail(QStringLiteral("amy"), QStringLiteral("1"), QStringLiteral("11111111"));
        // bob is a bystander: his rows are recorded before the save and compared after it, so a
        // write that reached beyond amy would be noticed.
        addUser(QStringLiteral("N"), QStringLiteral("bob"), QStringLiteral("bobs"));
        addDetail(QStringLiteral("bob"), QStringLiteral("0"), QStringLiteral("0"));
        const QStringList bobUser = userRow(QStringLiteral("bob"));
        const QStringList bobDetail = detailRow(QStringLiteral("bob"));

        UserSave request;
        request.loadedName = QStringLiteral("amy");
        request.account = account(newName, QStringLiteral("new"));
        request.account.administrator = QStringLiteral("N");
        QCOMPARE(outcome(save(request)), QStringLiteral("saved"));

        // Two users before and two after: a rename has to change amy's rows, not add new ones
        // beside them.
        QCOMPARE(m_db->count(QStringLiteral("使用者資料")), 2);
        QCOMPARE(m_db->count(QStringLiteral("使用者資料明細")), 2);
        QCOMPARE(userRow(newName), (QStringList{"N", newName, "new", "1", "0", "1", "0", "2", "1", "2", "0", "0"}));
        // mid(10) skips the name and the nine flags and leaves the nine details.
        QCOMPARE(detailRow(newName).mid(10),
                 (QStringList{"1", "0", "1", "0", "10000000", "11111111", "00100001", "00000000", "00000000"}));
        QCOMPARE(userRow(QStringLiteral("bob")), bobUser);
        QCOMPARE(detailRow(QStringLiteral("bob")), bobDetail);
    }

    void administratorRecordGetsEveryLevel()
    {
        addUser(QStringLiteral("Y"), QStringLiteral("boss"), QStringLiteral("pw"));
        UserSave request;
        request.loadedName = QStringLiteral("boss");
        // The details are the same as in the other tests and would give 1, 0, 1, 0, 2, 1, 2, 0, 0.
        // For the administrator's record they are overruled, and each level becomes 1. The row
        // starts with zeros, so the ones must come from this save.
        request.administratorRecord = true;
        request.account = account(QStringLiteral("boss"));
        request.account.administrator = QStringLiteral("Y");
        QCOMPARE(outcome(save(request)), QStringLiteral("saved"));
        QCOMPARE(userRow(QStringLiteral("boss")),
                 (QStringList{"Y", "boss", "pw", "1", "1", "1", "1", "1", "1", "1", "1", "1"}));
    }

    // A detail row left behind under a name no user has must not block the name.
    void staleDetailRowGivesWay_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new user") << true;
        QTest::newRow("renamed user") << false;
    }

    void staleDetailRowGivesWay()
    {
        QFETCH(bool, adding);
        // The leftover row has 11111111 throughout and amy's has 0, so the 10000000 expected below
        // can come from neither of them.
        addDetail(QStringLiteral("ghost"), QStringLiteral("1"), QStringLiteral("11111111"));
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral("old"));
        addDetail(QStringLiteral("amy"), QStringLiteral("0"), QStringLiteral("0"));

        UserSave request;
        request.adding = adding;
        request.loadedName = adding ? QString() : QStringLiteral("amy");
        request.account = account(QStringLiteral("ghost"));
        QCOMPARE(outcome(save(request)), QStringLiteral("saved"));

        QCOMPARE(detailRow(QStringLiteral("ghost")).at(int(RightArea::BasicData) + 10), QStringLiteral("10000000"));
        // Adding leaves amy and ghost, two rows in each table. Renaming turns amy into ghost, so
        // one row remains in each and the leftover must be gone.
        QCOMPARE(m_db->count(QStringLiteral("使用者資料明細")), adding ? 2 : 1);
        QCOMPARE(m_db->count(QStringLiteral("使用者資料")), adding ? 2 : 1);
    }

    // Nothing of a refused or failed save stays written.
    void refusedSaveChangesNothing_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trigger"); // makes the user row's write fail
        QTest::addColumn<QString>("result");
        // The trigger makes SQLite refuse the write to the user row while the detail table stays
        // writable. A detail row already written by that save must then be taken back.
        const QString failUser =
            QStringLiteral("CREATE TRIGGER fail BEFORE %1 ON 使用者資料 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        QTest::newRow("adding a taken name") << true << ""
                                             << "bob"
                                             << ""
                                             << "duplicate";
        QTest::newRow("renaming to a taken name") << false << "amy"
                                                  << "bob"
                                                  << ""
                                                  << "duplicate";
        // The set-up adds a detail row for "gone" but no user row, as if the user had been deleted
        // after loading. The save must report this and leave the detail row untouched.
        QTest::newRow("edited user deleted meanwhile") << false << "gone"
                                                       << "gone"
                                                       << ""
                                                       << "gone";
        QTest::newRow("user row of a new user fails") << true << ""
                                                      << "carl" << failUser.arg("INSERT") << "disk full";
        QTest::newRow("user row of an edit fails") << false << "amy"
                                                   << "amy" << failUser.arg("UPDATE") << "disk full";
    }

    void refusedSaveChangesNothing()
    {
        QFETCH(bool, adding);
        QFETCH(QString, loaded);
        QFETCH(QString, name);
        QFETCH(QString, trigger);
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral("a"));
        addDetail(QStringLiteral("amy"), QStringLiteral("0"), QStringLiteral("0"));
        addUser(QStringLiteral("N"), QStringLiteral("bob"), QStringLiteral("b"));
        addDetail(QStringLiteral("bob"), QStringLiteral("0"), QStringLiteral("0"));
        addDetail(QStringLiteral("gone"), QStringLiteral("0"), QStringLiteral("0"));
        if (!trigger.isEmpty())
            QVERIFY(m_db->exec(trigger));
        // Taken after the set-up and before the save, so the comparison covers whole tables and
        // not just the rows the save was aimed at.
        const auto users = m_db->rows(Users);
        const auto details = m_db->rows(Details);

        UserSave request;
        request.adding = adding;
        request.loadedName = loaded;
        request.account = account(name);
        QTEST(outcome(save(request)), "result");

        QCOMPARE(m_db->rows(Users), users);
        QCOMPARE(m_db->rows(Details), details);
    }

    void deletingRemovesBothRowsOfThatUserOnly()
    {
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral("a"));
        addDetail(QStringLiteral("amy"), QStringLiteral("0"), QStringLiteral("0"));
        addUser(QStringLiteral("N"), QStringLiteral("bob"), QStringLiteral("b"));
        addDetail(QStringLiteral("bob"), QStringLiteral("0"), QStringLiteral("0"));

        // The deletion runs in a transaction because it touches two tables, and a user must not be
        // left with just one of the rows removed.
        QVERIFY(inTransaction([](Database &db) { return deleteUserAccount(db, QStringLiteral("amy")); }));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT 使用者 FROM 使用者資料")), (QVector<QStringList>{{"bob"}}));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT 使用者 FROM 使用者資料明細")), (QVector<QStringList>{{"bob"}}));
    }

    void deletionThatCannotFinishChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("result");
        // The trigger blocks the detail row alone. If the user row has been deleted by then, that
        // deletion must be undone, or amy would lose her account while her detail row stayed.
        QTest::newRow("detail row cannot go")
            << "amy"
            << "CREATE TRIGGER fail BEFORE DELETE ON 使用者資料明細 BEGIN SELECT RAISE(ABORT, 'locked'); END"
            << "locked";
        // ghost has a detail row but no user row. The result is "gone", and even the leftover
        // detail row is kept, because a refused deletion changes nothing.
        QTest::newRow("user already gone") << "ghost"
                                           << ""
                                           << "gone";
    }

    void deletionThatCannotFinishChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, trigger);
        addUser(QStringLiteral("N"), QStringLiteral("amy"), QStringLiteral("a"));
        addDetail(QStringLiteral("amy"), QStringLiteral("0"), QStringLiteral("0"));
        addDetail(QStringLiteral("ghost"), QStringLiteral("0"), QStringLiteral("0"));
        if (!trigger.isEmpty())
            QVERIFY(m_db->exec(trigger));
        const auto users = m_db->rows(Users);
        const auto details = m_db->rows(Details);

        // The status has passed through the transaction frame before it is compared, so the
        // trigger's text has to survive the rollback.
        QTEST(outcome(inTransaction([&](Database &db) { return deleteUserAccount(db, name); })), "result");
        QCOMPARE(m_db->rows(Users), users);
        QCOMPARE(m_db->rows(Details), details);
    }
};

// Supplies main() and runs the private slots as tests. The .moc file has to follow because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestAccounts)
#include "test_accounts.moc"
