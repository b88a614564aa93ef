#pragma once
// The derived rows a test compares, each row one line of text.
#include <QStringList>

class QDateTime;
class TempDatabase;

// Each 加班資料 row by number: number, date, pay date, 彈性加班, then each
// slot that holds minutes as "S<n>=hh:mm-hh:mm <hours>h <minutes>m", and
// for the flexible row its rate, unit and amount ("150時=3").
QStringList overtimeSummary(TempDatabase &temp);

// Each SYSEDIT row by PO: "PO|ID|COMPUTER|USER|KIND|DATE".
QStringList auditSummary(TempDatabase &temp);

// The auditSummary line of a row the kiosk at `station` derived, of `kind`
// ("遲到", "加班"), at the moment `at`.
QString kioskAuditLine(const QString &po, const QString &station, const QString &kind, const QDateTime &at);
