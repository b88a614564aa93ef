#pragma once
// A row's values by column name, and the INSERT or UPDATE that writes them.
// Column and table names are the code's own, never input: only the values
// are bound.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Database;

// Column values in the order they were first set.
class ColumnValues
{
public:
    ColumnValues() = default;
    // Columns and their values, one for one; the columns are distinct.
    ColumnValues(const QStringList &columns, const QVariantList &values);

    // Sets `column`, or replaces its value when it is set already.
    void set(const QString &column, const QVariant &value);
    bool isEmpty() const { return m_columns.isEmpty(); }

    bool insert(Database &db, const QString &table) const;
    // The rows whose `keyColumn` is `key`; `rowsAffected` gets how many.
    bool update(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
                int *rowsAffected = nullptr) const;

private:
    QStringList m_columns;
    QVariantList m_values;
};
