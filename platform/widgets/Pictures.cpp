/*
 * Draws the toolbar and button pictures with QPainter and keeps them for the life of the
 * application. builtInPicture looks in its own map first; on a miss it asks drawingOf for the
 * drawing function and wraps that in a PictureEngine, which becomes the icon's engine. The engine
 * calls the function when a size and mode is first asked for, under a painter scaled so that 32
 * units fill the pixmap, and keeps the result by size and mode. The drawing functions hold no
 * state: each sets the pens and brushes it needs and paints from back to front.
 */
#include "Pictures.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <map>

namespace {
// Every picture is drawn on a 32 x 32 grid, scaled to the size asked for.
const QColor Outline(64, 64, 64);
const QColor Paper(255, 255, 255);
const QColor Fold(208, 208, 208);
const QColor Blue(42, 110, 187);
const QColor LightBlue(200, 225, 250);
const QColor Green(46, 139, 58);
const QColor Red(192, 40, 40);
const QColor Grey(150, 150, 150);
const QColor Teal(0, 128, 128);

// The width is in grid units and scales with the picture: 1.5 becomes 0.75 of a pixel at 16 x 16.
// The round caps reach half the width past a line's ends.
QPen outlinePen(const QColor &colour = Outline, qreal width = 1.5)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void page(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Paper);
    p.drawPolygon(QPolygonF{{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}});
    // Drawn over the page, whose outline already cuts the corner from (20, 3) to (26, 9); the
    // triangle lies just inside that cut.
    p.setBrush(Fold);
    p.drawPolygon(QPolygonF{{20, 3}, {20, 9}, {26, 9}});
}

void detailedList(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Paper);
    p.drawRect(QRectF(4, 5, 24, 22));
    for (int row = 0; row < 4; ++row) {
        // The rows lie at 9, 14, 19 and 24, inside the box that runs from 5 to 27.
        const qreal y = 9 + row * 5;
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRect(QRectF(7, y - 1.5, 3, 3));
        p.setPen(outlinePen(Outline, 1.2));
        p.drawLine(QPointF(12, y), QPointF(19, y));
        p.drawLine(QPointF(21, y), QPointF(25, y));
    }
}

void magnifier(QPainter &p)
{
    // The handle goes first: its round end reaches into the lens's ring, and the lens drawn
    // afterwards covers that part.
    p.setPen(outlinePen(Outline, 4));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
    p.setPen(outlinePen(Outline, 2.5));
    p.setBrush(LightBlue);
    p.drawEllipse(QPointF(13, 13), 8, 8);
}

// The stand is drawn before the case, so the case's lower edge lies over the neck. The screen's
// inside runs from (6, 7) to (26, 19), and whatever a caller draws on it has to fit in there.
void monitor(QPainter &p, const QColor &screen)
{
    p.setPen(outlinePen());
    p.setBrush(Grey);
    p.drawRect(QRectF(13, 22, 6, 4));
    p.drawRect(QRectF(8, 26, 16, 3));
    p.setBrush(Fold);
    p.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    p.setBrush(screen);
    p.drawRect(QRectF(6, 7, 20, 12));
}

void computer(QPainter &p)
{
    monitor(p, Blue);
}

void desktop(QPainter &p)
{
    monitor(p, Teal);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 10, 9, 6));
    p.setBrush(Blue);
    p.drawRect(QRectF(9, 10, 9, 1.5));
}

void reload(QPainter &p)
{
    p.setPen(outlinePen(Green, 3.5));
    p.setBrush(Qt::NoBrush);
    // Three quarters of a circle, clockwise from the top, ending in an arrow.
    p.drawArc(QRectF(7, 7, 18, 18), 90 * 16, -290 * 16);
    // Without a pen the arrow keeps its exact corners; the wide pen of the arc would fatten it.
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF{{16, 2}, {23, 7.5}, {15, 12}});
}

void trash(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Fold);
    p.drawPolygon(QPolygonF{{8, 10}, {24, 10}, {22, 29}, {10, 29}});
    for (qreal x : {13.0, 16.0, 19.0})
        p.drawLine(QPointF(x, 13), QPointF(x, 26));
    p.setBrush(Grey);
    p.drawRect(QRectF(6, 6, 20, 4));
    p.drawRect(QRectF(13, 3, 6, 3));
}

// A triangle pointing left (`direction` -1) or right (1) with its tip at `tipX`.
void arrowHead(QPainter &p, qreal tipX, int direction)
{
    // A tip at 15 pointing right has its base at 5; pointing left, at 25.
    const qreal baseX = tipX - direction * 10;
    p.drawPolygon(QPolygonF{{tipX, 16}, {baseX, 8}, {baseX, 24}});
}

