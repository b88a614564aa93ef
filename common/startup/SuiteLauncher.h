#pragma once
// Starting another program of the suite, or one of the product's own, from
// the program folder with the launch command line: the launch switch and the
// signed-in identity, so the started program runs for the same user.
#include <QString>

class QWidget;

// The executable a Windows file name means: "Velmora.EXE" is Velmora.
QString SuiteProgramName(const QString &fileName);

// What the started program reads as its command line: LaunchSwitch, then
// " -AD=" AdminUser, " -NAME=" CurrentUser, " -ID=" CurrentEmployeeId,
// " -XLS=" LaunchXls and " -DOC=" LaunchDoc, the values as they are.
QString LaunchArguments();

// The whole launch command line: the program's path in the program folder,
// one blank, then LaunchArguments().
QString LaunchCommandLine(const QString &fileName);

// Starts `fileName` from the program folder with LaunchArguments(), each
// blank-separated piece one argument, never through a shell, and does not
// wait for it. A failure shows the system's description titled "錯誤".
void LaunchSuiteProgram(const QString &fileName, QWidget *parent = nullptr);
