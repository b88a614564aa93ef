/*
 * Reads the current user's rights, the company name and the pay, system and attendance settings
 * from the database into shared globals. ReadSystemSettings and RetrySystemSettings both go
 * through loadOnce, which opens a new connection, runs loadFrom and then rebuilds the typed
 * AttendanceSettings from the texts now in the globals. SettingsAttemptCount ties them together:
 * zero means the last load succeeded, and SystemSettingsLoaded reads just that. The rights queries
 * depend on one area order, shared by the name table, the column lists and the loops that store
 * the fields.
 */
#include "Settings.h"

#include <QSqlQuery>
#include <QStringList>

#include "Database.h"

namespace {
// Typed copy of PayMethod, PayDay and FlexOvertime. Code that changes those texts must replace
// this too, or the attendance writers go on with the old values.
AttendanceSettings g_attendanceSettings;

// Indexed by the RightArea value, so the order must match the enum. The names also become SQL
// column names: 薪資發放 gives 薪資發放權限 and 薪資發放細部.
const char16_t *const kAreaNames[RightAreaCount] = {
    u"薪資發放", u"加班作業", u"請假作業", u"遲到扣款", u"基本資料", u"薪資報表", u"刷卡作業", u"差勤記錄", u"系統維護",
};

// Unchecked cast: `index` must lie from 0 to RightAreaCount - 1, as the loops here ensure.
RightArea areaAt(int index)
{
    return static_cast<RightArea>(index);
}

// Columns come out in enum order, which lets the callers match a result field to its area by
// position.
QString columnList(QString (*column)(RightArea))
{
    QStringList names;
    for (int i = 0; i < RightAreaCount; ++i)
        names << column(areaAt(i));
    return names.join(QStringLiteral(", "));
}

// Runs `sql`; when it returns a row, hands the row to `take`. False when the
// statement failed.
template <typename Take>
bool readFirstRow(Database &db, const QString &sql, const QVariantList &values, Take take)
{
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values))
        return false;
    // No row is still a success: `take` is not called and the globals keep what they held.
    if (query.next())
        take(query);
    return true;
}

QString field(const QSqlQuery &query, int index)
{
    return Database::text(query.value(index));
}

// One attempt on the open connection. What a step set before a failure stays.
RuleStatus loadFrom(Database &db)
{
    const auto fail = [&db] { return RuleStatus::fromDatabase(db); };
    if (!db.open())
        return fail();

    // Cleared before the rows are read, so a query that fails further down leaves no administrator
    // signed in.
    AdministratorSignedIn = false;
    bool administratorRow = false;
    bool firstRow = true;
    {
        QSqlQuery query = db.prepare(QStringLiteral("SELECT 管理者, ") + columnList(RightLevelColumn)
                                     + QStringLiteral(" FROM 使用者資料 WHERE 使用者 = ?"));
        if (!db.exec(query, {CurrentUser}))
            return fail();
        // A "Y" in any row of the user counts, while the levels come from the first row alone.
        while (query.next()) {
            if (field(query, 0) == QLatin1String("Y"))
                administratorRow = true;
            if (firstRow) {
                // Field 0 is 管理者, so the level of area i sits in field i + 1. The detail query
                // below has no such extra column.
                for (int i = 0; i < RightAreaCount; ++i)
                    UserRights.level(areaAt(i)) = field(query, i + 1);
                firstRow = false;
            }
        }
    }

    if (!readFirstRow(db,
                      QStringLiteral("SELECT ") + columnList(RightDetailColumn)
                          + QStringLiteral(" FROM 使用者資料明細 WHERE 使用者 = ?"),
                      {CurrentUser}, [](const QSqlQuery &row) {
                          for (int i = 0; i < RightAreaCount; ++i)
                              UserRights.rights(areaAt(i)) = field(row, i);
                      }))
        return fail();

    // A name handed over on the command line makes no administrator unless
    // the database says so.
    if (!CurrentUser.isEmpty() && CurrentUser == AdminUser && administratorRow) {
        // Must follow the detail query, whose stored strings would otherwise overwrite the
        // administrator's. The levels stay as read.
        AdministratorSignedIn = true;
        for (int i = 0; i < RightAreaCount; ++i)
            UserRights.rights(areaAt(i)) = AdministratorRightsDetail;
    }

    if (!readFirstRow(db, QStringLiteral("SELECT 公司名稱 FROM 公司基本資料"), {},
                      [](const QSqlQuery &row) { CompanyName = field(row, 0); }))
        return fail();

    // Defaults for a table without a row. A row replaces all three, even with empty texts, and a
    // single digit such as "5" is then padded to "05".
    PayMethod = QStringLiteral("1");
    PayDay = QStringLiteral("05");
    PayrollSheetDefault = QStringLiteral("0");
    if (!readFirstRow(db, QStringLiteral("SELECT 發薪方式, 發薪日期, 員工薪資表預設 FROM 發薪日期設定"), {},
                      [](const QSqlQuery &row) {
                          PayMethod = field(row, 0);
                          PayDay = field(row, 1);
                          PayrollSheetDefault = field(row, 2);
                      }))
        return fail();
    // The pay date is built from two digits.
    if (PayDay.size() == 1 && PayDay.at(0).isDigit())
        PayDay.prepend(QLatin1Char('0'));

    if (!readFirstRow(db, QStringLiteral("SELECT 設定1, 設定2 FROM 系統設定"), {}, [](const QSqlQuery &row) {
            SystemSetting1 = field(row, 0);
            SystemSetting2 = field(row, 1);
        }))
        return fail();

    if (!readFirstRow(db, QStringLiteral("SELECT 加班超時新增彈性加班, 薪資發放含彈性加班 FROM 人事差勤預設"), {},
                      [](const QSqlQuery &row) {
                          FlexOvertime = field(row, 0);
                          PayrollFlexOvertime = field(row, 1);
                      }))
        return fail();
    return RuleStatus();
}

