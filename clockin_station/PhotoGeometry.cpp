/*
 * Does the size arithmetic for the photo panel and the photo viewer, without touching a widget.
 * fitPhoto serves the panel; zoomedSize, arrangePicture and panOffset work in turn for the viewer,
 * which scales the picture, places it and then slides it. They share one rounding rule,
 * roundHalfEven.
 */
#include "PhotoGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// numerator / denominator to the nearest whole number, halves to the even
// one; exact, so a half is never lost to a binary fraction.
qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    // Moves the sign to the numerator, so the remainder below is never negative.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const qint64 n = negative ? -numerator : numerator;
    qint64 quotient = n / denominator;
    // Twice the remainder against the denominator shows which side of a half it is: 5/2 leaves 1,
    // a tie, and the even 2 stays; 7/2 ties at 3 and goes up to 4.
    const qint64 twice = 2 * (n % denominator);
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

// Half of a non-negative or negative length, rounded down.
int halfDown(int length)
{
    // Integer division would round towards zero: -3 gives -2 here, not -1.
    return int(std::floor(length / 2.0));
}
} // namespace

QRect fitPhoto(const QSize &picture, const QSize &frame)
{
    const qint64 w = picture.width(), h = picture.height();
    const qint64 wd = frame.width(), hd = frame.height();
    if (w <= 0 || h <= 0)
        return {};
    qint64 shownWidth = w, shownHeight = h;
    // A picture that reaches the frame on even one side is scaled, and never enlarged, as the
    // smaller ratio is then at most 1. An 800 x 400 picture in a 400 x 300 frame: 400 * 400 <= 300
    // * 800, so the width decides, giving 400 x 200 at (0, 50).
    if (!(w < wd && h < hd)) {
        // The smaller of wd / w and hd / h, compared without division.
        if (wd * h <= hd * w) {
            shownWidth = roundHalfEven(w * wd, w);
            shownHeight = roundHalfEven(h * wd, w);
        } else {
            shownWidth = roundHalfEven(w * hd, h);
            shownHeight = roundHalfEven(h * hd, h);
        }
    }
    return QRect(halfDown(int(wd - shownWidth)), halfDown(int(hd - shownHeight)), int(shownWidth), int(shownHeight));
}

QSize zoomedSize(const QSize &natural, int percent)
{
    return QSize(int(roundHalfEven(qint64(percent) * natural.width(), 100)),
                 int(roundHalfEven(qint64(percent) * natural.height(), 100)));
}

PicturePlacement arrangePicture(const QSize &scaled, const QSize &area)
{
    PicturePlacement placement;
    placement.horizontalPan = scaled.width() > area.width();
    placement.verticalPan = scaled.height() > area.height();
    const int left = placement.horizontalPan ? 0 : halfDown(area.width() - scaled.width());
    const int top = placement.verticalPan ? 0 : halfDown(area.height() - scaled.height());
    placement.rect = QRect(QPoint(left, top), scaled);
    return placement;
}

int panOffset(int value, int areaLength, int scaledLength)
{
    // For a picture longer than the area the result is zero or negative: area 400, picture 1000,
    // value 25 gives -150.
    return int(roundHalfEven(qint64(value) * (areaLength - scaledLength), 100));
}

// Reads spaces, a sign, digits and one decimal point, and ignores the rest: "150%" gives 150, "-"
// gives 0.
int customZoomValue(const QString &answer)
{
    int at = 0;
    while (at < answer.size() && answer.at(at).isSpace())
        ++at;
    const int start = at;
    if (at < answer.size() && (answer.at(at) == QLatin1Char('+') || answer.at(at) == QLatin1Char('-')))
        ++at;
    bool digits = false;
    while (at < answer.size() && answer.at(at) >= QLatin1Char('0') && answer.at(at) <= QLatin1Char('9')) {
        ++at;
        digits = true;
    }
    if (at < answer.size() && answer.at(at) == QLatin1Char('.')) {
        ++at;
        while (at < answer.size() && answer.at(at) >= QLatin1Char('0') && answer.at(at) <= QLatin1Char('9')) {
            ++at;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    const double value = answer.mid(start, at - start).toDouble();
    // Far out of range either way stays out of range, without overflow.
    return int(std::rint(std::clamp(value, -1e9, 1e9)));
}
