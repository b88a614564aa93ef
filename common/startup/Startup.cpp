/*
 * Takes a program from its arguments to its main form. Main makes the application, RunProgram
 * calls StartProgram and then runs the event loop or prints why there is no form. The steps share
 * process-wide values: CommandLine is set first, InitGlobals fills the rest from it, the
 * configuration and the database, and the two gates follow. The returned RunningProgram keeps the
 * instance lock and the form together.
 */
#include "Startup.h"

#include <QApplication>
#include <QSqlQuery>

#include "Application.h"
#include "Connection.h"
#include "DataRoutine.h"
#include "Database.h"
#include "DsnFile.h"
#include "Globals.h"
#include "TextHelpers.h"
#include "Host.h"
#include "MessageBox.h"
#include "Settings.h"
#include "WaitCursor.h"

namespace {
QString colourText(int red, int green, int blue)
{
    // Red is the lowest byte and blue the highest: (0, 192, 192) gives 49152 + 12582912, the text
    // "12632064".
    return QString::number(red + 256 * green + 65536 * blue);
}
} // namespace

RunningProgram::RunningProgram() = default;

RunningProgram::~RunningProgram()
{
    // Runs before the members are destroyed, so the form goes while the instance lock is still
    // held. The QPointer is null when the form was deleted earlier, and deleting null does
    // nothing.
    delete mainForm.data();
}

std::unique_ptr<RunningProgram> StartProgram(const QStringList &arguments, const QString &programName,
                                             const MainFormFactory &factory, const StartupOptions &options)
{
    auto running = std::make_unique<RunningProgram>();
    ProgramName = programName;
    // Must be set before InitGlobals, whose ParseCommandLine reads it.
    CommandLine = arguments.join(QLatin1Char(' '));

    // Comes before both gates, so a refused start has gone through these steps too.
    InitGlobals();

    running->instance = std::make_unique<SingleInstance>(programName);
    if (!running->instance->tryLock()) {
        running->instance.reset();
        running->refusal = StartRefusal::SecondInstance;
        if (options.onSecondInstance)
            options.onSecondInstance();
        return running;
    }

    if (options.requireLaunchSwitch && !CommandLine.contains(LaunchSwitch, Qt::CaseSensitive)) {
        running->refusal = StartRefusal::NoLaunchSwitch;
        MessageBox::show(QStringLiteral("引數錯誤"), QStringLiteral("錯誤"), MessageBox::Critical, MessageBox::OK);
        return running;
    }

    // An empty factory, or one that returns null, leaves mainForm null with refusal None;
    // RunProgram reports that as a missing main window.
    if (QWidget *form = factory ? factory() : nullptr) {
        running->mainForm = form;
        form->show();
    }
    return running;
}

int RunProgram(const QStringList &arguments, const QString &programName, const MainFormFactory &factory,
               const StartupOptions &options)
{
    // Held to the end of this function, so the lock and the form outlast the event loop.
    const std::unique_ptr<RunningProgram> running = StartProgram(arguments, programName, factory, options);
    if (running->mainForm)
        return QApplication::exec();
    // The box is for the user; whoever started the program from a terminal
    // or a script learns it here.
    switch (running->refusal) {
    case StartRefusal::SecondInstance:
        printStartFailure(programName, alreadyRunningReason());
        break;
    case StartRefusal::NoLaunchSwitch:
        printStartFailure(programName, QStringLiteral("引數錯誤 (started without the launch switch; see "
                                                      "\"Starting a program\" in README.md)"));
        break;
    case StartRefusal::None:
        printStartFailure(programName, QStringLiteral("主畫面無法開啟 (no main window)"));
        break;
    }
    return StartFailureStatus;
}

int Main(int argc, char *argv[], const QString &programName, const MainFormFactory &factory,
         const StartupOptions &options)
{
    // Made before any widget and destroyed after RunProgram has returned and its form is gone.
    const std::unique_ptr<QApplication> app = startApplication(argc, argv, programName);
    QApplication::setApplicationName(programName);
    return RunProgram(QApplication::arguments().mid(1), programName, factory, options);
}

