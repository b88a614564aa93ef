// The clock-in kiosk's rules without a window: where the photo panel and the
// viewer put a picture, the custom zoom, the birthday greeting, where a
// photo is looked for and how its copy is kept.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "EmployeePhoto.h"
#include "Greeting.h"
#include "PhotoGeometry.h"

// Checks free functions with table-driven Qt Test slots: each test slot runs once per row that its
// _data slot adds, and QFETCH picks the row's values by column name and type. The geometry, zoom,
// greeting and path tests compare returned values only. The two tests that touch the disk build
// their files in a QTemporaryDir made anew for each row, so no row depends on what another left
// behind. A column renamed or retyped in a _data slot has to change in the matching QFETCH as
// well.
class TestClockInRules : public QObject
{
    Q_OBJECT

private slots:
    void fitPhoto_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("shown");
        // Both sides are odd, so centring an even-sized picture leaves half a pixel over, and the
        // rows pin that it is dropped: (5475 - 2000) / 2 = 1737.5 gives a left edge of 1737.
        const QSize frame(5475, 4635);
        QTest::newRow("smaller both ways: natural size, centred")
            << QSize(2000, 1500) << frame << QRect(1737, 1567, 2000, 1500);
        // The scale is 5475 / 10000 = 0.5475, so the height is 2737.5, rounded to 2738. The top
        // edge is (4635 - 2738) / 2 = 948.5, cut to 948.
        QTest::newRow("wider: scaled to the width") << QSize(10000, 5000) << frame << QRect(0, 948, 5475, 2738);
        QTest::newRow("exactly as wide: scale 1") << QSize(5475, 3000) << frame << QRect(0, 817, 5475, 3000);
        QTest::newRow("exactly as high: scale 1") << QSize(3000, 4635) << frame << QRect(1237, 0, 3000, 4635);
        // The height decides here: 4635 / 9270 = 0.5 gives a width of 1000, and (5475 - 1000) / 2
        // = 2237.5 gives a left edge of 2237.
        QTest::newRow("taller: scaled to the height") << QSize(2000, 9270) << frame << QRect(2237, 0, 1000, 4635);
        // Together with the next row this tells half-to-even from plain rounding: 101 * 0.5 = 50.5
        // becomes 50, while 103 * 0.5 = 51.5 becomes 52. Rounding halves up would give 51 in the
        // first.
        QTest::newRow("half rounded down to even") << QSize(200, 101) << QSize(100, 100) << QRect(0, 25, 100, 50);
        QTest::newRow("half rounded up to even") << QSize(200, 103) << QSize(100, 100) << QRect(0, 24, 100, 52);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(100, 100) << QRect(49, 49, 1, 1);
        // An empty picture must give a default QRect at the origin, not an empty rectangle in the
        // middle of the frame.
        QTest::newRow("no picture") << QSize(0, 0) << frame << QRect();
    }

    void fitPhoto()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QFETCH(QRect, shown);
        // The leading :: is needed because this slot has the same name as the free function and
        // hides it inside the class.
        QCOMPARE(::fitPhoto(picture, frame), shown);
    }

    void zoom_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("scaled");
        QTest::newRow("300%") << QSize(2000, 1500) << 300 << QSize(6000, 4500);
        QTest::newRow("13%") << QSize(2000, 1500) << 13 << QSize(260, 195);
        // 2 * 0.25 = 0.5 goes to 0 and 6 * 0.25 = 1.5 goes to 2, so a side of a very small picture
        // can vanish altogether.
        QTest::newRow("halves to the even number") << QSize(2, 6) << 25 << QSize(0, 2);
        QTest::newRow("700% of an odd size") << QSize(7, 3) << 700 << QSize(49, 21);
    }

    void zoom()
    {
        QFETCH(QSize, natural);
        QFETCH(int, percent);
        QFETCH(QSize, scaled);
        QCOMPARE(zoomedSize(natural, percent), scaled);
    }

    void arrange_data()
    {
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("verticalPan");
        QTest::addColumn<bool>("horizontalPan");
        // In a 5000 x 4000 viewing area.
        QTest::newRow("fits: centred") << QSize(2000, 1500) << QRect(1500, 1250, 2000, 1500) << false << false;
        // A picture exactly as large as the area needs no panning: the limit is "larger than", not
        // "at least".
        QTest::newRow("exactly the area") << QSize(5000, 4000) << QRect(0, 0, 5000, 4000) << false << false;
        // Each direction is decided on its own. 4500 exceeds 4000, so the top is pinned to 0 and
        // vertical panning is on, while the width still fits and is centred at (5000 - 2000) / 2 =
        // 1500.
        QTest::newRow("taller") << QSize(2000, 4500) << QRect(1500, 0, 2000, 4500) << true << false;
        QTest::newRow("wider") << QSize(6000, 1500) << QRect(0, 1250, 6000, 1500) << false << true;
        QTest::newRow("300%: both") << QSize(6000, 4500) << QRect(0, 0, 6000, 4500) << true << true;
    }

    void arrange()
    {
        QFETCH(QSize, scaled);
        QFETCH(QRect, rect);
        QFETCH(bool, verticalPan);
        QFETCH(bool, horizontalPan);
        const PicturePlacement placement = arrangePicture(scaled, QSize(5000, 4000));
        QCOMPARE(placement.rect, rect);
        QCOMPARE(placement.verticalPan, verticalPan);
        QCOMPARE(placement.horizontalPan, horizontalPan);
    }

    void pan_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("scaled");
        QTest::addColumn<int>("offset");
        QTest::newRow("0: the first edge") << 0 << 5000 << 6000 << 0;
        // The value is a percentage of the overhang, 6000 - 5000 = 1000. The offset is negative
        // because the picture moves left or up to bring its far edge into view.
        QTest::newRow("100: the far edge") << 100 << 5000 << 6000 << -1000;
        QTest::newRow("a third") << 33 << 5000 << 6000 << -330;
        // The overhang is 501, and half of it, 250.5, must come out as -250 rather than -251.
        QTest::newRow("half of an odd overhang") << 50 << 4000 << 4501 << -250;
    }

    void pan()
    {
        QFETCH(int, value);
        QFETCH(int, area);
        QFETCH(int, scaled);
        QFETCH(int, offset);
        QCOMPARE(panOffset(value, area, scaled), offset);
    }

    void customZoom_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no number") << "abc" << 0 << false;
        QTest::newRow("empty or cancelled") << "" << 0 << false;
        QTest::newRow("fraction rounded") << "12.6" << 13 << true;
        // Rounding comes before the range check: 9.5 becomes 10 and is accepted, while 9.4 below
        // becomes 9 and is refused.
        QTest::newRow("half to even, up") << "9.5" << 10 << true;
        QTest::newRow("half to even, down") << "10.5" << 10 << true;
        QTest::newRow("just below") << "9.4" << 9 << false;
        QTest::newRow("lowest") << "10" << 10 << true;
        QTest::newRow("highest") << "700" << 700 << true;
        QTest::newRow("above") << "701" << 701 << false;
        // Reading skips leading blanks and stops at the first character that cannot belong to the
        // number, so a typed percent sign does no harm.
        QTest::newRow("leading blanks, trailing text") << "  150%" << 150 << true;
        QTest::newRow("negative") << "-50" << -50 << false;
        // The number is too large for an int; it is held at 1000000000 instead of wrapping round
        // to a value that might fall inside 10 to 700.
        QTest::newRow("huge") << "99999999999999" << 1000000000 << false;
    }

    void customZoom()
    {
        QFETCH(QString, answer);
        QFETCH(int, percent);
        QFETCH(bool, accepted);
        QCOMPARE(customZoomValue(answer), percent);
        QCOMPARE(isZoomAccepted(customZoomValue(answer)), accepted);
    }

    void birthday_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("clockIn");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("shown");
        const QString wish = QStringLiteral("生日快樂！");
        // Dates are seven digits, a three-digit year counted from 1911 and then month and day:
        // 0770214 is 14 February 1988 and 1140214 is the same day in 2025. Only month and day have
        // to agree.
        QTest::newRow("birthday") << "0770214"
                                  << "1140214" << wish << wish;
        QTest::newRow("day before") << "0770214"
                                    << "1140213" << wish << "";
        QTest::newRow("same day, other month") << "0770214"
                                               << "1140314" << wish << "";
        QTest::newRow("no birth date") << ""
                                       << "1140214" << wish << "";
        QTest::newRow("blank birth date") << "   "
                                          << "1140214" << wish << "";
        QTest::newRow("no greeting on the birthday") << "0770214"
                                                     << "1140214"
                                                     << ""
                                                     << "";
        QTest::newRow("29 February, leap year") << "0890229"
                                                << "1130229" << wish << wish;
        // Year 114 is 2025, which has no 29 February; the greeting is not moved to the 28th.
        QTest::newRow("29 February, other year") << "0890229"
                                                 << "1140228" << wish << "";
    }

    void birthday()
    {
        QFETCH(QString, birth);
        QFETCH(QString, clockIn);
        QFETCH(QString, greeting);
        QFETCH(QString, shown);
        QCOMPARE(BirthdayGreeting(birth, clockIn, greeting), shown);
    }

    void photoPath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("file"); // under the program folder; "" none
        QTest::newRow("code and extension") << "E0012"
                                            << ".jpg"
                                            << "jpg/E0012.jpg";
        // The extension is appended exactly as given, with no dot supplied.
        QTest::newRow("extension without its dot") << "E0012"
                                                   << "jpg"
                                                   << "jpg/E0012jpg";
        QTest::newRow("no extension") << "E0012"
                                      << ""
                                      << "jpg/E0012";
        QTest::newRow("dot in the code") << "E.12"
                                         << ".png"
                                         << "jpg/E.12.png";
        QTest::newRow("code with a folder") << "a/b"
                                            << ".jpg"
                                            << "";
        QTest::newRow("code climbing out") << "../../etc/passwd"
                                           << ""
                                           << "";
        // Joined, the name would be "...jpg", which leads nowhere else, yet a code of two dots is
        // still refused.
        QTest::newRow("code of two dots") << ".."
                                          << ".jpg"
                                          << "";
        QTest::newRow("extension climbing out") << "E0012"
                                                << "/../../x.jpg"
                                                << "";
        QTest::newRow("no code") << ""
                                 << ".jpg"
                                 << "";
        // The NUL is added as a QChar because a plain char literal would end at it, and the code
        // would arrive without it.
        QTest::newRow("NUL in the code") << QStringLiteral("E0012") + QChar(0) << ".jpg"
                                         << "";
    }

    void photoPath()
    {
        QFETCH(QString, code);
        QFETCH(QString, extension);
        QFETCH(QString, file);
        // A refused row expects an empty string; without the condition it would expect the bare
        // program folder.
        QCOMPARE(EmployeePhotoFile(QStringLiteral("/opt/suite"), code, extension),
                 file.isEmpty() ? QString() : QStringLiteral("/opt/suite/") + file);
    }

    void photoFileIsOrdinary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::newRow("ordinary file") << "E0012.jpg" << true;
        QTest::newRow("missing") << "E0099.jpg" << false;
        QTest::newRow("folder") << "E0013.jpg" << false;
        QTest::newRow("hidden") << ".jpg" << false;
    }

    void photoFileIsOrdinary()
    {
        QFETCH(QString, name);
        QFETCH(bool, photo);
        QTemporaryDir dir;
        // A folder with a photo's name makes sure that mere existence is not enough.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("E0013.jpg")));
        // The hidden file really exists, so its row fails because of the name and not because
        // nothing is there. Both files stay empty, so an empty file still counts as a photo.
        for (const char *file : {"E0012.jpg", ".jpg"}) {
            QFile f(dir.filePath(QString::fromUtf8(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(isPhotoFile(dir.filePath(name)), photo);
    }

    // The copy replaces what is at its place, a read-only file or a link
    // alike, and never writes through the link; no copy leaves nothing.
    void photoCopy_data()
    {
        QTest::addColumn<QString>("before"); // "", "file", "read-only", "link"
        QTest::addColumn<bool>("sourceThere");
        QTest::newRow("first copy") << "" << true;
        QTest::newRow("over the last copy") << "file" << true;
        QTest::newRow("over a read-only copy") << "read-only" << true;
        QTest::newRow("over a link") << "link" << true;
        QTest::newRow("photo gone: the last copy goes too") << "file" << false;
    }

    void photoCopy()
    {
        QFETCH(QString, before);
        QFETCH(bool, sourceThere);
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("E0012.jpg"));
        const QString copy = dir.filePath(QStringLiteral("0X2341KLZX.tmp"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // The marker text keeps a file that cannot be opened apart from one that is empty. Opening
        // follows links, so this shows the content at the link's target.
        auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
        };
        if (sourceThere)
            QVERIFY(write(photo, "new photo"));
        QVERIFY(write(elsewhere, "not ours"));
        if (before == QLatin1String("file") || before == QLatin1String("read-only"))
            QVERIFY(write(copy, "old photo"));
        // With only read permission left, opening the old copy for writing would fail for an
        // ordinary user, so the copy has to be replaced rather than overwritten.
        if (before == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner));
        if (before == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, copy));

        QCOMPARE(keepPhotoCopy(photo, copy), sourceThere);
        // When the photo is gone the old copy must be gone too, so that a former picture is not
        // taken for the current one.
        QCOMPARE(read(copy), sourceThere ? QByteArray("new photo") : QByteArray("(none)"));
        QCOMPARE(read(elsewhere), QByteArray("not ours"));
        // Reading the copy would follow a link and could not tell one from a real file, hence the
        // separate check.
        QVERIFY(!QFileInfo(copy).isSymLink());
    }
};

// These rules need no widgets, so a QCoreApplication is enough and the tests run without a
// display. The moc include below is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestClockInRules)
#include "test_rules.moc"
