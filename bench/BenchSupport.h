#pragma once
// What the benchmarks share: their command-line values, the median of a
// run's figures, the bare connection the project's figure is set beside, the
// bare work's kept statements, record numbers and overtime rows, and the check
// that the bare work wrote the rows the program wrote.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <vector>

#include "ClockRules.h"
#include "SerialCounter.h"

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

// The bare side's statements on its kept-open connection, as a program that
// keeps its statements runs them: each prepared the first time it is run,
// then only given new values. The statement last run is read through next()
// and value() until the next run; a run lets go of the rows of the one before.
class BareStatements
{
public:
    explicit BareStatements(const QSqlDatabase &db) : m_db(db) { }

    bool run(const QString &sql, const QVariantList &values)
    {
        if (m_current)
            m_current->finish();
        auto found = m_kept.find(sql);
        if (found == m_kept.end()) {
            QSqlQuery query(m_db);
            query.setForwardOnly(true);
            if (!query.prepare(sql)) {
                m_error = query.lastError().text();
                m_current = nullptr;
                return false;
            }
            found = m_kept.emplace(sql, std::move(query));
        }
        m_current = &found.value();
        for (int i = 0; i < values.size(); ++i)
            m_current->bindValue(i, values.at(i));
        if (!m_current->exec()) {
            m_error = m_current->lastError().text();
            return false;
        }
        return true;
    }
    bool next() { return m_current && m_current->next(); }
    QVariant value(int i) const { return m_current ? m_current->value(i) : QVariant(); }
    // The rows of the statement last run are read.
    void finish()
    {
        if (m_current)
            m_current->finish();
    }
    QString error() const { return m_error; }
    // Lets go of every kept statement and of the connection, so that it can
    // be closed and removed; nothing runs after this.
    void release()
    {
        m_current = nullptr;
        m_kept.clear();
        m_db = QSqlDatabase();
    }

private:
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_kept;
    QSqlQuery *m_current = nullptr;
    QString m_error;
};

// The day's next record number in `table`, read from the greatest number of
// the day down to the first one the numbering's rule counts; "" when the read
// fails or the day is full. `Statements`: BareStatements (the C interface's
// floors have nextSerial, BareSqlite.h).
template <class Statements>
QString bareNextNumber(Statements &q, const QString &table, const QString &column, const QString &date)
{
    const QString successor = QStringLiteral("%1").arg(date.toLongLong() + 1, 7, 10, QLatin1Char('0'));
    if (!q.run(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ? ORDER BY %1 DESC").arg(column, table),
               {date, successor}))
        return QString();
    int highest = 0;
    while (q.next()) {
        if (const std::optional<int> counter = serialCounter(date, q.value(0).toString())) {
            highest = *counter;
            break;
        }
    }
    q.finish();
    QString number;
    return serialAfter(date, highest, &number) ? number : QString();
}

