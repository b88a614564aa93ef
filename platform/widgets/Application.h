#pragma once
// The start of a windowed program: its application object, and the one line
// a program that ends at start leaves on the terminal for whoever started it.
#include <QApplication>
#include <QString>

#include <memory>

// The exit status of a program that ended at start.
inline constexpr int StartFailureStatus = 1;

// Writes "<program>: <reason>" as one line on standard error.
void printStartFailure(const QString &program, const QString &reason);
// The reason printed when the program already runs for this user.
QString alreadyRunningReason();

// The application object. Without a window system to show windows on (no
// display named, or one that does not answer), the program says so in one
// line and ends with StartFailureStatus instead of aborting.
std::unique_ptr<QApplication> startApplication(int &argc, char **argv, const QString &program);
