#include "ImportedPunch.h"

#include <QSqlQuery>

#include "AttendanceEmployee.h"
#include "ClockTables.h"
#include "Database.h"
#include "EmployeeRecord.h"

namespace {
// The personnel columns a punch needs; former employees count, since the
// clock may still hold their last punches.
RuleStatus lookUpEmployee(Database &db, const QString &code, std::optional<AttendanceEmployee> *employee)
{
    employee->reset();
    static const QStringList columns{QStringLiteral("員工代號"),   QStringLiteral("遲到起算時"),
                                     QStringLiteral("遲到起算分"), QStringLiteral("加班起算時"),
                                     QStringLiteral("加班起算分"), QStringLiteral("加班費2"),
                                     QStringLiteral("加班費2_1")};
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    static const QString select =
        QStringLiteral("SELECT %1 FROM 人事資料 WHERE 員工代號 = ?").arg(employeeSelectList(columns));
    CachedQuery query = db.prepareCached(select);
    if (!db.exec(query, {code}))
        return RuleStatus::fromDatabase(db);
    if (!query->next())
        return {};
    QStringList values;
    for (int i = 0; i < columns.size(); ++i)
        values << Database::text(query->value(i));
    *employee = AttendanceEmployee::fromRow(values, columns);
    return {};
}
} // namespace

RuleStatus WriteImportedPunch(Database &db, const ImportedPunch &punch, const AttendanceSettings &settings,
                              const AuditIdentity &identity, ImportedLine *imported)
{
    *imported = ImportedLine();
    if (punch.employeeCode.isEmpty())
        return {};
    std::optional<AttendanceEmployee> employee;
    RuleStatus status = lookUpEmployee(db, punch.employeeCode, &employee);
    if (!status || !employee)
        return status;
    // The time clock's own name goes on what the punch derives.
    employee->code = punch.employeeCode;
    employee->name = punch.employeeName;

    const ClockTable &table = punch.isClockIn() ? ClockTable::clockIn() : ClockTable::clockOut();
    QStringList day;
    status = DayClockRows(db, table, punch.employeeCode, punch.moment.date, &day);
    if (!status)
        return status;
    // A punch delivered again (a file sent twice, or grown) is stored once,
    // and what it derived stays as it was. A day without rows holds none.
    if (!day.isEmpty()) {
        bool stored = false;
        status = PunchStored(db, table, punch.employeeCode, punch.moment, &stored);
        if (!status)
            return status;
        if (stored) {
            imported->outcome = ImportedLine::AlreadyStored;
            return {};
        }
    }

    // Every punch is a row of its own, after the rows the employee has that day.
    const QString swipeState = SwipeState(int(day.size()) + 1);
    QString number;
    status = DailySerialNumber(db, table.serial, punch.moment.date, &number);
    if (!status)
        return status;
    status = InsertClockRow(db, table,
                            {.number = number,
                             .moment = punch.moment,
                             .employeeCode = punch.employeeCode,
                             .remark = noTextValue(),
                             .state = swipeState,
                             .onLeave = punch.isClockIn() ? std::optional<bool>(false) : std::nullopt});
    if (!status)
        return status;

    // Lateness belongs to the day's first clock-in only, and an "Overtime: In"
    // never makes one.
    if (punch.kind == ImportedPunch::Kind::CheckIn && day.isEmpty()) {
        status = ApplyLateness(db, latenessRequestFor(*employee, punch.moment, settings.pay),
                               LatenessOptions::forImport(), identity);
    } else if (punch.kind == ImportedPunch::Kind::OvertimeOut) {
        status = DeriveOvertime(db, overtimeRequestFor(*employee, punch.moment, number, settings.pay),
                                OvertimeOptions::forImport(settings.flexOvertime), identity);
    }
    if (!status)
        return status;
    imported->outcome = ImportedLine::Written;
    imported->number = number;
    return {};
}
