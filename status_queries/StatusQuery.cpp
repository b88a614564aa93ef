/*
 * Builds and runs the database reads behind the attendance lists and turns their results into grid
 * rows. A StatusQueryOptions value supplies table and column names, so one set of functions serves
 * clocking out and clocking in. statusListStatement composes the SQL with its bound values,
 * readStatusList runs it into StatusListRow records, and resolveStatusRows, which needs no
 * database, settles status, reason and mark. Head counts come from a separate statement with its
 * own conditions. The remaining functions check and format the query date, read the departments,
 * and prepare the employee code handed over through the shared EmployeeRecord and a text file.
 */
#include "StatusQuery.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Database.h"
#include "EmployeeRecord.h"
#include "RocDate.h"
#include "TextFile.h"

namespace {
// The brackets keep the OR in one piece wherever the condition is joined to others with AND. %1
// takes the table alias, d or p here. An empty and a NULL 離職日期 both count as still employed.
const QString CurrentOnly = QStringLiteral("(%1.離職日期 = '' OR %1.離職日期 IS NULL)");

// The first leave row of each employee for the day, by 請假單號, as n = 1.
// The number need not be unique or set, so it is ranked rather than
// compared. Bound: the day.
QString firstLeaveOfDay()
{
    // Exactly one row per employee gets n = 1, even where two share a 請假單號 or have none, so a join
    // on n = 1 cannot multiply the rows of a list. The n = 1 test itself stands in the join that
    // uses this text.
    return QStringLiteral("(SELECT 員工代號, 請假類別, 請假原因, "
                          "ROW_NUMBER() OVER (PARTITION BY 員工代號 ORDER BY 請假單號) AS n "
                          "FROM 請假資料 WHERE 請假日期 = ?)");
}
} // namespace

// --- Options ------------------------------------------------------------------

StatusQueryOptions StatusQueryOptions::forClockOut()
{
    StatusQueryOptions o;
    o.caption = QStringLiteral("Mirevo");
    o.formName = QStringLiteral("frmMirevo");
    o.dateCaption = QStringLiteral("下班日期");
    o.timeCaption = QStringLiteral("下班時間");
    o.statusCaption = QStringLiteral("下班狀況");
    // This order is the order of the combo box. There is no Late entry, so hasLateList() is false
    // and neither the late list nor the late count is asked for.
    o.statuses = {{StatusChoice::Clocked, QStringLiteral("已下班")},
                  {StatusChoice::NotClocked, QStringLiteral("未下班")},
                  {StatusChoice::Leave, QStringLiteral("請假")},
                  {StatusChoice::Everyone, QStringLiteral("全部")}};
    o.defaultStatus = StatusChoice::NotClocked;
    // One width per grid column, in grid order, so the number of entries must stay equal to
    // StatusColumn::Count.
    o.columnWidths = {512, 2657, 3840, 3072, 3072, 2560, 1280, 3584, 3232, 3072, 2816, 5376, 1088};
    o.siblingProgram = QStringLiteral("Velmora");
    o.siblingRight = 6;
    // Only the address is stored, so the table must outlive these options and their copies.
    o.clock = &ClockTable::clockOut();
    o.dayRecordTable = QStringLiteral("加班資料");
    o.dayRecordDate = QStringLiteral("加班日期");
    o.dayRecordSerial = QStringLiteral("加班單號");
    o.dayRecordStatus = QStringLiteral("加班");
    return o;
}

StatusQueryOptions StatusQueryOptions::forClockIn()
{
    StatusQueryOptions o;
    o.caption = QStringLiteral("Kestrane");
    o.formName = QStringLiteral("frmKestrane");
    o.dateCaption = QStringLiteral("上班日期");
    o.timeCaption = QStringLiteral("上班時間");
    o.statusCaption = QStringLiteral("上班狀況");
    // The Late entry does more than fill the combo box: it makes hasLateList() true, which opens
    // the separate late list and adds a fifth head count.
    o.statuses = {{StatusChoice::Clocked, QStringLiteral("已上班")},
                  {StatusChoice::NotClocked, QStringLiteral("未上班")},
                  {StatusChoice::Late, QStringLiteral("遲到")},
                  {StatusChoice::Leave, QStringLiteral("請假")},
                  {StatusChoice::Everyone, QStringLiteral("全部")}};
    o.defaultStatus = StatusChoice::NotClocked;
    o.columnWidths = {512, 2656, 3840, 3072, 3072, 2560, 1280, 3552, 3328, 3072, 2816, 5376, 1088};
    o.siblingProgram = QStringLiteral("Brastin");
    o.siblingRight = 3;
    o.clock = &ClockTable::clockIn();
    o.dayRecordTable = QStringLiteral("遲到資料");
    o.dayRecordDate = QStringLiteral("遲到日期");
    o.dayRecordSerial = QStringLiteral("遲到單號");
    o.dayRecordStatus = QStringLiteral("遲到");
    return o;
}

