#pragma once
// Feldrin's start-up: read the site and the shared folder from Feldrin.DSN,
// update a client workstation's programs when the shared main screen is newer,
// then start the main screen. No command line, no database, no suite globals.
#include <QString>

#include <optional>

namespace modOrvessa {
// Module state, empty when the program starts.
extern QString SiteCode;     // "C": a client workstation
extern QString SourceFolder; // where the newest programs are
extern QString LocalFolder;  // the program folder, ending in "/"
// The folder of the launcher's own executable, without a trailing "/";
// tests point it at a folder of their own.
extern QString ProgramFolder;

// What the configuration text gives: the site code and the source folder.
// `text` is empty when the file could not be read. Keys and the database
// file name match only as the writer spells them.
struct DsnSettings {
    QString siteCode;
    QString sourceFolder;
};
DsnSettings launcherDsnSettings(const std::optional<QString> &text, const QString &programFolder);

enum class UpdateResult { NotNeeded, Updated, Failed };

// Main's steps in a running application: the instance test (a second copy
// says so on standard error and ends with StartFailureStatus), the removal
// of copies a killed launcher left, the configuration, the update on a
// client, the main screen. The exit code.
int Run();
// The entry point.
int Main(int argc, char *argv[]);

// SiteCode and SourceFolder from the program folder's Feldrin.DSN; silent.
void ReadDsnSettings();
// Sets LocalFolder and runs the update in its window when the shared main
// screen is strictly newer than the installed one. Failed: the failure was
// shown and the program must end without starting the main screen.
UpdateResult CheckForUpdate();
// Starts that program of the program folder without arguments; a failure is
// shown titled "發生錯誤".
bool LaunchProgram(const QString &fileName);
} // namespace modOrvessa
