/*
 * Runs the clock-in window: it stores a swipe, greets the employee and shows the photo. The
 * constructor builds the greetings and the photo panel around the boxes of KioskWindow;
 * ShowEmployee and ClearEmployee fill and empty them. ProcessSwipe writes the clock-in in a
 * transaction first and deals with the photo only once that has succeeded. The photo state is
 * shared by HasPhoto, PhotoPath, the hidden extension field and imgView, and LoadEmployeePhoto,
 * ShowPhoto, NoPhoto and the button handlers must keep these in step. The viewer opens the
 * temporary copy, not PhotoPath.
 */
#include "frmPalvix.h"

#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextOption>

#include "ClockInSwipe.h"
#include "Settings.h"
#include "DataRoutine.h"
#include "EmployeePhoto.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "Greeting.h"
#include "MessageBox.h"
#include "PhotoGeometry.h"
#include "Screen.h"
#include "Startup.h"
#include "StretchImage.h"
#include "frmPhotoView.h"

namespace {
// The photo area, in twips.
const double PhotoWidth = 5475;
const double PhotoHeight = 4635;

QTextEdit *greetingBox(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font,
                       Qt::Alignment alignment)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setFont(font);
    box->setReadOnly(true);
    // A greeting only shows text: without a focus policy, a click on it cannot take the keyboard
    // from the box being typed in.
    box->setFocusPolicy(Qt::NoFocus);
    box->setFrameShape(QFrame::NoFrame);
    box->viewport()->setAutoFillBackground(false);
    box->document()->setDefaultTextOption(QTextOption(alignment));
    return box;
}

QImage readPicture(const QString &path, QString *error = nullptr)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the size that fitPhoto gets is that of the
    // picture as it is seen.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // `error` is written only on failure; on success the caller's string stays as it was.
    if (picture.isNull() && error)
        *error = reader.errorString();
    return picture;
}
} // namespace

