#pragma once
// The clock-in kiosk: an employee swipes or types a card, the day's first
// clock-in is written with the lateness it derives, and the window greets
// the employee and shows the employee's photo.
#include "KioskWindow.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class StretchImage;

class frmPalvix : public KioskWindow
{
    Q_OBJECT
public:
    explicit frmPalvix(QWidget *parent = nullptr);

    QLineEdit *txt上班日期;
    QLineEdit *txt上班時間;
    QComboBox *cbo遲到理由;

    // Greetings.
    QTextEdit *txt鼓勵用詞; // shown only when it holds text
    QTextEdit *txt生日賀詞;

    // Hidden working field of the photo.
    QFrame *Frame2;
    QLineEdit *txt圖附檔名; // the photo extension of the employee on display

    // Photo panel.
    QGroupBox *fra相片;
    QFrame *picDst;            // the photo area
    StretchImage *imgView;     // the photo, fitted into picDst
    QPushButton *cmdLoadPhoto; // "指定圖檔", never shown
    QPushButton *cmdClear;     // "清除內容", never shown
    QPushButton *cmdDetail;    // "詳細檢視", never shown
    QString PhotoPath;         // the photo shown; kept when the panel is cleared
    bool HasPhoto = false;

    // The clock-in of the employee on display at the window's date and
    // time, with its lateness, in one transaction; then the photo.
    void ProcessSwipe() override;

    // Shows the picture at PhotoPath fitted into the photo area, when
    // HasPhoto; false, with the reader's `error`, when it cannot be read.
    bool ShowPhoto(QString *error = nullptr);
    void cmdClear_Click();
    // A picture file of the user's choice, shown until the next swipe.
    void cmdLoadPhoto_Click();
    // The photo shown, in the photo viewer.
    void cmdDetail_Click();

    // The picture shown (its natural size), null when none.
    const QImage &picSrc() const;

protected:
    const QStringList &employeeColumns() const override;
    void ShowEmployee() override;
    void ClearEmployee() override;

private:
    // The employee's photo from the jpg folder; any failure is no photo.
    void LoadEmployeePhoto();
    void NoPhoto();
    void txt鼓勵用詞_Change();
};
