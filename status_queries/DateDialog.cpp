/*
 * Lets the user pick a ROC date from a calendar or type it into a box. The box holds the working
 * value: a calendar click, or Enter in the calendar, copies the selected day into it, and the
 * confirm button validates what it contains. Only a text that passes reaches m_date and sets
 * m_confirmed. The constructor builds the controls, installs an application-wide event filter for
 * Enter, then runs Form_Load() to fill in the starting values.
 */
#include "DateDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Clock.h"
#include "DateBox.h"
#include "FormHelpers.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"

frm日期::frm日期(QWidget *parent, const QString &startDate) : QDialog(parent), m_date(startDate)
{
    setObjectName(QStringLiteral("frm日期"));
    setWindowTitle(QStringLiteral("日期"));
    setFont(formFont(QStringLiteral("新細明體"), 9));
    setFixedSize(twipsToPixels(3450), twipsToPixels(4140));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame1->setGeometry(twipsRect(60, 45, 3330, 3465));

    MonthView1 = new QCalendarWidget(Frame1);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGeometry(twipsRect(45, 45, 3240, 2745));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthView1->setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // Only days the 7-digit date can hold: ROC years 1 to 999.
    MonthView1->setDateRange(firstDate(), lastDate());

    lbl日期 = new QLabel(QStringLiteral("選取日期:"), Frame1);
    lbl日期->setObjectName(QStringLiteral("lbl日期"));
    lbl日期->setFont(formFont(QStringLiteral("新細明體"), 12));
    lbl日期->setGeometry(twipsRect(120, 2925, 1395, 360));
    txt日期 = new QLineEdit(Frame1);
    txt日期->setObjectName(QStringLiteral("txt日期"));
    txt日期->setFont(formFont(QStringLiteral("新細明體"), 12));
    txt日期->setMaxLength(7);
    txt日期->setGeometry(twipsRect(1560, 2910, 1200, 390));
    makeDateBox(txt日期);

    scmd確定 = new QPushButton(QStringLiteral(" 確 定"), this);
    scmd確定->setObjectName(QStringLiteral("scmd確定"));
    scmd確定->setGeometry(twipsRect(300, 3600, 1275, 435));
    scmd取消 = new QPushButton(QStringLiteral(" 取 消     "), this);
    scmd取消->setObjectName(QStringLiteral("scmd取消"));
    scmd取消->setGeometry(twipsRect(1875, 3600, 1275, 435));
    // Enter in the box or the calendar moves on; on a button it presses that button.
    for (QPushButton *button : {scmd確定, scmd取消}) {
        button->setAutoDefault(true);
        button->setDefault(false);
    }

    setTabOrder(MonthView1, txt日期);
    setTabOrder(txt日期, scmd確定);
    setTabOrder(scmd確定, scmd取消);

    connect(MonthView1, &QCalendarWidget::clicked, this, [this] { MonthView1_DateClick(); });
    connect(scmd確定, &QPushButton::clicked, this, [this] { scmd確定_Click(); });
    connect(scmd取消, &QPushButton::clicked, this, [this] { scmd取消_Click(); });
    // Key preview: the dialog sees the keys of its controls first.
    qApp->installEventFilter(this);

    Form_Load();
}

QDate frm日期::firstDate()
{
    // A ROC year is the western year less 1911, so 1912 is year 1 and 2910 in lastDate() is year
    // 999, the largest that three digits hold.
    return QDate(1912, 1, 1);
}

QDate frm日期::lastDate()
{
    return QDate(2910, 12, 31);
}

QDate frm日期::startingDate(const QString &text)
{
    const QString padded = PadDateText(text.trimmed());
    QDate date = rocToDate(padded);
    // Five characters are taken as year and month: 11305 is tried again as 1130501, the first of
    // that month. A text that still gives no valid date falls back to today.
    if (!date.isValid() && padded.size() == 5)
        date = rocToDate(padded + QStringLiteral("01"));
    if (!date.isValid())
        date = Clock::today();
    return date;
}

void frm日期::Form_Load()
{
    InitFormControls(this);
    CenterForm(this);
    m_confirmed = false;
    txt日期->setText(m_date);
    // Selecting a date from code does not emit clicked, so the box keeps the text it was given,
    // even an empty or partial one, while the calendar shows the substitute day.
    MonthView1->setSelectedDate(startingDate(m_date));
    MonthView1->setFocus();
}

void frm日期::MonthView1_DateClick()
{
    txt日期->setText(dateToRoc(MonthView1->selectedDate()));
}

void frm日期::scmd確定_Click()
{
    // Padding comes first so that the check and the stored date both see the padded text. A result
    // of 9 means rejected: the dialog stays open and m_date keeps its former value.
    PadDate(txt日期);
    if (CheckDateROC(txt日期->text()) == 9) {
        MessageBox::show(QStringLiteral("「日期」輸入錯誤!"), QStringLiteral("錯誤"), MessageBox::Exclamation,
                         MessageBox::OK, this);
        txt日期->setFocus();
        return;
    }
    m_date = txt日期->text().trimmed();
    // Set before accept(), which closes the dialog, so whoever reacts to the closing already finds
    // the flag and the date in place.
    m_confirmed = true;
    accept();
}

void frm日期::scmd取消_Click()
{
    reject();
}

bool frm日期::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of every object, so anything outside
    // this window is passed on; a message box is a window of its own and keeps its Enter key.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPushButton *>(widget)) {
            // The key arrives at a child of the calendar, hence the ancestor test. Copying here
            // picks up a day reached with the arrow keys, which no click has put in the box; Enter
            // in the box leaves the typed text alone.
            if (MonthView1->isAncestorOf(widget))
                MonthView1_DateClick();
            MoveOnAfterEnter(widget);
            // Consuming the key keeps QDialog from also taking Enter as a press of one of its
            // buttons.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
