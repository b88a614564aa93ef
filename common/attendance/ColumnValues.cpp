#include "ColumnValues.h"

#include "Database.h"

ColumnValues::ColumnValues(const QStringList &columns, const QVariantList &values)
    : m_columns(columns), m_values(values)
{
    Q_ASSERT(columns.size() == values.size());
}

void ColumnValues::set(const QString &column, const QVariant &value)
{
    const int at = int(m_columns.indexOf(column));
    if (at >= 0) {
        m_values[at] = value;
        return;
    }
    m_columns << column;
    m_values << value;
}

bool ColumnValues::insert(Database &db, const QString &table) const
{
    const QStringList marks(m_columns.size(), QStringLiteral("?"));
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   m_values);
}

bool ColumnValues::update(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
                          int *rowsAffected) const
{
    QStringList assignments;
    for (const QString &column : m_columns)
        assignments << column + QStringLiteral(" = ?");
    QVariantList values = m_values;
    values << key;
    return db.exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(QStringLiteral(", ")), keyColumn),
        values, rowsAffected);
}