// A choice that is not in the list gives an empty string, and hasLateList() relies on that.
QString StatusQueryOptions::statusText(StatusChoice choice) const
{
    for (const auto &[c, text] : statuses) {
        if (c == choice)
            return text;
    }
    return QString();
}

// The comparison is exact, so the caller has to trim the text first.
std::optional<StatusChoice> StatusQueryOptions::statusFromText(const QString &text) const
{
    for (const auto &[c, t] : statuses) {
        if (t == text)
            return c;
    }
    return std::nullopt;
}

bool StatusQueryOptions::hasLateList() const
{
    return !statusText(StatusChoice::Late).isEmpty();
}

// The order must match the first 13 columns of the three SELECT lists in statusListStatement and
// the indexes in StatusColumn; moving a column means changing all of them.
QStringList statusGridHeadings(const StatusQueryOptions &options)
{
    return {QStringLiteral(" "),    QStringLiteral("員工代號"), QStringLiteral("員工姓名"), QStringLiteral("部門"),
            options.dateCaption,    options.timeCaption,        QStringLiteral("性別"),     QStringLiteral("電話"),
            QStringLiteral("手機"), QStringLiteral("發送"),     QStringLiteral("假別"),     QStringLiteral("理由"),
            QStringLiteral("外勞")};
}

// --- The list -----------------------------------------------------------------

