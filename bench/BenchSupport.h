#pragma once
// What the benchmarks share: their command-line values, the median of a
// run's figures, the bare connection the project's figure is set beside, and
// the bare work's statements, record numbers and overtime insert.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <vector>

// The value after `name` on a command line ("--lines 600"), or `fallback`.
inline int argument(const QStringList &args, const QString &name, int fallback)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

inline QString textArgument(const QStringList &args, const QString &name)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A plain QSQLITE connection named `name` to `file`, in the journal mode the
// project's own connections use; check isOpen().
inline QSqlDatabase openBareConnection(const QString &file, const QString &name = QStringLiteral("bare"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return db;
}

// `date` and a three-digit counter: a day's record number.
inline QString numberOf(const QString &date, int counter)
{
    return date + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

// Prepares, binds and runs `sql` on `q`, after finishing what `q` ran before.
inline bool bareRun(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    q.finish();
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec();
}

// The day's next record number in `table`, read by a range on the key as the
// numbering reads it.
inline QString bareNextNumber(QSqlQuery &q, const QString &table, const QString &column, const QString &date)
{
    int highest = 0;
    const QString successor = QStringLiteral("%1").arg(date.toLongLong() + 1, 7, 10, QLatin1Char('0'));
    if (bareRun(q, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ?").arg(column, table), {date, successor}))
        while (q.next())
            highest = qMax(highest, q.value(0).toString().mid(7).toInt());
    return numberOf(date, highest + 1);
}

// INSERT INTO 加班資料 with every column a derived overtime row fills, one
// placeholder each; `columns` gets their number.
inline QString overtimeInsertStatement(int *columns)
{
    QStringList names{QStringLiteral("加班單號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                      QStringLiteral("加班日期"), QStringLiteral("發薪日期")};
    for (int n = 1; n <= 5; ++n) {
        const QString s = n == 1 ? QString() : QString::number(n);
        for (const char *base : {"類別", "開始時", "開始分", "結束時", "結束分", "加班工時", "加班時間"})
            names << QString::fromUtf8(base) + s;
        names << QStringLiteral("加班費%1").arg(n) << QStringLiteral("加班費%1_1").arg(n)
              << QStringLiteral("加班金額%1").arg(n);
    }
    names << QStringLiteral("備註") << QStringLiteral("彈性加班");
    *columns = int(names.size());
    return QStringLiteral("INSERT INTO 加班資料 (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}
