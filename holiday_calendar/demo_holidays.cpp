// Fills the holiday calendar of a new demo database as the year generation
// does (the fixed festivals, then every Saturday and Sunday): for the year of
// the day the demo is made, and from December for the next year too, so the
// demo's weekends are holidays whatever year it is made in.
//   demo_holidays <database file> <yyyy-MM-dd>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

#include <cstdio>

#include "Database.h"
#include "HolidayData.h"
#include "Transaction.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QDate day = arguments.size() == 3 ? QDate::fromString(arguments.at(2), Qt::ISODate) : QDate();
    if (!day.isValid() || !QFileInfo(arguments.at(1)).isFile()) {
        std::fprintf(stderr, "usage: demo_holidays <database file> <yyyy-MM-dd>\n");
        return 2;
    }
    QList<int> years{day.year() - 1911};
    if (day.month() == 12)
        years << day.year() - 1910;
    const QString connection =
        QStringLiteral("Provider=SQLite;Data Source=") + QFileInfo(arguments.at(1)).absoluteFilePath();
    const RuleStatus status = InOneTransaction(connection, [&](Database &db) {
        for (const int year : years) {
            int added = 0;
            if (const RuleStatus made = generateYearHolidays(db, year, &added); !made)
                return made;
        }
        return RuleStatus();
    });
    if (!status) {
        std::fprintf(stderr, "demo_holidays: %s\n", status.message.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
