#include "ClockTables.h"

namespace ClockIn {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("上班資料"), QStringLiteral("上班日期"),
                                   QStringLiteral("上班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

} // namespace ClockIn

namespace ClockOut {

const BrowseOrder &browseOrder()
{
    static const BrowseOrder order{QStringLiteral("下班資料"), QStringLiteral("下班日期"),
                                   QStringLiteral("下班時間"), QStringLiteral("流水單號"),
                                   QStringLiteral("員工代號")};
    return order;
}

} // namespace ClockOut
