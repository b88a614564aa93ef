/*
 * Finds an employee's photo in the jpg folder and keeps a copy of the one shown.
 * ReadPhotoExtension gives the stored extension, EmployeePhotoFile builds the path from it,
 * isPhotoFile tests that path, and keepPhotoCopy writes the photo to the place TempPhotoFile
 * names.
 */
#include "EmployeePhoto.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "Database.h"
#include "Globals.h"
#include "Host.h"
#include "SafeFile.h"

namespace {
// The test is on plain text, so a code such as "A..1" is refused too, though it names no other
// folder.
bool couldLeaveFolder(const QString &part)
{
    return part.contains(QLatin1Char('/')) || part.contains(QStringLiteral("..")) || part.contains(QChar(0));
}
} // namespace

QString EmployeePhotoFile(const QString &programFolder, const QString &code, const QString &extension)
{
    // Both come from the personnel table: neither may point elsewhere.
    if (code.isEmpty() || couldLeaveFolder(code) || couldLeaveFolder(extension))
        return QString();
    // Code "A12" with ".jpg" gives jpg/A12.jpg; an empty extension is allowed and gives jpg/A12.
    return programFolder + QStringLiteral("/jpg/") + code + extension;
}

bool isPhotoFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

QString TempPhotoFile()
{
    const QString folder = Host::userTempFolder(ProgramName.isEmpty() ? QStringLiteral("Palvix") : ProgramName);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/0X2341KLZX.tmp");
}

bool keepPhotoCopy(const QString &photo, const QString &copy)
{
    if (copy.isEmpty())
        return false;
    QFile source(photo);
    bool ok = source.open(QIODevice::ReadOnly);
    QByteArray bytes;
    if (ok) {
        bytes = source.readAll();
        // readAll returns whatever it got before an error, so only error() tells a short read from
        // a complete one.
        ok = source.error() == QFileDevice::NoError;
    }
    ok = ok && SafeFile::writeBytes(copy, bytes);
    // Never the last employee's photo under the new one's name.
    if (!ok)
        QFile::remove(copy);
    return ok;
}

RuleStatus ReadPhotoExtension(Database &db, const QString &employeeCode, std::optional<QString> *extension)
{
    extension->reset();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 圖附檔名 FROM 人事資料 WHERE 員工代號 = ?"));
    if (!db.exec(query, {employeeCode.trimmed()}))
        return RuleStatus::fromDatabase(db);
    if (query.next())
        *extension = Database::text(query.value(0)).trimmed();
    return {};
}
