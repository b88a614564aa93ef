/*
 * Supplies the clock-out window's fixed grid column widths and print view name.
 */
#include "ClockOutData.h"

namespace ClockOut {

QVector<int> queryColumnWidths()
{
    return {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0};
}

QString printView()
{
    return QStringLiteral("下班明細表");
}

} // namespace ClockOut
