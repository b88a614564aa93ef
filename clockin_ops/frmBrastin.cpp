/*
 * Builds the clock-in record panel and supplies the steps that ClockRecordWindow leaves to a
 * clock-in form. Showing a record goes from the employee to the clock row and then to that day's
 * lateness, all in one data routine. On the way to a save, the weekday is recomputed from the date
 * box, and the leave tick and lateness entries are copied into the record. The panel's boxes are
 * the shared state: showing fills them, and the delete and save steps read them back.
 */
#include "frmBrastin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "AttendanceRules.h"
#include "ClerkDelete.h"
#include "ClockInData.h"
#include "DataRoutine.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "MessageBox.h"
#include "RecordData.h"
#include "RocDate.h"
#include "Screen.h"
#include "Startup.h"
#include "TextHelpers.h"
#include "Widgets.h"

namespace {
// One entry field of the record panel and the blue caption left of it.
struct Field {
    // Address of the form's member pointer, so the loop in buildRecordPanel can store the box it
    // creates there.
    QLineEdit **box;
    const char *name;
    const char *caption; // nullptr: none
    double left, top, width;
    int maxLength;
};
} // namespace

frmBrastin::frmBrastin(QWidget *parent) : ClockRecordWindow(QStringLiteral("Brastin"), DeriveClerkLateness, parent)
{
    setObjectName(QStringLiteral("frmBrastin"));
    buildFrame(15270, 10470);
    // Panels 1 to 4 serve the query page only.
    for (int i = 1; i <= 4; ++i)
        StatusBar1->setPanelText(i, QString());

    buildRecordPanel();
    PageOptions pages;
    pages.dateCaption = QStringLiteral("上班日期");
    pages.criteriaBoxes = {0, 2, 3};
    buildPages(pages);

    // Takes the box pointers that buildRecordPanel assigns, so the panel has to be built before
    // this call.
    wirePanel(txt上班日期, txt上班時間, txt狀態, QStringLiteral("上班日期"));

    Form_Load();
}

// ---------------------------------------------------------------------------
// Record panel
// ---------------------------------------------------------------------------

void frmBrastin::buildRecordPanel()
{
    QWidget *p = pic基本資料;
    // The last number limits the typed text: 7 characters hold a date such as 1150310, 8 a time
    // such as 08:30:00.
    const Field fields[] = {
        {&txt上班日期, "txt上班日期", "上班日期:", 2280, 540, 1035, 7},
        {&txt上班星期, "txt上班星期", nullptr, 3345, 540, 360, 1},
        {&txt上班時間, "txt上班時間", "上班時間:", 5400, 540, 1035, 8},
        {&txt狀態, "txt狀態", "狀態:", 11040, 540, 1350, 10},
        {&txt遲到時間, "txt遲到時間", "遲到:", 11040, 1260, 1350, 10},
        {&txt行動電話, "txt行動電話", "手機:", 11040, 1980, 1800, 20},
        {&txt遲到起算時間, "txt遲到起算時間", nullptr, 11040, 2700, 1350, 10},
        {&txt遲到發送時間, "txt遲到發送時間", nullptr, 12480, 2700, 1350, 10},
        {&txt發送, "txt發送", nullptr, 11040, 3420, 600, 10},
    };
    for (const Field &f : fields) {
        *f.box = addFieldBox(p, QString::fromUtf8(f.name), f.left, f.top, f.width, f.maxLength);
        if (f.caption)
            addFieldCaption(p, QString::fromUtf8(f.caption), f.left, f.top);
    }

    buildPanelFields(p);
    buildEmployeeKeyRow(p);

    chk請假 = new QCheckBox(QStringLiteral("請假"), p);
    chk請假->setObjectName(QStringLiteral("chk請假"));
    chk請假->setFont(fieldFont());
    chk請假->setGeometry(twipsRect(2280, 4860, 1200, 360));
    setCaptionColour(chk請假, 0xFF0000);

    buildStatusLabel(p);

    // The chain also names boxes that are not in the table above, such as txt流水單號, so it is set
    // after the other builders have run.
    setTabChain({txt流水單號, txt上班日期, txt上班時間, txt員工代號, txt性別, txt部門, txt卡號, txt備註, chk請假,
                 txt狀態, txt遲到起算時間, txt行動電話, txt發送, txt遲到發送時間, txt遲到時間, txt上班星期,
                 scmd員工代號});
}

QVector<int> frmBrastin::queryColumnWidths() const
{
    return ClockIn::queryColumnWidths();
}

QString frmBrastin::printView() const
{
    return ClockIn::printView();
}

