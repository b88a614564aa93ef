/*
 * Keeps a user account in two tables: 使用者資料 has the name, the password and one level per area,
 * 使用者資料明細 the area boxes and detail strings. Column lists and value lists are built by separate
 * loops over the areas from 0 up, so a placeholder meets its own value only while both loops keep
 * the same order. The read routines open the connection if need be; save and deletion go straight
 * to their statements. The private write helpers report failure as false, and the public routines
 * turn that into a RuleStatus.
 */
#include "UserAccounts.h"

#include <QSqlQuery>

#include "Database.h"
#include "EmployeeRecord.h"
#include "RightsAreas.h"
#include "Settings.h"

namespace {
// Relies on the RightArea values running from 0 to RightAreaCount - 1, the same numbers that index
// the arrays of UserAccount.
RightArea areaAt(int index)
{
    return static_cast<RightArea>(index);
}

// The naming function is a parameter, so one loop yields the box, detail or level columns, always
// RightAreaCount of them in area order.
QStringList areaColumns(QString (*column)(RightArea))
{
    QStringList names;
    for (int i = 0; i < RightAreaCount; ++i)
        names << column(areaAt(i));
    return names;
}

// Columns A and B give "A = ?, B = ?". The names enter the SQL text as they are, so they must come
// from the program, not from input.
QString assignments(const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << column + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

// marks(3) gives "?, ?, ?". The count has to include the fixed columns in front, which is why the
// callers add 1 or 3.
QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// The detail row's columns after 使用者, and their values.
QStringList detailColumns()
{
    // The area name itself is the column of the area box. Boxes come first, then detail strings:
    // detailValues() and the offsets in readUserAccount() depend on this order.
    return areaColumns(RightAreaName) + areaColumns(RightDetailColumn);
}

QVariantList detailValues(const UserAccount &account)
{
    QVariantList values;
    for (int i = 0; i < RightAreaCount; ++i)
        values << (account.areaChecked[i] ? QStringLiteral("1") : QStringLiteral("0"));
    // A second loop, not one loop adding both values, because the columns are grouped by kind and
    // not by area.
    for (int i = 0; i < RightAreaCount; ++i)
        values << account.details[i];
    return values;
}

// The user row's columns after 使用者 and 密碼, and their values.
QStringList userColumns()
{
    return areaColumns(RightLevelColumn);
}

QVariantList levelValues(const UserSave &save)
{
    QVariantList values;
    // Traced through RightLevel(): "11111111" gives "1", "10110000" gives "2", "00000000" or an
    // empty string gives "0". The administrator's record skips this and gets "1" whatever its
    // boxes say.
    for (int i = 0; i < RightAreaCount; ++i)
        values << (save.administratorRecord ? QStringLiteral("1") : RightLevel(save.account.details[i].trimmed()));
    return values;
}

bool writeDetailRow(Database &db, const UserSave &save)
{
    const QStringList columns = detailColumns();
    const QVariantList values = detailValues(save.account);
    if (!save.adding) {
        int updated = 0;
        // SET writes the new name while WHERE looks for the loaded one, so a rename moves the row.
        // With nine areas 20 values are bound: the new name, 18 column values, the old name.
        if (!db.exec(QStringLiteral("UPDATE 使用者資料明細 SET 使用者 = ?, ") + assignments(columns)
                         + QStringLiteral(" WHERE 使用者 = ?"),
                     QVariantList{save.account.name} + values + QVariantList{save.loadedName}, &updated))
            return false;
        // No row updated is not an error: the edited user had no detail row, and the INSERT below
        // creates it.
        if (updated > 0)
            return true;
    }
    return db.exec(QStringLiteral("INSERT INTO 使用者資料明細 (使用者, ") + columns.join(QStringLiteral(", "))
                       + QStringLiteral(") VALUES (") + marks(columns.size() + 1) + QLatin1Char(')'),
                   QVariantList{save.account.name} + values);
}

bool writeUserRow(Database &db, const UserSave &save, bool *written)
{
    const QStringList columns = userColumns();
    const QVariantList levels = levelValues(save);
    // The count separates a statement that failed (false is returned) from one that ran but
    // matched no user (`written` is false).
    int count = 0;
    bool ok;
    if (save.adding) {
        ok = db.exec(QStringLiteral("INSERT INTO 使用者資料 (管理者, 使用者, 密碼, ")
                         + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks(columns.size() + 3)
                         + QLatin1Char(')'),
                     QVariantList{QStringLiteral("N"), save.account.name, save.account.password} + levels, &count);
    } else {
        // Here 管理者 is written back from the account, and the loaded name is bound last as the key,
        // as in writeDetailRow().
        ok = db.exec(QStringLiteral("UPDATE 使用者資料 SET 管理者 = ?, 使用者 = ?, 密碼 = ?, ") + assignments(columns)
                         + QStringLiteral(" WHERE 使用者 = ?"),
                     QVariantList{save.account.administrator, save.account.name, save.account.password} + levels
                         + QVariantList{save.loadedName},
                     &count);
    }
    *written = count > 0;
    return ok;
}
} // namespace

RuleStatus readUserRows(Database &db, RecordArray *rows)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // The NULL keeps the password's place, so the levels still start at UserRowFirstLevel (3).
    // Descending order on 管理者 puts "Y" before "N".
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 管理者, 使用者, NULL, ")
                                 + areaColumns(RightLevelColumn).join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM 使用者資料 ORDER BY 管理者 DESC, 使用者"));
    if (!db.exec(query))
        return RuleStatus::fromDatabase(db);
    readRecordArray(query, rows);
    return {};
}

