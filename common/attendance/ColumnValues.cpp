#include "ColumnValues.h"

#include "Database.h"

#include <vector>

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

namespace {
// The INSERT of `columns` into `table`. A save writes rows of a few shapes,
// often from one shared column list, so each statement is made once; a
// shared list is recognised at once, another compared name by name.
QString insertStatement(const QString &table, const QStringList &columns)
{
    struct Made {
        QString table;
        QStringList columns;
        QString statement;
    };
    constexpr std::size_t MostShapes = 16;
    thread_local std::vector<Made> made;
    for (const Made &shape : made)
        if (shape.columns == columns && shape.table == table)
            return shape.statement;
    const QStringList marks(columns.size(), QStringLiteral("?"));
    QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (made.size() >= MostShapes)
        made.clear();
    made.push_back({table, columns, statement});
    return statement;
}
} // namespace

bool ColumnValues::insert(Database &db, const QString &table) const
{
    return db.exec(insertStatement(table, m_columns), m_values);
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
