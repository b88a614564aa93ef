#pragma once
// Fixtures shared by the tests: the reset of the process-wide state, and
// the temporary database (TempDatabase.h).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "TempDatabase.h"

class QWidget;

// The one reset of the process-wide state, for every test's init(): the
// values of Globals.h as a fresh process holds them (resetProcessValues; the
// program folder a test case made stays), no grid hooked to the wheel,
// message boxes scripted with nothing queued and a question nobody answered
// failing the test, and the clock frozen at `now` (the system clock when
// `now` is invalid).
void resetProcessState(const QDateTime &now = QDateTime());

// The texts of the scripted message boxes shown so far, in order.
QStringList shownTexts();
// Whether every text box of `window` is locked.
bool allInputsLocked(const QWidget &window);

// A program `name` in `folder` that writes the arguments it was started
// with, one a line, into "<name>.args" beside itself, and ends.
bool writeArgumentRecorder(const QString &folder, const QString &name);
// What such a program recorded; {"<nothing recorded>"} when it has not run.
QStringList recordedArguments(const QString &folder, const QString &name);