frmPalvix::frmPalvix(QWidget *parent) : KioskWindow(parent)
{
    setObjectName(QStringLiteral("frmPalvix"));
    KioskOptions options;
    options.caption = QStringLiteral("Palvix");
    options.dateBoxName = QStringLiteral("txt上班日期");
    options.dateCaption = QStringLiteral("上班日期:");
    options.timeBoxName = QStringLiteral("txt上班時間");
    options.reasonWord = QStringLiteral("遲到");
    options.siblingProgram = QStringLiteral("Brastin");
    options.siblingRight = 3;
    options.widthTwips = 16080;
    options.heightTwips = 8040;
    buildKiosk(options);
    // These are second pointers to the boxes of the base window, so text read through them is what
    // that window holds.
    txt上班日期 = dateBox();
    txt上班時間 = timeBox();
    cbo遲到理由 = reasonBox();

    // The result labels stay left of the photo.
    for (QLabel *label : {lbl刷卡成功, lbl刷卡失敗, lbl簡訊發送成功, lbl簡訊發送失敗})
        label->setGeometry(label->x(), label->y(), twipsToPixels(9720), label->height());

    txt鼓勵用詞 = greetingBox(this, QStringLiteral("txt鼓勵用詞"), twipsRect(240, 5520, 9720, 900),
                              formFont(QStringLiteral("新細明體"), 16, FontWeight::Bold), Qt::AlignLeft);
    txt生日賀詞 = greetingBox(this, QStringLiteral("txt生日賀詞"), twipsRect(240, 6420, 9720, 1140),
                              formFont(QStringLiteral("標楷體"), 22, FontWeight::Bold), Qt::AlignHCenter);
    QPalette purple = txt生日賀詞->palette();
    purple.setColor(QPalette::Text, vbColor(0x800080));
    txt生日賀詞->setPalette(purple);
    // Connected here so that each later change of the text, clearing included, also decides
    // whether the box is visible.
    connect(txt鼓勵用詞, &QTextEdit::textChanged, this, &frmPalvix::txt鼓勵用詞_Change);

    fra相片 = new QGroupBox(QStringLiteral("相        片"), this);
    fra相片->setObjectName(QStringLiteral("fra相片"));
    fra相片->setFont(fieldFont());
    // The group is 240 twips wider and 540 higher than the photo area. With the area at (120, 420)
    // inside it, 120 twips remain on the left, right and bottom, and 420 on top for the title.
    fra相片->setGeometry(twipsRect(10080, 1980, PhotoWidth + 240, PhotoHeight + 540));
    picDst = new QFrame(fra相片);
    picDst->setObjectName(QStringLiteral("picDst"));
    picDst->setGeometry(twipsRect(120, 420, PhotoWidth, PhotoHeight));
    picDst->setAutoFillBackground(true);
    QPalette photoBack = picDst->palette();
    photoBack.setColor(QPalette::Window, vbColor(0xE0E0E0));
    picDst->setPalette(photoBack);
    imgView = new StretchImage(picDst);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->hide();
    cmdLoadPhoto = new QPushButton(QStringLiteral("指定圖檔"), fra相片);
    cmdLoadPhoto->setObjectName(QStringLiteral("cmdLoadPhoto"));
    cmdClear = new QPushButton(QStringLiteral("清除內容"), fra相片);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdDetail = new QPushButton(QStringLiteral("詳細檢視"), fra相片);
    cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
    // Hidden buttons still have working handlers, and cmdClear_Click is also called directly to
    // empty the panel.
    for (QPushButton *button : {cmdLoadPhoto, cmdClear, cmdDetail}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(cmdLoadPhoto, &QPushButton::clicked, this, &frmPalvix::cmdLoadPhoto_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmPalvix::cmdClear_Click);
    connect(cmdDetail, &QPushButton::clicked, this, &frmPalvix::cmdDetail_Click);

    // Lies over the place of the greetings, so it has to stay hidden; the field inside it still
    // holds its text.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(240, 5520, 9000, 1000));
    txt圖附檔名 = addFieldBox(Frame2, QStringLiteral("txt圖附檔名"), 0, 0, 1200, 20);
    Frame2->hide();

    // Comes last, when the widgets that the overrides of this class use have all been created.
    Form_Load();
}

// ShowEmployee looks its fields up in this same list, so a column it needs must be in there.
const QStringList &frmPalvix::employeeColumns() const
{
    return GreetingEmployeeColumns;
}

const QImage &frmPalvix::picSrc() const
{
    return imgView->picture();
}

// The birthday greeting compares against the date box, not the system clock, so that box must hold
// the clock-in date by now. An empty encouragement text hides its own box through the change
// handler.
void frmPalvix::ShowEmployee()
{
    auto field = [](const char *column) { return employeeField(QString::fromUtf8(column), GreetingEmployeeColumns); };
    txt鼓勵用詞->setPlainText(field("鼓勵用詞"));
    txt生日賀詞->setPlainText(BirthdayGreeting(field("出生日期"), txt上班日期->text(), field("生日賀詞")));
}

void frmPalvix::ClearEmployee()
{
    txt鼓勵用詞->clear();
    txt生日賀詞->clear();
    cmdClear_Click();
}

void frmPalvix::txt鼓勵用詞_Change()
{
    // Text of spaces alone counts as empty.
    txt鼓勵用詞->setVisible(!txt鼓勵用詞->toPlainText().trimmed().isEmpty());
}

void frmPalvix::ProcessSwipe()
{
    ClockInSwipe swipe;
    swipe.employee = swipingEmployee;
    swipe.clockIn = {.date = txt上班日期->text().trimmed(), .time = txt上班時間->text().trimmed()};
    swipe.pay = LoadedAttendanceSettings().pay;
    swipe.identity = {.stationUser = StationUser, .computerName = ComputerName()};
    ClockInSwipeResult result;
    // WriteClockInSwipe makes several dependent writes, so the transaction is what keeps a
    // clock-in from being stored without its lateness.
    const RuleStatus status = runDataRoutine({.parent = this, .transaction = true, .letEventsRun = false},
                                             [&](Database &db) { return WriteClockInSwipe(db, swipe, &result); });
    if (!status) {
        // No earlier employee's face beside this employee's name.
        cmdClear_Click();
        MessageBox::show(status.message, QStringLiteral("錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    // The clock-in is stored: whatever happens to the photo now cannot undo it.
    LoadEmployeePhoto();
    // A repeat also gets the photo and counts as no error; only the message differs, and the sound
    // is left out.
    if (result.repeat)
        ShowSwipeResult(QStringLiteral("此卡已刷過！"), SwipeSound::None);
    else
        ShowSwipeResult(QStringLiteral("刷卡成功！"), SwipeSound::Play);
}

// ---------------------------------------------------------------------------
// Photo panel
// ---------------------------------------------------------------------------

void frmPalvix::LoadEmployeePhoto()
{
    // Emptied first, because the early return below, for a failed read or an employee without a
    // row, leaves the panel as it is.
    cmdClear_Click();
    const QString code = swipingEmployee.code;
    std::optional<QString> extension;
    if (!runDataRoutine({.parent = this, .letEventsRun = false},
                        [&](Database &db) { return ReadPhotoExtension(db, code, &extension); })
        || !extension)
        return;
    txt圖附檔名->setText(*extension);
    const QString path = EmployeePhotoFile(ProgramFolder(), code, txt圖附檔名->text().trimmed());
    // Also covers a refused code or extension: EmployeePhotoFile then gives "", which isPhotoFile
    // rejects.
    if (!isPhotoFile(path))
        return NoPhoto();
    // Must be set before ShowPhoto, which shows nothing and still returns true while HasPhoto is
    // false.
    HasPhoto = true;
    PhotoPath = path;
    // The copy is what the photo viewer opens: a photo without one is not shown.
    if (!ShowPhoto() || !keepPhotoCopy(path, TempPhotoFile()))
        NoPhoto();
}

// Goes further than cmdClear_Click: it also drops the path and the picture held by imgView.
void frmPalvix::NoPhoto()
{
    PhotoPath.clear();
    HasPhoto = false;
    imgView->hide();
    imgView->setPicture(QImage());
    txt圖附檔名->clear();
}

bool frmPalvix::ShowPhoto(QString *error)
{
    if (!HasPhoto) {
        imgView->hide();
        return true;
    }
    const QImage picture = readPicture(PhotoPath, error);
    // Hidden before the result is tested, so a file that cannot be read does not leave the
    // previous picture on view.
    imgView->hide();
    if (picture.isNull())
        return false;
    // Fitted to the size of picDst in pixels, since imgView stretches its picture to whatever
    // geometry it gets.
    imgView->setGeometry(fitPhoto(picture.size(), picDst->size()));
    imgView->setPicture(picture);
    imgView->show();
    return true;
}

void frmPalvix::cmdClear_Click()
{
    // Only hides the picture; imgView goes on holding it until the next setPicture.
    imgView->hide();
    HasPhoto = false;
    txt圖附檔名->clear();
}

void frmPalvix::cmdLoadPhoto_Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setDirectory(ProgramFolder());
    dialog.setNameFilters({QStringLiteral("所有圖檔 (*.bmp *.ico *.wmf *.jpg *.gif)"), QStringLiteral("點陣圖 (*.bmp)"),
                           QStringLiteral("圖示檔(*.ico)"), QStringLiteral("中繼檔 (*.wmf)"),
                           QStringLiteral("Jpeg檔 (*.jpg)"), QStringLiteral("Gif檔 (*.gif)"),
                           QStringLiteral("所有檔案 (*)")});
    // Cancelling leaves the photo on display, and its state, untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    PhotoPath = dialog.selectedFiles().constFirst();
    // The last four characters, dot included: "face.jpg" gives ".jpg".
    txt圖附檔名->setText(PhotoPath.right(4));
    HasPhoto = true;
    QString error;
    if (!ShowPhoto(&error)) {
        MessageBox::show(error, QStringLiteral("無法載入圖檔"), MessageBox::Exclamation, MessageBox::OK, this);
        return;
    }
    // Replaces the copy of the employee's photo, so that cmdDetail_Click opens the picture chosen
    // here.
    keepPhotoCopy(PhotoPath, TempPhotoFile());
}

void frmPalvix::cmdDetail_Click()
{
    if (!HasPhoto)
        return;
    frmPhotoView viewer(this);
    // Must be set before exec, which loads the file before the dialog appears.
    viewer.mstrPictureName = TempPhotoFile();
    viewer.exec();
}
