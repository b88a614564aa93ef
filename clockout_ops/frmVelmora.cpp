#include "frmVelmora.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <optional>

#include "AttendanceRules.h"
#include "ClockOutData.h"
#include "Database.h"
#include "EmployeeRecord.h"
#include "Globals.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"
#include "Startup.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const double FieldHeight = 360; // twips

QFont fieldFont() { return formFont(QStringLiteral("新細明體"), 12); }

QLineEdit *textBox(QWidget *parent, const char *name, double left, double top, double width, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(twipsRect(left, top, width, FieldHeight));
    box->setMaxLength(maxLength);
    box->setFont(fieldFont());
    return box;
}

// A blue caption ending just left of the field it names.
QLabel *caption(QWidget *parent, const char *text, double fieldLeft, double top)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setFont(fieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(twipsRect(fieldLeft - 1500, top, 1440, FieldHeight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, vbColor(0xFF0000));
    label->setPalette(palette);
    return label;
}

// A time as it may be stored: "HH:MM:SS", hours 00 to 23.
bool isClockTime(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
    return time.match(text).hasMatch();
}
} // namespace

frmVelmora::frmVelmora(QWidget *parent) : RecordForm(QStringLiteral("Velmora"), parent)
{
    setObjectName(QStringLiteral("frmVelmora"));
    buildFrame(15270, 10470);
    // This program prints nothing and has no reload: both stay out of sight.
    Toolbar1->removeButton(QStringLiteral("print"));
    Toolbar1->removeButton(QStringLiteral("reload"));
    buildRecordPanel();
    buildQueryPanel();
    buildPrintPanel();

    panel.serial = txt流水單號;
    panel.date = txt下班日期;
    panel.time = txt下班時間;
    panel.employee = txt員工代號;
    panel.picker = scmd員工代號;
    panel.employeeDisplay = {txt性別, txt部門, txt卡號};
    panel.remark = txt備註;
    panel.status = txt狀態;
    panel.statusLabel = lbl狀態;
    panel.dateCaption = QStringLiteral("下班日期");
    wirePanel();

    Form_Load();
    keepGridSelectionColours();
}

