// The signed-in user's rights and the settings loaded at start-up.
#include <QtTest>

#include <memory>

#include "Globals.h"
#include "MessageBox.h"
#include "Settings.h"
#include "Startup.h"
#include "TestSupport.h"

namespace {
// One entry per right area, in the order of RightArea. Both lists must be exactly RightAreaCount
// long: addUser indexes them by area, and the loaded rights are compared with them as whole lists.
// Neighbouring entries differ, so a shift by one area is noticed. The details include an empty
// text and texts of different lengths, which must come back unchanged.
const QStringList kLevels = {"1", "2", "0", "1", "2", "0", "1", "2", "0"};
const QStringList kDetails = {"10", "01", "1", "0", "111", "", "0100001", "1", "00"};

// Reads the global UserRights at the moment of the call, so it must be called after the load.
QStringList levels()
{
    QStringList out;
    for (int i = 0; i < RightAreaCount; ++i)
        out << UserRights.level(RightArea(i));
    return out;
}

QStringList details()
{
    QStringList out;
    for (int i = 0; i < RightAreaCount; ++i)
        out << UserRights.rights(RightArea(i));
    return out;
}

// Builds the expected list for cases where all areas hold the same value, with the length that
// levels() and details() return.
QStringList repeated(const QString &value)
{
    QStringList out;
    for (int i = 0; i < RightAreaCount; ++i)
        out << value;
    return out;
}

} // namespace

// LoadSystemSettings takes no arguments: it reads the connection string and the user names from
// globals and leaves its results in globals. A test therefore seeds the tables and sets the names
// first, then loads, then compares the globals.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Replaced before every data row. ConnectionString must be set again whenever this changes, or
    // the load would look for the previous database.
    std::unique_ptr<TempDatabase> m_db;

    // Stores a user with the rights from kLevels and, on request, kDetails. Column names can't be
    // bound as parameters, so they are joined into the statement, while the values go through
    // placeholders. Names, marks and values must grow in the same order. Returns false as soon as
    // an insert fails.
    bool addUser(const QString &name, const QString &administrator, bool withDetail)
    {
        QString columns, marks;
        QVariantList values = {administrator, name};
        for (int i = 0; i < RightAreaCount; ++i) {
            // Each piece starts with a comma because it follows the fixed 使用者 column in the
            // statement.
            columns += QStringLiteral(", ") + RightLevelColumn(RightArea(i));
            marks += QStringLiteral(", ?");
            values << kLevels.at(i);
        }
        // The arg overload with two texts replaces both markers in one pass, so nothing inside the
        // inserted column list is taken for a marker.
        if (!m_db->exec(QStringLiteral("INSERT INTO 使用者資料 (管理者, 使用者%1) VALUES (?, ?%2)").arg(columns, marks),
                        values))
            return false;
        // A user without a detail row is a valid case, so this is a success.
        if (!withDetail)
            return true;
        // The second statement has its own columns and only the name in front, so all three lists
        // start over; leftovers would break the match between placeholders and values.
        columns.clear();
        marks.clear();
        values = {name};
        for (int i = 0; i < RightAreaCount; ++i) {
            columns += QStringLiteral(", ") + RightDetailColumn(RightArea(i));
            marks += QStringLiteral(", ?");
            values << kDetails.at(i);
        }
        return m_db->exec(QStringLiteral("INSERT INTO 使用者資料明細 (使用者%1) VALUES (?%2)").arg(columns, marks),
                          values);
    }

