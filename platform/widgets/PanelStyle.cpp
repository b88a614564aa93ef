#include "PanelStyle.h"

#include "Pictures.h"

#include <array>

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace {
// What the panel's pixels depend on: its size, state, frame and the colours
// of the palette's group in use. Two panels with one key look alike.
struct PanelKey {
    QSize size;
    uint state = 0;
    int lineWidth = 0;
    uint features = 0;
    int direction = 0;
    qreal pixelRatio = 1;
    std::array<QRgba64, QPalette::NColorRoles> colours{};

    bool operator==(const PanelKey &other) const
    {
        return size == other.size && state == other.state && lineWidth == other.lineWidth && features == other.features
               && direction == other.direction && pixelRatio == other.pixelRatio && colours == other.colours;
    }
};

size_t qHash(const PanelKey &key, size_t seed = 0)
{
    seed = qHashMulti(seed, key.size.width(), key.size.height(), key.state, key.lineWidth, key.features, key.direction,
                      key.pixelRatio);
    for (const QRgba64 colour : key.colours)
        seed = qHashMulti(seed, quint64(colour));
    return seed;
}

PanelKey panelKey(const QStyleOptionFrame &frame, qreal pixelRatio)
{
    PanelKey key;
    key.size = frame.rect.size();
    key.state = uint(frame.state);
    key.lineWidth = frame.lineWidth;
    key.features = uint(frame.features);
    key.direction = int(frame.direction);
    key.pixelRatio = pixelRatio;
    const QPalette::ColorGroup group = frame.palette.currentColorGroup();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        key.colours[role] = frame.palette.color(group, QPalette::ColorRole(role)).rgba64();
    return key;
}

// A form has a handful of looks; should something keep making new ones, the
// pictures kept are dropped all at once.
constexpr int MostPictures = 256;

// Whether the kept picture, copied, gives exactly what drawing anew would:
// plain colours (or none), and a painter that only moves and draws opaquely over.
bool pictureDrawsTheSame(const QStyleOptionFrame &frame, const QPainter *painter)
{
    if (frame.lineWidth <= 0 || !frame.rect.isValid() || !painter->device()
        || painter->worldTransform().type() > QTransform::TxTranslate || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPalette::ColorGroup group = frame.palette.currentColorGroup();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const Qt::BrushStyle style = frame.palette.brush(group, QPalette::ColorRole(role)).style();
        if (style != Qt::SolidPattern && style != Qt::NoBrush)
            return false;
    }
    return true;
}

// Fusion's frame of a group box, drawn in `frame` as the style's own picture
// of it looks: a light grey line, a faint shadow inside it, the inside
// tinted. The style reads that picture from an image file, and the first
// image a program reads loads every image format of the system.
void drawGroupBoxFrame(QPainter *painter, const QRect &frame)
{
    // The picture leaves its first row and column clear.
    const QRect box = frame.adjusted(1, 1, 0, 0);
    const int left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    const QColor line(117, 117, 117, 50), shadow(0, 0, 0, 7), inside(0, 0, 0, 3);
    const QColor corner(39, 39, 39, 13), bend(90, 90, 90, 31);
    painter->fillRect(box.adjusted(2, 2, -2, -2), inside);
    for (const int y : {top + 1, bottom - 1})
        painter->fillRect(QRect(left + 2, y, box.width() - 4, 1), shadow);
    for (const int x : {left + 1, right - 1})
        painter->fillRect(QRect(x, top + 2, 1, box.height() - 4), shadow);
    for (const int y : {top, bottom})
        painter->fillRect(QRect(left + 1, y, box.width() - 2, 1), line);
    for (const int x : {left, right})
        painter->fillRect(QRect(x, top + 1, 1, box.height() - 2), line);
    for (const QPoint &point : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        painter->fillRect(QRect(point, QSize(1, 1)), corner);
    for (const QPoint &point : {QPoint(left + 1, top + 1), QPoint(right - 1, top + 1), QPoint(left + 1, bottom - 1),
                                QPoint(right - 1, bottom - 1)})
        painter->fillRect(QRect(point, QSize(1, 1)), bend);
}
} // namespace

struct PanelStyle::Pictures {
    QHash<PanelKey, QPixmap> kept;
};

PanelStyle::PanelStyle(QStyle *base)
    : QProxyStyle(base),
      m_pictures(std::make_unique<Pictures>()),
      m_overFusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
{ }

PanelStyle::~PanelStyle() = default;

void PanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (element == PE_FrameGroupBox && option && m_overFusion) {
        // Below the title, where the style puts it; a few pixels down when
        // there is neither title nor check box.
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const int topMargin =
            box && !box->isCheckable() && box->title().isEmpty()
                ? GroupBoxTopMargin
                : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height())
                      + GroupBoxTopMargin;
        const QRect frame = option->rect.adjusted(0, topMargin, 0, 0);
        if (frame.width() >= 8 && frame.height() >= 8) {
            drawGroupBoxFrame(painter, frame);
            return;
        }
    }
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_PanelLineEdit || !frame || !pictureDrawsTheSame(*frame, painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const PanelKey key = panelKey(*frame, ratio);
    QHash<PanelKey, QPixmap> &kept = m_pictures->kept;
    QPixmap picture = kept.value(key);
    if (picture.isNull()) {
        picture = QPixmap(frame->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionFrame atOrigin = *frame;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPicture(&picture);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPicture, widget);
        onPicture.end();
        if (kept.size() >= MostPictures)
            kept.clear();
        kept.insert(key, picture);
    }
    painter->drawPixmap(frame->rect.topLeft(), picture);
}

QIcon PanelStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // Every toolbar makes its button for the buttons that do not fit, shown
    // or not. The style reads that picture from an image file, and the first
    // image read loads every image format the system has; the suite draws
    // its own.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return builtInPicture(standardIcon);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void installPanelStyle()
{
    QStyle *current = QApplication::style();
    QStyle *base = current ? QStyleFactory::create(current->name()) : nullptr;
    if (base)
        QApplication::setStyle(new PanelStyle(base));
}