void frmVelmora::buildRecordPanel()
{
    QWidget *p = pic基本資料;
    caption(p, "下班日期:", 2280, 540);
    txt下班日期 = textBox(p, "txt下班日期", 2280, 540, 1035, 7);
    caption(p, "下班時間:", 4620, 540);
    txt下班時間 = textBox(p, "txt下班時間", 4620, 540, 1035, 8);

    caption(p, "員工姓名:", 2280, 1260);
    txt員工代號 = textBox(p, "txt員工代號", 2280, 1260, 1350, 10);
    scmd員工代號 = new QPushButton(p);
    scmd員工代號->setObjectName(QStringLiteral("scmd員工代號"));
    scmd員工代號->setGeometry(twipsRect(3600, 1260, 315, FieldHeight));
    scmd員工代號->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    scmd員工代號->setToolTip(QStringLiteral("員工視窗"));
    lbl員工姓名 = new QLabel(p);
    lbl員工姓名->setObjectName(QStringLiteral("lbl員工姓名"));
    lbl員工姓名->setGeometry(twipsRect(3900, 1260, 1770, FieldHeight));
    lbl員工姓名->setFont(fieldFont());
    lbl員工姓名->setAutoFillBackground(true);
    QPalette white = lbl員工姓名->palette();
    white.setColor(QPalette::Window, Qt::white);
    lbl員工姓名->setPalette(white);

    caption(p, "性　　別:", 2280, 1980);
    txt性別 = textBox(p, "txt性別", 2280, 1980, 750, 10);
    caption(p, "部　　門:", 2280, 2700);
    txt部門 = textBox(p, "txt部門", 2280, 2700, 2595, 20);
    caption(p, "卡　　號:", 2280, 3420);
    txt卡號 = textBox(p, "txt卡號", 2280, 3420, 2595, 20);
    caption(p, "備　　註:", 2280, 4140);
    txt備註 = textBox(p, "txt備註", 2280, 4140, 6015, 100);
    caption(p, "流水單號:", 13380, 8640);
    txt流水單號 = textBox(p, "txt流水單號", 13380, 8640, 1350, 10);

    lbl狀態 = new QLabel(QStringLiteral("狀態"), p);
    lbl狀態->setObjectName(QStringLiteral("lbl狀態"));
    lbl狀態->setFont(formFont(QStringLiteral("標楷體"), 20));
    QPalette darkRed = lbl狀態->palette();
    darkRed.setColor(QPalette::WindowText, vbColor(0x000080));
    lbl狀態->setPalette(darkRed);
    lbl狀態->setGeometry(twipsRect(5940, 1260, 3000, 480));

    lblBanner = new QLabel(QStringLiteral("*** Toverin ***"), p);
    lblBanner->setObjectName(QStringLiteral("lblBanner"));
    lblBanner->setFont(formFont(QStringLiteral("標楷體"), 36));
    QPalette green = lblBanner->palette();
    green.setColor(QPalette::WindowText, vbColor(0x008000));
    lblBanner->setPalette(green);
    lblBanner->setGeometry(twipsRect(2280, 6960, 6840, 900));

    // Working fields out of the clerk's sight.
    Frame2 = new QFrame(p);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(10500, 480, 4500, 4200));
    Frame2->hide();
    new QLabel(QStringLiteral("狀態:"), Frame2);
    txt狀態 = textBox(Frame2, "txt狀態", 900, 120, 1200, 10);
    new QLabel(QStringLiteral("手機:"), Frame2);
    txt行動電話 = textBox(Frame2, "txt行動電話", 900, 540, 1200, 10);
    txt發送 = textBox(Frame2, "txt發送", 2160, 540, 600, 10);
    new QLabel(QStringLiteral("加班:"), Frame2);
    txt加班起算時間 = textBox(Frame2, "txt加班起算時間", 900, 960, 1200, 10);
    QLineEdit **rates[] = {&txt加班費1, &txt加班費2, &txt加班費3, &txt加班費4, &txt加班費5};
    QLineEdit **units[] = {&txt加班1, &txt加班2, &txt加班3, &txt加班4, &txt加班5};
    for (int i = 0; i < 5; ++i) {
        const double top = 1380 + i * 420;
        *rates[i] = textBox(Frame2, QStringLiteral("txt加班費%1").arg(i + 1).toUtf8().constData(), 900, top, 1200, 10);
        *units[i] = textBox(Frame2, QStringLiteral("txt加班%1").arg(i + 1).toUtf8().constData(), 2160, top, 600, 10);
    }

    // Record number first, then date, time and employee; the rest follows.
    QWidget *order[] = {txt流水單號, txt下班日期, txt下班時間, txt員工代號, txt性別, txt部門, txt卡號, txt備註, scmd員工代號};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

const BrowseOrder &frmVelmora::browseOrder() const { return clockOutBrowseOrder(); }

int frmVelmora::ShowRecord(QString serial)
{
    serial = serial.trimmed();
    ClockOutRow row;
    bool ok = false;
    bool found = false;
    {
        WaitCursor wait;
        pumpEvents();
        PrepareShowRecord();
        Database db(ConnectionString);
        ShownEmployee employee;
        bool employeeFound = false;
        ok = readShownEmployee(db, serial, &employee, &employeeFound);
        if (ok && employeeFound) {
            txt員工代號->setText(employee.code);
            lbl員工姓名->setText(employee.name);
            txt性別->setText(employee.sex);
            txt部門->setText(employee.department);
            txt卡號->setText(employee.card);
        }
        ok = ok && readClockOut(db, serial, &row, &found);
    }
    if (!ok || !found)
        return 9;
    txt流水單號->setText(row.serial);
    txt下班日期->setText(row.date);
    txt下班時間->setText(row.time);
    txt備註->setText(row.remark);
    txt狀態->setText(row.status);
    FinishShowRecord();
    return 0;
}

