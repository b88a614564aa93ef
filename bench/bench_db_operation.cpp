// Cost of one database operation as the programs do it: open a named
// connection, run one bound select, close. Prints the median.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Database.h"
#include "TestSupport.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempDatabase temp(true);
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(temp.error()));
        return 1;
    }
    const int runs = 2000;
    std::vector<double> ms;
    ms.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        {
            Database db(temp.connectionString());
            bool ok = false;
            db.scalar(QStringLiteral("SELECT 員工姓名 FROM 人事資料 WHERE 員工代號 = ?"), {QStringLiteral("A0001")}, &ok);
            if (!ok) {
                std::fprintf(stderr, "select failed: %s\n", qPrintable(db.errorText()));
                return 1;
            }
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("one database operation (open, bound select, close): median %.3f ms, 90th percentile %.3f ms over %d runs\n",
                ms[runs / 2], ms[runs * 9 / 10], runs);
    return 0;
}
