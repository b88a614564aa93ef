#pragma once
// The employees' photos in the jpg folder of the program folder, and the
// copy of the last photo shown that the kiosk keeps for the photo viewer.
#include <QString>

#include <optional>

#include "RuleStatus.h"

class Database;

// jpg/<code><extension> in `programFolder`, the extension (圖附檔名) as
// stored, dot included. "" when the name could leave the folder: a code or
// extension holding "/", ".." or a NUL, or an empty code.
QString EmployeePhotoFile(const QString &programFolder, const QString &code, const QString &extension);

// An ordinary file that is not hidden: what the kiosk counts as a photo.
bool isPhotoFile(const QString &path);

// Where the kiosk keeps its copy of the photo shown: a file in the user's
// private temporary folder; "" when there is none.
QString TempPhotoFile();

// Puts a copy of `photo` at `copy`, replacing what was there, through a
// temporary name in the same folder; a link at `copy` is replaced, never
// followed. False, with nothing left at `copy`, when it could not be made.
bool keepPhotoCopy(const QString &photo, const QString &copy);

// 圖附檔名 of the employee, trimmed; none when the employee has no row.
RuleStatus ReadPhotoExtension(Database &db, const QString &employeeCode, std::optional<QString> *extension);