StatusListStatement statusListStatement(const StatusQueryOptions &options, StatusChoice choice, const QString &day,
                                        const QString &department)
{
    // Values are bound by position, so each one is appended in step with its question mark in the
    // SQL. Every list binds the day three times, and then the department if there is one.
    StatusListStatement s;
    const bool leaveList = choice == StatusChoice::Leave;
    const bool lateList = choice == StatusChoice::Late && options.hasLateList();
    // The columns after the 13 of the grid: the day record's number and
    // remark, the first leave row's n, type and reason.
    const QString lookups = QStringLiteral("r.%1, r.備註, v.n, v.請假類別, v.請假原因").arg(options.dayRecordSerial);
    // A flag stored as '1' is shown as V; anything else, NULL included, becomes blank.
    const QString send = QStringLiteral("CASE WHEN %1.發送 = '1' THEN 'V' ELSE '' END");
    const QString foreign = QStringLiteral("CASE WHEN %1.外勞 = '1' THEN 'V' ELSE '' END");
    // Both look-ups are joined to every list, so each row arrives with all
    // it needs and the look-up pass asks the database nothing.
    // The day record is found by its number, a key: one seek per employee
    // however many records the day has.
    const QString dayRecord = QStringLiteral(" LEFT JOIN %1 r ON r.%2 = (SELECT MIN(o.%2) FROM %1 o "
                                             "WHERE o.員工代號 = %4.員工代號 AND o.%3 = ?)")
                                  .arg(options.dayRecordTable, options.dayRecordSerial, options.dayRecordDate);
    // Only %1 is filled now; %2 stays open for the alias, as %4 does in dayRecord, until the
    // branch below knows which table leads. For an employee without a day record MIN gives NULL,
    // the join matches nothing and the r columns arrive as NULL.
    const QString leave =
        QStringLiteral(" LEFT JOIN %1 v ON v.員工代號 = %2.員工代號 AND v.n = 1").arg(firstLeaveOfDay());

    QString alias;
    if (leaveList) {
        // This list has one line per row of 請假明細表, so an employee with two such rows on the day
        // appears twice, while the joined v columns describe the first leave row both times.
        alias = QStringLiteral("d");
        s.sql = QStringLiteral("SELECT '', d.員工代號, d.員工姓名, d.部門, d.請假日期, '', d.性別, d.聯絡電話, "
                               "d.行動電話, d.發送, d.請假類別, d.請假原因, %1, %2 FROM 請假明細表 d")
                    .arg(foreign.arg(alias), lookups);
        s.sql += dayRecord.arg(alias) + leave.arg(alias);
        s.values << day << day;
        s.sql += QStringLiteral(" WHERE d.請假日期 = ? AND ") + CurrentOnly.arg(alias);
        s.values << day;
    } else if (lateList) {
        alias = QStringLiteral("d");
        // The status is the fixed text 遲到 and so is never empty: resolveStatusRows keeps these
        // rows even for an employee on leave.
        s.sql = QStringLiteral("SELECT '', d.員工代號, d.員工姓名, d.部門, d.遲到日期, '', d.性別, d.聯絡電話, "
                               "d.行動電話, d.發送, '遲到', d.備註, %1, %2 FROM 遲到明細表 d")
                    .arg(foreign.arg(alias), lookups);
        s.sql += dayRecord.arg(alias) + leave.arg(alias);
        s.values << day << day;
        s.sql += QStringLiteral(" WHERE d.遲到日期 = ? AND ") + CurrentOnly.arg(alias);
        s.values << day;
    } else {
        alias = QStringLiteral("p");
        // The day's clock rows are joined here, by date, so the list never
        // depends on a table another workstation refills for another day.
        s.sql = QStringLiteral("SELECT '', p.員工代號, p.員工姓名, p.部門, c.%1, c.%2, p.性別, p.聯絡電話, "
                               "p.行動電話, %3, c.狀態, c.備註, p.外勞, %4 FROM 人事資料 p "
                               "LEFT JOIN %5 c ON c.員工代號 = p.員工代號 AND c.%1 = ?")
                    .arg(options.clock->order.dateColumn, options.clock->order.timeColumn, send.arg(alias), lookups,
                         options.clock->order.table);
        // The day is tested in the ON clause and not in WHERE, so an employee without a clock row
        // still comes out, with the c columns NULL. The not-clocked and the full list depend on
        // this. An employee with two clock rows that day comes out twice.
        s.values << day;
        s.sql += dayRecord.arg(alias) + leave.arg(alias);
        s.values << day << day;
        s.sql += QStringLiteral(" WHERE ") + CurrentOnly.arg(alias);
        // 流水單號 of the joined row tells whether a clock row was found. Everyone adds no condition
        // and gets both kinds.
        if (choice == StatusChoice::Clocked)
            s.sql += QStringLiteral(" AND c.流水單號 IS NOT NULL");
        else if (choice == StatusChoice::NotClocked)
            s.sql += QStringLiteral(" AND c.流水單號 IS NULL");
    }
    // This is the last placeholder, so its value goes in last.
    if (!department.isEmpty()) {
        s.sql += QStringLiteral(" AND %1.部門 = ?").arg(alias);
        s.values << department;
    }
    if (leaveList)
        s.sql += QStringLiteral(" ORDER BY d.員工代號, d.請假日期, d.請假單號");
    else if (lateList)
        s.sql += QStringLiteral(" ORDER BY d.員工代號, d.遲到日期, d.遲到單號");
    else
        s.sql += QStringLiteral(" ORDER BY p.員工代號, c.%1, c.%2, c.流水單號")
                     .arg(options.clock->order.dateColumn, options.clock->order.timeColumn);
    return s;
}

