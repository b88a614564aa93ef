#pragma once
// Small text rules shared by the whole suite: trimming, LIKE patterns, digits,
// stored clock times.
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// Removes blanks (only " ", not tabs or line ends) at both ends, the way the
// configuration file and the command line have always been trimmed.
QString trimBlanks(const QString &text);

// A user's text for `LIKE ? ESCAPE '\'`: %, _, [ and \ typed by the user match
// themselves; the wildcards a routine adds around it stay wildcards.
QString likeEscape(const QString &text);
// "%" + escaped text + "%": contains.
QString likeContainsPattern(const QString &text);

// `folder` with one "/" at its end.
QString withSlash(const QString &folder);

// True when `text` is not empty and holds only the digits 0 to 9.
bool allDigits(QStringView text);

// A stored time of day: exactly "HH:MM:SS" once blanks around it are trimmed;
// none for anything else.
std::optional<QTime> parseClockTime(const QString &text);

// The number a text begins with, as a typed minutes box is read: "15",
// " 15 分" and "15.0" are 15, "" and "x" are 0.
double leadingNumber(const QString &text);

// `text` without the halves of characters a cut left behind: a high surrogate
// not followed by a low one, or a low one not preceded by a high one.
QString withoutLoneSurrogates(const QString &text);

// The longest beginning of `text` whose code page 950 ("ANSI") form takes at
// most `limit` bytes, never splitting a character: a character code page 950
// encodes in two bytes counts 2, one it cannot encode counts 1 (its
// substitute), a surrogate pair 2.
QString LeftBytes(const QString &text, int limit);
// The byte length LeftBytes measures.
int AnsiByteLength(const QString &text);
