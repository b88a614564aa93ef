#include "ClockOutData.h"

namespace ClockOut {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"),
                                   QStringLiteral("下班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

QVector<int> queryColumnWidths() { return {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0}; }

QString printView() { return QStringLiteral("下班明細表"); }

} // namespace ClockOut
