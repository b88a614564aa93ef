#pragma once
// Where the kiosk's photo panel and the photo viewer put a picture: plain
// arithmetic on sizes, in whatever unit the caller measures both in.
#include <QRect>
#include <QSize>
#include <QString>

// The photo panel: a picture smaller than the frame both ways is shown at
// its natural size; otherwise it is scaled to touch the frame on one pair of
// sides, keeping its proportions. Centred either way.
QRect fitPhoto(const QSize &picture, const QSize &frame);

// The viewer's picture at `percent` of its natural size.
QSize zoomedSize(const QSize &natural, int percent);

struct PicturePlacement {
    QRect rect;
    bool verticalPan = false;   // fsbHorizontal: the picture is taller than the area
    bool horizontalPan = false; // fsbVertical: the picture is wider than the area
};

// The viewer's picture of size `scaled` in a viewing area of size `area`:
// centred along each side that fits, at the edge along each that does not,
// with the bar that pans that side enabled.
PicturePlacement arrangePicture(const QSize &scaled, const QSize &area);

// The picture's top (or left) edge for a scroll bar value from 0 to 100:
// 0 shows its top (left) edge, 100 its bottom (right) edge.
int panOffset(int value, int areaLength, int scaledLength);

// The custom zoom an answer asks for: the leading number of the text,
// rounded to a whole number; 0 when it starts with none.
int customZoomValue(const QString &answer);
// Zooms the viewer accepts.
inline constexpr int MinimumZoom = 10;
inline constexpr int MaximumZoom = 700;
inline bool isZoomAccepted(int percent)
{
    return percent >= MinimumZoom && percent <= MaximumZoom;
}