// Failed covers both a database error and a number with no clock row; in either case the weekday
// and FinishShowRecord are skipped.
RecordStatus frmBrastin::ShowRecord(const QString &key)
{
    const QString serial = key.trimmed();
    bool found = false;
    DataRoutine routine; // a failure is the caller's to report
    const RuleStatus shown = runDataRoutine(routine, [&](Database &db) {
        PrepareShowRecord();
        QStringList employee;
        if (!ShowRecordEmployee(db, serial,
                                {QStringLiteral("行動電話"), QStringLiteral("發送"), QStringLiteral("遲到起算時"),
                                 QStringLiteral("遲到起算分"), QStringLiteral("遲到發送時間")},
                                &employee))
            return RuleStatus::fromDatabase(db);
        // The indexes follow the order of the columns requested above. With an empty list these
        // four boxes stay as PrepareShowRecord left them.
        if (!employee.isEmpty()) {
            txt行動電話->setText(employee[0]);
            txt發送->setText(employee[1]);
            // As stored, without zeros added: 8 and 30 show as 8:30:00.
            txt遲到起算時間->setText(StartBoxText(employee[2], employee[3]));
            txt遲到發送時間->setText(employee[4]);
        }
        QStringList row;
        const RuleStatus read =
            readRecordColumns(db, browseOrder(), serial,
                              {QStringLiteral("流水單號"), QStringLiteral("上班日期"), QStringLiteral("上班時間"),
                               QStringLiteral("備註"), QStringLiteral("狀態"), QStringLiteral("請假")},
                              &row, &found);
        // A missing row is no database error: `read` is then a success and `found` stays false,
        // which the test after the routine turns into Failed.
        if (!read || !found)
            return read;
        txt流水單號->setText(row[0]);
        txt上班日期->setText(row[1]);
        txt上班時間->setText(row[2]);
        txt備註->setText(row[3]);
        txt狀態->setText(row[4]);
        chk請假->setChecked(leadingNumber(row[5]) != 0);
        QString minutes;
        // Needs the date box filled just above. If the read fails, `minutes` is "", so the box is
        // emptied before the failure is returned.
        const RuleStatus status =
            ClockIn::readLatenessMinutes(db, txt上班日期->text().trimmed(), shownEmployee.code, &minutes);
        txt遲到時間->setText(minutes);
        return status;
    });
    if (!shown || !found)
        return RecordStatus::Failed;
    txt上班星期->setText(WeekdayNameROC(txt上班日期->text().trimmed()));
    FinishShowRecord();
    return RecordStatus::Done;
}

void frmBrastin::AddRecordDefaults()
{
    // The base defaults run first, so the weekday is worked out from the date they leave in the
    // box.
    ClockRecordWindow::AddRecordDefaults();
    txt上班星期->setText(WeekdayNameROC(txt上班日期->text()));
    chk請假->setChecked(false);
}

QString frmBrastin::DeleteQuestion() const
{
    return QStringLiteral("若當天有遲到資料,將一併刪除, \n確定要刪除此筆資料?");
}

RuleStatus frmBrastin::DeleteRows(Database &db, const QString &serial)
{
    // Date and employee come from the panel's state, not from a fresh read, so the panel must
    // still show the record that `serial` names.
    return DeleteClockRecord(
        db, clockTable(),
        {.number = serial, .date = txt上班日期->text().trimmed(), .employeeCode = shownEmployee.code});
}

void frmBrastin::FillEmployee()
{
    const auto field = [](const char *column) { return employeeField(QString::fromUtf8(column)); };
    const std::pair<QLineEdit *, const char *> boxes[] = {{txt性別, "性別"}, {txt部門, "部門"},
                                                          {txt卡號, "卡號"}, {txt行動電話, "行動電話"},
                                                          {txt發送, "發送"}, {txt遲到發送時間, "遲到發送時間"}};
    for (const auto &[box, column] : boxes)
        box->setText(field(column));
    // Made from two columns, hour and minute, so it cannot go through the one-column loop above.
    txt遲到起算時間->setText(StartBoxText(field("遲到起算時"), field("遲到起算分")));
}

// Clears what belonged to the previous employee. The lateness start matters most, because
// CollectRecord would otherwise pass the old employee's start to the save.
void frmBrastin::EmployeeKeyChanged()
{
    lbl員工姓名->clear();
    for (QLineEdit *box : {txt性別, txt部門, txt卡號, txt行動電話, txt發送, txt遲到起算時間, txt遲到發送時間, txt狀態})
        box->clear();
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

void frmBrastin::SavingRecord()
{
    // The date may have been retyped since the weekday was last set.
    txt上班星期->setText(WeekdayNameROC(txt上班日期->text().trimmed()));
}

void frmBrastin::CollectRecord(ClerkClockRecord *record) const
{
    record->onLeave = chk請假->isChecked();
    // The clerk may type another lateness start than the employee's.
    record->employee.latenessStart = StartFromText(txt遲到起算時間->text());
    // Passes on only whether a lateness was entered, not its value: "15" gives true, "0" false.
    record->latenessTyped = leadingNumber(txt遲到時間->text()) != 0;
}
