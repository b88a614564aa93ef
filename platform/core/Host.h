#pragma once
// Host facilities: who and where we run, other instances, starting programs.
#include <QString>
#include <QStringList>

namespace Host {
// The effective user's login name.
QString userLoginName();
// The host name's first label, upper case, at most 15 characters.
QString computerName();
// The folder of the running executable, without a trailing "/".
QString programFolder();
// A private temporary folder of the user (runtime folder, else temp/<program>);
// empty when none can be made.
QString userTempFolder(const QString &program);

// Starts `program` from `folder` with the blank-separated pieces of
// `commandLine` as its arguments, never through a shell, and does not wait
// for it. False with what failed in `error`, Chinese words first and the
// system's description after them.
bool startProgram(const QString &folder, const QString &program, const QString &commandLine, QString *error = nullptr);
} // namespace Host

// One running instance per program and user: the lock is held for the life
// of the object.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &program);
    ~SingleInstance();
    // False when another live process holds the lock.
    bool tryLock();

private:
    struct Impl;
    Impl *d;
};
