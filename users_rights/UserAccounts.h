#pragma once
// The users and their rights in 使用者資料 and 使用者資料明細: the users list,
// one user read for the user dialog, the dialog's save and the deletion.
// Every value is bound. Each routine runs on the caller's open connection
// (the writes inside its transaction), fails with the connection's error set
// when the database fails, and shows nothing.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

#include "Globals.h"
#include "RecordArray.h"
#include "RuleStatus.h"

class Database;

// A user as the user dialog edits it. Arrays are indexed by RightArea.
struct UserAccount {
    QString administrator; // 管理者 as stored: "Y" marks the administrator
    QString name;
    QString password;
    std::array<bool, RightAreaCount> areaChecked{};
    std::array<QString, RightAreaCount> details; // one "1"/"0" per detail right
};

// Column positions of a users-list row (使用者資料's column order).
inline constexpr int UserRowAdministrator = 0;
inline constexpr int UserRowName = 1;
inline constexpr int UserRowPassword = 2;   // never read: always empty
inline constexpr int UserRowFirstLevel = 3; // then one level per RightArea
inline constexpr int UserRowFields = UserRowFirstLevel + RightAreaCount;

// Every user, administrators first, then by name, as a record array (the
// empty one when there is none). Passwords are not read: that position holds
// nulls.
RuleStatus readUserRows(Database &db, RecordArray *rows);

// 員工姓名 of 人事資料 in employee-code order, trimmed; with `currentOnly`
// only employees who have not left.
RuleStatus readEmployeeNames(Database &db, bool currentOnly, QStringList *names);

// The user named `name`: the 使用者資料 row into administrator, name and
// password (`found` false without one), the 使用者資料明細 row into the area
// boxes and detail strings (left clear without one). Values trimmed. When
// the second read fails, what the first one found stays in `account`.
RuleStatus readUserAccount(Database &db, const QString &name, UserAccount *account, bool *found);

struct UserSave {
    bool adding = false;
    // Editing: the name the user was loaded with, the key of both rows.
    QString loadedName;
    // The administrator's own record: every level "1".
    bool administratorRecord = false;
    // Name and password as stored (the caller trims them); administrator is
    // written only when editing, a new user is never the administrator.
    UserAccount account;
};

// The text of a failure whose user row was gone.
inline const QString UserGoneText = QStringLiteral("此筆資料已不存在!");

// Writes both rows: the detail row (updated, or inserted when the edited user
// had none) and the user row with the levels derived from the detail strings.
// A new or renamed user first loses the detail rows left under its name by no
// user. Fails with UserGoneText when the edited user's row is gone, and with
// a duplicate key (isDuplicateKey()) when the name is taken; the caller then
// rolls back.
RuleStatus writeUserAccount(Database &db, const UserSave &save);

// Deletes both rows of `name`; fails with UserGoneText when it had no
// 使用者資料 row (the caller then rolls back).
RuleStatus deleteUserAccount(Database &db, const QString &name);
