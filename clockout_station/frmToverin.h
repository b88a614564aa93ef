#pragma once
// The clock-out kiosk: an employee swipes or types a card, and the day's
// clock-out row is written with the overtime it derives.
#include "KioskWindow.h"

class QComboBox;
class QLineEdit;

class frmToverin : public KioskWindow
{
    Q_OBJECT
public:
    explicit frmToverin(QWidget *parent = nullptr);

    QLineEdit *txt下班日期;
    QLineEdit *txt下班時間;
    QComboBox *cbo加班理由;

    // The clock-out of the employee on display at the window's date and
    // time, with its overtime, in one transaction.
    void ProcessSwipe() override;

protected:
    const QStringList &employeeColumns() const override;
};
