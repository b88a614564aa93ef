#include "modOrvessa.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

#include "Application.h"
#include "Host.h"
#include "MessageBox.h"
#include "ProgramUpdate.h"
#include "TextFile.h"
#include "TextHelpers.h"
#include "frmOrvessa.h"

namespace modOrvessa {
QString SiteCode;
QString SourceFolder;
QString LocalFolder;
QString ProgramFolder;

namespace {
const QLatin1String DsnFileName("Feldrin.DSN");
const QLatin1String DatabaseFileName("Feldrin.mdb");
} // namespace

DsnSettings launcherDsnSettings(const std::optional<QString> &text, const QString &programFolder)
{
    DsnSettings settings;
    settings.sourceFolder = withSlash(programFolder);
    // A leading "'" disables the file.
    if (!text || text->startsWith(QLatin1Char('\'')))
        return settings;

    if (const qsizetype site = text->indexOf(QLatin1String("Site=")); site >= 0)
        settings.siteCode = text->mid(site + 5, 1);

    const qsizetype dbq = text->indexOf(QLatin1String("DBQ="));
    if (dbq < 0)
        return settings;
    const qsizetype end = text->indexOf(DatabaseFileName, dbq + 4);
    if (end < 0)
        return settings;
    const QString folder = text->mid(dbq + 4, end - dbq - 4);
    if (settings.siteCode == QLatin1String("C") && !folder.isEmpty())
        settings.sourceFolder = folder;
    return settings;
}

void ReadDsnSettings()
{
    std::optional<QString> text;
    QString read;
    if (TextFile::read(withSlash(ProgramFolder) + DsnFileName, &read))
        text = read;
    const DsnSettings settings = launcherDsnSettings(text, ProgramFolder);
    SiteCode = settings.siteCode;
    SourceFolder = settings.sourceFolder;
}

UpdateResult CheckForUpdate()
{
    LocalFolder = withSlash(ProgramFolder);
    // Only a main screen the update would copy counts as newer; a link or a
    // file that is no program would be announced again at every start.
    if (!isProgramFile(SourceFolder + MainScreenProgram))
        return UpdateResult::NotNeeded;
    const auto source = modificationTime(SourceFolder + MainScreenProgram);
    const auto local = modificationTime(LocalFolder + MainScreenProgram);
    if (!source || !local || !(*source > *local))
        return UpdateResult::NotNeeded;

    frmOrvessa form(SourceFolder, LocalFolder);
    form.exec();
    return form.succeeded() ? UpdateResult::Updated : UpdateResult::Failed;
}

bool LaunchProgram(const QString &fileName)
{
    QString error;
    if (Host::startProgram(ProgramFolder, fileName, QString(), &error))
        return true;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    MessageBox::show(error, QStringLiteral("發生錯誤"), MessageBox::Exclamation, MessageBox::OK);
    return false;
}

int Run()
{
    SiteCode.clear();
    SourceFolder.clear();
    LocalFolder.clear();

    SingleInstance instance(LauncherProgram);
    if (!instance.tryLock()) {
        printStartFailure(LauncherProgram, alreadyRunningReason());
        return StartFailureStatus;
    }

    // A launcher killed during an update left its copy behind; no update
    // would ever take it away.
    removeLeftoverCopies(withSlash(ProgramFolder));
    ReadDsnSettings();
    if (SiteCode == QLatin1String("C") && CheckForUpdate() == UpdateResult::Failed)
        return 1;
    return LaunchProgram(MainScreenProgram) ? 0 : 1;
}

int Main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = startApplication(argc, argv, LauncherProgram);
    QApplication::setApplicationName(LauncherProgram);
    ProgramFolder = Host::programFolder();
    return Run();
}
} // namespace modOrvessa
