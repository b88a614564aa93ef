/*
 * Turns attendance tables into text lines that a test can compare, ordered by number so that the
 * result does not depend on storage order. Columns are read by position, so a SELECT list and the
 * indices that read it must change together. The expected audit line is built with the same field
 * order and separator as the lines read from the table.
 */
#include "AttendanceRows.h"

#include "Identity.h"
#include "TestSupport.h"

QStringList overtimeSummary(TempDatabase &temp)
{
    QStringList summary;
    const auto rows = temp.rows(
        QStringLiteral("SELECT 加班單號, 加班日期, 發薪日期, 彈性加班, "
                       "開始時, 開始分, 結束時, 結束分, 加班工時, 加班時間, "
                       "開始時2, 開始分2, 結束時2, 結束分2, 加班工時2, 加班時間2, "
                       "開始時3, 開始分3, 結束時3, 結束分3, 加班工時3, 加班時間3, "
                       "開始時4, 開始分4, 結束時4, 結束分4, 加班工時4, 加班時間4, "
                       "開始時5, 開始分5, 結束時5, 結束分5, 加班工時5, 加班時間5, 加班費2, 加班費2_1, 加班金額2 "
                       "FROM 加班資料 ORDER BY 加班單號"));
    for (const QStringList &row : rows) {
        QString text = row.mid(0, 4).join(QLatin1Char(' '));
        // Slot n, counted from 0, takes six columns from 4 + 6n: slot 4 covers 28 to 33, which
        // leaves 34 to 36 for the flexible pay.
        for (int slot = 0; slot < 5; ++slot) {
            const QStringList s = row.mid(4 + slot * 6, 6);
            // A skipped slot keeps its number, so minutes in slots 1 and 3 give S1 and S3.
            if (s.at(5).isEmpty() || s.at(5) == QLatin1String("0"))
                continue;
            text += QStringLiteral(" S%1=%2:%3-%4:%5 %6h %7m")
                        .arg(slot + 1)
                        .arg(s.at(0), s.at(1), s.at(2), s.at(3), s.at(4), s.at(5));
        }
        if (row.at(3) == QLatin1String("1"))
            text += QStringLiteral(" %1%2=%3").arg(row.at(34), row.at(35), row.at(36));
        summary << text;
    }
    return summary;
}

QStringList auditSummary(TempDatabase &temp)
{
    QStringList summary;
    for (const QStringList &row :
         temp.rows(QStringLiteral("SELECT PO, ID, COMPUTER, \"USER\", KIND, \"DATE\" FROM SYSEDIT ORDER BY PO")))
        summary << row.join(QLatin1Char('|'));
    return summary;
}

QString kioskAuditLine(const QString &po, const QString &station, const QString &kind, const QDateTime &at)
{
    // The year counts from 1911 and is padded to three digits: 2024-05-06 20:00:59 gives
    // 1130506-20:00:59.
    const QString stamp = QStringLiteral("%1%2")
                              .arg(at.date().year() - 1911, 3, 10, QLatin1Char('0'))
                              .arg(at.toString(QStringLiteral("MMdd-HH:mm:ss")));
    return QStringList{po, station, ComputerName(), QStringLiteral("(刷卡自動產生)"), kind, stamp}.join(
        QLatin1Char('|'));
}