void InitGlobals()
{
    // The order matters: ReadDsnFile sets the TempFolder that CreateTempFile writes to and the
    // values that name the database, and ParseCommandLine may need the database for
    // LoadAdministrator.
    StationUser = ComputerName() + QLatin1Char('\\') + WindowsUserName();
    ReadDsnFile();
    CreateTempFile();
    ConnectDatabase();
    ParseCommandLine();
    LoadSystemSettings();
    InitGridColours();
}

void ParseCommandLine()
{
    AdminUser.clear();
    CurrentUser.clear();
    CurrentEmployeeId.clear();

    const QString line = trimBlanks(CommandLine);
    if (!line.contains(LaunchSwitch, Qt::CaseSensitive)) {
        LoadAdministrator();
        return;
    }

    // 1-based positions, 0 when the key is missing; each key is searched from
    // the start of the line. A negative length (a key missing or out of
    // order) ends the parse with what was taken so far.
    const auto position = [&](QLatin1String key) { return int(line.indexOf(key)) + 1; };
    const auto part = [&](int from, int length) { return line.mid(from - 1, length); };

    const int ad = position(QLatin1String("-AD="));
    const int name = position(QLatin1String("-NAME="));
    if (name == 0)
        return;
    // With "-AD=" at 10 and "-NAME=" at 18 the value starts at 14 and has 18 - 14 - 1 = 3
    // characters; the 1 is the blank before the next key.
    if (ad > 0) {
        const int a = ad + 4;
        const int length = name - a - 1;
        if (length < 0)
            return;
        AdminUser = part(a, length);
    }
    // Without "-AD=" the administrator stays empty.

    const int id = position(QLatin1String("-ID="));
    // A missing "-ID=" makes this negative: with "-NAME=" at 18 it is 0 - 24 - 1 = -25. AdminUser
    // is then already set and stays.
    const int length = id - (name + 6) - 1;
    if (length < 0)
        return;
    CurrentUser = part(name + 6, length);
    CurrentEmployeeId = line.mid(id + 4 - 1);
}

void LoadAdministrator()
{
    CurrentUser.clear();
    AdminUser.clear();
    CurrentEmployeeId.clear();

    // A failed first query leaves all three values empty; a failed second one keeps the two names
    // without an employee code. The inner block ends the first query before the second is
    // prepared.
    runDataRoutine({QStringLiteral("取得管理者名稱錯誤")}, [](Database &db) {
        if (!db.open())
            return RuleStatus::fromDatabase(db);
        {
            QSqlQuery query = db.prepare(QStringLiteral("SELECT 使用者 FROM 使用者資料 WHERE 管理者 = ?"));
            if (!db.exec(query, {QStringLiteral("Y")}))
                return RuleStatus::fromDatabase(db);
            if (query.next()) {
                CurrentUser = Database::text(query.value(0));
                AdminUser = CurrentUser;
            }
        }
        QSqlQuery query = db.prepare(QStringLiteral("SELECT 員工代號 FROM 人事資料 WHERE 員工姓名 = ?"));
        if (!db.exec(query, {CurrentUser}))
            return RuleStatus::fromDatabase(db);
        if (query.next())
            CurrentEmployeeId = Database::text(query.value(0));
        return RuleStatus();
    });
}

void LoadSystemSettings()
{
    RuleStatus status;
    {
        // The block ends the hourglass before a message box can open.
        WaitCursor wait;
        status = ReadSystemSettings();
    }
    if (!status)
        MessageBox::show(status.message, QStringLiteral("取得系統相關設定資料錯誤"), MessageBox::Critical,
                         MessageBox::OK);
}

void InitGridColours()
{
    GridBackColorBkg = colourText(0, 192, 192);
    GridBackColor = colourText(253, 254, 239);
    GridFixedBackColor = colourText(0, 0, 217);
    GridFixedForeColor = colourText(255, 255, 255);
    GridSelBackColor = colourText(62, 139, 255);
    GridSelForeColor = colourText(255, 255, 255);
    GridLineColor = colourText(255, 74, 74);
}
