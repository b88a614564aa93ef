#pragma once
// The date dialog of the status queries: a month calendar and a box for a
// 7-digit Republic-of-China date. The caller opens it on the starting date
// and, when DialogOK() is true, reads the chosen date from DateDialogText().
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm日期 : public QDialog
{
public:
    explicit frm日期(QWidget *parent = nullptr, const QString &startDate = QString());

    // True only once the dialog was confirmed.
    bool DialogOK() const { return m_confirmed; }
    // The confirmed date, trimmed; until then the date the dialog opened on.
    const QString &DateDialogText() const { return m_date; }

    // The calendar's first date for a starting text: that day for a 7-digit
    // date (a 6-digit one padded), the first of the month for yyyMM, else
    // today. Only days whose ROC year fits three digits can be shown.
    static QDate startingDate(const QString &text);
    static QDate firstDate(); // 1 January of ROC year 1
    static QDate lastDate();  // 31 December of ROC year 999

    QFrame *Frame1;
    QCalendarWidget *MonthView1;
    QLabel *lbl日期;
    QLineEdit *txt日期;
    QPushButton *scmd確定;
    QPushButton *scmd取消;

    void MonthView1_DateClick();
    void scmd確定_Click();
    void scmd取消_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();

    QString m_date;
    bool m_confirmed = false;
};
