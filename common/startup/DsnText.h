#pragma once
// The configuration text Feldrin.DSN as both its readers read it: the
// suite's start-up (DsnFile) and the update launcher. They share where the
// file is, the leading "'" that disables it, the site code and the data
// folder; they differ in the letter case they match the keys in.
#include <QString>

#include <optional>

inline constexpr QLatin1String DsnFileName("Feldrin.DSN");
// The file name that ends the DBQ value.
inline constexpr QLatin1String DsnDatabaseFileName("Feldrin.mdb");

// How a reader matches the keys and the database file name.
enum class DsnLetterCase {
    AnyCase,   // the suite's start-up: a key typed in capitals by hand still counts
    AsWritten, // the update launcher: only as SaveDsnFile spells them
};

// The text of `folder` + "Feldrin.DSN" (`folder` ends in "/"); none when it
// is missing, unreadable or larger than `maxBytes`.
std::optional<QString> ReadDsnText(const QString &folder, qint64 maxBytes);

// A text whose first character is "'" is disabled: none of its keys count.
bool DsnTextDisabled(const QString &text);

// Where `key` first occurs at or after `from`; -1 when it does not.
qsizetype FindDsnKey(const QString &text, QLatin1String key, DsnLetterCase letterCase, qsizetype from = 0);

// The one character after the first "Site=" ("" when the key ends the
// text); none without the key.
std::optional<QString> DsnSiteCode(const QString &text, DsnLetterCase letterCase);

// The data folder: the text between the first "DBQ=" and the first
// "Feldrin.mdb" after it, possibly empty.
struct DsnDataFolder {
    std::optional<QString> folder; // none without "DBQ=", or when it is not ended
    bool unended = false;          // "DBQ=" with no "Feldrin.mdb" after it
};
DsnDataFolder DsnDataFolderOf(const QString &text, DsnLetterCase letterCase);