// The two arrow heads of a media button, with a bar after them for the one
// that goes to the end.
enum class EndBar { Without, With };
// With the bar the heads span 5 to 15 and 15 to 25 and the bar 25 to 28; without it they span 7 to
// 17 and 17 to 27.
void media(QPainter &p, int direction, EndBar bar)
{
    const bool toTheEnd = bar == EndBar::With;
    p.setPen(outlinePen(Outline, 1));
    p.setBrush(Blue);
    // Mirrored for the left-pointing pictures, so both are drawn alike.
    if (direction < 0) {
        // In this order x becomes 32 - x, so the bar at 25 to 28 lands at 4 to 7; the other way
        // round everything would fall left of the picture. The mirroring stays on the painter,
        // which PictureEngine::pixmap makes anew for each picture.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    const qreal first = toTheEnd ? 5 : 7;
    arrowHead(p, first + 10, 1);
    arrowHead(p, first + 20, 1);
    if (toTheEnd)
        p.drawRect(QRectF(first + 20, 8, 3, 16));
}

void skipBackward(QPainter &p)
{
    media(p, -1, EndBar::With);
}
void seekBackward(QPainter &p)
{
    media(p, -1, EndBar::Without);
}
void seekForward(QPainter &p)
{
    media(p, 1, EndBar::Without);
}
void skipForward(QPainter &p)
{
    media(p, 1, EndBar::With);
}

void disk(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Blue);
    p.drawPolygon(QPolygonF{{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}});
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 4, 13, 9));
    p.drawRect(QRectF(8, 17, 16, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawRect(QRectF(17, 6, 3, 5));
}

void closeCross(QPainter &p)
{
    p.setPen(outlinePen(Red, 4.5));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void information(QPainter &p)
{
    p.setPen(outlinePen(Blue.darker(130)));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
}

void tick(QPainter &p)
{
    p.setPen(outlinePen(Green, 4.5));
    p.drawPolyline(QPolygonF{{6, 17}, {13, 24}, {26, 9}});
}

// The toolbar's button for the buttons that do not fit: two chevrons
// pointing along the bar.
void chevronsAcross(QPainter &p)
{
    p.setPen(outlinePen(Outline, 2.5));
    p.drawPolyline(QPolygonF{{8, 9}, {15, 16}, {8, 23}});
    p.drawPolyline(QPolygonF{{17, 9}, {24, 16}, {17, 23}});
}

void chevronsDown(QPainter &p)
{
    p.setPen(outlinePen(Outline, 2.5));
    p.drawPolyline(QPolygonF{{9, 8}, {16, 15}, {23, 8}});
    p.drawPolyline(QPolygonF{{9, 17}, {16, 24}, {23, 17}});
}

using Draw = void (*)(QPainter &);

// Draws its picture at each size and mode once; the copies of an icon share it.
class PictureEngine : public QIconEngine
{
public:
    explicit PictureEngine(Draw draw) : m_draw(draw) { }

    // The pixmap is asked for in device pixels and drawn into the logical rectangle: 16 x 16 at a
    // ratio of 2 asks for 32 x 32 and stays sharp.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // Mode in the low 8 bits, height in the next 32, width above them, so different sizes and
        // modes do not share a key. The on/off state is left out: both states look alike.
        const quint64 key = quint64(size.width()) << 40 | quint64(size.height()) << 8 | quint64(mode);
        if (const auto found = m_drawn.constFind(key); found != m_drawn.cend())
            return *found;
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the style reads the picture or the hash
            // takes a copy.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // Width and height scale apart, so a size that is not square stretches the drawing; 48
            // x 48 scales by 1.5 both ways.
            painter.scale(size.width() / 32.0, size.height() / 32.0);
            m_draw(painter);
        }
        // Greyed and highlighted as the style does it for any picture.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        m_drawn.insert(key, picture);
        return picture;
    }

    // The copy starts with the pixmaps drawn so far; what either engine draws later is its own.
    QIconEngine *clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("BuiltInPicture"); }

private:
    Draw m_draw;
    QHash<quint64, QPixmap> m_drawn;
};

// A null result makes builtInPicture return a null icon, so a new picture needs a case here as
// well as its drawing function.
Draw drawingOf(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_FileIcon:
        return page;
    case QStyle::SP_FileDialogDetailedView:
        return detailedList;
    case QStyle::SP_FileDialogContentsView:
        return magnifier;
    case QStyle::SP_ComputerIcon:
        return computer;
    case QStyle::SP_DesktopIcon:
        return desktop;
    case QStyle::SP_BrowserReload:
        return reload;
    case QStyle::SP_TrashIcon:
        return trash;
    case QStyle::SP_MediaSkipBackward:
        return skipBackward;
    case QStyle::SP_MediaSeekBackward:
        return seekBackward;
    case QStyle::SP_MediaSeekForward:
        return seekForward;
    case QStyle::SP_MediaSkipForward:
        return skipForward;
    case QStyle::SP_DialogSaveButton:
        return disk;
    case QStyle::SP_DialogCloseButton:
        return closeCross;
    case QStyle::SP_FileDialogInfoView:
        return information;
    case QStyle::SP_DialogApplyButton:
        return tick;
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return chevronsAcross;
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return chevronsDown;
    default:
        return nullptr;
    }
}
} // namespace

QIcon builtInPicture(QStyle::StandardPixmap which)
{
    static std::map<QStyle::StandardPixmap, QIcon> made;
    // Pixmaps must not outlive the application.
    static const bool clearedAtExit = (qAddPostRoutine([] { made.clear(); }), true);
    Q_UNUSED(clearedAtExit);
    if (const auto found = made.find(which); found != made.end())
        return found->second;
    const Draw draw = drawingOf(which);
    // The icon takes over the engine, and copies of the icon share it.
    const QIcon icon = draw ? QIcon(new PictureEngine(draw)) : QIcon();
    // Null icons are kept as well, so a picture without a drawing is looked up in drawingOf once.
    made.emplace(which, icon);
    return icon;
}
