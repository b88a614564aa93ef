#pragma once
// One file's lines that were not imported, by code or status, and those
// whose punch was stored already. The first values met are named, each
// with its lines; the lines of every value after them are counted together,
// so a line costs the same however many values the file holds.
#include <QList>
#include <QPair>
#include <QString>

class Unimported
{
public:
    static constexpr int NamedValues = 10;

    void unknownCode(const QString &code) { m_codes.add(code.isEmpty() ? QStringLiteral("（空白）") : code); }
    void unknownStatus(const QString &status)
    {
        m_statuses.add(status.isEmpty() ? QStringLiteral("（空白）") : status);
    }
    void alreadyStored() { ++m_stored; }
    bool isEmpty() const { return m_codes.isEmpty() && m_statuses.isEmpty() && m_stored == 0; }

    // "20240315.txt 未匯入 5 行：員工代號不存在 A009（2 行）；狀態無法辨識 Checkin（1 行）；已匯入過 2 行"
    // Past the first ten codes: "…、A010（1 行）、其他代號（7 行）".
    QString describe(const QString &fileName) const;

private:
    struct Counts {
        QList<QPair<QString, qint64>> named; // in the order met
        qint64 others = 0;

        bool isEmpty() const { return named.isEmpty(); }
        void add(const QString &value);
    };
    Counts m_codes;
    Counts m_statuses;
    qint64 m_stored = 0;
};
