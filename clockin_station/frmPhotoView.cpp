/*
 * Shows one picture file in a dialog with zoom and panning. The opener sets mstrPictureName and
 * calls exec, which loads the picture through Form_Load and opens the dialog only if that worked.
 * Resizing and zooming both end in ArrangePicture, which places imgShow inside picBack from
 * ScaledWidth and ScaledHeight and enables the bars that are needed. The bars then move imgShow
 * alone, without changing its size.
 */
#include "frmPhotoView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QImageReader>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "FormHelpers.h"
#include "MessageBox.h"
#include "PhotoGeometry.h"
#include "Screen.h"
#include "StretchImage.h"

namespace {
const int Margin = 3; // pixels around the viewing area
const int ZoomSteps[] = {25, 50, 75, 100, 125, 150, 175};

QScrollBar *panBar(QWidget *parent, const QString &name, Qt::Orientation orientation)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The range is the 0 to 100 that panOffset expects, whatever the size of the picture.
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(0);
    return bar;
}
} // namespace

frmPhotoView::frmPhotoView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhotoView"));
    setWindowTitle(QStringLiteral("檢視圖片"));
    setSizeGripEnabled(true);
    resize(twipsToPixels(9600), twipsToPixels(7200));

    picBack = new QFrame(this);
    picBack->setObjectName(QStringLiteral("picBack"));
    picBack->setFrameShape(QFrame::NoFrame);
    picBack->setAutoFillBackground(true);
    imgShow = new StretchImage(picBack);
    imgShow->setObjectName(QStringLiteral("imgShow"));

    // The names run against the orientation: fsbVertical is the horizontal bar under the picture
    // and moves it sideways, fsbHorizontal is the vertical one at its right.
    fsbVertical = panBar(this, QStringLiteral("fsbVertical"), Qt::Horizontal);
    fsbHorizontal = panBar(this, QStringLiteral("fsbHorizontal"), Qt::Vertical);
    connect(fsbVertical, &QScrollBar::valueChanged, this, &frmPhotoView::fsbVertical_Change);
    connect(fsbHorizontal, &QScrollBar::valueChanged, this, &frmPhotoView::fsbHorizontal_Change);

    picZoom = new QToolButton(this);
    picZoom->setObjectName(QStringLiteral("picZoom"));
    picZoom->setAutoRaise(true);
    picZoom->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    picZoom->setToolTip(QStringLiteral("顯示倍率"));
    connect(picZoom, &QToolButton::clicked, this, &frmPhotoView::picZoom_Click);

    Pop = new QMenu(QStringLiteral("彈出功能表"), this);
    Pop->setObjectName(QStringLiteral("Pop"));
    // The loop below indexes both arrays with one counter, so a step added to ZoomSteps needs a
    // larger mmuZoom too.
    static_assert(std::size(ZoomSteps) == std::tuple_size_v<decltype(mmuZoom)>);
    for (int i = 0; i < int(mmuZoom.size()); ++i) {
        mmuZoom[i] = Pop->addAction(QStringLiteral("%1%").arg(ZoomSteps[i]));
        mmuZoom[i]->setObjectName(QStringLiteral("mmuZoom_%1").arg(i));
        connect(mmuZoom[i], &QAction::triggered, this, [this, i] { mmuZoom_Click(i); });
    }
    Pop->addSeparator();
    mmuCustom = Pop->addAction(QStringLiteral("自訂"));
    mmuCustom->setObjectName(QStringLiteral("mmuCustom"));
    connect(mmuCustom, &QAction::triggered, this, &frmPhotoView::mmuCustom_Click);
}

