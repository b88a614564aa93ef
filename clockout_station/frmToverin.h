#pragma once
// The clock-out kiosk: an employee swipes or types a card, and the day's
// clock-out row is written with the overtime it derives.
#include "KioskWindow.h"

class QComboBox;
class QFrame;
class QLineEdit;

class frmToverin : public KioskWindow
{
    Q_OBJECT
public:
    explicit frmToverin(QWidget *parent = nullptr);

    QLineEdit *txt下班日期;
    QLineEdit *txt下班時間;
    QComboBox *cbo加班理由;

    // Hidden working fields: the looked-up employee's values the swipe reads.
    QFrame *Frame2;
    QLineEdit *txt加班起算時間;
    QLineEdit *txt行動電話;
    QLineEdit *txt發送;
    QLineEdit *txt狀態;
    QLineEdit *txt加班費1, *txt加班費2, *txt加班費3, *txt加班費4, *txt加班費5;
    QLineEdit *txt加班1, *txt加班2, *txt加班3, *txt加班4, *txt加班5;

    // The clock-out of the employee on display at the window's date and
    // time, with its overtime, in one transaction.
    void ProcessSwipe() override;

protected:
    const QStringList &employeeColumns() const override;
    void ShowEmployee() override;
    void ClearEmployee() override;

private:
    QList<QLineEdit *> workingFields() const;
};
