#pragma once
// Who and where the program runs, as the audit rows and the configuration
// file name them.
#include <QString>

// The effective user's login name ("" when unknown).
QString WindowsUserName();
// The host name's first label, upper case, at most 15 characters.
QString ComputerName();
