/*
 * Checks shared widget and host helpers by driving them as a program would: message boxes, painted
 * panels and frames, toolbars, pictures, a query snapshot, the clock, locks and started programs.
 * A slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row.
 * Painting is judged by drawing the same thing with a plain Qt style and with PanelStyle, then
 * comparing pixels. Message box scripting and the fixed clock outlive a single test, so the tests
 * that switch them on switch them off at their end.
 */
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "Application.h"
#include "Clock.h"
#include "Database.h"
#include "Host.h"
#include "MessageBox.h"
#include "PanelStyle.h"
#include "Pictures.h"
#include "ModalDialogDriver.h"
#include "TabKey.h"
#include "WaitCursor.h"
#include "Widgets.h"

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void scriptedMessageBoxes()
    {
        MessageBox::setScripted(true);
        // One answer is queued for two boxes: the question takes it, and the second box finds the
        // queue empty.
        MessageBox::setNextAnswer(MessageBox::AnswerNo);
        QCOMPARE(MessageBox::show(QStringLiteral("確定要刪除此筆資料?"), QStringLiteral("詢問"), MessageBox::Question,
                                  MessageBox::YesNo),
                 MessageBox::AnswerNo);
        // With the queue empty an OK box is answered OK.
        QCOMPARE(MessageBox::show(QStringLiteral("引數錯誤"), QStringLiteral("錯誤")), MessageBox::AnswerOK);
        // Scripted boxes are recorded in the order they were asked, so first() is the question and
        // last() the error box.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Question);
        QCOMPARE(MessageBox::shown().first().buttons, MessageBox::YesNo);
        QCOMPARE(MessageBox::last().text, QStringLiteral("引數錯誤"));
        QCOMPARE(MessageBox::last().title, QStringLiteral("錯誤"));
        // Left on, scripting would also answer the box in realMessageBoxHasChineseCaptions, which
        // needs a real dialog on the screen.
        MessageBox::setScripted(false);
    }

    void unansweredQuestion_data()
    {
        // The enums travel as int, which needs no metatype declaration; the test casts the buttons
        // back before asking.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes or No: No") << int(MessageBox::YesNo) << int(MessageBox::AnswerNo);
        QTest::newRow("with Cancel: Cancel") << int(MessageBox::YesNoCancel) << int(MessageBox::AnswerCancel);
        QTest::newRow("OK or Cancel: Cancel") << int(MessageBox::OKCancel) << int(MessageBox::AnswerCancel);
    }

    // A question nobody scripted is never answered Yes: without a handler it
    // warns and takes the last button; with one, the handler decides.
    void unansweredQuestion()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        MessageBox::setScripted(true);
        // This has to come before the call that warns. It also makes the warning compulsory, since
        // Qt Test fails a test whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "MessageBox: unanswered scripted question: ?");
        QCOMPARE(int(MessageBox::show(QStringLiteral("?"), QStringLiteral("詢問"), MessageBox::Question,
                                      MessageBox::Buttons(buttons))),
                 answer);
        QStringList asked;
        // The handler holds a reference to the local list, so it is taken out again below before
        // the list goes out of scope.
        MessageBox::setUnansweredHandler([&asked](const MessageBox::Shown &box) {
            asked << box.text;
            return MessageBox::AnswerYes;
        });
        QCOMPARE(MessageBox::show(QStringLiteral("!"), QStringLiteral("詢問"), MessageBox::Question,
                                  MessageBox::Buttons(buttons)),
                 MessageBox::AnswerYes);
        // Just the second box is listed, because the first was asked before the handler was
        // installed.
        QCOMPARE(asked, QStringList{QStringLiteral("!")});
        MessageBox::setUnansweredHandler(nullptr);
        MessageBox::setScripted(false);
    }

    void realMessageBoxHasChineseCaptions()
    {
        QStringList captions;
        QString title;
        // show() does not return until its dialog is closed, so the driver is set up first. Its
        // callback reads the captions and title while the dialog is open, then presses Escape,
        // which has to come back as No.
        ModalDialogDriver driver([&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            for (auto *b : box->buttons())
                captions << b->text();
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(MessageBox::show(QStringLiteral("?"), QStringLiteral("詢問"), MessageBox::Question, MessageBox::YesNo),
                 MessageBox::AnswerNo);
        // The order of the buttons depends on the style and platform, so the captions are sorted
        // by code point before comparing: 否 (U+5426) comes before 是 (U+662F).
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
        QCOMPARE(title, QStringLiteral("詢問"));
    }

    // A text box's panel drawn from the kept picture has the pixels the
    // style draws, whatever its state and colours, at any place; a picture
    // kept for one look is never shown for another.
    void panelPictureMatchesTheStyle_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QSize>("size");
        const int enabled = int(QStyle::State_Enabled | QStyle::State_Active);
        QTest::newRow("plain") << enabled << QColor(Qt::white) << QSize(90, 24);
        QTest::newRow("focus") << (enabled | int(QStyle::State_HasFocus)) << QColor(Qt::white) << QSize(90, 24);
        QTest::newRow("read-only") << (enabled | int(QStyle::State_ReadOnly)) << QColor(Qt::white) << QSize(90, 24);
        // Without State_Enabled the drawing helper also switches the palette to its Disabled
        // group, so this row changes both the state and the colours.
        QTest::newRow("disabled") << int(QStyle::State_Active) << QColor(Qt::white) << QSize(90, 24);
        QTest::newRow("locked colour") << enabled << QColor(0xFF, 0xFF, 0xC0) << QSize(90, 24);
        QTest::newRow("highlighted colour") << enabled << QColor(0xFF, 0xE0, 0xC0) << QSize(401, 24);
        // With a border one pixel wide, a 3 by 3 panel has a single pixel inside it, so the
        // corners take up nearly the whole picture.
        QTest::newRow("small") << enabled << QColor(Qt::white) << QSize(3, 3);
    }

    void panelPictureMatchesTheStyle()
    {
        QFETCH(int, state);
        QFETCH(QColor, base);
        QFETCH(QSize, size);
        // The expected pixels come from one Fusion style and the tested ones from a PanelStyle
        // given another, so the two sides share no style object.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        PanelStyle kept(QStyleFactory::create(QStringLiteral("Fusion")));

        auto draw = [&](const QStyle &style, const QColor &colour, const QPoint &at, qreal scale) {
            // The 20 spare pixels each way leave room for the position and the painter's shift. A
            // 90 by 24 panel at (5, 7), moved by (3, 2), ends at 98 by 33 inside an image of 110
            // by 44.
            QImage image(size + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0xEC, 0xE9, 0xD8));
            QStyleOptionFrame frame;
            frame.rect = QRect(at, size);
            frame.state = QStyle::State(state);
            frame.lineWidth = 1;
            frame.palette = fusion->standardPalette();
            frame.palette.setCurrentColorGroup((state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled);
            // Setting a role without naming a group changes it in all colour groups, so the
            // disabled row gets the colour under test too.
            frame.palette.setColor(QPalette::Base, colour);
            QPainter painter(&image);
            // The shift makes the painter's coordinates differ from the image's, so a kept picture
            // put down without regard to the painter's transform would land in the wrong place.
            painter.translate(3, 2);
            painter.scale(scale, scale);
            style.drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter);
            return image;
        };
        // A smoothed edge laid over the picture's clear ground and then over
        // the form may round one step away from one drawn on the form.
        auto alike = [](const QImage &a, const QImage &b) {
            // Red, green and blue may differ by one, but alpha has to be equal. Against 236 a
            // value of 235 passes and 234 fails.
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                        || std::abs(qBlue(p) - qBlue(q)) > 1 || qAlpha(p) != qAlpha(q))
                        return false;
                }
            return true;
        };
        const QImage expected = draw(*fusion, base, QPoint(5, 7), 1);
        // Drawn anew, then from the picture, then at another place.
        QVERIFY(alike(draw(kept, base, QPoint(5, 7), 1), expected));
        // The repeated call has the same state, colour and size as the one before, which is the
        // case a kept picture serves.
        QVERIFY(alike(draw(kept, base, QPoint(5, 7), 1), expected));
        QVERIFY(alike(draw(kept, base, QPoint(9, 1), 1), draw(*fusion, base, QPoint(9, 1), 1)));
        // Another colour of the same size is not the kept picture.
        const QColor other(0x80, 0xFF, 0xFF);
        QVERIFY(alike(draw(kept, other, QPoint(5, 7), 1), draw(*fusion, other, QPoint(5, 7), 1)));
        // A painter that scales draws anew.
        QCOMPARE(draw(kept, base, QPoint(5, 7), 0.5), draw(*fusion, base, QPoint(5, 7), 0.5));
    }

    void groupBoxFrameLooksAsTheStyles_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<QSize>("size");
        QTest::newRow("no title") << QStringLiteral("Fusion") << QString() << false << QSize(400, 300);
        QTest::newRow("no title, small") << QStringLiteral("Fusion") << QString() << false << QSize(24, 20);
        QTest::newRow("title") << QStringLiteral("Fusion") << QStringLiteral("明細") << false << QSize(300, 200);
        QTest::newRow("check box") << QStringLiteral("Fusion") << QString() << true << QSize(300, 200);
        // This row gets no tolerance in the test: over a style other than Fusion the colours have
        // to be exactly equal.
        QTest::newRow("over another style") << QStringLiteral("Windows") << QString() << false << QSize(300, 200);
    }

    // A group box's frame drawn without Fusion's picture of it looks as
    // Fusion's within a step or two of each colour, at the place Fusion
    // puts it; over another style the frame is that style's own.
    void groupBoxFrameLooksAsTheStyles()
    {
        QFETCH(QString, base);
        QFETCH(QString, title);
        QFETCH(bool, checkable);
        QFETCH(QSize, size);
        const std::unique_ptr<QStyle> theirs(QStyleFactory::create(base));
        // The factory returns null for a style name it does not know, and the drawing below would
        // then have no style to compare against.
        QVERIFY(theirs);
        PanelStyle ours(QStyleFactory::create(base));
        const auto draw = [&](QStyle *style) {
            QGroupBox box(title);
            box.setCheckable(checkable);
            // A widget does not take ownership of the style set on it. The box is gone when the
            // lambda returns, while both styles live to the end of the test.
            box.setStyle(style);
            box.resize(size);
            QImage image(size, QImage::Format_ARGB32);
            image.fill(QColor(239, 239, 239));
            // Drawing without the window background flag leaves the grey fill showing wherever the
            // frame paints nothing, so both images start from the same ground.
            box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage expected = draw(theirs.get());
        const QImage drawn = draw(&ours);
        // Up to 8 per colour channel is accepted over Fusion: where Fusion gives 239, 231 passes
        // and 230 fails.
        const int allowed = base == QLatin1String("Fusion") ? 8 : 0;
        // The largest difference over the whole image is gathered before judging, so a failure
        // reports how far off the frame is and not merely its first differing pixel.
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = expected.pixel(x, y), b = drawn.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= allowed, qPrintable(QStringLiteral("a colour differs by %1").arg(worst)));
        // If neither style painted anything, the comparison above would find no difference and
        // pass. Comparing with the bare fill rules that out.
        QImage plain(size, QImage::Format_ARGB32);
        plain.fill(QColor(239, 239, 239));
        QVERIFY(drawn != plain);
    }

    void keyedToolBar()
    {
        KeyedToolBar bar;
        QStringList clicked;
        connect(&bar, &KeyedToolBar::buttonClicked, [&](const QString &key) { clicked << key; });
        bar.addButton(QStringLiteral("add"), QStringLiteral("新增"));
        bar.addButton(QStringLiteral("print"), QStringLiteral("列印"));
        // Removing a button hides it and stops its clicks, but its key can still be looked up, as
        // the visibility check below relies on.
        bar.removeButton(QStringLiteral("print"));
        bar.click(QStringLiteral("add"));
        bar.click(QStringLiteral("print"));
        bar.click(QStringLiteral("none"));
        // Three clicks give one signal: "add" is reported, the removed "print" and the unknown
        // "none" are passed over without an error.
        QCOMPARE(clicked, QStringList{QStringLiteral("add")});
        QCOMPARE(bar.button(QStringLiteral("add"))->objectName(), QStringLiteral("add"));
        QVERIFY(!bar.button(QStringLiteral("print"))->isVisible());

        // A button with a picture keeps its caption's blanks and never takes the focus.
        QAction *exit = bar.addButton(QStringLiteral("exit"), QStringLiteral("  離開  "), QStringLiteral("離開(ESC)"),
                                      QStyle::SP_DialogCloseButton);
        QCOMPARE(exit->iconText(), QStringLiteral("  離開  "));
        QVERIFY(!exit->icon().isNull());
        // The policy sits on the widget the toolbar makes for the action, not on the action. With
        // NoFocus, a click leaves the focus in the field being edited.
        QCOMPARE(bar.widgetForAction(exit)->focusPolicy(), Qt::NoFocus);
    }

    void builtInPictures_data()
    {
        // The table carries the enum value as int, and the test turns it back into a
        // StandardPixmap.
        QTest::addColumn<int>("which");
        // Every picture the suite's toolbars and buttons show.
        for (const auto &[name, which] : std::initializer_list<std::pair<const char *, QStyle::StandardPixmap>>{
                 {"add", QStyle::SP_FileIcon},
                 {"edit, list", QStyle::SP_FileDialogDetailedView},
                 {"search, employee window", QStyle::SP_FileDialogContentsView},
                 {"print", QStyle::SP_ComputerIcon},
                 {"reload, refresh", QStyle::SP_BrowserReload},
                 {"delete", QStyle::SP_TrashIcon},
                 {"first", QStyle::SP_MediaSkipBackward},
                 {"previous", QStyle::SP_MediaSeekBackward},
                 {"next", QStyle::SP_MediaSeekForward},
                 {"last", QStyle::SP_MediaSkipForward},
                 {"save", QStyle::SP_DialogSaveButton},
                 {"exit", QStyle::SP_DialogCloseButton},
                 {"sibling program", QStyle::SP_DesktopIcon},
                 {"personnel program", QStyle::SP_FileDialogInfoView},
                 {"kiosk confirm", QStyle::SP_DialogApplyButton},
                 {"toolbar's more buttons, across", QStyle::SP_ToolBarHorizontalExtensionButton},
                 {"toolbar's more buttons, down", QStyle::SP_ToolBarVerticalExtensionButton}})
            QTest::newRow(name) << int(which);
    }

    // Each picture is drawn at the size asked for, greyed when disabled, and
    // only once per size: every later request, from any copy, gets that drawing.
    void builtInPictures()
    {
        QFETCH(int, which);
        const QIcon icon = builtInPicture(QStyle::StandardPixmap(which));
        QVERIFY(!icon.isNull());
        for (int size : {16, 24, 32, 64}) {
            // The pixel ratio is given as 1.0 so that the size in pixels equals the size asked
            // for, whatever screen the test runs on.
            const QPixmap normal = icon.pixmap(QSize(size, size), 1.0);
            QCOMPARE(normal.size(), QSize(size, size));
            const QImage image = normal.toImage();
            // Counts the pixels that are not fully transparent. More than a twentieth of the area
            // is required, in whole numbers: 256 / 20 gives 12 at size 16, so at least 13 pixels
            // must be drawn there.
            int drawn = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(drawn > size * size / 20, qPrintable(QStringLiteral("%1 pixels at %2").arg(drawn).arg(size)));
            const QPixmap disabled = icon.pixmap(QSize(size, size), 1.0, QIcon::Disabled);
            QVERIFY(disabled.toImage() != image);
            // Pixmaps share a cache key when they share their data, and a fresh drawing would get
            // a new one. Equal keys from a newly fetched icon therefore show that the drawing was
            // reused, which equal pixels would not.
            QCOMPARE(builtInPicture(QStyle::StandardPixmap(which)).pixmap(QSize(size, size), 1.0).cacheKey(),
                     normal.cacheKey());
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0, QIcon::Disabled).cacheKey(), disabled.cacheKey());
        }
    }

    void noPictureTheSuiteDoesNotUse() { QVERIFY(builtInPicture(QStyle::SP_MessageBoxCritical).isNull()); }

    // The toolbar's button for buttons that do not fit shows the suite's own
    // picture, which reads no image file; other pictures stay the style's.
    void toolBarMoreButtonsPicture()
    {
        PanelStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        for (const QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
            QCOMPARE(style.standardIcon(which).pixmap(QSize(16, 16), 1.0).cacheKey(),
                     builtInPicture(which).pixmap(QSize(16, 16), 1.0).cacheKey());
        // builtInPicture has nothing for this one, as the test above shows, so a picture here must
        // come from the style underneath.
        QVERIFY(!style.standardIcon(QStyle::SP_MessageBoxCritical).isNull());
    }

    void statusPanels()
    {
        PanelStatusBar bar;
        bar.addPanel(100, QStringLiteral("一"));
        bar.addPanel(0);
        // Panels are numbered from 1 in the order added, so 2 is the panel added with width 0.
        bar.setPanelText(2, QStringLiteral("新增"));
        // Text for a panel that does not exist is dropped and adds no panel, as the count of 2
        // below confirms; reading past the end gives an empty string.
        bar.setPanelText(9, QStringLiteral("ignored"));
        QCOMPARE(bar.panelCount(), 2);
        QCOMPARE(bar.panelText(1), QStringLiteral("一"));
        QCOMPARE(bar.panelText(2), QStringLiteral("新增"));
        QCOMPARE(bar.panelText(3), QString());
    }

    void snapshotOutlivesItsConnection()
    {
        QTemporaryDir dir;
        // Creates an empty file and closes it at once. SQLite takes a file of no length as an
        // empty database, so the table can be created in it.
        QFile(dir.filePath(QStringLiteral("s.db"))).open(QIODevice::WriteOnly);
        const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("s.db"));
        SnapshotModel model;
        {
            Database db(cs);
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE t (代號 TEXT, 姓名 TEXT)")));
            // The first row carries a trailing blank and a NULL, which the model is expected to
            // give back as "A1" and as an empty string.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES ('A1 ', NULL), ('A2', '王')")));
            // The sort order fixes which row is which: A1 becomes row 0 and A2 row 1.
            QSqlQuery q = db.prepare(QStringLiteral("SELECT 代號, 姓名 FROM t ORDER BY 代號"));
            QVERIFY(db.exec(q));
            model.load(q);
        }
        // The connection was closed with the block above, so whatever the model answers from here
        // on it must have copied in load().
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.text(0, 0), QStringLiteral("A1"));
        QCOMPARE(model.text(0, 1), QString());
        QCOMPARE(model.text(1, model.columnIndex(QStringLiteral("姓名"))), QStringLiteral("王"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(model.text(5, 0), QString());
    }

    void busyGuardRefusesReentry()
    {
        bool busy = false;
        {
            // Both guards watch the same flag. The outer one takes it, the inner one is refused,
            // and once both are destroyed the flag has to be down again.
            BusyGuard outer(busy);
            QVERIFY(outer.acquired());
            BusyGuard inner(busy);
            QVERIFY(!inner.acquired());
        }
        QVERIFY(!busy);
    }

    void postedTabMovesFocus()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        // There is no layout, so the second field is moved down to keep the two from lying on top
        // of each other.
        second->move(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget gets the keyboard focus only while its window is the active one, so the window
        // is activated before setFocus().
        QApplication::setActiveWindow(&window);
        first->setFocus();
        Host::postTabKey(&window);
        // QTRY_VERIFY keeps running the event loop while it waits, which gives a posted key the
        // chance to arrive; a plain check would look too early.
        QTRY_VERIFY(second->hasFocus());
    }

    void fixedClock()
    {
        // One second before midnight at a month's end: date and time must both come from the fixed
        // moment.
        Clock::setFixed(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
        QCOMPARE(Clock::today(), QDate(2026, 2, 28));
        QCOMPARE(Clock::time(), QTime(23, 59, 59));
        Clock::reset();
        // Back on the system clock, a few seconds are allowed for the time that passes between the
        // two readings.
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void hostIdentity()
    {
        const QString name = Host::computerName();
        QVERIFY(!name.isEmpty());
        QVERIFY(name.size() <= 15);
        QCOMPARE(name, name.toUpper());
        QVERIFY(!name.contains(QLatin1Char('.')));
        QVERIFY(!Host::userLoginName().isEmpty());
    }

    void secondInstanceIsRefused()
    {
        SingleInstance first(QStringLiteral("suite-test-instance"));
        // The first lock has to stay in scope while the second is tried, because it is the holder
        // that makes the second attempt fail.
        QVERIFY(first.tryLock());
        SingleInstance second(QStringLiteral("suite-test-instance"));
        QVERIFY(!second.tryLock());
    }

    void starterRunsWithoutAShell()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("out"));
        const QString script = dir.filePath(QStringLiteral("Prog"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes its arguments to "out" in its own folder with a bar after each, so
        // that empty arguments and their borders can be seen.
        f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/out\"\n");
        // The file must be closed before it is run: closing writes out the buffer, and Linux
        // refuses to execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(Host::startProgram(dir.path(), QStringLiteral("Prog"),
                                   QStringLiteral("ATTSUITE -AD=王  -NAME=$(id) -ID=A;1")));
        // The redirection creates the file before printf has written to it, so the test waits for
        // content and not for the file's existence.
        QTRY_VERIFY(QFileInfo(marker).size() > 0);
        QFile out(marker);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The line is split at single blanks, so the two blanks after 王 leave an empty argument,
        // seen as "||". The $(id) and the semicolon arrive as typed, which they would not if a
        // shell had read the line.
        QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("ATTSUITE|-AD=王||-NAME=$(id)|-ID=A;1|"));
        QVERIFY(!Host::startProgram(dir.path(), QStringLiteral("Missing"), QString()));
    }

    // A program without a window system to show its windows on ends with
    // one line and status 1, not with Qt's abort and a core dump.
    void noDisplayEndsWithOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("status");
        QTest::newRow("no display named") << ""
                                          << "" << 1;
        QTest::newRow("a display nobody serves") << ":4093"
                                                 << "" << 1;
        QTest::newRow("asked for xcb without a display") << ""
                                                         << "xcb" << 1;
        QTest::newRow("offscreen") << ""
                                   << "offscreen" << 0;
    }

    void noDisplayEndsWithOneLine()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the display or platform of the session running the
        // tests, and the rows without one would find a window system.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // An empty column leaves the variable unset, which is not the same as setting it to an
        // empty string.
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(APPLICATION_PROBE), QStringList());
        // Also fails when the probe could not be started, so the checks below look at a program
        // that really ran.
        QVERIFY(probe.waitForFinished(30000));
        const QString printed = QString::fromUtf8(probe.readAllStandardError());

        // Checked ahead of the exit code, which means nothing after a crash.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), status);
        if (status == 0) {
            QVERIFY2(!printed.contains(QStringLiteral("顯示器")), qPrintable(printed));
        } else {
            // The single newline proves that the message stands alone, with no further output from
            // Qt after it.
            QVERIFY2(printed.startsWith(QStringLiteral("Probe: 沒有可用的顯示器"))
                         && printed.count(QLatin1Char('\n')) == 1,
                     qPrintable(printed));
        }
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
