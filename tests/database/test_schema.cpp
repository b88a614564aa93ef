/*
 * Builds temporary databases through TempDatabase, with the schema alone or with the demo data
 * added, and queries them for structure, keys and plausible content. Each test makes its own
 * database, so no test sees rows left by another. The table-driven tests take their table names or
 * INSERT statements from the _data slot of the same name.
 */
#include <QSqlQuery>
#include <QtTest>

#include "Database.h"
#include "TestSupport.h"

// The embedded database: schema and demo data load, every table the programs
// use is there, and the keys the programs rely on refuse duplicates. The demo
// as scripts/run.sh dates it is tested in test_demo.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void schemaAndDemoLoad()
    {
        // Without an argument the database holds no demo data, and true adds it. Both are built
        // here so that a failure in either script shows its own error text.
        TempDatabase empty;
        QVERIFY2(empty.isValid(), qPrintable(empty.error()));
        TempDatabase demo(true);
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        QCOMPARE(demo.value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    void tablesHoldTheirColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // The table name also serves as the name of the test row. An empty column list, as for
        // 系統設定, checks just that the table exists.
        auto row = [](const char *table, QStringList columns) {
            QTest::newRow(table) << QString::fromUtf8(table) << columns;
        };
        row("人事資料", {"員工代號", "員工姓名", "部門", "卡號", "遲到起算時", "遲到起算分", "加班起算時", "加班起算分",
                         "加班費1", "加班費5_1", "外勞", "出生日期", "鼓勵用詞", "生日賀詞", "圖附檔名", "離職日期"});
        row("使用者資料", {"使用者", "管理者", "薪資發放權限", "刷卡作業權限", "系統維護權限"});
        row("使用者資料明細", {"使用者", "薪資發放細部", "刷卡作業細部", "系統維護細部"});
        row("發薪日期設定", {"發薪方式", "發薪日期"});
        row("人事差勤預設", {"加班超時新增彈性加班"});
        row("公司基本資料", {"公司名稱"});
        row("系統設定", {});
        row("下班資料", {"流水單號", "員工代號", "狀態"});
        row("加班資料", {"加班單號", "員工代號", "彈性加班"});
        row("SYSEDIT", {"PO", "ID", "COMPUTER", "USER", "KIND", "DATE"});
        row("上班資料", {"流水單號", "員工代號", "上班日期", "上班時間"});
        row("遲到資料", {"遲到單號", "員工代號"});
        row("請假資料", {"員工代號"});
        row("假日資料", {"休假日期", "休假星期"});
        row("固定假日資料", {});
        row("片語資料", {});
        row("下班明細表", {});
        row("上班明細表", {});
    }
    void tablesHoldTheirColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        TempDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.error()));
        QStringList present;
        for (const QStringList &r : db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            present << r.first();
        QVERIFY2(!present.isEmpty(), qPrintable(table + QStringLiteral(" is missing")));
        // Extra columns in the table do not matter here, just missing ones.
        for (const QString &column : columns)
            QVERIFY2(present.contains(column), qPrintable(table + QLatin1Char('.') + column));
    }

    void numberedTablesRefuseDuplicates_data()
    {
        // The statements name few columns, so they also need the remaining columns to accept being
        // left out.
        QTest::addColumn<QString>("insert");
        QTest::newRow("clock-out number")
            << QStringLiteral("INSERT INTO 下班資料 (流水單號, 員工代號) VALUES ('1151217001', 'X')");
        QTest::newRow("clock-in number") << QStringLiteral(
            "INSERT INTO 上班資料 (流水單號, 員工代號) VALUES ('1151217001', 'X')");
        QTest::newRow("overtime number") << QStringLiteral(
            "INSERT INTO 加班資料 (加班單號, 員工代號) VALUES ('1151217001', 'X')");
        QTest::newRow("lateness number") << QStringLiteral(
            "INSERT INTO 遲到資料 (遲到單號, 員工代號) VALUES ('1151217001', 'X')");
        QTest::newRow("holiday date") << QStringLiteral(
            "INSERT INTO 假日資料 (休假日期, 休假星期) VALUES ('1151225', '五')");
    }
    void numberedTablesRefuseDuplicates()
    {
        QFETCH(QString, insert);
        TempDatabase temp;
        Database db(temp.connectionString());
        // The first insert has to succeed, otherwise the refusal of the second would say nothing
        // about the key.
        QVERIFY2(db.exec(insert), qPrintable(db.errorText()));
        QVERIFY(!db.exec(insert));
        // The second insert must fail as a duplicate, not for another reason such as a missing
        // table.
        QVERIFY(Database::isDuplicateKey(db.lastError()));
    }

    void demoCompanyIsBelievable()
    {
        TempDatabase demo(true);
        QVERIFY(demo.count(QStringLiteral("人事資料")) >= 25);
        QCOMPARE(demo.value(QStringLiteral("SELECT COUNT(DISTINCT 部門) FROM 人事資料")), QStringLiteral("3"));
        // COALESCE treats NULL and an empty string alike, so this counts employees who really have
        // a leaving date.
        QVERIFY(demo.value(QStringLiteral("SELECT COUNT(*) FROM 人事資料 WHERE COALESCE(離職日期, '') <> ''")).toInt()
                >= 1);
        // At least one employee has no hour from which overtime counts, whether it is stored as
        // NULL, empty or blanks.
        QVERIFY(demo.value(QStringLiteral("SELECT COUNT(*) FROM 人事資料 WHERE COALESCE(TRIM(加班起算時), '') = ''"))
                    .toInt()
                >= 1);
        QCOMPARE(demo.value(QStringLiteral("SELECT COUNT(*) FROM 使用者資料 WHERE 管理者 = 'Y'")), QStringLiteral("1"));
        QVERIFY(demo.count(QStringLiteral("上班資料")) > 0);
        QVERIFY(demo.count(QStringLiteral("下班資料")) > 0);
        // Every clock row belongs to an employee, and every number is date + 3 digits.
        QCOMPARE(demo.value(QStringLiteral(
                     "SELECT COUNT(*) FROM 下班資料 WHERE 員工代號 NOT IN (SELECT 員工代號 FROM 人事資料)")),
                 QStringLiteral("0"));
        // A number such as 1151217001 is the date 1151217 followed by 001, ten characters in all,
        // and the date part must be the row's own.
        QCOMPARE(
            demo.value(QStringLiteral(
                "SELECT COUNT(*) FROM 上班資料 WHERE length(流水單號) <> 10 OR substr(流水單號, 1, 7) <> 上班日期")),
            QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
