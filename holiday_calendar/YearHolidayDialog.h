#pragma once
// The year generation dialog: one ROC year's fixed festivals, then its
// Saturdays and Sundays, written into the holiday calendar in one run that
// never changes a date the calendar holds. DialogOK() tells the opener
// whether a run completed.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm假日匯入 : public QDialog
{
public:
    explicit frm假日匯入(QWidget *parent = nullptr);

    // Loads a fresh dialog, waits until it closes and returns DialogOK().
    static bool showModal(QWidget *parent);

    // False from loading until a run completes.
    bool DialogOK() const { return m_completed; }

    QFrame *Frame1;
    QLabel *lbl代號_0; // "整批匯入"
    QLineEdit *txt年度;
    QLabel *lbl代號_1; // "年度假日"
    QPushButton *scmd確定;
    QPushButton *scmd取消;

    // 0 the run completed (its count shown), 9 it failed (shown, nothing written).
    int GenerateYearHolidays();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void scmd確定_Click();
    // A numeric year with three digits at least ("99" is "099").
    void formatYear();

    bool m_completed = false;
};
