#pragma once
// What the benchmarks share: the median of a run's figures, the bare
// connection the project's figure is set beside, and the overtime row's
// insert as the bare work writes it.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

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