// Every column a derived overtime row fills, in the order its insert names them.
inline const QStringList &overtimeColumnNames()
{
    static const QStringList names = [] {
        QStringList list{QStringLiteral("加班單號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                         QStringLiteral("加班日期"), QStringLiteral("發薪日期")};
        for (int n = 1; n <= 5; ++n) {
            const QString s = n == 1 ? QString() : QString::number(n);
            for (const char *base : {"類別", "開始時", "開始分", "結束時", "結束分", "加班工時", "加班時間"})
                list << QString::fromUtf8(base) + s;
            list << QStringLiteral("加班費%1").arg(n) << QStringLiteral("加班費%1_1").arg(n)
                 << QStringLiteral("加班金額%1").arg(n);
        }
        list << QStringLiteral("備註") << QStringLiteral("彈性加班");
        return list;
    }();
    return names;
}

// INSERT INTO 加班資料 with every column a derived overtime row fills, one
// placeholder each.
inline const QString &overtimeInsertStatement()
{
    static const QString sql = [] {
        const QStringList &names = overtimeColumnNames();
        return QStringLiteral("INSERT INTO 加班資料 (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(", ")),
                 QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }();
    return sql;
}

// A text column without a value.
inline QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// The values of a new overtime row in the insert's order, as the attendance
// rules store one: each slot's category with its times empty, its hours and
// minutes "0" (slot 1's only with SlotOneHours::Zero), rate "0", unit "",
// amount 0; then the plan's slots; the flexible row's slot, rate, unit and amount.
inline QVariantList overtimeRowValues(const QString &number, const QString &code, const QString &name,
                                      const OvertimePlan &plan, OvertimeRow kind, SlotOneHours slotOne)
{
    const bool flexible = kind == OvertimeRow::Flexible;
    const bool zeroSlot1 = slotOne == SlotOneHours::Zero;
    static const QHash<QString, int> position = [] {
        QHash<QString, int> at;
        const QStringList &names = overtimeColumnNames();
        for (int i = 0; i < names.size(); ++i)
            at.insert(names.at(i), i);
        return at;
    }();
    QVariantList values(position.size());
    const auto set = [&](const QString &column, const QVariant &value) { values[position.value(column)] = value; };
    set(QStringLiteral("加班單號"), number);
    set(QStringLiteral("員工代號"), code);
    set(QStringLiteral("員工姓名"), name);
    set(QStringLiteral("加班日期"), plan.overtimeDate);
    set(QStringLiteral("發薪日期"), plan.payDate);
    const auto slotName = [](const char *base, int n) {
        return QString::fromUtf8(base) + (n == 1 ? QString() : QString::number(n));
    };
    for (int n = 1; n <= 5; ++n) {
        set(slotName("類別", n), overtimeCategory(n));
        for (const char *base : {"開始時", "開始分", "結束時", "結束分"})
            set(slotName(base, n), nullText());
        const QVariant zero = n > 1 || zeroSlot1 ? QVariant(QStringLiteral("0")) : nullText();
        set(slotName("加班工時", n), zero);
        set(slotName("加班時間", n), zero);
        set(QStringLiteral("加班費%1").arg(n), QStringLiteral("0"));
        set(QStringLiteral("加班費%1_1").arg(n), QStringLiteral(""));
        set(QStringLiteral("加班金額%1").arg(n), 0);
    }
    set(QStringLiteral("備註"), nullText());
    set(QStringLiteral("彈性加班"), flexible ? QStringLiteral("1") : QStringLiteral("0"));
    const QVector<OvertimeSlot> planned = flexible ? QVector<OvertimeSlot>{plan.flexible->slot} : plan.regular;
    for (const OvertimeSlot &slot : planned) {
        if (!slot.category.isEmpty())
            set(slotName("類別", slot.number), slot.category);
        set(slotName("開始時", slot.number), slot.startHour);
        set(slotName("開始分", slot.number), slot.startMinute);
        set(slotName("結束時", slot.number), slot.endHour);
        set(slotName("結束分", slot.number), slot.endMinute);
        set(slotName("加班工時", slot.number), slot.hours);
        set(slotName("加班時間", slot.number), slot.minutes);
    }
    if (flexible) {
        set(QStringLiteral("加班費2"), plan.flexible->rate);
        set(QStringLiteral("加班費2_1"), plan.flexible->unit);
        set(QStringLiteral("加班金額2"), plan.flexible->amount);
    }
    return values;
}

// Every row of the tables the attendance writers fill, in key order, each
// value as stored (NULL apart from ""); the audit rows without the time they
// were written. With `since` (a RocDate), only the rows numbered from that
// day on. Two databases that took the same writes give the same list.
inline QStringList attendanceRows(const QSqlDatabase &db, const QString &since = QString())
{
    QStringList rows;
    const struct {
        const char *columns, *table, *key;
    } tables[] = {{"*", "上班資料", "流水單號"},
                  {"*", "遲到資料", "遲到單號"},
                  {"*", "下班資料", "流水單號"},
                  {"*", "加班資料", "加班單號"},
                  {"PO, ID, COMPUTER, \"USER\", KIND", "SYSEDIT", "PO"}};
    for (const auto &t : tables) {
        const QString key = QString::fromUtf8(t.key);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromUtf8(t.columns), QString::fromUtf8(t.table));
        if (!since.isEmpty())
            sql += QStringLiteral(" WHERE %1 >= ?").arg(key);
        sql += QStringLiteral(" ORDER BY %1").arg(key)
               + (key == QLatin1String("PO") ? QStringLiteral(", KIND") : QString());
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        if (!since.isEmpty())
            query.addBindValue(since);
        if (!query.exec()) {
            rows << query.lastError().text();
            continue;
        }
        const int columns = query.record().count();
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns; ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// attendanceRows of a database file, read on a connection of its own.
inline QStringList attendanceRowsOf(const QString &file, const QString &since = QString())
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows-check"));
        db.setDatabaseName(file);
        rows = db.open() ? attendanceRows(db, since) : QStringList{db.lastError().text()};
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows-check"));
    return rows;
}

// The first difference of two lists of rows, for a failed check.
inline QString firstDifference(const QStringList &mine, const QStringList &bare)
{
    for (int i = 0; i < std::max(mine.size(), bare.size()); ++i)
        if (mine.value(i) != bare.value(i))
            return QStringLiteral("row %1 of %2/%3:\n  program: %4\n  bare:    %5")
                .arg(i + 1)
                .arg(mine.size())
                .arg(bare.size())
                .arg(mine.value(i), bare.value(i));
    return QString();
}

// "goal met" or "GOAL MISSED", for the last line of a benchmark.
inline const char *goalVerdict(bool met)
{
    return met ? "goal met" : "GOAL MISSED";
}
