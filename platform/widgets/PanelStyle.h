#pragma once
// The application's style with the text box's panel drawn from a picture
// kept for each look. A form holds many boxes of a few sizes, and a saved
// record empties and redraws them all: the style draws each box's rounded,
// smoothed frame anew, the dearest thing in such a redraw, where a kept
// picture of the same pixels is copied. The toolbar's button for buttons
// that do not fit shows the suite's own picture.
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
    struct Pictures;
    std::unique_ptr<Pictures> m_pictures; // drawn once for each look
};

// Puts PanelStyle over the application's style.
void installPanelStyle();
