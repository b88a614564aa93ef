// Start to first window: the suite's ten programs beside an empty Qt Widgets
// window (empty_window), each started as its own process, in turns within one
// run, on the platform QT_QPA_PLATFORM names, else on the display DISPLAY
// names (xcb), else on an Xvfb of its own when Xvfb is installed, else
// offscreen: the programs are started on a display, and offscreen the empty
// window starts neither a window system nor a font system. The run holds one
// idle client on the display, as a desktop always has one: with none, the X
// server resets after each program ends and the next start of either side
// pays for it. A start the display refuses is started again. The time runs
// from the start of the process to the end of the paint that shows its
// window's first load (the last paint before the program waits for the
// user), as the first_window_probe plugin reports it from inside the program
// (which is not changed for it); the end of the first paint is printed beside
// it. The programs run from a copy of the program folder with the demo
// database, as the demo administrator (Zandrel, which
// needs no launch switch, without arguments), each start with a fresh runtime
// folder on a memory file system where there is one (/dev/shm), as a login
// session's runtime folder is. Feldrin shows a window only while it updates a
// client workstation: it is timed on one whose shared main screen is newer,
// and its first window is the update window, timed until it closes. The
// programs are those CMake lists in programs.txt of the build folder. Prints
// the medians, the peak memory and each program's ratio to the empty window;
// fails when a ratio exceeds 2 or a program's first window is a message box
// (its start went wrong), whatever the program's title. For information
// only, it also times text_window (the empty window with one line in the
// forms' font) and prints each program's ratio to it: the part of a start
// that is the font system's own start.
//
//   bench_first_window [--runs N] [--program NAME]...   (all ten when none is named)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <xcb/xcb.h>

#include "BenchSupport.h"
#include "TestSupport.h"

