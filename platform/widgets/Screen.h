#pragma once
// Windows measures and colours on Qt: twips, colour numbers and the two
// Chinese typefaces the forms name.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

// 15 twips a pixel at 96 dpi.
int twipsToPixels(double twips);
QRect twipsRect(double left, double top, double width, double height);

// A Windows colour number: red is the low byte; 0x80000005 and 0x8000000F are
// the palette's window and button colours.
QColor vbColor(quint32 number);
// The colour number of `colour` (red + 256 * green + 65536 * blue).
quint32 vbColorNumber(const QColor &colour);
// Sets the text colour of a caption (label, option, check box) to a Windows
// colour number.
void setCaptionColour(QWidget *widget, quint32 colour);

// "新細明體" and "標楷體" fall back to AR PL UMing TW and AR PL UKai TW.
enum class FontWeight { Regular, Bold };
QFont formFont(const QString &face, double pointSize, FontWeight weight = FontWeight::Regular);
