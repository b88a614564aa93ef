#pragma once
// The clock-in operations window: clock-in records of 上班資料 added, browsed,
// edited and deleted by the clerks, with the lateness row derived when a late
// clock-in is added; the query and print pages come with ClockRecordWindow.
#include "ClockRecordWindow.h"

class QCheckBox;
class QLineEdit;

class frmBrastin : public ClockRecordWindow
{
    Q_OBJECT
public:
    explicit frmBrastin(QWidget *parent = nullptr);

    RecordStatus ShowRecord(const QString &key) override;

    // --- Record panel ------------------------------------------------------
    QLineEdit *txt上班日期;
    QLineEdit *txt上班星期;
    QLineEdit *txt上班時間;
    QLineEdit *txt狀態;
    QCheckBox *chk請假;
    QLineEdit *txt遲到時間;
    QLineEdit *txt行動電話;
    QLineEdit *txt遲到起算時間;
    QLineEdit *txt遲到發送時間;
    QLineEdit *txt發送;

protected:
    const ClockTable &clockTable() const override { return ClockTable::clockIn(); }
    // Former employees get no clock-ins.
    bool lookupCurrentOnly() const override { return true; }
    QVector<int> queryColumnWidths() const override;
    QString printView() const override;
    void AddRecordDefaults() override;
    void SavingRecord() override;
    void CollectRecord(ClerkClockRecord *record) const override;
    // The lateness of a late new clock-in (LatenessRule).
    QString DeleteQuestion() const override;
    RuleStatus DeleteRows(Database &db, const QString &serial) override;
    void FillEmployee() override;
    void EmployeeKeyChanged() override;

private:
    void buildRecordPanel();
};
