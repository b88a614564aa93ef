/*
 * Collects a query's rows by field, appending one value to each list per row, and replaces a
 * result without rows by one null field, whatever the query's column count.
 */
#include "RecordArray.h"

#include <QSqlQuery>
#include <QSqlRecord>

RecordArray emptyRecordArray()
{
    return RecordArray{QVariantList{QVariant()}};
}

int recordCount(const RecordArray &rows)
{
    return rows.isEmpty() ? 0 : int(rows.first().size());
}

int readRecordArray(QSqlQuery &query, RecordArray *rows)
{
    const int fields = query.record().count();
    RecordArray read(fields);
    int records = 0;
    while (query.next()) {
        for (int f = 0; f < fields; ++f)
            read[f].append(query.value(f));
        ++records;
    }
    *rows = records > 0 ? read : emptyRecordArray();
    return records;
}