namespace {
constexpr double Goal = 2.0;
constexpr int WarmUpRounds = 3;
// Starts of one subject the display may refuse in a row before the run ends.
constexpr int RefusedStartsAllowed = 3;

// The suite's programs, one a line, as CMake writes them into the build
// folder; empty when the file cannot be read.
QStringList suitePrograms(const QString &buildFolder)
{
    QFile file(QDir(buildFolder).filePath(QStringLiteral("programs.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Subject {
    QString name;
    QString path;
    QStringList arguments;
    // Puts back what the start before may have changed.
    std::function<bool()> prepare;
    // To the paint that shows the first load, and to the first paint.
    std::vector<double> ms;
    std::vector<double> firstMs;
    std::vector<double> peakMiB;
};

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString demoValue(const QString &key)
{
    QFile file(sourcePath(QStringLiteral("database/demo.sql")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString prefix = QStringLiteral("-- ") + key + QStringLiteral(":");
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return QString();
}

// An Xvfb of its own on the first free display number, ended with the run.
class PrivateDisplay
{
public:
    // The display's name (":N"), or empty when none could be started.
    QString start()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return QString();
        for (int number = 90; number < 120; ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_server.start(server,
                           {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1400x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QElapsedTimer waited;
            waited.start();
            while (m_server.state() != QProcess::NotRunning && !QFile::exists(socket) && waited.elapsed() < 10000)
                QThread::msleep(20);
            if (QFile::exists(socket) && m_server.state() != QProcess::NotRunning)
                return QStringLiteral(":%1").arg(number);
            stop();
        }
        return QString();
    }

    ~PrivateDisplay() { stop(); }

    bool isRunning() const { return m_server.state() != QProcess::NotRunning; }

private:
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    QProcess m_server;
};

// A client that stays connected to the display for the whole run and does
// nothing.
class IdleClient
{
public:
    ~IdleClient()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool connect(const QString &display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        return xcb_connection_has_error(m_connection) == 0;
    }

private:
    xcb_connection_t *m_connection = nullptr;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray dsnText(const QString &dataFolder, const QString &site)
{
    return QStringLiteral("[ODBC]\r\nDRIVER=SQL Server\r\nUID=bench\r\nTrusted_Connection=Yes\r\nDatabase=\r\n"
                          "WSID=BENCH\r\nCONNECT=0\r\nSERVER=(local)\r\nDBQ=%1/Feldrin.mdb\r\nSite=%2\r\n")
        .arg(dataFolder, site)
        .toUtf8();
}

// A stand-in main screen: a program file, so the launcher counts it.
bool writeMainScreen(const QString &path)
{
    return writeFile(path, "#!/bin/sh\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// A client workstation whose shared folder holds a newer main screen, a
// program and a picture, as scripts/run.sh makes it for Feldrin's demo: the
// launcher's start that shows its window. The subject, or an empty path.
Subject feldrinWorkstation(const QString &folder, const QString &binFolder)
{
    Subject subject;
    subject.name = QStringLiteral("Feldrin");
    const QString shared = folder + QStringLiteral("/feldrin-shared");
    const QString workstation = folder + QStringLiteral("/feldrin-workstation");
    const QString installed = workstation + QStringLiteral("/Sarvoth");
    const QDateTime now = QDateTime::currentDateTime();
    if (!QDir().mkpath(shared + QStringLiteral("/pic")) || !QDir().mkpath(workstation)
        || !writeMainScreen(shared + QStringLiteral("/Sarvoth"))
        || !setModified(shared + QStringLiteral("/Sarvoth"), now)
        || !QFile::copy(binFolder + QStringLiteral("/Velmora"), shared + QStringLiteral("/Velmora"))
        || !writeFile(shared + QStringLiteral("/pic/logo.png"), "logo\n")
        || !QFile::copy(binFolder + QStringLiteral("/Feldrin"), workstation + QStringLiteral("/Feldrin"))
        || !writeFile(workstation + QStringLiteral("/Feldrin.DSN"), dsnText(shared, QStringLiteral("C"))))
        return subject;
    subject.path = workstation + QStringLiteral("/Feldrin");
    // Each start updates the installed main screen: it is made older again.
    subject.prepare = [installed, now] {
        return (QFile::exists(installed) || writeMainScreen(installed)) && setModified(installed, now.addDays(-2));
    };
    return subject;
}

enum class StartResult { Timed, Refused, Failed };

// One start of `subject`.
StartResult startOnce(Subject &subject, QProcessEnvironment environment, const QString &runtimeFolder)
{
    if (subject.prepare && !subject.prepare()) {
        std::fprintf(stderr, "cannot prepare the start of %s\n", qPrintable(subject.name));
        return StartResult::Failed;
    }
    QDir().mkpath(runtimeFolder);
    QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(subject.path).path());
    const qint64 start = steadyNanoseconds();
    process.start(subject.path, subject.arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s showed no window within 30 s (another copy running for this user?)\n",
                     qPrintable(subject.name));
        return StartResult::Failed;
    }
    // "first-window <first paint ns> <last paint ns> <KiB> <kind> <title>"
    const QString line = QString::fromUtf8(process.readAllStandardOutput())
                             .section(QStringLiteral("first-window "), 1)
                             .section(QLatin1Char('\n'), 0, 0);
    const QStringList report = line.split(QLatin1Char(' '));
    if (report.size() < 4) {
        const QByteArray errors = process.readAllStandardError();
        // Qt's words for a display that refused the connection, and the suite's.
        if (errors.contains("could not connect to display") || errors.contains("no usable display"))
            return StartResult::Refused;
        std::fprintf(stderr, "%s ended without a window (status %d):\n%s\n", qPrintable(subject.name),
                     process.exitCode(), errors.constData());
        return StartResult::Failed;
    }
    // A message box in front of the main window means the start went wrong.
    if (report.at(3) == QLatin1String("message")) {
        std::fprintf(stderr, "%s showed the message \"%s\" first\n", qPrintable(subject.name),
                     qPrintable(line.section(QLatin1Char(' '), 4).trimmed()));
        return StartResult::Failed;
    }
    subject.firstMs.push_back((report.at(0).toLongLong() - start) / 1e6);
    subject.ms.push_back((report.at(1).toLongLong() - start) / 1e6);
    subject.peakMiB.push_back(report.at(2).toDouble() / 1024);
    return StartResult::Timed;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 21;
    QStringList programs;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--program"))
            programs << args.at(i + 1);
    }
    const QString benchFolder = QCoreApplication::applicationDirPath();
    const QStringList suite = suitePrograms(QDir(benchFolder).filePath(QStringLiteral("..")));
    if (suite.isEmpty()) {
        std::fprintf(stderr, "no list of programs (programs.txt) in the build folder above %s\n",
                     qPrintable(benchFolder));
        return 2;
    }
    if (programs.isEmpty())
        programs = suite;
    for (const QString &program : std::as_const(programs))
        if (!suite.contains(program)) {
            std::fprintf(stderr, "no program %s; the programs: %s\n", qPrintable(program),
                         qPrintable(suite.join(QLatin1Char(' '))));
            return 2;
        }

    const QString binFolder = QDir(benchFolder).filePath(QStringLiteral("../bin"));

    // A program folder of its own: the programs, the configuration files and
    // the demo database, so the real program folder is left alone.
    TempDatabase demo(true);
    if (!demo.isValid()) {
        std::fprintf(stderr, "cannot build the demo database: %s\n", qPrintable(demo.error()));
        return 1;
    }
    const QString folder = demo.folder();
    const QString admin = demoValue(QStringLiteral("demo-admin"));
    const QString adminId = demoValue(QStringLiteral("demo-admin-id"));
    if (!writeFile(folder + QStringLiteral("/Feldrin.DSN"), dsnText(folder, QStringLiteral("S")))
        || !writeFile(folder + QStringLiteral("/Feldrin.ini"), "[Database]\nEngine=sqlite\nFile=Feldrin.db\n")) {
        std::fprintf(stderr, "cannot write the configuration files in %s\n", qPrintable(folder));
        return 1;
    }

    std::vector<Subject> subjects(2);
    subjects[0].name = QStringLiteral("empty Qt window");
    subjects[0].path = QDir(benchFolder).filePath(QStringLiteral("empty_window"));
    subjects[1].name = QStringLiteral("one Chinese line");
    subjects[1].path = QDir(benchFolder).filePath(QStringLiteral("text_window"));
    for (const QString &program : std::as_const(programs)) {
        if (program == QLatin1String("Feldrin")) {
            subjects.push_back(feldrinWorkstation(folder, binFolder));
            if (subjects.back().path.isEmpty()) {
                std::fprintf(stderr, "cannot make Feldrin's workstation in %s\n", qPrintable(folder));
                return 1;
            }
            continue;
        }
        const QString copy = folder + QLatin1Char('/') + program;
        if (!QFile::copy(QDir(binFolder).filePath(program), copy)) {
            std::fprintf(stderr, "cannot copy %s from %s\n", qPrintable(program), qPrintable(binFolder));
            return 1;
        }
        const QStringList suiteArguments = {QStringLiteral("ATTSUITE"), QStringLiteral("-AD=") + admin,
                                            QStringLiteral("-NAME=") + admin, QStringLiteral("-ID=") + adminId};
        Subject &subject = subjects.emplace_back();
        subject.name = program;
        subject.path = copy;
        if (program != QLatin1String("Zandrel"))
            subject.arguments = suiteArguments;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A display, as users start the programs: the one DISPLAY names, else
    // an Xvfb of its own; offscreen only without either.
    PrivateDisplay privateDisplay;
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        if (!environment.contains(QStringLiteral("DISPLAY"))) {
            const QString display = privateDisplay.start();
            if (!display.isEmpty())
                environment.insert(QStringLiteral("DISPLAY"), display);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), environment.contains(QStringLiteral("DISPLAY"))
                                                                  ? QStringLiteral("xcb")
                                                                  : QStringLiteral("offscreen"));
        if (!environment.contains(QStringLiteral("DISPLAY")))
            std::printf("no display and no Xvfb (package xvfb): offscreen, where the empty window starts neither a\n"
                        "window system nor a font system\n");
    }
    const bool onDisplay = environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("xcb");
    IdleClient idleClient;
    if (onDisplay && !idleClient.connect(environment.value(QStringLiteral("DISPLAY")))) {
        std::fprintf(stderr, "cannot connect to the display %s\n",
                     qPrintable(environment.value(QStringLiteral("DISPLAY"))));
        return 1;
    }
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QDir(benchFolder).filePath(QStringLiteral("plugins")));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("first_window_probe"));
    QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists()
                              ? QStringLiteral("/dev/shm/bench_first_window-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/bench_first_window-XXXXXX"));

    // In turns, each round in another order, so that no program always
    // follows the same one; the first rounds warm the caches and are dropped.
    int start = 0;
    int refused = 0;
    for (int round = 0; round < WarmUpRounds + runs; ++round) {
        for (size_t k = 0; k < subjects.size(); ++k) {
            Subject &subject = subjects[(round + k) % subjects.size()];
            StartResult result = StartResult::Refused;
            for (int attempt = 0; attempt <= RefusedStartsAllowed && result == StartResult::Refused; ++attempt) {
                result = startOnce(subject, environment, runtime.filePath(QString::number(++start)));
                refused += result == StartResult::Refused;
            }
            if (result != StartResult::Timed) {
                if (result == StartResult::Refused)
                    std::fprintf(stderr, "the display refused %s %d times in a row\n", qPrintable(subject.name),
                                 RefusedStartsAllowed + 1);
                return 1;
            }
        }
        if (round + 1 == WarmUpRounds)
            for (Subject &subject : subjects) {
                subject.ms.clear();
                subject.firstMs.clear();
                subject.peakMiB.clear();
            }
    }

    QString platformText = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (onDisplay)
        platformText += QStringLiteral(" on ") + environment.value(QStringLiteral("DISPLAY"))
                        + (privateDisplay.isRunning() ? QStringLiteral(" (an Xvfb of its own)") : QString())
                        + QStringLiteral(", one idle client held");
    const double floorMs = median(subjects.at(0).ms);
    const double textMs = median(subjects.at(1).ms);
    std::printf("start to the paint that shows the first load, %s, medians of %d starts each (goal: at most\n"
                "%.0f x the empty window; the first paint and the ratio to one Chinese line are for information):\n",
                qPrintable(platformText), runs, Goal);
    bool ok = true;
    for (size_t k = 0; k < subjects.size(); ++k) {
        const Subject &subject = subjects[k];
        const double ms = median(subject.ms);
        std::printf("  %-16s %7.1f ms  (first paint %6.1f ms)  peak %5.1f MiB", qPrintable(subject.name), ms,
                    median(subject.firstMs), median(subject.peakMiB));
        if (k > 0)
            std::printf("  ratio %.2f", ms / floorMs);
        if (k > 1) {
            std::printf("  (%.2f x one Chinese line)", ms / textMs);
            ok = ok && ms / floorMs <= Goal;
        }
        std::printf("\n");
    }
    if (refused > 0)
        std::printf("%d start%s refused by the display and started again\n", refused, refused == 1 ? "" : "s");
    std::printf(ok ? "within the goal\n" : "GOAL MISSED\n");
    return ok ? 0 : 1;
}
