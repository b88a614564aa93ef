#pragma once
// The temporary copies a run killed while copying into ok/ leaves behind
// (the folder's files themselves are read and added to with TextFile's
// readRegular and appendRegular).
#include <QString>

// Whether `name` is a name TextFile::writeBytes gives its temporary file
// while writing `<name of an input file>` ("20240315.txt.AbCdEf").
bool isTemporaryCopyName(const QString &name);

// Removes the regular files of `folder` that a killed run left under a
// temporary name (isTemporaryCopyName); links and other kinds stay.
void removeTemporaryCopies(const QString &folder);
