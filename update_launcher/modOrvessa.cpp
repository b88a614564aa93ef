#include "modOrvessa.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

#include "Application.h"
#include "DsnText.h"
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

DsnSettings launcherDsnSettings(const std::optional<QString> &text, const QString &programFolder)
{
    DsnSettings settings;
    settings.sourceFolder = withSlash(programFolder);
    if (!text || DsnTextDisabled(*text))
        return settings;
    // Only as the writer spells them: a key typed in capitals serves the
    // other programs, not the launcher.
    if (const std::optional<QString> site = DsnSiteCode(*text, DsnLetterCase::AsWritten))
        settings.siteCode = *site;
    const std::optional<QString> folder = DsnDataFolderOf(*text, DsnLetterCase::AsWritten).folder;
    if (settings.siteCode == QLatin1String("C") && folder && !folder->isEmpty())
        settings.sourceFolder = *folder;
    return settings;
}

void ReadDsnSettings()
{
    const DsnSettings settings =
        launcherDsnSettings(ReadDsnText(withSlash(ProgramFolder), TextFile::DefaultMaxBytes), ProgramFolder);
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
    // Whoever started the launcher from a terminal or a script learns why
    // nothing opened, as from any program that ends at start.
    printStartFailure(LauncherProgram, error);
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
