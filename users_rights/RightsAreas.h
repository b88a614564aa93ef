#pragma once
// The nine right areas as the users program shows them: their detail rights
// with captions, the level a detail string stands for, and where the boxes
// lie in the user dialog. Knows no widgets and no database.
#include <QString>
#include <QStringList>

#include <array>

#include "Globals.h"

struct RightAreaLayout {
    RightArea area;
    // One caption per detail right in position order; an empty caption is a
    // right no box shows (it changes only with the area box).
    QStringList detailCaptions;
    // Twips inside the rights frame: the area box, and the first detail box
    // (the others follow 300 lower each).
    double left, top;
    double detailLeft, detailTop;
};

// The areas in the order the users list and the user dialog show them:
// 薪資發放, 加班作業, 請假作業, 遲到扣款, 刷卡作業, 差勤記錄, 薪資報表, 基本資料, 系統維護.
const std::array<RightAreaLayout, RightAreaCount> &RightAreasOnScreen();
// The layout of one area.
const RightAreaLayout &RightAreaLayoutOf(RightArea area);
// How many detail rights (and characters of its detail string) an area has: 1 or 8.
int RightDetailCount(RightArea area);

// The level a detail string stands for: "1" when it holds a "1" and no "0",
// "2" when it holds both, "0" otherwise; other characters count as neither.
QString RightLevel(const QString &detail);

// The level mark of the users list: "Y" for level "1", "*" for "2", else "".
QString RightLevelMark(const QString &level);
