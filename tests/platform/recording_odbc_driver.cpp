// An ODBC driver that connects nowhere: it writes the connection string the
// driver manager hands it to the file named by RECORDING_ODBC_DRIVER_FILE
// (UTF-8, replacing what was there) and refuses the connection. Registered
// through an odbcinst.ini of the test's own, it shows what a real driver
// would have been given.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Only the address is used: it gives the driver manager a handle that is not null. The value is
// never read.
int g_handle; // every handle points here: nothing is kept per handle

// Writes nothing when the variable is unset or the file cannot be opened. The callers refuse the
// connection in either case.
void record(const std::string &text)
{
    const char *path = std::getenv("RECORDING_ODBC_DRIVER_FILE");
    if (!path)
        return;
    // Binary mode keeps the bytes as they are, with no translation of line ends.
    if (FILE *file = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// Takes a length in units of SQLWCHAR, or SQL_NTS for text that ends at a zero. The units are
// gathered first and then encoded one code point at a time.
std::string utf8(const SQLWCHAR *text, SQLSMALLINT length)
{
    std::u16string units;
    for (int i = 0; length == SQL_NTS ? text[i] != 0 : i < length; ++i)
        units += char16_t(text[i]);
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A surrogate pair makes one code point, and ++i consumes its second half. For D83D DE00
        // the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which then takes the four-byte
        // branch.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits. For U+5047 (假) they are 0xE0 | 5, 0x80 | 1 and
            // 0x80 | 7, giving E5 81 87.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

extern "C" {

// Success here and in the attribute calls lets the driver manager go on to the connect call, where
// the string is recorded.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE *output)
{
    *output = &g_handle;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT, SQLHANDLE)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

// The narrow form is recorded byte for byte, without conversion; the wide form below goes through
// utf8() first.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR *in, SQLSMALLINT length, SQLCHAR *, SQLSMALLINT,
                                   SQLSMALLINT *, SQLUSMALLINT)
{
    const char *text = reinterpret_cast<const char *>(in);
    record(length == SQL_NTS ? std::string(text) : std::string(text, size_t(length)));
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC, SQLHWND, SQLWCHAR *in, SQLSMALLINT length, SQLWCHAR *, SQLSMALLINT,
                                    SQLSMALLINT *, SQLUSMALLINT)
{
    record(utf8(in, length));
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR *, SQLINTEGER *, SQLCHAR *, SQLSMALLINT,
                                SQLSMALLINT *)
{
    // Tells the driver manager that there is no diagnostic record to fetch, so the refused
    // connection carries no text from this driver.
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR *, SQLINTEGER *, SQLWCHAR *, SQLSMALLINT,
                                 SQLSMALLINT *)
{
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                                  SQLSMALLINT *)
{
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                                   SQLSMALLINT *)
{
    return SQL_NO_DATA;
}

} // extern "C"
