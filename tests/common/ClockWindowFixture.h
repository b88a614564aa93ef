#pragma once
// A bare clock-record window over 下班資料, for the tests of the clock-record
// layer: the smallest record panel the layer allows (its builders, a date, a
// time and a status box), a derivation that writes one audit row and can be
// told to fail, and an employee lookup whose scope the test chooses; a few
// employees and records to show it on.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ClerkDelete.h"
#include "ClockRecordWindow.h"
#include "ClockTables.h"
#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "RecordData.h"
#include "RecordWindowFixture.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace clock_window_test {

using record_window_test::press;

// Names the date in the messages; the time's caption follows from it.
inline const QString DateCaption = QStringLiteral("打卡日期");

// The oldest record. Browse order: 1130505001, 1130506001, 1130506002;
// 1130507001 belongs to an employee missing from 人事資料.
inline const QString FirstSerial = QStringLiteral("1130505001");

class BareClockWindow : public ClockRecordWindow
{
public:
    QLineEdit *txt日期;
    QLineEdit *txt時間;
    QLineEdit *txt狀態;
    // The employee lookup passes former employees over.
    bool currentOnly = false;
    // The derivation of the next saves refuses once its row is written.
    bool deriveFails = false;
    // The record numbers the derivation ran for, and the pay method it read.
    QStringList derivedFor;
    QString payMethodSeen;

    // `cancelKeepsViewButton` as PageOptions has it.
    explicit BareClockWindow(bool cancelKeepsViewButton = false)
        : ClockRecordWindow(QStringLiteral("Bare"),
                            [this](Database &db, const ClerkClockRecord &record, const ClerkSaveContext &context) {
                                return deriveOnAdd(db, record, context);
                            })
    {
        setObjectName(QStringLiteral("BareClockWindow"));
        buildFrame(15270, 10470);
        QWidget *p = pic基本資料;
        txt日期 = addFieldBox(p, QStringLiteral("txt日期"), 2280, 540, 1035, 7);
        txt時間 = addFieldBox(p, QStringLiteral("txt時間"), 4620, 540, 1035, 8);
        txt狀態 = addFieldBox(p, QStringLiteral("txt狀態"), 11040, 540, 1350, 10);
        buildEmployeeKeyRow(p);
        buildPanelFields(p);
        buildStatusLabel(p);
        setTabChain(
            {txt流水單號, txt日期, txt時間, txt員工代號, txt性別, txt部門, txt卡號, txt備註, txt狀態, scmd員工代號});
        PageOptions pages;
        pages.dateCaption = DateCaption;
        pages.cancelKeepsViewButton = cancelKeepsViewButton;
        buildPages(pages);
        wirePanel(txt日期, txt時間, txt狀態, DateCaption);
        Form_Load();
    }

    RecordStatus ShowRecord(const QString &key) override
    {
        const QString serial = key.trimmed();
        QStringList row;
        bool found = false;
        const RuleStatus read = runDataRoutine(DataRoutine(), [&](Database &db) {
            PrepareShowRecord();
            if (!ShowRecordEmployee(db, serial))
                return RuleStatus::fromDatabase(db);
            return readRecordColumns(db, browseOrder(), serial,
                                     {QStringLiteral("流水單號"), QStringLiteral("下班日期"),
                                      QStringLiteral("下班時間"), QStringLiteral("備註"), QStringLiteral("狀態")},
                                     &row, &found);
        });
        if (!read || !found)
            return RecordStatus::Failed;
        txt流水單號->setText(row[0]);
        txt日期->setText(row[1]);
        txt時間->setText(row[2]);
        txt備註->setText(row[3]);
        txt狀態->setText(row[4]);
        FinishShowRecord();
        return RecordStatus::Done;
    }

protected:
    const ClockTable &clockTable() const override { return ClockTable::clockOut(); }
    bool lookupCurrentOnly() const override { return currentOnly; }
    QVector<int> queryColumnWidths() const override
    {
        return {1200, 1200, 1200, 2400, 600, 1500, 1800, 1800, 0, 1400, 0};
    }
    QString printView() const override { return QStringLiteral("下班明細表"); }

    RuleStatus DeleteRows(Database &db, const QString &serial) override
    {
        return DeleteClockRecord(db, clockTable(), {.number = serial});
    }
    // What the bare window's new record derives: a row of its own.
    RuleStatus deriveOnAdd(Database &db, const ClerkClockRecord &record, const ClerkSaveContext &)
    {
        derivedFor << record.number;
        payMethodSeen = PayMethod;
        // A row of its own first, so a refusal shows what the rollback takes back.
        if (!db.exec(QStringLiteral("INSERT INTO SYSEDIT (PO, KIND) VALUES (?, '測試')"), {record.number}))
            return RuleStatus::fromDatabase(db);
        return deriveFails ? RuleStatus::failed(QStringLiteral("衍生資料拒收")) : RuleStatus();
    }
    void FillEmployee() override
    {
        txt性別->setText(employeeField(QStringLiteral("性別")));
        txt部門->setText(employeeField(QStringLiteral("部門")));
        txt卡號->setText(employeeField(QStringLiteral("卡號")));
    }
    void EmployeeKeyChanged() override
    {
        lbl員工姓名->clear();
        for (QLineEdit *box : {txt性別, txt部門, txt卡號})
            box->clear();
    }
};

inline bool seed(TempDatabase &temp, bool withRecords)
{
    const bool people =
        temp.exec(QStringLiteral("INSERT INTO 人事資料 (員工代號, 員工姓名, 性別, 部門, 卡號, 外勞, 離職日期) VALUES "
                                 "('A01', '王小明', '男', '生產部', 'C001', '0', NULL), "
                                 "('A02', '陳美玲', '女', '業務部', 'C002', '1', ''), "
                                 "('A03', '王小華', '男', '倉儲部', 'C003', '0', NULL), "
                                 "('B01', '林大同', '男', '生產部', 'C009', '0', '1120101')"));
    const bool company = temp.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 示範科技 ')"));
    if (!people || !company || !withRecords)
        return people && company;
    return temp.exec(QStringLiteral("INSERT INTO 下班資料 (流水單號, 下班日期, 下班時間, 員工代號, 備註, 狀態) VALUES "
                                    "('1130505001', '1130505', '19:00:00', 'A01', '加班', '二刷'), "
                                    "('1130506001', '1130506', '17:00:00', 'A01', '', ''), "
                                    "('1130506002', '1130506', '17:30:00', 'A02', '補登', NULL), "
                                    "('1130507001', '1130507', '18:00:00', 'GONE', '', '')"));
}

using record_window_test::criteria;
using record_window_test::runCriteria;

inline QColor captionColour(QWidget *widget, QPalette::ColorRole role = QPalette::WindowText)
{
    return widget->palette().color(role);
}

struct Fixture : record_window_test::WindowFixture<BareClockWindow> {
    explicit Fixture(bool withRecords = true)
        : WindowFixture([withRecords](TempDatabase &db) { return seed(db, withRecords); })
    { }
};

} // namespace clock_window_test
