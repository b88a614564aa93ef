#pragma once
// How every program of the suite starts: the process-wide values, the
// one-instance and launch-switch gates, then the program's main form.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "Identity.h"

class SingleInstance;

// Makes the program's main form (not yet shown).
using MainFormFactory = std::function<QWidget *()>;

struct StartupOptions {
    // Programs started only by the suite's starters refuse to run without
    // the launch switch.
    bool requireLaunchSwitch = true;
    // Runs when another instance of the program is running; by default the
    // program ends without a box (the terminal gets its line all the same).
    std::function<void()> onSecondInstance;
};

// Why start-up ended a program before its main form showed.
enum class StartRefusal { None, SecondInstance, NoLaunchSwitch };

// What a started program holds while it runs: its instance lock and its main
// form, which is deleted with it when still alive.
struct RunningProgram {
    std::unique_ptr<SingleInstance> instance;
    QPointer<QWidget> mainForm; // null: start-up ended the program
    StartRefusal refusal = StartRefusal::None;
    RunningProgram();
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;
};

// InitGlobals, the instance test, the switch test and the main form, in the
// running application. `arguments` excludes the program path.
std::unique_ptr<RunningProgram> StartProgram(const QStringList &arguments, const QString &programName,
                                             const MainFormFactory &factory, const StartupOptions &options = {});

// StartProgram, then the event loop while the main form lives. A program
// that start-up ended prints why on standard error and returns
// StartFailureStatus. Returns the exit code.
int RunProgram(const QStringList &arguments, const QString &programName, const MainFormFactory &factory,
               const StartupOptions &options = {});

// A program's entry: the application, then RunProgram. Returns the exit code.
int Main(int argc, char *argv[], const QString &programName, const MainFormFactory &factory,
         const StartupOptions &options = {});

// StationUser, configuration, marker file, connection, identity, rights and
// settings, grid colours: in this order, each step reporting or absorbing its
// own failures.
void InitGlobals();

// AdminUser, CurrentUser and CurrentEmployeeId from CommandLine ("-AD=",
// "-NAME=", "-ID=" in this order; values untrimmed; a missing or misplaced key
// ends the parse quietly). Without the launch switch: LoadAdministrator.
void ParseCommandLine();

// The administrator of 使用者資料 as both administrator and signed-in user,
// and that user's employee code; "取得管理者名稱錯誤" on failure.
void LoadAdministrator();

// ReadSystemSettings under the hourglass; when its ten attempts failed,
// "取得系統相關設定資料錯誤" is shown once and start-up goes on with what was
// loaded.
void LoadSystemSettings();

// Sets the seven grid colour texts.
void InitGridColours();