bool frmVelmora::DeleteRows(Database &db, const QString &serial, bool *deleted)
{
    return deleteClockOut(db, serial, deleted);
}

void frmVelmora::LoadEmployee(const QString &key)
{
    QString failure;
    {
        WaitCursor wait;
        pumpEvents();
        Database db(ConnectionString);
        if (!loadEmployeeByKey(db, key))
            failure = db.errorText();
    }
    if (!failure.isEmpty())
        MessageBox::show(failure, QStringLiteral("依員工代號取得員工資料錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
}

void frmVelmora::FillEmployee()
{
    auto element = [](int i) { return EmployeeRecord[size_t(i)].trimmed(); };
    txt員工代號->setText(element(0));
    lbl員工姓名->setText(element(1));
    txt性別->setText(element(51));
    txt部門->setText(element(52));
    txt卡號->setText(element(53));
    txt行動電話->setText(element(55));
    txt發送->setText(element(56));
    txt加班費1->setText(element(8));
    txt加班1->setText(element(9));
    txt加班費2->setText(element(10));
    txt加班2->setText(element(11));
    txt加班費3->setText(element(29));
    txt加班3->setText(element(30));
    txt加班費4->setText(element(35));
    txt加班4->setText(element(36));
    txt加班費5->setText(element(37));
    txt加班5->setText(element(38));
    // Hour and minute as stored, no zero added: 18 and 0 give 18:0:00.
    if (!element(60).isEmpty() && !element(61).isEmpty())
        txt加班起算時間->setText(element(60) + QLatin1Char(':') + element(61) + QStringLiteral(":00"));
}

void frmVelmora::EmployeeKeyChanged()
{
    lbl員工姓名->clear();
    txt性別->clear();
    txt部門->clear();
    txt卡號->clear();
    txt行動電話->clear();
    txt發送->clear();
    txt加班起算時間->clear();
    txt狀態->clear();
}

void frmVelmora::SaveRecord()
{
    const bool editing = CurrentMode == ModeEdit;
    if (!editing && CurrentMode != ModeAdd)
        return;
    const QString titleError = QStringLiteral("錯誤");
    const QString failureTitle = editing ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤");

    PadDate(txt下班日期);
    // A key typed but never looked up names no employee.
    if (lbl員工姓名->text().trimmed().isEmpty())
        txt員工代號->clear();

    if (editing && txt流水單號->text().trimmed().isEmpty()) {
        MessageBox::show(QStringLiteral("「流水單號」欄位不可為空白!"), titleError, MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    }
    const QString code = txt員工代號->text().trimmed();
    const QString date = txt下班日期->text().trimmed();
    const QString time = txt下班時間->text().trimmed();
    if (code.isEmpty() || date.isEmpty() || time.isEmpty()) {
        MessageBox::show(QStringLiteral("「員工姓名」、「下班日期」、「下班時間」欄位不可為空白!"), titleError,
                         MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    // Only a whole date is stored: a year and month alone is refused too.
    if (CheckDateROC(txt下班日期->text()) == 9 || date.size() != 7) {
        MessageBox::show(QStringLiteral("「下班日期」日期輸入錯誤!"), titleError, MessageBox::Exclamation,
                         MessageBox::OK, this);
        txt下班日期->setFocus();
        return;
    }
    if (!isClockTime(time)) {
        MessageBox::show(QStringLiteral("「下班時間」時間輸入錯誤!"), titleError, MessageBox::Exclamation,
                         MessageBox::OK, this);
        txt下班時間->setFocus();
        return;
    }
    if (editing
        && MessageBox::show(QStringLiteral("確定更新此筆資料?"), QStringLiteral("詢問"), MessageBox::Question,
                            MessageBox::YesNo, this)
               != MessageBox::AnswerYes)
        return;

    enum class Outcome { Saved, DuplicateDay, NumberFailed, Failed };
    QString failure;
    Outcome outcome = Outcome::Saved;
    {
        std::optional<WaitCursor> wait(std::in_place);
        pumpEvents();
        Database db(ConnectionString);
        const auto databaseFailure = [&db, &failure] {
            failure = Database::isDuplicateKey(db.lastError()) ? QStringLiteral("流水單號重複!") : db.errorText();
            return Outcome::Failed;
        };
        outcome = [&] {
            if (!db.transaction())
                return databaseFailure();
            bool exists = false;
            const std::optional<QString> except = editing ? std::optional<QString>(CurrentSerial) : std::nullopt;
            if (!clockOutOnDay(db, date, code, except, &exists))
                return databaseFailure();
            if (exists)
                return Outcome::DuplicateDay;
            // Blanks alone are no number either.
            if (!editing && txt流水單號->text().trimmed().isEmpty()) {
                // The number routine reports its own failures; the save stops
                // there rather than store a clock-out without a number.
                wait.reset();
                const QString number = NewSerialNumber(&db);
                if (number.isEmpty())
                    return Outcome::NumberFailed;
                wait.emplace();
                txt流水單號->setText(number);
            }
            const ClockOutWrite row{txt流水單號->text().trimmed(), date, time, code, txt備註->text().trimmed(),
                                    txt狀態->text().trimmed()};
            if (editing) {
                bool updated = false;
                if (!updateClockOut(db, CurrentSerial, row, &updated))
                    return databaseFailure();
                if (!updated) {
                    failure = QStringLiteral("此筆資料已不存在!");
                    return Outcome::Failed;
                }
            } else {
                if (!insertClockOut(db, row))
                    return databaseFailure();
                OvertimeRequest overtime;
                overtime.owner = {code, lbl員工姓名->text().trimmed()};
                overtime.clockOut = {date, time};
                overtime.overtimeStart = StartFromText(txt加班起算時間->text());
                overtime.rate2 = txt加班費2->text();
                overtime.unit2 = txt加班2->text();
                overtime.pay = {PayMethod, PayDay};
                const RuleStatus status =
                    DeriveOvertime(db, overtime, OvertimeOptions::forClerk(FlexOvertime, CurrentUser),
                                   AuditIdentity{StationUser, ComputerName()});
                if (!status) {
                    failure = status.isDuplicateKey() ? QStringLiteral("流水單號重複!") : status.message;
                    return Outcome::Failed;
                }
            }
            if (!db.commit())
                return databaseFailure();
            return Outcome::Saved;
        }();
        // Rolled back before anything is shown, so no lock waits on the clerk.
        if (outcome != Outcome::Saved)
            db.rollback();
    }

    switch (outcome) {
    case Outcome::Saved:
        break;
    case Outcome::DuplicateDay:
        MessageBox::show(QStringLiteral("資料重複!"), QStringLiteral("儲存錯誤"), MessageBox::Critical,
                         MessageBox::OK, this);
        return;
    case Outcome::NumberFailed:
        return;
    case Outcome::Failed:
        MessageBox::show(failure, failureTitle, MessageBox::Critical, MessageBox::OK, this);
        return;
    }

    const QString number = txt流水單號->text().trimmed();
    if (!editing) {
        MessageBox::show(QStringLiteral("資料儲存完畢!"), QStringLiteral("資料儲存"), MessageBox::Information,
                         MessageBox::OK, this);
        GetLatestSerial();
        AddRecord();
        return;
    }
    MessageBox::show(QStringLiteral("資料更新完畢!"), QStringLiteral("資料更新"), MessageBox::Information,
                     MessageBox::OK, this);
    if (SerialEditing)
        GetLatestSerial();
    OpenRecordForEdit(number);
}
