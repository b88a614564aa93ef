#pragma once
#include <QString>

// Removes blanks (only " ", not tabs or line ends) at both ends, the way the
// configuration file and the command line have always been trimmed.
QString trimBlanks(const QString &text);

// A user's text for `LIKE ? ESCAPE '\'`: %, _, [ and \ typed by the user match
// themselves; the wildcards a routine adds around it stay wildcards.
QString likeEscape(const QString &text);
// "%" + escaped text + "%": contains.
QString likeContainsPattern(const QString &text);
