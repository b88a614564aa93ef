#pragma once
// The configuration file Feldrin.DSN in the program folder, and the marker
// file every start creates in the temporary folder.
#include <QString>

#include <optional>

#include "DsnText.h"

inline constexpr QLatin1String TempMarkerFileName("Feldrin.TXT");

// The entries of a configuration text. Keys are found regardless of case
// (DsnLetterCase::AnyCase) and anywhere in the text (first occurrence);
// values keep their case. A missing key leaves its value unset.
struct DsnEntries {
    std::optional<QString> site;     // one character ("" at the end of the text)
    std::optional<QString> server;   // to the end of its line, blanks trimmed
    std::optional<QString> connect;  // one character, whatever it is
    std::optional<QString> database; // to the carriage return before the next "WSID="
    std::optional<QString> dbq;      // the folder before "Feldrin.mdb"
    bool databaseMalformed = false;  // DATABASE not ended before a following "WSID="
    bool dbqMalformed = false;       // DBQ not followed by "Feldrin.mdb"
};
DsnEntries ParseDsnText(const QString &text);

// Sets TempFolder, SiteCode, DbServer, DbName, ConnectMode and DataFolder from
// the program folder's file; a client ("C") takes CONNECT and DATABASE from the
// shared file in its DBQ folder and rewrites its own file when they differ.
// Never shows a message of its own: a failure falls back to the program folder.
void ReadDsnFile();

// Rewrites the program folder's Feldrin.DSN (ten lines, code page 950, CR LF)
// from the current values; "儲存資料庫路徑錯誤" on failure.
void SaveDsnFile();

// Creates the empty marker file in TempFolder; "建立暫存檔錯誤" on failure.
void CreateTempFile();
