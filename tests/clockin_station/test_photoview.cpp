// The photo viewer as a user drives it: the zoom menu and the custom zoom,
// the scroll bars, a window size change, and a picture it cannot load.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "MessageBox.h"
#include "ModalDialogDriver.h"
#include "StretchImage.h"
#include "frmPhotoView.h"

namespace {
// The viewer's window sized for a viewing area of `area` pixels.
void sizeViewingArea(frmPhotoView &viewer, const QSize &area)
{
    // The extent comes from the viewer's own style, because a fixed width would give a different
    // viewing area under another style. Tests with exact coordinates compare picBack's size with
    // `area` before they rely on it.
    const int bar = viewer.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &viewer);
    viewer.resize(area.width() + 6 + bar, area.height() + 6 + bar);
}
} // namespace

// Qt Test calls initTestCase once, then init before each test function and again before each data
// row. Every test builds its own viewer, so what carries over is the picture on disk and the
// MessageBox record, which init resets.
class TestPhotoView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The expected rectangles and sizes below are worked out from these dimensions, so a different
    // picture size means recalculating them.
    QString m_picture; // 200 x 150

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test functions, so none runs
        // without its picture.
        QVERIFY(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("photo.png"));
        QImage picture(200, 150, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(m_picture));
    }

    void init()
    {
        // Later checks count messages exactly, 0 or 1, so each data row has to start with an empty
        // record.
        MessageBox::setScripted(true);
        MessageBox::clear();
    }

    void windowAsDescribed()
    {
        frmPhotoView viewer;
        QCOMPARE(viewer.windowTitle(), QStringLiteral("檢視圖片"));
        QStringList captions;
        // Separators are listed as "-" so that their position is compared too. The order matters:
        // other tests pick zooms by index in mmuZoom, 0 being 25% and 6 being 175%.
        for (QAction *action : viewer.Pop->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(captions, (QStringList{"25%", "50%", "75%", "100%", "125%", "150%", "175%", "-", "自訂"}));
        for (QScrollBar *bar : {viewer.fsbVertical, viewer.fsbHorizontal}) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 100);
            QCOMPARE(bar->singleStep(), 1);
            QCOMPARE(bar->pageStep(), 10);
        }
        // The names run across the orientation: fsbVertical lies flat and moves the picture
        // sideways, fsbHorizontal stands upright and moves it up and down. Hence verticalPan is
        // compared with fsbHorizontal further down.
        QCOMPARE(viewer.fsbVertical->orientation(), Qt::Horizontal);
        QCOMPARE(viewer.fsbHorizontal->orientation(), Qt::Vertical);
    }

    // Natural size or the zoom asked for, centred where it fits, with the
    // bar of each side that does not fit enabled.
    void zoomPlacesThePicture_data()
    {
        // 0 leaves the picture at its natural size.
        QTest::addColumn<int>("initialZoom");
        QTest::addColumn<int>("menuItem"); // -1: none
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<bool>("verticalPan");
        QTest::addColumn<bool>("horizontalPan");
        // A 200 x 150 picture in a 500 x 400 area.
        QTest::newRow("natural size") << 0 << -1 << QRect(150, 125, 200, 150) << false << false;
        // 150 * 0.25 = 37.5 becomes 38, and the margins are (500 - 50) / 2 = 225 and (400 - 38) /
        // 2 = 181.
        QTest::newRow("25%") << 0 << 0 << QRect(225, 181, 50, 38) << false << false;
        // 150 * 1.75 = 262.5 becomes 262, while 37.5 above became 38: halves go to the even
        // neighbour. Rounding halves up would break this row.
        QTest::newRow("175%") << 0 << 6 << QRect(75, 69, 350, 262) << false << false;
        QTest::newRow("opened at 300%") << 300 << -1 << QRect(0, 0, 600, 450) << true << true;
        QTest::newRow("opened at 240%, menu 100%") << 240 << 3 << QRect(150, 125, 200, 150) << false << false;
        // 520 exceeds 500, so the left edge sits at 0 and that bar is enabled; 390 fits in 400 and
        // is centred with (400 - 390) / 2 = 5.
        QTest::newRow("opened at 260%: too wide only") << 260 << -1 << QRect(0, 5, 520, 390) << false << true;
    }

    void zoomPlacesThePicture()
    {
        QFETCH(int, initialZoom);
        QFETCH(int, menuItem);
        QFETCH(QRect, shown);
        QFETCH(bool, verticalPan);
        QFETCH(bool, horizontalPan);
        frmPhotoView viewer;
        sizeViewingArea(viewer, QSize(500, 400));
        // Name and zoom have to be set before Form_Load, which loads the picture and reports
        // success.
        viewer.mstrPictureName = m_picture;
        viewer.mintZoom = initialZoom;
        QVERIFY(viewer.Form_Load());
        viewer.show();
        QCOMPARE(viewer.picBack->size(), QSize(500, 400));
        if (menuItem >= 0)
            viewer.mmuZoom[size_t(menuItem)]->trigger();
        QCOMPARE(viewer.imgShow->geometry(), shown);
        QCOMPARE(viewer.fsbHorizontal->isEnabled(), verticalPan);
        QCOMPARE(viewer.fsbVertical->isEnabled(), horizontalPan);
        QCOMPARE(MessageBox::shown().size(), 0);
    }

    // The bars pan from one edge (0) to the other (100); a new zoom or a new
    // window size puts them back to 0.
    void barsPan()
    {
        frmPhotoView viewer;
        sizeViewingArea(viewer, QSize(500, 400));
        viewer.mstrPictureName = m_picture;
        viewer.mintZoom = 300;
        QVERIFY(viewer.Form_Load());
        viewer.show();
        QCOMPARE(viewer.picBack->size(), QSize(500, 400));
        // At 300% the picture is 600 x 450, so 100 pixels are hidden across and 50 down. A bar's
        // value is the percentage of that excess: 50 on the upright bar gives -25.
        viewer.fsbVertical->setValue(100);
        QCOMPARE(viewer.imgShow->pos(), QPoint(-100, 0));
        viewer.fsbHorizontal->setValue(100);
        QCOMPARE(viewer.imgShow->pos(), QPoint(-100, -50));
        viewer.fsbHorizontal->setValue(50);
        QCOMPARE(viewer.imgShow->pos(), QPoint(-100, -25));

        sizeViewingArea(viewer, QSize(550, 420));
        // The new size may arrive only through the event loop, so this waits for it. Both bars
        // were off 0 before, which makes the zero checks meaningful.
        QTRY_COMPARE(viewer.picBack->size(), QSize(550, 420));
        QCOMPARE(viewer.fsbVertical->value(), 0);
        QCOMPARE(viewer.fsbHorizontal->value(), 0);
        QCOMPARE(viewer.imgShow->geometry(), QRect(0, 0, 600, 450));
        viewer.fsbVertical->setValue(100);
        // The wider area hides only 600 - 550 = 50 pixels.
        QCOMPARE(viewer.imgShow->pos(), QPoint(-50, 0));
        viewer.mmuZoom[1]->trigger();
        QCOMPARE(viewer.fsbVertical->value(), 0);
        // The top margin (420 - 75) / 2 = 172.5 is cut to 172.
        QCOMPARE(viewer.imgShow->geometry(), QRect(225, 172, 100, 75));
    }

    void zoomButtonOpensTheMenu()
    {
        frmPhotoView viewer;
        viewer.mstrPictureName = m_picture;
        QVERIFY(viewer.Form_Load());
        viewer.show();
        QTest::mouseClick(viewer.picZoom, Qt::LeftButton);
        // The click has to return with the menu still open, as nothing closes it before the call
        // below.
        QTRY_VERIFY(viewer.Pop->isVisible());
        viewer.Pop->close();
    }

    // 自訂: the answer's leading number, rounded; outside 10 to 700 (no number,
    // a cancelled question) the zoom stays and the user is told.
    void customZoom_data()
    {
        QTest::addColumn<QString>("answer"); // "(cancel)" cancels
        QTest::addColumn<QSize>("scaled");
        const QSize unchanged(200, 150);
        // 12.6 is rounded to 13 before scaling, giving 26 x 19.5 and so 26 x 20. Unrounded, the
        // width would be 25.
        QTest::newRow("12.6") << "12.6" << QSize(26, 20);
        QTest::newRow("700") << "700" << QSize(1400, 1050);
        QTest::newRow("701") << "701" << unchanged;
        QTest::newRow("abc") << "abc" << unchanged;
        QTest::newRow("cancelled") << "(cancel)" << unchanged;
    }

    void customZoom()
    {
        QFETCH(QString, answer);
        QFETCH(QSize, scaled);
        frmPhotoView viewer;
        viewer.mstrPictureName = m_picture;
        QVERIFY(viewer.Form_Load());
        viewer.show();
        QString prompt, title, offered;
        // The driver has to exist before the trigger, since the question is modal and is answered
        // from this callback. The texts are only collected here and compared afterwards: a failed
        // comparison would leave the callback before the dialog was answered.
        ModalDialogDriver driver([&](QWidget *dialog) {
            auto *ask = qobject_cast<QInputDialog *>(dialog);
            QVERIFY(ask);
            prompt = ask->labelText();
            title = ask->windowTitle();
            offered = ask->textValue();
            if (answer == QLatin1String("(cancel)")) {
                ask->reject();
            } else {
                ask->setTextValue(answer);
                ask->accept();
            }
        });
        viewer.mmuCustom->trigger();
        QCOMPARE(driver.handled(), 1);
        QCOMPARE(prompt, QStringLiteral("輸入圖片放大或縮小的倍率: "));
        QCOMPARE(title, QStringLiteral("自訂倍率"));
        QCOMPARE(offered, QStringLiteral("100"));
        QCOMPARE(QSize(viewer.ScaledWidth, viewer.ScaledHeight), scaled);
        QCOMPARE(viewer.imgShow->size(), scaled);
        // An unchanged size stands for a refused answer. A new row with an accepted zoom of 100
        // would land here and wrongly expect a message.
        if (scaled == QSize(200, 150)) {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().text, QStringLiteral("倍率必須介於 10 與 700 之間！"));
            QCOMPARE(MessageBox::last().title, QStringLiteral("顯示倍率"));
            QCOMPARE(MessageBox::last().icon, MessageBox::Information);
        } else {
            QCOMPARE(MessageBox::shown().size(), 0);
        }
    }

    // A picture it cannot load: the viewer says why and closes itself; the
    // program that opened it goes on.
    void unloadablePictureClosesTheViewer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << "missing.jpg" << QByteArray();
        QTest::newRow("damaged") << "damaged.jpg" << QByteArray("\xff\xd8\xff not really a picture");
    }

    void unloadablePictureClosesTheViewer()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(file);
        // The file is closed, and its bytes flushed, when `out` leaves this block, before the
        // viewer opens it.
        if (!content.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QWidget owner;
        owner.show();
        frmPhotoView viewer(&owner);
        viewer.mstrPictureName = path;
        // Nothing in the test closes the dialog, so exec returns only if the viewer ends itself.
        QCOMPARE(viewer.exec(), int(QDialog::Rejected));
        QVERIFY(!viewer.isVisible());
        QVERIFY(owner.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(!MessageBox::last().text.isEmpty());
        // Only the start of the title is fixed; the rest, like the message text, may vary with the
        // cause.
        QVERIFY(MessageBox::last().title.startsWith(QStringLiteral("錯誤代碼:")));
        QCOMPARE(MessageBox::last().icon, MessageBox::Exclamation);
    }
};

QTEST_MAIN(TestPhotoView)
#include "test_photoview.moc"
