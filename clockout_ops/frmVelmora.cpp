#include "frmVelmora.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "AttendanceRules.h"
#include "ClerkDelete.h"
#include "ClockOutData.h"
#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "RecordData.h"
#include "Screen.h"
#include "Startup.h"
#include "TextHelpers.h"
#include "Widgets.h"

frmVelmora::frmVelmora(QWidget *parent) : ClockRecordWindow(QStringLiteral("Velmora"), DeriveClerkOvertime, parent)
{
    setObjectName(QStringLiteral("frmVelmora"));
    buildFrame(15270, 10470);
    // This program prints nothing and has no reload: both stay out of sight.
    Toolbar1->removeButton(QStringLiteral("print"));
    Toolbar1->removeButton(QStringLiteral("reload"));
    buildRecordPanel();
    PageOptions pages;
    pages.dateCaption = QStringLiteral("下班日期");
    pages.criteriaBoxes = {0, 1, 2};
    pages.cancelKeepsViewButton = true;
    buildPages(pages);
    // Tab leaves the grid for the next control, as Enter does; the grid
    // takes its place in the page's Tab order after the criteria frame.
    MSHFlexGrid1->setTabKeyNavigation(false);
    MSHFlexGrid1->setFont(fieldFont());
    setTabOrder(scmd取消, MSHFlexGrid1);
    setTabOrder(MSHFlexGrid1, scmd看此資料);

    wirePanel(txt下班日期, txt下班時間, txt狀態, QStringLiteral("下班日期"));

    Form_Load();
}

void frmVelmora::buildRecordPanel()
{
    QWidget *p = pic基本資料;
    addFieldCaption(p, QStringLiteral("下班日期:"), 2280, 540);
    txt下班日期 = addFieldBox(p, QStringLiteral("txt下班日期"), 2280, 540, 1035, 7);
    addFieldCaption(p, QStringLiteral("下班時間:"), 4620, 540);
    txt下班時間 = addFieldBox(p, QStringLiteral("txt下班時間"), 4620, 540, 1035, 8);

    buildEmployeeKeyRow(p);
    buildPanelFields(p);
    buildStatusLabel(p);

    lblBanner = new QLabel(QStringLiteral("*** Toverin ***"), p);
    lblBanner->setObjectName(QStringLiteral("lblBanner"));
    lblBanner->setFont(formFont(QStringLiteral("標楷體"), 36));
    setCaptionColour(lblBanner, 0x008000);
    lblBanner->setGeometry(twipsRect(2280, 6960, 6840, 900));

    // The record's status, out of the clerk's sight: the status label shows
    // it and the save stores it.
    Frame2 = new QFrame(p);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(10500, 480, 4500, 4200));
    Frame2->hide();
    new QLabel(QStringLiteral("狀態:"), Frame2);
    txt狀態 = addFieldBox(Frame2, QStringLiteral("txt狀態"), 900, 120, 1200, 10);

    // Record number first, then date, time and employee; the rest follows.
    setTabChain({txt流水單號, txt下班日期, txt下班時間, txt員工代號, txt性別, txt部門, txt卡號, txt備註, scmd員工代號});
}

QVector<int> frmVelmora::queryColumnWidths() const
{
    return ClockOut::queryColumnWidths();
}

QString frmVelmora::printView() const
{
    return ClockOut::printView();
}

RecordStatus frmVelmora::ShowRecord(const QString &key)
{
    const QString serial = key.trimmed();
    QStringList row;
    bool found = false;
    DataRoutine routine; // a failure is the caller's to report
    const RuleStatus read = runDataRoutine(routine, [&](Database &db) {
        PrepareShowRecord();
        if (!ShowRecordEmployee(db, serial))
            return RuleStatus::fromDatabase(db);
        return readRecordColumns(db, browseOrder(), serial,
                                 {QStringLiteral("流水單號"), QStringLiteral("下班日期"), QStringLiteral("下班時間"),
                                  QStringLiteral("備註"), QStringLiteral("狀態")},
                                 &row, &found);
    });
    if (!read || !found)
        return RecordStatus::Failed;
    txt流水單號->setText(row[0]);
    txt下班日期->setText(row[1]);
    txt下班時間->setText(row[2]);
    txt備註->setText(row[3]);
    txt狀態->setText(row[4]);
    FinishShowRecord();
    return RecordStatus::Done;
}

RuleStatus frmVelmora::DeleteRows(Database &db, const QString &serial)
{
    return DeleteClockRecord(db, clockTable(), {.number = serial});
}

void frmVelmora::FillEmployee()
{
    // The overtime start and rate stay in the looked-up employee, which the
    // save reads; no box carries them.
    txt性別->setText(employeeField(QStringLiteral("性別")));
    txt部門->setText(employeeField(QStringLiteral("部門")));
    txt卡號->setText(employeeField(QStringLiteral("卡號")));
}

void frmVelmora::EmployeeKeyChanged()
{
    lbl員工姓名->clear();
    txt性別->clear();
    txt部門->clear();
    txt卡號->clear();
    txt狀態->clear();
}