RuleStatus readEmployeeNames(Database &db, bool currentOnly, QStringList *names)
{
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QString sql = QStringLiteral("SELECT 員工代號, 員工姓名 FROM 人事資料");
    if (currentOnly)
        sql += QStringLiteral(" WHERE ") + CurrentEmployeeCondition;
    QSqlQuery query = db.prepare(sql + QStringLiteral(" ORDER BY 員工代號"));
    if (!db.exec(query))
        return RuleStatus::fromDatabase(db);
    // Cleared only once the query has succeeded, so a failure leaves the caller's list as it was.
    names->clear();
    // Position 1 is the name; the code at position 0 is not handed on.
    while (query.next())
        names->append(Database::text(query.value(1)));
    return {};
}

RuleStatus readUserAccount(Database &db, const QString &name, UserAccount *account, bool *found)
{
    *account = UserAccount();
    *found = false;
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    {
        // The block ends this query's life before the next one is prepared on the same connection.
        QSqlQuery query = db.prepare(QStringLiteral("SELECT 管理者, 使用者, 密碼 FROM 使用者資料 WHERE 使用者 = ?"));
        if (!db.exec(query, {name}))
            return RuleStatus::fromDatabase(db);
        if (query.next()) {
            *found = true;
            account->administrator = Database::text(query.value(0));
            account->name = Database::text(query.value(1));
            account->password = Database::text(query.value(2));
        }
    }
    // Runs even when no user row was found, so `found` speaks for the first table only.
    QSqlQuery query = db.prepare(QStringLiteral("SELECT ") + detailColumns().join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM 使用者資料明細 WHERE 使用者 = ?"));
    if (!db.exec(query, {name}))
        return RuleStatus::fromDatabase(db);
    if (query.next()) {
        for (int i = 0; i < RightAreaCount; ++i) {
            // Only the text "1" counts as checked. The detail string of area i lies RightAreaCount
            // places further on, after all the boxes.
            account->areaChecked[i] = Database::text(query.value(i)) == QLatin1String("1");
            account->details[i] = Database::text(query.value(RightAreaCount + i));
        }
    }
    return {};
}

RuleStatus writeUserAccount(Database &db, const UserSave &save)
{
    // A detail row whose user was deleted elsewhere would make a free name
    // look taken.
    if (save.adding || save.account.name != save.loadedName) {
        // Has to run before writeDetailRow() puts a row under this name. NOT EXISTS spares the
        // detail row of a user who still exists, so a name that is really taken is not cleared.
        if (!db.exec(QStringLiteral("DELETE FROM 使用者資料明細 WHERE 使用者 = ? AND NOT EXISTS "
                                    "(SELECT 1 FROM 使用者資料 WHERE 使用者資料.使用者 = ?)"),
                     {save.account.name, save.account.name}))
            return RuleStatus::fromDatabase(db);
    }
    if (!writeDetailRow(db, save))
        return RuleStatus::fromDatabase(db);
    bool written = false;
    if (!writeUserRow(db, save, &written))
        return RuleStatus::fromDatabase(db);
    // By now a detail row may already have been inserted for a user that is gone, so this failure
    // needs the caller's rollback.
    return written ? RuleStatus() : RuleStatus::failed(UserGoneText);
}

RuleStatus deleteUserAccount(Database &db, const QString &name)
{
    int users = 0;
    // The second DELETE runs only if the first succeeded. Only user rows are counted, so a user
    // without a detail row is still deleted normally.
    if (!db.exec(QStringLiteral("DELETE FROM 使用者資料 WHERE 使用者 = ?"), {name}, &users)
        || !db.exec(QStringLiteral("DELETE FROM 使用者資料明細 WHERE 使用者 = ?"), {name}))
        return RuleStatus::fromDatabase(db);
    return users > 0 ? RuleStatus() : RuleStatus::failed(UserGoneText);
}
