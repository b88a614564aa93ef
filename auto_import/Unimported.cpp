#include "Unimported.h"

#include <QStringList>

QString Unimported::describe(const QString &fileName) const
{
    qint64 total = 0;
    QStringList parts;
    const auto group = [&](const QString &title, const Counts &counts, const QString &others) {
        if (counts.isEmpty())
            return;
        QStringList items;
        const auto item = [&](const QString &value, qint64 count) {
            items << QStringLiteral("%1（%2 行）").arg(value).arg(count);
            total += count;
        };
        for (const auto &[value, count] : counts.named)
            item(value, count);
        if (counts.others > 0)
            item(others, counts.others);
        parts << title + QLatin1Char(' ') + items.join(QStringLiteral("、"));
    };
    group(QStringLiteral("員工代號不存在"), m_codes, QStringLiteral("其他代號"));
    group(QStringLiteral("狀態無法辨識"), m_statuses, QStringLiteral("其他狀態"));
    if (m_stored > 0) {
        parts << QStringLiteral("已匯入過 %1 行").arg(m_stored);
        total += m_stored;
    }
    return QStringLiteral("%1 未匯入 %2 行：").arg(fileName).arg(total) + parts.join(QStringLiteral("；"));
}

void Unimported::Counts::add(const QString &value)
{
    for (auto &entry : named)
        if (entry.first == value) {
            ++entry.second;
            return;
        }
    if (named.size() < NamedValues)
        named.append({value, 1});
    else
        ++others;
}
