#pragma once
// Every row of a query read in one go, shaped as the windows keep such rows:
// first index the field (from 0, in the query's column order), second index
// the record (from 0). A null stays a null QVariant.
#include <QList>
#include <QVariantList>

class QSqlQuery;

using RecordArray = QList<QVariantList>;

// One field holding one null value: what a window keeps when a query found
// no rows.
RecordArray emptyRecordArray();
// The number of records (the empty array counts one).
int recordCount(const RecordArray &rows);
// Reads the remaining rows of `query` and returns how many there were; with
// none, the result is emptyRecordArray().
int readRecordArray(QSqlQuery &query, RecordArray *rows);
