/*
 * Builds the command line for another program of the suite and starts it.
 */
#include "SuiteLauncher.h"

#include "Globals.h"
#include "Host.h"
#include "MessageBox.h"

QString SuiteProgramName(const QString &fileName)
{
    // " Velmora.EXE " is trimmed first, so the ending is found and "Velmora" is left.
    QString name = fileName.trimmed();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString LaunchArguments()
{
    // The receiving ParseCommandLine needs "-AD=", "-NAME=" and "-ID=" in this order.
    return QString(LaunchSwitch) + QStringLiteral(" -AD=") + AdminUser + QStringLiteral(" -NAME=") + CurrentUser
           + QStringLiteral(" -ID=") + CurrentEmployeeId + QStringLiteral(" -XLS=") + LaunchXls
           + QStringLiteral(" -DOC=") + LaunchDoc;
}

QString LaunchCommandLine(const QString &fileName)
{
    return ProgramFolder() + QLatin1Char('/') + SuiteProgramName(fileName) + QLatin1Char(' ') + LaunchArguments();
}

void LaunchSuiteProgram(const QString &fileName, QWidget *parent)
{
    // Receives the description that the message box shows when the start fails.
    QString error;
    if (!Host::startProgram(ProgramFolder(), SuiteProgramName(fileName), LaunchArguments(), &error))
        MessageBox::show(error, QStringLiteral("錯誤"), MessageBox::Exclamation, MessageBox::OK, parent);
}
