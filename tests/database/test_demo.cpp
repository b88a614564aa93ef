/*
 * Sources the demo shell script in bash for a chosen moment and checks its exit status, its
 * messages, the database it leaves and the import folder. A test picks a file in a temporary
 * directory, passes it with the moment to runDemo, and reads the result back with SQL through
 * rows, value and column. One table-driven test checks the contents of a demo made at a given
 * time, the other what becomes of a file that already lies in its place. Dates are compared as
 * seven-digit text made by roc, whose text order is also date order.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "Database.h"
#include "TempDatabase.h"

// The demo as scripts/run.sh makes it (scripts/demo.sh): on any day and at any
// hour none of its punches lies after the moment it is made, its working days
// and holidays follow the year it is made in, and a file already in the
// database's place becomes the demo only when it is empty.
namespace {
// The year counts from 1911 and is padded to three digits, then month and day follow: 2026-12-18
// gives 115 and 1218, so "1151218". The fixed width lets the SQL below compare dates with > and
// cut them with substr.
QString roc(const QDate &date)
{
    return QStringLiteral("%1%2")
        .arg(date.year() - 1911, 3, 10, QLatin1Char('0'))
        .arg(date.toString(QStringLiteral("MMdd")));
}

struct ScriptRun {
    // Stays -1 when bash did not start or finish in time, which no test expects, so a hanging
    // script fails the test.
    int status = -1;
    QString printed;
    // Taken from the last line printed, so it is false as well when the script left before that
    // line.
    bool made = false;
};

// Runs prepare_demo_database, then prepare_demo_import_folder, as run.sh does.
ScriptRun runDemo(const QString &file, const QDateTime &moment, const QString &importFolder)
{
    // If the wait below runs out, leaving the function destroys this object, and that kills a bash
    // still running.
    QProcess bash;
    // What the script writes to standard error lands in the same text as its standard output, so
    // the tests compare both through one string.
    bash.setProcessChannelMode(QProcess::MergedChannels);
    // With -c, the first argument after the script text becomes $0, so "demo" is a filler and $1
    // is the path of demo.sh. Then come $2 the database file, $3 the moment, $4 the holidays and
    // $5 the import folder. Passed this way, paths need no quoting of their own. When sourcing or
    // the first function fails, exit ends bash with that status, before the import folder is
    // prepared and before "made=" is printed.
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("source \"$1\" && prepare_demo_database \"$2\" \"$3\" \"$4\" || exit $?\n"
                               "prepare_demo_import_folder \"$5\" \"$3\" \"$DEMO_DATABASE_MADE\"\n"
                               "echo \"made=$DEMO_DATABASE_MADE\""),
                QStringLiteral("demo"), sourcePath(QStringLiteral("scripts/demo.sh")), file,
                moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral(DEMO_HOLIDAYS), importFolder});
    ScriptRun run;
    if (!bash.waitForFinished(60000))
        return run;
    run.status = bash.exitCode();
    run.printed = QString::fromUtf8(bash.readAll());
    run.made = run.printed.endsWith(QStringLiteral("made=1\n"));
    return run;
}

// An SQL error comes back as a single row starting with "error: ". It can't be mistaken for an
// empty result, and a failing comparison shows the message.
QVector<QStringList> rows(const QString &file, const QString &sql, const QVariantList &values = {})
{
    QString error;
    const QVector<QStringList> result =
        readRows(QStringLiteral("Provider=SQLite;Data Source=") + file, sql, values, &error);
    if (!error.isEmpty())
        return {{QStringLiteral("error: ") + error}};
    return result;
}

// Gives the first column of the first row, or an empty string when there is no row. An SQL error
// arrives here as the text "error: ...", so comparing with "0" fails on it, while toInt would turn
// it into 0.
QString value(const QString &file, const QString &sql, const QVariantList &values = {})
{
    const QVector<QStringList> all = rows(file, sql, values);
    return all.isEmpty() ? QString() : all.first().value(0);
}

QStringList column(const QString &file, const QString &sql)
{
    QStringList values;
    for (const QStringList &row : rows(file, sql))
        values << row.value(0);
    return values;
}
} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    // The two numbers are the clock-ins dated on the day of the moment and the lines in that day's
    // time clock log. Both grow with the time of day: none at 07:00, 12 and 9 at 18:30.
    void demoOfAMoment_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<int>("clockInsToday");
        QTest::addColumn<int>("logLines");
        const auto at = [](int year, int month, int day, int hour, int minute, int second = 0) {
            return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
        };
        QTest::newRow("a Friday in December, 07:00") << at(2026, 12, 18, 7, 0) << 0 << 0;
        QTest::newRow("a Friday in December, 08:20") << at(2026, 12, 18, 8, 20) << 6 << 5;
        // The README's times: 林淑芬's clock-in, and 吳佩珊's, the last.
        QTest::newRow("a Friday in December, 08:22:45") << at(2026, 12, 18, 8, 22, 45) << 6 << 5;
        // One second after the row above the count goes from 6 to 7, so a punch made in the very
        // second of the moment is already in the demo.
        QTest::newRow("a Friday in December, 08:22:46") << at(2026, 12, 18, 8, 22, 46) << 7 << 5;
        QTest::newRow("a Friday in December, 08:36:12") << at(2026, 12, 18, 8, 36, 12) << 12 << 5;
        QTest::newRow("a Friday in December, 18:30") << at(2026, 12, 18, 18, 30) << 12 << 9;
        // The day of the moment gets its clock-ins even when it is a Saturday, though the three
        // days before it must be working days.
        QTest::newRow("a Saturday, 07:00") << at(2026, 12, 19, 7, 0) << 0 << 0;
        QTest::newRow("a Saturday, 18:30") << at(2026, 12, 19, 18, 30) << 12 << 9;
        QTest::newRow("a Monday, 07:00") << at(2026, 12, 21, 7, 0) << 0 << 0;
        QTest::newRow("a Monday, 18:30") << at(2026, 12, 21, 18, 30) << 12 << 9;
        // 2027-01-04 is a Monday, so at least two of the three working days before it lie in 2026.
        // This covers records that reach back over the turn of the year.
        QTest::newRow("the next year's first working day, 07:00") << at(2027, 1, 4, 7, 0) << 0 << 0;
        QTest::newRow("the next year's first working day, 18:30") << at(2027, 1, 4, 18, 30) << 12 << 9;
        // The latest time of day tested, and outside December, so the holidays need to cover just
        // the one year.
        QTest::newRow("a day in June, just before midnight") << at(2027, 6, 15, 23, 59) << 12 << 12;
    }
    void demoOfAMoment()
    {
        QFETCH(QDateTime, moment);
        QFETCH(int, clockInsToday);
        QFETCH(int, logLines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Feldrin.db"));
        const QString importFolder = dir.filePath(QStringLiteral("timeclock"));
        const ScriptRun run = runDemo(file, moment, importFolder);
        QVERIFY2(run.status == 0 && run.made, qPrintable(run.printed));

        const QDate day = moment.date();
        const QString today = roc(day);
        const QString time = moment.time().toString(QStringLiteral("HH:mm:ss"));
        // The database keeps the day it was made as a plain number in user_version, for example
        // 1151218.
        QCOMPARE(value(file, QStringLiteral("PRAGMA user_version")), QString::number(today.toInt()));

        // Nothing after the moment: today's punches, the rows they derive and
        // their audit rows lie before it.
        QCOMPARE(value(file, QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 = ?"), {today}),
                 QString::number(clockInsToday));
        // Each query counts offending rows, so "0" passes. Dates and HH:mm:ss times have a fixed
        // width, so > on text means later, and a row at exactly the moment is allowed. SYSEDIT
        // joins both with a hyphen, as in 1151218-08:20:00. The last three tables are checked by
        // date alone.
        const QList<std::pair<QString, QVariantList>> afterTheMoment = {
            {QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 上班日期 > ? OR (上班日期 = ? AND 上班時間 > ?)"),
             {today, today, time}},
            {QStringLiteral("SELECT COUNT(*) FROM 下班資料 WHERE 下班日期 > ? OR (下班日期 = ? AND 下班時間 > ?)"),
             {today, today, time}},
            {QStringLiteral("SELECT COUNT(*) FROM SYSEDIT WHERE \"DATE\" > ?"), {today + QLatin1Char('-') + time}},
            {QStringLiteral("SELECT COUNT(*) FROM 遲到資料 WHERE 遲到日期 > ?"), {today}},
            {QStringLiteral("SELECT COUNT(*) FROM 加班資料 WHERE 加班日期 > ?"), {today}},
            {QStringLiteral("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 > ?"), {today}},
        };
        for (const auto &[check, values] : afterTheMoment)
            QVERIFY2(value(file, check, values) == QStringLiteral("0"), qPrintable(check));
        // A lateness row stands for a clock-in of its day; a clock-out of today
        // follows a clock-in of today.
        QCOMPARE(
            value(file, QStringLiteral("SELECT COUNT(*) FROM 遲到資料 l WHERE NOT EXISTS (SELECT * FROM 上班資料 c "
                                       "WHERE c.員工代號 = l.員工代號 AND c.上班日期 = l.遲到日期)")),
            QStringLiteral("0"));
        // The clock-in has to be of the same employee and day and no later than the clock-out.
        QCOMPARE(value(file,
                       QStringLiteral(
                           "SELECT COUNT(*) FROM 下班資料 o WHERE 下班日期 = ? AND NOT EXISTS (SELECT * FROM "
                           "上班資料 c WHERE c.員工代號 = o.員工代號 AND c.上班日期 = o.下班日期 AND c.上班時間 <= "
                           "o.下班時間)"),
                       {today}),
                 QStringLiteral("0"));

        // The holidays of the year it is made, and from December of the next
        // year too: every Saturday, Sunday and fixed festival.
        QStringList holidays = column(file, QStringLiteral("SELECT 休假日期 FROM 假日資料"));
        // Festivals carry no year: month and day are joined to four digits such as 1225, the form
        // that toString("MMdd") gives below.
        const QStringList festivals = column(file, QStringLiteral("SELECT 月 || 日 FROM 固定假日資料"));
        // For 2026-12-18 the loop runs from 2026-01-01 to 2027-12-31, for 2027-06-15 to the end of
        // 2027.
        const int lastYear = day.month() == 12 ? day.year() + 1 : day.year();
        for (QDate d(day.year(), 1, 1); d.year() <= lastYear; d = d.addDays(1)) {
            // dayOfWeek counts Monday as 1, so 6 and 7 are Saturday and Sunday.
            if (d.dayOfWeek() >= 6 || festivals.contains(d.toString(QStringLiteral("MMdd"))))
                QVERIFY2(holidays.contains(roc(d)), qPrintable(roc(d)));
        }
        // Nothing may reach beyond the last year. With 2027 as the last year, the next one starts
        // with 1170101, so no holiday may begin with "117".
        QVERIFY(
            holidays.filter(QRegularExpression(QLatin1Char('^') + roc(QDate(lastYear + 1, 1, 1)).left(3))).isEmpty());

        // The clock records are of today and the three working days before.
        QStringList expected;
        // Today counts as a fourth date when it has clock-ins, even on a weekend. Earlier days are
        // put in front of it, which gives the rising order the query returns.
        if (clockInsToday > 0)
            expected << today;
        for (QDate d = day.addDays(-1); expected.size() < (clockInsToday > 0 ? 4 : 3); d = d.addDays(-1)) {
            // The holidays checked above start on 1 January of the day's year. When the search
            // goes back past that date, the weekday and festival tests have to recognise the days
            // off by themselves.
            if (d.dayOfWeek() < 6 && !holidays.contains(roc(d))
                && !festivals.contains(d.toString(QStringLiteral("MMdd"))))
                expected.prepend(roc(d));
        }
        QCOMPARE(column(file, QStringLiteral("SELECT DISTINCT 上班日期 FROM 上班資料 ORDER BY 1")), expected);
        // Every dated row got its day: numbers begin with it, pay dates are
        // day 05 of the next month.
        const QStringList dated = {
            QStringLiteral(
                "SELECT COUNT(*) FROM 上班資料 WHERE length(流水單號) <> 10 OR substr(流水單號, 1, 7) <> 上班日期"),
            QStringLiteral("SELECT COUNT(*) FROM 下班資料 WHERE substr(流水單號, 1, 7) <> 下班日期"),
            QStringLiteral(
                "SELECT COUNT(*) FROM 遲到資料 WHERE substr(遲到單號, 1, 7) <> 遲到日期 OR length(發薪日期) <> 7"),
            QStringLiteral(
                "SELECT COUNT(*) FROM 加班資料 WHERE substr(加班單號, 1, 7) <> 加班日期 OR length(發薪日期) <> 7"),
            QStringLiteral("SELECT COUNT(*) FROM 請假資料 WHERE 請假日期 NOT IN (SELECT 上班日期 FROM 上班資料) "
                           "AND 請假日期 <> ?"),
        };
        // Just the leave query has a placeholder, so today is bound for it alone. A leave row may
        // fall on a day with clock-ins or on today.
        for (const QString &check : dated)
            QVERIFY2(value(file, check, check.contains(QLatin1Char('?')) ? QVariantList{today} : QVariantList{})
                         == QStringLiteral("0"),
                     qPrintable(check));
        // Going by the first of the month handles the turn of the year: a day in December 2026
        // leads to January 2027 and the pay day 1160105.
        const QDate nextMonth = QDate(day.year(), day.month(), 1).addMonths(1);
        const QString payDay = roc(QDate(nextMonth.year(), nextMonth.month(), 5));
        // Asked only once the twelve clock-ins are in. Without a lateness row of today, value
        // would return an empty string and the comparison would fail.
        if (clockInsToday == 12)
            QCOMPARE(value(file, QStringLiteral("SELECT 發薪日期 FROM 遲到資料 WHERE 遲到日期 = ?"), {today}), payDay);

        // The README's kiosk examples: 林淑芬 clocked in this morning once the
        // demo is made at 08:22:46 or later, 王建國 and 張家豪 have not.
        const QString clockedIn = QStringLiteral("SELECT COUNT(*) FROM 上班資料 WHERE 員工代號 = ? AND 上班日期 = ?");
        QCOMPARE(value(file, clockedIn, {QStringLiteral("1000002"), today}),
                 QString::number(moment.time() >= QTime(8, 22, 46) ? 1 : 0));
        QCOMPARE(value(file, clockedIn, {QStringLiteral("1000001"), today}), QStringLiteral("0"));
        QCOMPARE(value(file, clockedIn, {QStringLiteral("1020004"), today}), QStringLiteral("0"));

        // The time clock's log of the day holds the lines logged by then.
        const QString logFile = importFolder + QLatin1Char('/') + day.toString(QStringLiteral("yyyyMMdd.txt"));
        QVERIFY(QDir(importFolder).exists());
        // Before the first line is logged the folder exists but the day's file does not.
        QCOMPARE(QFile::exists(logFile), logLines > 0);
        if (logLines > 0) {
            QFile log(logFile);
            QVERIFY(log.open(QIODevice::ReadOnly));
            // The text ends with a line feed, so splitting it leaves one empty piece at the end: 5
            // lines give 6 pieces. That is why 1 is subtracted and just the first logLines pieces
            // are checked.
            const QList<QByteArray> lines = log.readAll().split('\n');
            QCOMPARE(lines.size() - 1, logLines);
            for (const QByteArray &line : lines.first(logLines)) {
                // Lines end with carriage return and line feed. The split took the line feed, so
                // the carriage return must still be there.
                QVERIFY2(line.startsWith(day.toString(QStringLiteral("yyyyMMdd,")).toLatin1()) && line.endsWith('\r'),
                         line.constData());
                // The time is the second field between commas, and its hour may have one digit.
                // Text in another form gives an invalid time, which the next check refuses.
                const QTime punched =
                    QTime::fromString(QString::fromLatin1(line.split(',').value(1)), QStringLiteral("H:mm:ss"));
                QVERIFY2(punched.isValid() && punched <= moment.time(), line.constData());
            }
        }
    }

    // What scripts/run.sh does with a file already in the database's place.
    void fileInTheDatabasePlace_data()
    {
        // In the expected text %1 stands for the database file and %2 for the process that holds
        // it. Status and made are separate answers: an earlier demo is left alone with status 0
        // and made false, while a refused file gives status 1.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("printed");
        QTest::newRow("none") << "none" << 0 << true << "Creating the demo database %1\n";
        QTest::newRow("an empty file")
            << "empty" << 0 << true
            << "%1 is empty (it holds none of the suite's tables): making the demo database in its place.\n";
        QTest::newRow("a database without tables")
            << "no tables" << 0 << true
            << "%1 is empty (it holds none of the suite's tables): making the demo database in its place.\n";
        QTest::newRow("another program's database")
            << "other" << 1 << false
            << "%1 holds none of the suite's tables (another program's database?): move it away or delete it, then run "
               "this again.\n";
        QTest::newRow("the suite's tables but two")
            << "partial" << 1 << false
            << "%1 lacks tables of the suite (人事差勤預設 系統設定): move it away or delete it, then run this "
               "again.\n";
        // Deleted to start afresh while a kiosk still runs on it: the kiosk
        // would go on writing to the deleted file.
        QTest::newRow("deleted while a program holds it")
            << "held" << 1 << false
            << "Programs still hold the old %1: sleep (process %2). End them first (what they write goes to the old "
               "file and is lost), then run this again.\n";
        QTest::newRow("a text file") << "text" << 1 << false
                                     << "%1 is not the suite's database (not an SQLite file it can read): move it away "
                                        "or delete it, then run this again.\n";
        QTest::newRow("the suite's database of an earlier day")
            << "earlier" << 0 << false
            << "The demo database was made on 1151217 (today is 1151218).\n"
               "For today's demo data, delete %1 and run this again.\n";
    }
    // Puts a file of the given kind in place, keeps its bytes, runs the script for 2026-12-18
    // 09:00 and compares status, messages and what then lies at the path.
    void fileInTheDatabasePlace()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, made);
        QFETCH(QString, printed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Feldrin.db"));
        const QString importFolder = dir.filePath(QStringLiteral("timeclock"));
        const QDateTime moment(QDate(2026, 12, 18), QTime(9, 0));
        // Read after the run to tell whose data the file holds: 25 or more employees mean a newly
        // made demo, 1 means the cut-down earlier one.
        QString marker = QStringLiteral("SELECT COUNT(*) FROM 人事資料");
        QProcess holder;
        if (kind == QLatin1String("empty") || kind == QLatin1String("no tables") || kind == QLatin1String("other")
            || kind == QLatin1String("partial")) {
            // The kind "empty" stays at zero bytes. The other three are filled in below.
            QFile empty(file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        if (kind == QLatin1String("no tables")) {
            // Setting user_version makes SQLite write its header, so the file has content but no
            // table. The statement returns no row, hence the empty string. An error would show up
            // as "error: ..." and fail here.
            QCOMPARE(value(file, QStringLiteral("PRAGMA user_version = 7")), QString());
        } else if (kind == QLatin1String("other")) {
            Database db(QStringLiteral("Provider=SQLite;Data Source=") + file);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO notes VALUES ('kept')")));
            marker = QStringLiteral("SELECT text FROM notes");
        } else if (kind == QLatin1String("partial")) {
            Database db(QStringLiteral("Provider=SQLite;Data Source=") + file);
            // Starts from the full schema so that exactly the two tables dropped next are absent,
            // the two that the expected message names.
            QVERIFY(runSqlScript(db, sourcePath(QStringLiteral("database/schema.sql"))));
            QVERIFY(db.exec(QStringLiteral("DROP TABLE 系統設定")));
            QVERIFY(db.exec(QStringLiteral("DROP TABLE 人事差勤預設")));
        } else if (kind == QLatin1String("held")) {
            // The earlier demo gets an import folder of its own, because the end of the test
            // checks that the refused run made none at importFolder.
            QVERIFY(runDemo(file, moment.addDays(-1), dir.filePath(QStringLiteral("earlier"))).made);
            // The shell opens the file as descriptor 3 and then exec replaces it with sleep. The
            // descriptor stays open and the process number stays the same, so the script should
            // report "sleep" with the number that holder.processId() gives.
            holder.start(QStringLiteral("bash"),
                         {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\" && echo held && exec sleep 60"),
                          QStringLiteral("holder"), file});
            // "held" is printed after the file is opened. Removing the file before that would make
            // the redirection fail, and nothing would hold it.
            QVERIFY(holder.waitForReadyRead(10000));
            QVERIFY(QFile::remove(file));
        } else if (kind == QLatin1String("text")) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a database\n") > 0);
        } else if (kind == QLatin1String("earlier")) {
            QVERIFY(runDemo(file, moment.addDays(-1), importFolder).made);
            Database db(QStringLiteral("Provider=SQLite;Data Source=") + file);
            // Leaves one employee as a mark: a demo made anew would have at least 25 again.
            QVERIFY(db.exec(QStringLiteral("DELETE FROM 人事資料 WHERE 員工代號 <> '1000001'")));
        }
        // Idle connections opened above are closed before the file is read and the script runs, so
        // this process does not keep the file open itself.
        Database::closeIdleConnections();
        QFile before(file);
        // With no file at the path, as for "none" and "held", this is an empty array.
        const QByteArray held = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        before.close();

        const ScriptRun run = runDemo(file, moment, importFolder);
        QCOMPARE(run.status, status);
        QCOMPARE(run.made, made);
        // Keeps just what was said about the database. The import folder's message and the "made="
        // line are cut off. A refused run prints neither, and then the text stays whole.
        const QString lines = run.printed.section(QStringLiteral("Demo import folder"), 0, 0)
                                  .remove(QRegularExpression(QStringLiteral("made=\\d\\n$")));
        // The second arg is used for "held" alone, since the other texts have no %2 and Qt warns
        // about an argument without a place.
        QCOMPARE(lines, kind == QLatin1String("held") ? printed.arg(file).arg(holder.processId()) : printed.arg(file));
        if (made) {
            QVERIFY(value(file, marker).toInt() >= 25);
        } else if (kind == QLatin1String("earlier")) {
            // The status is 0, yet the file was not made again: the changed data is still there.
            QCOMPARE(value(file, marker), QStringLiteral("1"));
        } else {
            if (kind == QLatin1String("held")) {
                QVERIFY(!QFileInfo::exists(file));
                // Ends the sleep now instead of after its 60 seconds, and waits so that the
                // process is gone before its QProcess is destroyed.
                holder.kill();
                holder.waitForFinished();
            } else {
                QFile after(file);
                QVERIFY(after.open(QIODevice::ReadOnly));
                // A refused file must be the same byte for byte.
                QCOMPARE(after.readAll(), held);
            }
            QVERIFY(!QFileInfo::exists(importFolder));
        }
    }
};

// Needs no display, since QTEST_GUILESS_MAIN runs the tests on a QCoreApplication.
QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
