#pragma once
// The application's style with the text box's panel drawn from a picture
// kept for each look. A form holds many boxes of a few sizes, and a saved
// record empties and redraws them all: the style draws each box's rounded,
// smoothed frame anew, the dearest thing in such a redraw, where a kept
// picture of the same pixels is copied. The toolbar's button for buttons
// that do not fit shows the suite's own picture, and over Fusion a group
// box's frame is drawn here as Fusion's looks, so that drawing a form reads
// no image file.
#include <QProxyStyle>

#include <memory>

class PanelStyle : public QProxyStyle
{
public:
    // Draws as `base` does; takes it over.
    explicit PanelStyle(QStyle *base);
    ~PanelStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    // Between a group box's frame and its top, or its title's bottom.
    static constexpr int GroupBoxTopMargin = 3;

    struct Pictures;
    std::unique_ptr<Pictures> m_pictures; // drawn once for each look
    bool m_overFusion = false;            // group box frames drawn here
};

// Puts PanelStyle over the application's style.
void installPanelStyle();