// One attempt on a connection of its own.
RuleStatus loadOnce()
{
    Database db(ConnectionString);
    // The status is kept while the typed settings are rebuilt, because that happens after a
    // failure as well.
    const RuleStatus status = loadFrom(db);
    // A failed attempt keeps what it read, and the writers apply that.
    g_attendanceSettings = AttendanceSettings::fromTexts(PayMethod, PayDay, FlexOvertime);
    return status;
}
} // namespace

QString RightAreaName(RightArea area)
{
    return QString::fromUtf16(kAreaNames[int(area)]);
}

QString RightLevelColumn(RightArea area)
{
    return RightAreaName(area) + QStringLiteral("權限");
}

QString RightDetailColumn(RightArea area)
{
    return RightAreaName(area) + QStringLiteral("細部");
}

RuleStatus ReadSystemSettings()
{
    RuleStatus status;
    // No pause between attempts.
    do {
        // Counted before the attempt, so the number stays above zero unless a load succeeds.
        // Starting from 0, ten failures leave it at 10.
        ++SettingsAttemptCount;
        status = loadOnce();
        if (status) {
            SettingsAttemptCount = 0;
            return status;
        }
    } while (SettingsAttemptCount < 10);
    return status;
}

bool SystemSettingsLoaded()
{
    return SettingsAttemptCount == 0;
}

bool RetrySystemSettings(QString *error)
{
    // A failure leaves the count raised, so SystemSettingsLoaded stays false until an attempt
    // succeeds.
    ++SettingsAttemptCount;
    const RuleStatus status = loadOnce();
    *error = status.message;
    if (!status)
        return false;
    SettingsAttemptCount = 0;
    return true;
}

bool HasDetailRight(const QString &rights, int position)
{
    if (position < 1 || position > rights.size())
        return false;
    // With "110", positions 1 and 2 grant the right and position 3 does not.
    return rights.at(position - 1) != QLatin1Char('0');
}

AttendanceSettings AttendanceSettings::fromTexts(const QString &payMethod, const QString &payDay,
                                                 const QString &flexOvertime)
{
    // The flag is compared untrimmed: " 1" leaves flexible overtime off.
    return {.pay = PaySettings::fromTexts(payMethod, payDay), .flexOvertime = flexOvertime == QLatin1String("1")};
}

const AttendanceSettings &LoadedAttendanceSettings()
{
    // A reference to the shared value: its contents change with the next load, so copy it where
    // one piece of work needs steady settings.
    return g_attendanceSettings;
}

void SetAttendanceSettings(const QString &payMethod, const QString &payDay, const QString &flexOvertime)
{
    // Stores the texts as given, without the padding of a one-digit day that loadFrom does, and
    // leaves the attempt count alone.
    PayMethod = payMethod;
    PayDay = payDay;
    FlexOvertime = flexOvertime;
    g_attendanceSettings = AttendanceSettings::fromTexts(PayMethod, PayDay, FlexOvertime);
}
