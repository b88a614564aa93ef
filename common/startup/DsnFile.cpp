/*
 * Loads the DSN file into the global connection settings and writes it back. ReadDsnFile picks the
 * temporary folder, parses the program folder's file and, for site C, follows its DBQ folder to a
 * second file, whose connect mode and database name win over the local ones and are saved locally.
 * A failure on the way ends the read early with the program folder in use. SaveDsnFile and
 * CreateTempFile work from what the globals hold when they are called.
 */
#include "DsnFile.h"

#include <QCoreApplication>

#include "Globals.h"
#include "TextHelpers.h"
#include "Host.h"
#include "MessageBox.h"
#include "Identity.h"
#include "SafeFile.h"
#include "TextFile.h"

namespace {
// The first line end at or after `from`, or -1.
int lineEnd(const QString &text, int from)
{
    // With CR LF the CR comes first and is returned, so a value cut here holds neither.
    const int cr = int(text.indexOf(QLatin1Char('\r'), from));
    const int lf = int(text.indexOf(QLatin1Char('\n'), from));
    if (cr < 0)
        return lf;
    if (lf < 0)
        return cr;
    return qMin(cr, lf);
}

QString tempFolderProgramName()
{
    if (!ProgramName.isEmpty())
        return ProgramName;
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Feldrin") : name;
}
} // namespace

DsnEntries ParseDsnText(const QString &text)
{
    DsnEntries entries;
    const auto find = [&](QLatin1String key, int from = 0) {
        return int(FindDsnKey(text, key, DsnLetterCase::AnyCase, from));
    };

    entries.site = DsnSiteCode(text, DsnLetterCase::AnyCase);

    if (const int p = find(QLatin1String("SERVER=")); p >= 0) {
        const int start = p + 7;
        const int end = lineEnd(text, start);
        entries.server = trimBlanks(text.mid(start, (end < 0 ? int(text.size()) : end) - start));
    }

    if (const int p = find(QLatin1String("CONNECT=")); p >= 0)
        entries.connect = text.mid(p + 8, 1);

    if (const int p = find(QLatin1String("DATABASE=")); p >= 0) {
        // The writer's next line, WSID, marks where the name ends; a name
        // that runs into it means the file is not ours.
        const int start = p + 9;
        const int end = lineEnd(text, start);
        const int wsid = find(QLatin1String("WSID="), start);
        // The name needs a line end that comes no later than WSID; otherwise parsing stops here
        // and DBQ stays unread.
        if (end < 0 || wsid < 0 || end > wsid) {
            entries.databaseMalformed = true;
            return entries;
        }
        entries.database = text.mid(start, end - start);
    }

    const DsnDataFolder dbq = DsnDataFolderOf(text, DsnLetterCase::AnyCase);
    entries.dbq = dbq.folder;
    entries.dbqMalformed = dbq.unended;
    return entries;
}

void ReadDsnFile()
{
    const QString programFolder = withSlash(ProgramFolder());
    TempFolder = programFolder;
    // Cleared so that an entry missing from the file does not keep a value from an earlier read;
    // DbName is left as it was.
    DbServer.clear();
    SiteCode.clear();
    ConnectMode.clear();

    // Whatever goes wrong, the program folder serves as data and temporary
    // folder, and what was read so far stays.
    const auto fallBack = [&] {
        DataFolder = programFolder;
        TempFolder = programFolder;
    };

    const QString privateTemp = Host::userTempFolder(tempFolderProgramName());
    if (privateTemp.isEmpty())
        return fallBack();
    TempFolder = withSlash(privateTemp);

    const std::optional<QString> text = ReadDsnText(programFolder, TextFile::ConfigMaxBytes);
    if (!text)
        return fallBack();

    std::optional<QString> dbq;
    // A disabled text contributes nothing: SiteCode stays empty, so the program folder becomes the
    // data folder below.
    if (!DsnTextDisabled(*text)) {
        const DsnEntries local = ParseDsnText(*text);
        if (local.site)
            SiteCode = *local.site;
        if (local.server)
            DbServer = *local.server;
        if (local.connect)
            ConnectMode = *local.connect;
        // Tested after site, server and connect are taken, so those stay in force when the
        // fallback applies.
        if (local.databaseMalformed)
            return fallBack();
        if (local.database)
            DbName = *local.database;
        if (local.dbqMalformed)
            return fallBack();
        dbq = local.dbq;
    }

    // The site code was always compared upper-cased.
    if (SiteCode.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0) {
        DataFolder = programFolder;
    } else {
        if (!dbq)
            return fallBack();
        // Set before the saves below, which write DataFolder into the DBQ line; an empty DBQ
        // folder means the program folder.
        DataFolder = dbq->isEmpty() ? programFolder : *dbq;
        const std::optional<QString> shared = ReadDsnText(DataFolder, TextFile::ConfigMaxBytes);
        if (!shared)
            return fallBack();
        const DsnEntries entries = ParseDsnText(*shared);
        if (entries.connect && *entries.connect != ConnectMode) {
            ConnectMode = *entries.connect;
            // Saved at once, so a malformed database entry just below does not lose the new mode.
            SaveDsnFile();
        }
        if (entries.databaseMalformed)
            return fallBack();
        if (entries.database && *entries.database != DbName) {
            DbName = *entries.database;
            SaveDsnFile();
        }
    }

    // Reached when no fallback applied: without a server a fixed name is set and the database name
    // dropped.
    if (DbServer.isEmpty()) {
        DbServer = QStringLiteral("SERVER");
        DbName.clear();
    }
}

void SaveDsnFile()
{
    // Database stands before WSID because ParseDsnText looks for WSID= after the name and treats
    // the entry as malformed without it.
    const QStringList lines = {
        QStringLiteral("[ODBC]"),
        QStringLiteral("DRIVER=SQL Server"),
        QStringLiteral("UID=") + WindowsUserName(),
        QStringLiteral("Trusted_Connection=Yes"),
        QStringLiteral("Database=") + DbName,
        QStringLiteral("WSID=") + ComputerName(),
        QStringLiteral("CONNECT=") + ConnectMode,
        QStringLiteral("SERVER=") + DbServer,
        QStringLiteral("DBQ=") + DataFolder + DsnDatabaseFileName,
        QStringLiteral("Site=") + SiteCode,
    };
    QString error;
    // Written under a temporary name and renamed, so a failed write never
    // loses the file.
    if (!TextFile::writeLines(withSlash(ProgramFolder()) + DsnFileName, lines, &error))
        MessageBox::show(error, QStringLiteral("儲存資料庫路徑錯誤"), MessageBox::Exclamation, MessageBox::OK);
}

void CreateTempFile()
{
    // Joined without a separator: ReadDsnFile leaves TempFolder ending in a slash.
    const SafeFile::Result written = SafeFile::writeBytes(TempFolder + TempMarkerFileName, QByteArray());
    if (!written)
        MessageBox::show(written.message, QStringLiteral("建立暫存檔錯誤"), MessageBox::Critical, MessageBox::OK);
}
