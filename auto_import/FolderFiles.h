#pragma once
// Files of the import folder as a run reads and adds to them. Whoever can
// write the folder decides what its names hold: a link in a file's place is
// never followed, and a pipe or a device is never read or written, so that
// nothing the folder holds can block the program or be written through.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

enum class FolderFileResult {
    Done,
    Missing,
    Link,       // a symbolic link in the file's place
    NotRegular, // a folder, a pipe, a device...
    Failed,
};

// What a file of another kind than a regular file is: "資料夾", "具名管道"...
QString fileKindText(mode_t mode);

// Reads a whole regular file. `error` names the path and what went wrong.
FolderFileResult readFolderFile(const QString &path, QByteArray *bytes, QString *error);

// Opens a regular file to add to it, creating it when it is missing.
FolderFileResult openFolderFileForAppend(const QString &path, QFile *file, QString *error);

// Adds `bytes` to a regular file, creating it when it is missing.
FolderFileResult appendToFolderFile(const QString &path, const QByteArray &bytes, QString *error);

// Whether `name` is a name TextFile::writeBytes gives its temporary file
// while writing `<name of an input file>` ("20240315.txt.AbCdEf").
bool isTemporaryCopyName(const QString &name);

// Removes the regular files of `folder` that a killed run left under a
// temporary name (isTemporaryCopyName); links and other kinds stay.
void removeTemporaryCopies(const QString &folder);
