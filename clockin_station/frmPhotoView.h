#pragma once
// A picture viewer: one picture file at a chosen zoom inside a scrolled
// area, with a pop-up menu of zoom steps. The caller sets mstrPictureName
// (and mintZoom) and calls exec().
#include <QDialog>
#include <QImage>

#include <array>

class QAction;
class QFrame;
class QMenu;
class QScrollBar;
class QToolButton;
class StretchImage;

class frmPhotoView : public QDialog
{
    Q_OBJECT
public:
    explicit frmPhotoView(QWidget *parent = nullptr);

    QString mstrPictureName;
    int mintZoom = 0; // percent; 0: natural size

    // --- Controls ----------------------------------------------------------
    QFrame *picBack;                  // the viewing area; clips the picture
    StretchImage *imgShow;            // the picture, moved to pan
    QScrollBar *fsbVertical;          // along the bottom: pans left and right
    QScrollBar *fsbHorizontal;        // along the right: pans up and down
    QToolButton *picZoom;             // in the corner: opens the zoom menu
    QMenu *Pop;                       // "彈出功能表"
    std::array<QAction *, 7> mmuZoom; // 25% ... 175%
    QAction *mmuCustom;               // "自訂"

    // The picture's size at the current zoom, in pixels.
    int ScaledWidth = 0;
    int ScaledHeight = 0;

    // Loads the picture and shows the window modally. A picture that cannot
    // be loaded is reported and the viewer closes itself: Rejected.
    int exec() override;
    // Loads the picture at natural size (then mintZoom); false when it
    // cannot be loaded, after saying so.
    bool Form_Load();

    void ApplyZoom(int percent);
    void ArrangePicture();
    void picZoom_Click();
    void mmuZoom_Click(int index);
    void mmuCustom_Click();
    void fsbHorizontal_Change(int value);
    void fsbVertical_Change(int value);

    // The picture as loaded (its natural size).
    const QImage &picSrc() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Resize();

    QImage m_picture;
};