private slots:
    // Set once, before the first init(), so that the tests can read the messages through
    // MessageBox::shown() and last().
    void initTestCase() { MessageBox::setScripted(true); }

    // The reset comes first so that it can't undo the connection string and the flag set after it.
    void init()
    {
        resetProcessState();
        m_db = std::make_unique<TempDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        ConnectionString = m_db->connectionString();
        // A stale administrator from an earlier case must not survive a load.
        AdministratorSignedIn = true;
    }

    // Administrator rights need three things together: a name that isn't empty, an exact match
    // between the signed-in name and the handed-over one, and the mark Y in the database. The rows
    // after the two administrator cases each take one of them away.
    void rights_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("user");   // the row in the user tables
        QTest::addColumn<QString>("marked"); // its 管理者
        QTest::addColumn<bool>("withDetail");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<bool>("administrator");

        const QStringList none = repeated(QString());
        // An administrator gets this text for each area in place of the stored details, even
        // without a detail row. The levels still come from the table.
        const QStringList all = repeated(QStringLiteral("11111111111111111111"));
        // An unknown user is no error: all rights are empty and no message appears.
        QTest::newRow("user unknown") << "nobody"
                                      << "boss"
                                      << "amy"
                                      << "" << true << none << none << false;
        QTest::newRow("user with both rows") << "amy"
                                             << "boss"
                                             << "amy"
                                             << "" << true << kLevels << kDetails << false;
        QTest::newRow("user without detail row") << "amy"
                                                 << "boss"
                                                 << "amy"
                                                 << "" << false << kLevels << none << false;
        QTest::newRow("administrator") << "boss"
                                       << "boss"
                                       << "boss"
                                       << "Y" << true << kLevels << all << true;
        QTest::newRow("administrator without detail row") << "boss"
                                                          << "boss"
                                                          << "boss"
                                                          << "Y" << false << kLevels << all << true;
        // Boss and boss differ, so the user keeps the ordinary stored details despite the mark.
        QTest::newRow("administrator compared case-sensitively") << "boss"
                                                                 << "Boss"
                                                                 << "boss"
                                                                 << "Y" << true << kLevels << kDetails << false;
        QTest::newRow("handed-over administrator not marked in the database")
            << "amy"
            << "amy"
            << "amy"
            << "" << true << kLevels << kDetails << false;
        // Two empty names are equal and the stored row is marked, yet this must not count as an
        // administrator. The levels and details of that row are still loaded.
        QTest::newRow("both names empty") << ""
                                          << ""
                                          << ""
                                          << "Y" << true << kLevels << kDetails << false;
    }

    void rights()
    {
        QFETCH(QString, user);
        QFETCH(QString, marked);
        QFETCH(bool, withDetail);
        QVERIFY2(addUser(user, marked, withDetail), qPrintable(m_db->error()));
        // A second user, marked as administrator, is always present. A load that ignored the name
        // when looking for the mark would turn amy into an administrator.
        QVERIFY(addUser(QStringLiteral("other"), QStringLiteral("Y"), true));
        QFETCH(QString, current);
        QFETCH(QString, admin);
        CurrentUser = current;
        AdminUser = admin;

        LoadSystemSettings();

        QVERIFY(MessageBox::shown().isEmpty());
        QTEST(levels(), "levels");
        QTEST(details(), "details");
        QTEST(AdministratorSignedIn, "administrator");
        QCOMPARE(SettingsAttemptCount, 0);
    }

    // Defaults apply only when the table has no row. A row with a null day gives an empty day, not
    // 05. Stored values are trimmed, and a day of one digit gets a leading zero, so 5 becomes 05.
    void paySettings_data()
    {
        QTest::addColumn<bool>("row");
        QTest::addColumn<QVariant>("method");
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("sheet");
        QTest::addColumn<QString>("payMethod");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<QString>("sheetDefault");

        QTest::newRow("no row: defaults") << false << QVariant() << QVariant() << QVariant() << "1"
                                          << "05"
                                          << "0";
        QTest::newRow("values trimmed") << true << QVariant(" 2 ") << QVariant("25 ") << QVariant("1") << "2"
                                        << "25"
                                        << "1";
        QTest::newRow("null day stays empty") << true << QVariant("1") << QVariant() << QVariant("0") << "1"
                                              << ""
                                              << "0";
        QTest::newRow("one-digit day padded") << true << QVariant("1") << QVariant("5") << QVariant("0") << "1"
                                              << "05"
                                              << "0";
    }

    void paySettings()
    {
        QFETCH(bool, row);
        // The values are kept as QVariant because an empty one is bound as SQL NULL, which a
        // QString column could not express as clearly.
        QFETCH(QVariant, method);
        QFETCH(QVariant, day);
        QFETCH(QVariant, sheet);
        if (row)
            QVERIFY(m_db->exec(
                QStringLiteral("INSERT INTO 發薪日期設定 (發薪方式, 發薪日期, 員工薪資表預設) VALUES (?, ?, ?)"),
                {method, day, sheet}));
        LoadSystemSettings();
        QVERIFY(MessageBox::shown().isEmpty());
        QTEST(PayMethod, "payMethod");
        QTEST(PayDay, "payDay");
        QTEST(PayrollSheetDefault, "sheetDefault");
    }

    void otherSettings()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('  示範股份有限公司 ')")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 系統設定 (設定1, 設定2, 設定3) VALUES ('a', NULL, 'x')")));
        // The insert names no columns, so it relies on the table having two, with the one for
        // FlexOvertime first. The leading blank checks trimming.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人事差勤預設 VALUES (' 1', '0')")));
        // Set beforehand so that the NULL in the row must overwrite it; a load that skipped nulls
        // would leave the old text.
        SystemSetting2 = QStringLiteral("stale");

        LoadSystemSettings();

        QCOMPARE(CompanyName, QStringLiteral("示範股份有限公司"));
        QCOMPARE(SystemSetting1, QStringLiteral("a"));
        // QString treats null and empty as equal, so this accepts either.
        QCOMPARE(SystemSetting2, QString());
        QCOMPARE(FlexOvertime, QStringLiteral("1"));
        QCOMPARE(PayrollFlexOvertime, QStringLiteral("0"));
    }

    // SQLite creates a missing file but not a missing folder, so opening fails on each attempt.
    // The user must see one message after the tenth, not one per attempt.
    void unreachableDatabaseReportsOnceAfterTenAttempts()
    {
        ConnectionString =
            QStringLiteral("Provider=SQLite;Data Source=") + m_db->folder() + QStringLiteral("/no/such/folder/x.db");
        LoadSystemSettings();

        // Checked first because a failed comparison ends the test, so last() isn't read when there
        // is no message.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::last().buttons, MessageBox::OK);
        QVERIFY(!MessageBox::last().text.isEmpty());
        QCOMPARE(SettingsAttemptCount, 10);
        // The defaults 1 and 05 belong to a table that was read and found empty; without a
        // connection the values stay empty.
        QCOMPARE(PayMethod, QString());
        QCOMPARE(PayDay, QString());
        QCOMPARE(FlexOvertime, QString());
    }

    // Removing one table makes the load fail after the other settings were read. Those must remain
    // in the globals, including the pay defaults, since the pay table exists but has no row. The
    // failure still goes through all ten attempts and is reported once.
    void failingLastStepKeepsWhatWasLoaded()
    {
        QVERIFY(addUser(QStringLiteral("amy"), QString(), true));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('示範')")));
        QVERIFY(m_db->exec(QStringLiteral("DROP TABLE 人事差勤預設")));
        CurrentUser = QStringLiteral("amy");

        LoadSystemSettings();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得系統相關設定資料錯誤"));
        QCOMPARE(SettingsAttemptCount, 10);
        QCOMPARE(levels(), kLevels);
        QCOMPARE(details(), kDetails);
        QCOMPARE(CompanyName, QStringLiteral("示範"));
        QCOMPARE(PayMethod, QStringLiteral("1"));
        QCOMPARE(PayDay, QStringLiteral("05"));
        QCOMPARE(FlexOvertime, QString());
    }

    void successResetsTheAttemptCounter()
    {
        // A start value other than 0 is needed, or the check would also pass if the load never
        // touched the counter. The database has no seeded rows here, which still counts as a
        // successful load.
        SettingsAttemptCount = 4;
        LoadSystemSettings();
        QCOMPARE(SettingsAttemptCount, 0);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Positions count from 1: in 0100001, position 2 and position 7 are granted and 3 is not.
    // Position 0 and positions past the end are refused rather than read out of range.
    void hasDetailRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("granted");

        QTest::newRow("empty string") << "" << 1 << false;
        QTest::newRow("granted") << "0100001" << 2 << true;
        QTest::newRow("refused") << "0100001" << 3 << false;
        QTest::newRow("last position") << "0100001" << 7 << true;
        QTest::newRow("beyond the string") << "0100001" << 8 << false;
        QTest::newRow("position 0") << "1111" << 0 << false;
        // Only the character 0 refuses a right, so any other mark at the position grants it.
        QTest::newRow("any character but 0 grants") << "x" << 1 << true;
        QTest::newRow("administrator") << "11111111111111111111" << 20 << true;
    }

    void hasDetailRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, position);
        QTEST(HasDetailRight(rights, position), "granted");
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
