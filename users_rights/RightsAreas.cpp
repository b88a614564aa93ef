/*
 * Keeps the fixed table of rights areas, with their captions and coordinates, and condenses a
 * string of detail flags into a level and a display mark. The lookups all read the one table, so
 * the length of an area's caption list is also its number of details.
 */
#include "RightsAreas.h"

namespace {
// Pads with null strings up to `count` but never shortens: two texts with a count of 8 give two
// captions and six blanks, and RightDetailCount then reports 8.
QStringList captions(std::initializer_list<const char *> texts, int count)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    while (list.size() < count)
        list << QString();
    return list;
}
} // namespace

const std::array<RightAreaLayout, RightAreaCount> &RightAreasOnScreen()
{
    static const std::array<RightAreaLayout, RightAreaCount> areas = {{
        {RightArea::Payroll, captions({""}, 1), 1020, 360, 1260, 720},
        {RightArea::Overtime, captions({""}, 1), 3900, 360, 4140, 720},
        {RightArea::Leave, captions({""}, 1), 6780, 360, 7020, 720},
        {RightArea::LateDeduction, captions({""}, 1), 9660, 360, 9900, 720},
        {RightArea::Swipe, captions({"Palvix", "Kestrane", "Brastin", "Toverin", "Mirevo", "Velmora"}, 8), 960, 1380,
         1260, 1740},
        {RightArea::AttendanceRecord, captions({"Mobrisk", "Idrosca"}, 8), 3840, 1380, 4140, 1740},
        {RightArea::PayrollReport, captions({"Klevanor", "Sudrapin", "Varnoski"}, 8), 6720, 1380, 7020, 1740},
        {RightArea::BasicData,
         captions({"Tambrec", "Jaskeli", "Beodrac", "Yssapod", "Fennaro", "Rostagne", "Quillet", "Omburic"}, 8), 9660,
         1380, 9900, 1740},
        {RightArea::SystemMaintenance,
         captions({"Zeppuri", "Holvinde", "Drunmel", "發薪日期設定", "Glimvast", "Oskadu", "Prellon", "Vundasi"}, 8),
         1020, 4560, 1260, 4920},
    }};
    return areas;
}

const RightAreaLayout &RightAreaLayoutOf(RightArea area)
{
    for (const RightAreaLayout &layout : RightAreasOnScreen())
        if (layout.area == area)
            return layout;
    // Each area passed in needs a table entry; reaching this point is undefined behaviour.
    Q_UNREACHABLE();
}

int RightDetailCount(RightArea area)
{
    return int(RightAreaLayoutOf(area).detailCaptions.size());
}

QString RightLevel(const QString &detail)
{
    // Only the presence of the two digits matters: "111" gives "1", "101" gives "2", and "000" or
    // an empty string gives "0".
    const bool granted = detail.contains(QLatin1Char('1'));
    const bool refused = detail.contains(QLatin1Char('0'));
    if (!granted)
        return QStringLiteral("0");
    return refused ? QStringLiteral("2") : QStringLiteral("1");
}

QString RightLevelMark(const QString &level)
{
    const QString trimmed = level.trimmed();
    if (trimmed == QLatin1String("1"))
        return QStringLiteral("Y");
    if (trimmed == QLatin1String("2"))
        return QStringLiteral("*");
    // "0", an empty level and anything unknown show no mark.
    return QString();
}