RuleStatus readStatusList(Database &db, const StatusQueryOptions &options, StatusChoice choice, const QString &day,
                          const QString &department, QVector<StatusListRow> *rows)
{
    // Cleared before anything can fail, so a failed call never leaves the rows of an earlier
    // query.
    rows->clear();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    const StatusListStatement statement = statusListStatement(options, choice, day, department);
    QSqlQuery query = db.prepare(statement.sql);
    if (!db.exec(query, statement.values))
        return RuleStatus::fromDatabase(db);
    while (query.next()) {
        StatusListRow row;
        row.cells.reserve(StatusColumn::Count);
        for (int c = 0; c < StatusColumn::Count; ++c)
            row.cells << Database::text(query.value(c));
        // The look-up columns are 13 to 17: number, remark, n, leave type, leave reason. A joined
        // row is recognised by its number or by n, because remark, type and reason may be empty on
        // a row that does exist.
        row.hasDayRecord = !query.isNull(StatusColumn::Count);
        row.dayRecordRemark = Database::text(query.value(StatusColumn::Count + 1));
        row.onLeave = !query.isNull(StatusColumn::Count + 2);
        row.leaveType = Database::text(query.value(StatusColumn::Count + 3));
        row.leaveReason = Database::text(query.value(StatusColumn::Count + 4));
        rows->append(row);
    }
    // next() returns false both after the last row and on a fetch error, so the query's last error
    // decides which it was. Rows read before such an error stay in the vector.
    return RuleStatus::fromDatabase(db, query.lastError().type() == QSqlError::NoError);
}

QVector<QStringList> resolveStatusRows(const QVector<StatusListRow> &rows, StatusChoice choice,
                                       const QString &dayRecordStatus)
{
    QVector<QStringList> result;
    result.reserve(rows.size());
    // The other lists ignore hasDayRecord and keep the status the statement gave them.
    const bool lookUpDayRecord = choice == StatusChoice::Everyone || choice == StatusChoice::Clocked;
    // The leave list lists leave: its rows stay whatever their leave type.
    const bool keepOnLeave = choice == StatusChoice::Everyone || choice == StatusChoice::Leave;
    for (const StatusListRow &row : rows) {
        QStringList cells = row.cells;
        // Replaces status and reason together: someone who swiped out and has an overtime row ends
        // with 加班 and that row's remark.
        if (lookUpDayRecord && row.hasDayRecord) {
            cells[StatusColumn::Status] = dayRecordStatus;
            cells[StatusColumn::Reason] = row.dayRecordRemark;
        }
        // Comes after the day record, so a status just put in keeps the row out of this step. In
        // the not-clocked list the status comes from a missing clock row and is empty, so everyone
        // on leave is dropped: of 10 people without a clock row, 3 of them on leave, 7 remain.
        // With no department chosen this agrees with HeadCounts::missing.
        if (cells[StatusColumn::Status].trimmed().isEmpty() && row.onLeave) {
            cells[StatusColumn::Status] = row.leaveType;
            cells[StatusColumn::Reason] = row.leaveReason;
            if (!keepOnLeave)
                continue;
        }
        const QString status = cells[StatusColumn::Status];
        // A status containing 刷 stays unmarked, as does an empty one; 加班 or 遲到 gets the mark.
        if (!status.isEmpty() && !status.contains(QStringLiteral("刷")))
            cells[StatusColumn::Mark] = QStringLiteral("●");
        result.append(cells);
    }
    return result;
}

// --- Head counts ----------------------------------------------------------------

int HeadCounts::forChoice(StatusChoice choice) const
{
    switch (choice) {
    case StatusChoice::Clocked:
        return clocked;
    case StatusChoice::NotClocked:
        return missing;
    case StatusChoice::Late:
        return late;
    case StatusChoice::Leave:
        return onLeave;
    case StatusChoice::Everyone:
        return staff;
    }
    return 0;
}

// With 10 staff, 7 clocked and 2 on leave, one of whom also clocked, missing is 2, whereas 10 - 7
// - 2 would give 1. DISTINCT counts an employee with several rows once. The counts are reset
// first, so a failure leaves zeros.
RuleStatus readHeadCounts(Database &db, const StatusQueryOptions &options, const QString &day, HeadCounts *counts)
{
    *counts = HeadCounts();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // The missing count counts employees rather than subtracting the other
    // counts from the staff: one both clocked and on leave would be taken
    // off twice, and one who has left was never in the staff.
    QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM 人事資料 p WHERE %1), "
                       "(SELECT COUNT(DISTINCT 員工代號) FROM %2 WHERE %3 = ?), "
                       "(SELECT COUNT(DISTINCT 員工代號) FROM 請假資料 WHERE 請假日期 = ?), "
                       "(SELECT COUNT(*) FROM 人事資料 p WHERE %1 "
                       "AND NOT EXISTS (SELECT 1 FROM %2 c WHERE c.員工代號 = p.員工代號 AND c.%3 = ?) "
                       "AND NOT EXISTS (SELECT 1 FROM 請假資料 v WHERE v.員工代號 = p.員工代號 "
                       "AND v.請假日期 = ?))")
            .arg(CurrentOnly.arg(QStringLiteral("p")), options.clock->order.table, options.clock->order.dateColumn);
    // One day for each question mark: the clocked count, the leave count and the two tests of the
    // missing count. The late count, when present, binds a fifth and comes back as column 4.
    QVariantList values{day, day, day, day};
    if (options.hasLateList()) {
        sql += QStringLiteral(", (SELECT COUNT(DISTINCT 員工代號) FROM 遲到資料 WHERE 遲到日期 = ?)");
        values << day;
    }
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, values))
        return RuleStatus::fromDatabase(db);
    if (query.next()) {
        counts->staff = query.value(0).toInt();
        counts->clocked = query.value(1).toInt();
        counts->onLeave = query.value(2).toInt();
        counts->missing = query.value(3).toInt();
        if (options.hasLateList())
            counts->late = query.value(4).toInt();
    }
    return {};
}

