/*
 * Turns twips, Windows colour numbers and typeface names into Qt pixels, colours and fonts. The
 * functions keep no state, though two colour numbers read the application's palette at the time of
 * the call.
 */
#include "Screen.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

int twipsToPixels(double twips)
{
    // Halves round away from zero: 300 twips give 20 pixels, 22.5 give 2.
    return int(std::lround(twips / 15.0));
}

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QColor vbColor(quint32 number)
{
    if (number == 0x80000005u)
        return QApplication::palette().color(QPalette::Base);
    if (number == 0x8000000Fu)
        return QApplication::palette().color(QPalette::Button);
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

quint32 vbColorNumber(const QColor &colour)
{
    return quint32(colour.red()) + 256u * quint32(colour.green()) + 65536u * quint32(colour.blue());
}

QFont formFont(const QString &face, double pointSize, FontWeight weight)
{
    // A face other than the three named here is passed on unchanged.
    QString family = face;
    if (face == QStringLiteral("新細明體") || face == QStringLiteral("細明體"))
        family = QStringLiteral("AR PL UMing TW");
    else if (face == QStringLiteral("標楷體"))
        family = QStringLiteral("AR PL UKai TW");
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(weight == FontWeight::Bold);
    return font;
}

void setCaptionColour(QWidget *widget, quint32 colour)
{
    // Starts from the widget's own palette so that its other colours stay.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, vbColor(colour));
    palette.setColor(QPalette::ButtonText, vbColor(colour));
    widget->setPalette(palette);
}
