#pragma once
// The clock-out operations window: clock-out records of 下班資料 added,
// browsed, edited, deleted and queried by the clerks; adding one derives the
// employee's overtime rows. The query and print pages come with ClockRecordWindow.
#include "ClockRecordWindow.h"

class QFrame;
class QLabel;
class QLineEdit;

class frmVelmora : public ClockRecordWindow
{
    Q_OBJECT
public:
    explicit frmVelmora(QWidget *parent = nullptr);

    RecordStatus ShowRecord(const QString &key) override;

    // Record panel.
    QLineEdit *txt下班日期;
    QLineEdit *txt下班時間;
    QLabel *lblBanner;

    // The hidden frame holds the record's status, carried for the save.
    QFrame *Frame2;
    QLineEdit *txt狀態;

protected:
    const ClockTable &clockTable() const override { return ClockTable::clockOut(); }
    // Former employees' clock-outs are still entered.
    bool lookupCurrentOnly() const override { return false; }
    // The overtime of a new clock-out (DeriveOvertime).
    QVector<int> queryColumnWidths() const override;
    QString printView() const override;
    RuleStatus DeleteRows(Database &db, const QString &serial) override;
    void FillEmployee() override;
    void EmployeeKeyChanged() override;

private:
    void buildRecordPanel();
};
