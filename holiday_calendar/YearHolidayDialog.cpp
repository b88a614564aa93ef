/*
 * Asks for one ROC year and has that year's festivals and weekends written into the holiday
 * calendar. Confirming pads the year, locks both buttons and runs GenerateYearHolidays; success
 * closes the dialog, and a failure leaves it open for another try. m_completed carries the outcome
 * to showModal, so a cancelled dialog returns false. One event filter serves the year box and both
 * buttons, for Enter and for the tidying of the year.
 */
#include "YearHolidayDialog.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DataRoutine.h"
#include "FormHelpers.h"
#include "HolidayData.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"
#include "TextHelpers.h"

namespace {
QFont dialogFont()
{
    return formFont(QStringLiteral("新細明體"), 12);
}

template <typename Widget>
Widget *placed(Widget *widget, const char *name, double left, double top, double width, double height)
{
    widget->setObjectName(QString::fromUtf8(name));
    // The position is in twips and relative to the widget's parent, so the parent has to be given
    // when the widget is constructed.
    widget->setGeometry(twipsRect(left, top, width, height));
    widget->setFont(dialogFont());
    return widget;
}
} // namespace

frm假日匯入::frm假日匯入(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm假日匯入"));
    setWindowTitle(QStringLiteral("假日匯入"));
    setFixedSize(twipsToPixels(3630), twipsToPixels(1980));
    Frame1 = placed(new QFrame(this), "Frame1", 120, 60, 3390, 960);
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lbl代號_0 = placed(new QLabel(QStringLiteral("整批匯入"), Frame1), "lbl代號_0", 240, 420, 1080, 300);
    txt年度 = placed(new QLineEdit(Frame1), "txt年度", 1320, 360, 555, 360);
    txt年度->setMaxLength(3);
    KeyInputRule::installFilter(txt年度, 1);
    lbl代號_1 = placed(new QLabel(QStringLiteral("年度假日"), Frame1), "lbl代號_1", 1980, 420, 1080, 300);
    scmd確定 = placed(new QPushButton(QStringLiteral(" 匯 入"), this), "scmd確定", 360, 1260, 1395, 585);
    scmd取消 = placed(new QPushButton(QStringLiteral(" 取 消     "), this), "scmd取消", 1920, 1260, 1395, 585);
    for (QPushButton *button : {scmd確定, scmd取消}) {
        // QDialog lets Enter press an auto-default button, which would work against the rule in
        // eventFilter that Enter moves on.
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    txt年度->installEventFilter(this);
    setTabOrder(txt年度, scmd確定);
    setTabOrder(scmd確定, scmd取消);
    connect(scmd確定, &QPushButton::clicked, this, [this] { scmd確定_Click(); });
    connect(scmd取消, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

bool frm假日匯入::showModal(QWidget *parent)
{
    frm假日匯入 dialog(parent);
    dialog.exec();
    return dialog.DialogOK();
}

void frm假日匯入::Form_Load()
{
    InitFormControls(this);
    CenterForm(this);
    m_completed = false;
    txt年度->setText(TodayROC().left(3));
}

void frm假日匯入::formatYear()
{
    const QString year = txt年度->text().trimmed();
    // Other text is left as typed, so that generationYear can refuse it and the user still sees
    // the entry.
    if (allDigits(year))
        txt年度->setText(QStringLiteral("%1").arg(year.toInt(), 3, 10, QLatin1Char('0')));
}

void frm假日匯入::scmd確定_Click()
{
    // Repeated here because a click can arrive without the year box having lost the focus.
    formatYear();
    // Both buttons stay off during the run, so it can be neither started twice nor cancelled
    // halfway; they come back on after a failure.
    scmd確定->setEnabled(false);
    scmd取消->setEnabled(false);
    if (GenerateYearHolidays() == 0) {
        m_completed = true;
        accept();
        return;
    }
    scmd確定->setEnabled(true);
    scmd取消->setEnabled(true);
}

int frm假日匯入::GenerateYearHolidays()
{
    QString refusal;
    const std::optional<int> year = generationYear(txt年度->text(), &refusal);
    if (!year) {
        MessageBox::show(refusal, QStringLiteral("錯誤"), MessageBox::Exclamation, MessageBox::OK, this);
        txt年度->setFocus();
        txt年度->selectAll();
        return 9;
    }
    int added = 0;
    DataRoutine routine{QStringLiteral("匯入錯誤"), this};
    // One transaction: a failure leaves no part of the year behind.
    routine.transaction = true;
    // The lambda fills the count by reference. A count of 0 is still a success: the calendar
    // already held all the planned dates.
    if (!runDataRoutine(routine, [&](Database &db) { return generateYearHolidays(db, *year, &added); }))
        return 9;
    MessageBox::show(QStringLiteral("共匯入 %1 筆假日資料!").arg(added), QStringLiteral("資料儲存"),
                     MessageBox::Information, MessageBox::OK, this);
    return 0;
}

bool frm假日匯入::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves on to the next control; it never presses a button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShellSendKeys(QStringLiteral("{TAB}"));
            // Reporting the key as handled keeps it from both the button and QDialog.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == txt年度)
            SelectAllText(txt年度);
        // Falls through to the base class instead of returning true, so the box still does its own
        // focus handling.
        break;
    case QEvent::FocusOut:
        if (watched == txt年度)
            formatYear();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