// Loads before the dialog is shown, so a picture that cannot be read gives a message and no empty
// window.
int frmPhotoView::exec()
{
    if (!Form_Load()) {
        // Only the viewer closes; whoever opened it goes on.
        done(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

bool frmPhotoView::Form_Load()
{
    CenterForm(this);
    QImageReader reader(mstrPictureName);
    reader.setAutoTransform(true);
    m_picture = reader.read();
    if (m_picture.isNull()) {
        QApplication::beep();
        MessageBox::show(reader.errorString(), QStringLiteral("錯誤代碼:") + QString::number(int(reader.error())),
                         MessageBox::Exclamation, MessageBox::OK, this);
        return false;
    }
    imgShow->setPicture(m_picture);
    // Starts at the natural size, which is 100 percent.
    ScaledWidth = m_picture.width();
    ScaledHeight = m_picture.height();
    // Gives picBack its size first, as placing the picture depends on it; a preset zoom is applied
    // after that, and a mintZoom of 0 keeps the natural size.
    Form_Resize();
    if (mintZoom != 0)
        ApplyZoom(mintZoom);
    return true;
}

void frmPhotoView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmPhotoView::Form_Resize()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Leaves room for a margin on both sides and one bar: a width of 640 with a bar of 16 gives
    // 640 - 6 - 16 = 618. The lower limit of 1 keeps a tiny window from giving a negative size.
    picBack->setGeometry(Margin, Margin, qMax(1, width() - 2 * Margin - bar), qMax(1, height() - 2 * Margin - bar));
    // right() of a QRect is its last pixel inside, hence the + 1 to stand beside it; bottom()
    // below is the same.
    fsbHorizontal->setGeometry(picBack->geometry().right() + 1, picBack->y(), bar, picBack->height());
    fsbHorizontal->setValue(0);
    fsbVertical->setGeometry(picBack->x(), picBack->geometry().bottom() + 1, picBack->width(), bar);
    fsbVertical->setValue(0);
    picZoom->setGeometry(fsbHorizontal->x(), fsbVertical->y(), bar, bar);
    // Has to follow the bar resets: a reset can fire a change handler, which moves the picture to
    // the edge, and this call centres it again where it fits.
    ArrangePicture();
}

void frmPhotoView::ArrangePicture()
{
    const PicturePlacement placement = arrangePicture(QSize(ScaledWidth, ScaledHeight), picBack->size());
    imgShow->setGeometry(placement.rect);
    fsbHorizontal->setEnabled(placement.verticalPan);
    fsbVertical->setEnabled(placement.horizontalPan);
}

void frmPhotoView::ApplyZoom(int percent)
{
    // Scales from the natural size, so zooms do not build on each other: 50 and then 150 gives 150
    // percent, not 75.
    const QSize scaled = zoomedSize(m_picture.size(), percent);
    ScaledWidth = scaled.width();
    ScaledHeight = scaled.height();
    // Back to the start before arranging, so the bars agree with a picture placed at its top left
    // edge.
    fsbHorizontal->setValue(0);
    fsbVertical->setValue(0);
    ArrangePicture();
}

void frmPhotoView::fsbHorizontal_Change(int value)
{
    // Changes the top edge only: an area of 300 and a picture of 900 at value 50 gives -300, the
    // middle of the picture.
    imgShow->move(imgShow->x(), panOffset(value, picBack->height(), ScaledHeight));
}

void frmPhotoView::fsbVertical_Change(int value)
{
    imgShow->move(panOffset(value, picBack->width(), ScaledWidth), imgShow->y());
}

void frmPhotoView::picZoom_Click()
{
    // popup returns at once; the choice arrives later through the triggered signals of the
    // actions.
    Pop->popup(QCursor::pos());
}

void frmPhotoView::mmuZoom_Click(int index)
{
    if (index >= 0 && index < int(std::size(ZoomSteps)))
        ApplyZoom(ZoomSteps[index]);
}

void frmPhotoView::mmuCustom_Click()
{
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("自訂倍率"));
    ask.setWindowTitle(QStringLiteral("自訂倍率"));
    ask.setLabelText(QStringLiteral("輸入圖片放大或縮小的倍率: "));
    ask.setTextValue(QStringLiteral("100"));
    ask.setOkButtonText(QStringLiteral("確定"));
    ask.setCancelButtonText(QStringLiteral("取消"));
    // A cancelled question answers nothing, which is no zoom.
    const QString answer = ask.exec() == QDialog::Accepted ? ask.textValue() : QString();
    // Text without a leading number gives 0, which is below MinimumZoom, so it ends in the same
    // message as a number out of range, and the current zoom stays.
    const int percent = customZoomValue(answer);
    if (!isZoomAccepted(percent)) {
        QApplication::beep();
        MessageBox::show(QStringLiteral("倍率必須介於 10 與 700 之間！"), QStringLiteral("顯示倍率"),
                         MessageBox::Information, MessageBox::OK, this);
        return;
    }
    ApplyZoom(percent);
}
