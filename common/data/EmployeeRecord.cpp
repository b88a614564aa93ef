/*
 * Defines the column layouts in which 人事資料 rows are read and keeps one employee's values in the
 * shared EmployeeRecord array. A layout is used twice: employeeSelectList() makes the SELECT from
 * it, and employeeField() later finds a value by the column's position in it. The array does not
 * remember its layout, so the one that was selected must also be the one passed when reading. Each
 * fill replaces the employee held before.
 */
#include "EmployeeRecord.h"

#include <QSqlRecord>

#include "Database.h"

// The order is the index into EmployeeRecord: 卡號 is at 53 here but at 4 in BriefEmployeeColumns,
// so reading a record with the wrong layout gives another column's value without an error.
const QStringList FullEmployeeColumns = {
    QStringLiteral("員工代號"),       QStringLiteral("員工姓名"),       QStringLiteral("日月薪"),
    QStringLiteral("月薪"),           QStringLiteral("日薪"),           QStringLiteral("時薪"),
    QStringLiteral("全勤獎金"),       QStringLiteral("職務加給"),       QStringLiteral("加班費1"),
    QStringLiteral("加班費1_1"),      QStringLiteral("加班費2"),        QStringLiteral("加班費2_1"),
    QStringLiteral("其他加項1"),      QStringLiteral("其他加項2"),      QStringLiteral("扣勞保費"),
    QStringLiteral("扣健保費"),       QStringLiteral("所得稅"),         QStringLiteral("事假"),
    QStringLiteral("事假單位"),       QStringLiteral("病假"),           QStringLiteral("病假單位"),
    QStringLiteral("遲到扣款"),       QStringLiteral("遲到扣款單位"),   QStringLiteral("曠職"),
    QStringLiteral("曠職單位"),       QStringLiteral("其他減項1"),      QStringLiteral("其他減項2"),
    QStringLiteral("其他加項1單位"),  QStringLiteral("其他加項2單位"),  QStringLiteral("加班費3"),
    QStringLiteral("加班費3_1"),      QStringLiteral("其他加項"),       QStringLiteral("其他減項1單位"),
    QStringLiteral("其他加項3"),      QStringLiteral("其他加項3單位"),  QStringLiteral("加班費4"),
    QStringLiteral("加班費4_1"),      QStringLiteral("加班費5"),        QStringLiteral("加班費5_1"),
    QStringLiteral("其他加項4"),      QStringLiteral("其他加項4單位"),  QStringLiteral("其他加項5"),
    QStringLiteral("其他減項3"),      QStringLiteral("其他減項4"),      QStringLiteral("其他減項4單位"),
    QStringLiteral("其他減項5"),      QStringLiteral("其他減項5單位"),  QStringLiteral("其他減項6"),
    QStringLiteral("其他減項6單位"),  QStringLiteral("其他減項7"),      QStringLiteral("其他減項7單位"),
    QStringLiteral("性別"),           QStringLiteral("部門"),           QStringLiteral("卡號"),
    QStringLiteral("聯絡電話"),       QStringLiteral("行動電話"),       QStringLiteral("發送"),
    QStringLiteral("遲到起算時"),     QStringLiteral("遲到起算分"),     QStringLiteral("遲到發送時間"),
    QStringLiteral("加班起算時"),     QStringLiteral("加班起算分"),     QStringLiteral("外勞"),
    QStringLiteral("大夜津貼起算時"), QStringLiteral("大夜津貼起算分"),
};

const QStringList BriefEmployeeColumns = {
    QStringLiteral("員工代號"),     QStringLiteral("員工姓名"),   QStringLiteral("性別"),
    QStringLiteral("部門"),         QStringLiteral("卡號"),       QStringLiteral("聯絡電話"),
    QStringLiteral("行動電話"),     QStringLiteral("發送"),       QStringLiteral("遲到起算時"),
    QStringLiteral("遲到起算分"),   QStringLiteral("加班起算時"), QStringLiteral("加班起算分"),
    QStringLiteral("遲到發送時間"),
};

// Built from BriefEmployeeColumns, so it has to stay below it: these lists are initialized in the
// order they are written. The first 13 positions match the brief layout; position 13 is 加班費1 here
// and 出生日期 in GreetingEmployeeColumns.
const QStringList OvertimeEmployeeColumns =
    BriefEmployeeColumns + QStringList{QStringLiteral("加班費1"), QStringLiteral("加班費1_1"),
                                       QStringLiteral("加班費2"), QStringLiteral("加班費2_1"),
                                       QStringLiteral("加班費3"), QStringLiteral("加班費3_1"),
                                       QStringLiteral("加班費4"), QStringLiteral("加班費4_1"),
                                       QStringLiteral("加班費5"), QStringLiteral("加班費5_1")};

const QStringList GreetingEmployeeColumns =
    BriefEmployeeColumns
    + QStringList{QStringLiteral("出生日期"), QStringLiteral("鼓勵用詞"), QStringLiteral("生日賀詞")};

// Both tests are needed, since comparing NULL with '' is not true in SQL. The parentheses let the
// text be joined to other conditions with AND.
const QString CurrentEmployeeCondition = QStringLiteral("(離職日期 = '' OR 離職日期 IS NULL)");

void EraseEmployeeRecord()
{
    EmployeeRecord.fill(QString());
}

void FillEmployeeRecord(const QStringList &values)
{
    // Erased first because a row may be shorter than the last one: after a full record, a brief
    // one fills only positions 0 to 12, and the rest would still show the previous employee.
    EraseEmployeeRecord();
    for (int i = 0; i < values.size() && i < EmployeeRecordSize; ++i)
        EmployeeRecord[size_t(i)] = values.at(i);
}

void FillEmployeeRecord(const QSqlRecord &row)
{
    EraseEmployeeRecord();
    // Values beyond the array's size are dropped, as in the overload above.
    for (int i = 0; i < row.count() && i < EmployeeRecordSize; ++i)
        EmployeeRecord[size_t(i)] = Database::text(row.value(i));
}

QString employeeField(const QString &column, const QStringList &layout)
{
    const qsizetype index = layout.indexOf(column);
    // A column missing from the layout, or placed past the end of the array, reads as an empty
    // string, just like a field without a value.
    return index >= 0 && index < EmployeeRecordSize ? EmployeeRecord[size_t(index)].trimmed() : QString();
}

QString employeeSelectList(const QStringList &layout)
{
    QStringList quoted;
    quoted.reserve(layout.size());
    // Keeps the layout's order, so value i of the result row belongs to column i. 員工代號 and 卡號
    // become "員工代號", "卡號", in the double quotes SQL uses for identifiers.
    for (const QString &column : layout)
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}
