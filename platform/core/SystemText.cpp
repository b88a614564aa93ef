/*
 * Turns an errno value the caller passes in into a message, joining a fixed Chinese phrase to the
 * system's description.
 */
#include "SystemText.h"

#include <cerrno>
#include <QtGlobal>

QString errnoWords(int errnoValue)
{
    // EACCES and EPERM get the same words, so only the system's text tells them apart.
    switch (errnoValue) {
    case ENOENT:
        return QStringLiteral("檔案不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("權限不足");
    case EEXIST:
        return QStringLiteral("檔案已存在");
    case ENOTDIR:
        return QStringLiteral("路徑中有一段不是資料夾");
    case EISDIR:
        return QStringLiteral("這是資料夾，不是檔案");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁碟空間不足");
    case EROFS:
        return QStringLiteral("磁碟只能讀取，不能寫入");
    case ENAMETOOLONG:
        return QStringLiteral("檔名太長");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("檔案正在使用中");
    case ELOOP:
        return QStringLiteral("路徑是連結，不能使用");
    case ENOEXEC:
        return QStringLiteral("這不是可以執行的程式");
    case EFBIG:
        return QStringLiteral("檔案太大");
    case EIO:
        return QStringLiteral("磁碟讀寫錯誤");
    default:
        return QStringLiteral("系統錯誤");
    }
}

QString systemErrorText(int errnoValue)
{
    // Qt reads -1 as a request for the current errno.
    return qt_error_string(errnoValue);
}

QString withSystemText(const QString &words, const QString &systemText)
{
    // Trimmed before the test, so a text of blanks alone adds no dangling "：".
    const QString text = systemText.trimmed();
    return text.isEmpty() ? words : words + QStringLiteral("：") + text;
}

QString fileErrorText(const QString &path, int errnoValue)
{
    // The path travels inside the system text, so it is shown even when the description is empty.
    return withSystemText(errnoWords(errnoValue), path + QStringLiteral(": ") + systemErrorText(errnoValue));
}