// A fetch error part of the way through leaves the departments read so far in the list, beside the
// returned status.
RuleStatus readDepartments(Database &db, QStringList *departments)
{
    departments->clear();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    QSqlQuery query = db.prepare(QStringLiteral("SELECT 內容 FROM 片語資料 WHERE 類別 = ? ORDER BY 代號"));
    if (!db.exec(query, {QStringLiteral("A-部門")}))
        return RuleStatus::fromDatabase(db);
    while (query.next())
        departments->append(Database::text(query.value(0)));
    return RuleStatus::fromDatabase(db, query.lastError().type() == QSqlError::NoError);
}

// --- The date box -----------------------------------------------------------------

QueryDateCheck checkQueryDate(const QString &text)
{
    if (CheckDateROC(text) == 9)
        return QueryDateCheck::Invalid;
    // Blank has to be tested before the length, or an empty box would be reported as invalid
    // instead. A text such as 11303 has five characters and is refused by the length test.
    if (text.trimmed().isEmpty())
        return QueryDateCheck::Empty;
    // The check lets a year and month through; no day has such a date.
    if (text.size() != 7)
        return QueryDateCheck::Invalid;
    return QueryDateCheck::Valid;
}

QString dateBannerText(const QString &roc)
{
    const QDate date = rocToDate(roc);
    if (!date.isValid())
        return QString();
    // The ROC year is the Gregorian year less 1911, so 2024 is shown as 113.
    return QStringLiteral("%1年%2月%3日 星期%4")
        .arg(date.year() - 1911)
        .arg(date.month())
        .arg(date.day())
        .arg(WeekdayNameROC(roc));
}

// --- Hand-over ---------------------------------------------------------------------

RuleStatus loadBriefEmployee(Database &db, const QString &code, bool includeFormer)
{
    // Erased before the database is opened, so each early return leaves an empty record and not
    // the previous employee's. An unknown or doubled code still returns success; the caller can
    // tell only from the empty record.
    EraseEmployeeRecord();
    if (!db.open())
        return RuleStatus::fromDatabase(db);
    // By code only: a code that is also someone's name must still find its employee.
    QString sql =
        QStringLiteral("SELECT %1 FROM 人事資料 WHERE 員工代號 = ?").arg(employeeSelectList(BriefEmployeeColumns));
    if (!includeFormer)
        sql += QStringLiteral(" AND ") + CurrentEmployeeCondition;
    QSqlQuery query = db.prepare(sql);
    if (!db.exec(query, {code}))
        return RuleStatus::fromDatabase(db);
    if (!query.next())
        return {};
    // Taken before the second next(), which moves the query off this row.
    const QSqlRecord first = query.record();
    if (query.next())
        return {}; // a code held twice names nobody
    FillEmployeeRecord(first);
    return {};
}

QString personnelHandoffPath(const QString &folder)
{
    return folder + QStringLiteral("/PTMP.TXT");
}

// For code E01 the file holds 查詢 and then E01. An empty code is still written, as an empty second
// line.
bool writePersonnelHandoff(const QString &folder, const QString &employeeCode, QString *error)
{
    return TextFile::writeLines(personnelHandoffPath(folder), {QStringLiteral("查詢"), employeeCode.trimmed()}, error);
}
