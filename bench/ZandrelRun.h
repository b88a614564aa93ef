#pragma once
// Zandrel as a user runs it, for the benchmarks that start the built program:
// a program folder of its own, and one run from its start until the file
// waiting in the import folder is in ok/.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <cstdio>
#include <functional>

#include "Clock.h"
#include "TextFile.h"

// The built Zandrel and a Feldrin.ini naming the database; its lock in a
// runtime folder of its own, so a Zandrel the user runs keeps its own.
struct ZandrelFolder {
    explicit ZandrelFolder(const QString &base) : dir(base + QStringLiteral("/zandrel-XXXXXX")) { }
    bool make(const QString &built)
    {
        program = dir.filePath(QStringLiteral("Zandrel"));
        return dir.isValid() && runtime.isValid() && QFile::copy(built, program)
               && QFile(program).setPermissions(QFile::permissions(built));
    }
    QTemporaryDir dir;
    QTemporaryDir runtime;
    QString program;
};

// The Zandrel built beside the benchmark, or "" (said why) when there is none.
inline QString builtZandrel()
{
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/Zandrel"));
    if (QFileInfo(built).isExecutable())
        return built;
    std::fprintf(stderr, "no built Zandrel at %s\n", qPrintable(built));
    return QString();
}

// A fresh copy of the database `from` at `to`.
inline bool copyDatabase(const QString &from, const QString &to)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(suffix));
    return QFile::copy(from, to);
}

inline bool writeInstallation(const ZandrelFolder &folder, const QString &database)
{
    QFile ini(folder.dir.filePath(QStringLiteral("Feldrin.ini")));
    return ini.open(QIODevice::WriteOnly)
           && ini.write(QStringLiteral("[Database]\nEngine=sqlite\nFile=%1\n").arg(database).toUtf8()) > 0;
}

// A kilobyte figure of a process's status ("VmHWM:"), -1 when there is none.
inline qint64 statusKilobytes(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct ZandrelRun {
    double seconds = -1; // from its start until the file is in ok/; -1 when it failed
    qint64 peakKb = -1;  // its peak resident memory (VmHWM), once the file is logged
};

// Zandrel started once `setDailyTime` ("HHmm") has made the minute it starts
// in its daily import time, timed until `fileName` of `importFolder` is in
// ok/; ended once the file is gone from the folder and logged.
inline ZandrelRun zandrelImports(const ZandrelFolder &folder, const QString &importFolder, const QString &fileName,
                                 const std::function<bool(const QString &)> &setDailyTime, int timeoutMs = 300000)
{
    // The run starts as soon as the window has started its schedule: that
    // must fall in the minute the daily time names.
    if (QTime::currentTime().second() >= 50)
        QThread::msleep((61 - QTime::currentTime().second()) * 1000);
    if (!setDailyTime(QTime::currentTime().toString(QStringLiteral("HHmm")))) {
        std::fprintf(stderr, "cannot set the import time\n");
        return {};
    }
    QProcess zandrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.runtime.path());
    zandrel.setProcessEnvironment(environment);
    zandrel.setProcessChannelMode(QProcess::MergedChannels);
    const QString done = importFolder + QStringLiteral("ok/") + fileName;
    QElapsedTimer timer;
    timer.start();
    zandrel.start(folder.program, {});
    while (!QFileInfo::exists(done) && zandrel.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
        QThread::usleep(200);
    ZandrelRun run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    const QString log = importFolder + QStringLiteral("log/") + Clock::today().toString(QStringLiteral("yyyyMMdd"))
                        + QStringLiteral(".txt");
    const auto logged = [&] {
        QString text;
        return TextFile::read(log, &text) && text.contains(fileName + QStringLiteral("-匯入完畢"));
    };
    QElapsedTimer settle;
    settle.start();
    while (zandrel.state() != QProcess::NotRunning && !logged() && settle.elapsed() < 10000)
        QThread::msleep(1);
    const bool finished = QFileInfo::exists(done) && !QFileInfo::exists(importFolder + fileName) && logged();
    run.peakKb = statusKilobytes(zandrel.processId(), "VmHWM:");
    zandrel.terminate();
    if (!zandrel.waitForFinished(5000)) {
        zandrel.kill();
        zandrel.waitForFinished(5000);
    }
    if (!finished) {
        std::fprintf(stderr, "Zandrel did not import the file; it said:\n%s\n", zandrel.readAll().constData());
        return {};
    }
    return run;
}
