// The query panel and the print panel of the clock-out window, and the way
// back from either to the mode they were opened from.
#include "frmVelmora.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

#include <optional>

#include "Database.h"
#include "EmployeeRecord.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "GridWheel.h"
#include "KeyInput.h"
#include "MessageBox.h"
#include "RocDate.h"
#include "Screen.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
// These values carry red in the lowest byte and blue in the third, the reverse of Qt's usual
// 0xRRGGBB, so they must go through vbColor before a palette gets them.
const quint32 ColourRed = 0x0000FF;
const quint32 ColourBlue = 0xFF0000;
const quint32 ColourGrey = 0x808080;
const quint32 ColourLightGrey = 0xC0C0C0;
// The high bit marks a Windows system colour index (here 0x0F), not a mixture of red, green and
// blue.
const quint32 ColourButtonFace = 0x8000000F;

QFont fieldFont() { return formFont(QStringLiteral("新細明體"), 12); }

// Sets both text roles because labels draw with WindowText while buttons may draw with ButtonText;
// starting from the widget's own palette keeps its other colours as they were.
void setCaptionColour(QWidget *widget, quint32 colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, vbColor(colour));
    palette.setColor(QPalette::ButtonText, vbColor(colour));
    widget->setPalette(palette);
}

// An index of zero or more is appended after an underscore, so ("sopt查詢條件", 1) gives "sopt查詢條件_1";
// the default of -1 leaves the bare name for controls that stand alone.
QString controlName(const char *name, int index = -1)
{
    QString text = QString::fromUtf8(name);
    if (index >= 0)
        text += QLatin1Char('_') + QString::number(index);
    return text;
}

QFrame *panelFrame(QWidget *parent, const char *name, double left, double top, double width, double height)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(controlName(name));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setGeometry(twipsRect(left, top, width, height));
    return frame;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption, double left, double top, double width,
                    double height)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(controlName(name));
    b->setGeometry(twipsRect(left, top, width, height));
    b->setFont(fieldFont());
    return b;
}

QLineEdit *box(QWidget *parent, const QString &name, double left, double top, double width, double height,
               int maxLength)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    b->setFont(fieldFont());
    b->setMaxLength(maxLength);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, double left, double top, double width,
              double height)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, top, width, height));
    l->setFont(fieldFont());
    return l;
}

// The first day of the month that held the day sixty days back.
QString defaultStartDate() { return SixtyDaysAgoROC().left(5) + QStringLiteral("01"); }
} // namespace

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void frmVelmora::buildQueryPanel()
{
    QWidget *q = pic查詢明細表;

    QueryModel = new SnapshotModel(this);
    MSHFlexGrid1->setModel(QueryModel);
    MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as Enter does.
    MSHFlexGrid1->setTabKeyNavigation(false);
    MSHFlexGrid1->horizontalHeader()->setHighlightSections(false);
    MSHFlexGrid1->setFont(fieldFont());
    EnableGridWheel(MSHFlexGrid1);

    // Closed, the criteria frame stays out of sight behind the grid's place.
    frame查詢條件 = new QFrame(q);
    frame查詢條件->setObjectName(QStringLiteral("frame查詢條件"));
    frame查詢條件->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame查詢條件->setGeometry(twipsRect(60, 0, 13455, 9255));
    // Without its own background the open frame would let the grid underneath show through.
    frame查詢條件->setAutoFillBackground(true);
    frame查詢條件->hide();

    SSPanel11 = panelFrame(frame查詢條件, "SSPanel11", 2460, 1560, 2355, 5355);
    Label22 = label(SSPanel11, QStringLiteral("Label22"), QStringLiteral("選擇查詢條件"), 240, 360, 1900, 300);
    const char *options[] = {"流水單號", "員工姓名"};
    for (int i = 0; i < 2; ++i) {
        sopt查詢條件[size_t(i)] = new QRadioButton(QString::fromUtf8(options[i]), SSPanel11);
        sopt查詢條件[size_t(i)]->setObjectName(controlName("sopt查詢條件", i));
        sopt查詢條件[size_t(i)]->setGeometry(twipsRect(480, 960 + i * 480, 1335, 315));
        sopt查詢條件[size_t(i)]->setFont(fieldFont());
        // QRadioButton::clicked is not emitted by setChecked, so code that selects an option
        // itself must also call the matching click handler, as EnterQueryMode does.
        connect(sopt查詢條件[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { guarded([this, i] { sopt查詢條件_Click(i); }); });
    }

    SSPanel12 = panelFrame(frame查詢條件, "SSPanel12", 5340, 1560, 5595, 5355);
    const double tops[] = {960, 1560, 2160};
    for (int i = 0; i < 3; ++i) {
        lbl查詢名稱[size_t(i)] = label(SSPanel12, controlName("lbl查詢名稱", i), QString(), 900, tops[i] + 60, 1020, 240);
        // Box 0 is the keyword, boxes 1 and 2 the start and end dates. The keyword limit of 10 is
        // only a starting value: SetQueryLabels changes it with the chosen option.
        txt查詢內容[size_t(i)] = box(SSPanel12, controlName("txt查詢內容", i), 1980, tops[i], 2115, 375, i == 0 ? 10 : 7);
    }
    KeyInputRule::installUpper(txt查詢內容[0]);
    KeyInputRule::installFilter(txt查詢內容[1], 1);
    KeyInputRule::installFilter(txt查詢內容[2], 1);
    scmd人員查詢 = button(SSPanel12, "scmd人員查詢", "", 4080, 960, 315, 375);
    scmd人員查詢->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    scmd人員查詢->hide();
    scmd確定 = button(SSPanel12, "scmd確定", " 確 定     ", 3600, 4440, 1395, 645);
    scmd取消 = button(SSPanel12, "scmd取消", " 取 消     ", 1920, 4440, 1395, 645);

    scmd查詢條件 = button(q, "scmd查詢條件", "查詢條件", 13740, 720, 1215, 885);
    scmd看此資料 = button(q, "scmd看此資料", "看此資料", 13740, 1980, 1215, 885);
    scmd回前畫面_查詢 = button(q, "scmd回前畫面_查詢", "回前畫面", 13740, 3240, 1215, 885);

    SSFrame1 = new QFrame(q);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    SSFrame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    SSFrame1->setGeometry(twipsRect(13680, 8340, 1335, 855));
    chk外勞查詢 = new QCheckBox(QStringLiteral("外勞"), SSFrame1);
    chk外勞查詢->setObjectName(QStringLiteral("chk外勞查詢"));
    chk外勞查詢->setGeometry(twipsRect(240, 240, 915, 315));
    chk外勞查詢->setFont(fieldFont());

    // setTabOrder links just one pair at a time, so the loop walks neighbouring entries; the order
    // of this array is the Tab order of the page.
    QWidget *order[] = {txt查詢內容[0], txt查詢內容[1], txt查詢內容[2], scmd確定, scmd取消, MSHFlexGrid1,
                        scmd看此資料, scmd查詢條件, scmd回前畫面_查詢, scmd人員查詢, chk外勞查詢};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Routes each page button through guarded, so a click that arrives while another handler is
    // running is dropped. The handler pointer is captured by value, since the local wire is gone
    // when the click comes.
    const auto wire = [this](QPushButton *b, void (frmVelmora::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    wire(scmd人員查詢, &frmVelmora::scmd人員查詢_Click);
    wire(scmd確定, &frmVelmora::scmd確定_Click);
    wire(scmd取消, &frmVelmora::scmd取消_Click);
    wire(scmd查詢條件, &frmVelmora::scmd查詢條件_Click);
    wire(scmd看此資料, &frmVelmora::scmd看此資料_Click);
    wire(scmd回前畫面_查詢, &frmVelmora::scmd回前畫面_查詢_Click);
    connect(chk外勞查詢, &QCheckBox::clicked, this, [this] { guarded([this] { chk外勞查詢_Click(); }); });
}

// Builds the print page's controls and the model that PrintReport fills. The model is attached to
// no view here; it only holds the rows.
void frmVelmora::buildPrintPanel()
{
    QWidget *p = pic列印;
    PrintRows = new SnapshotModel(this);

    Label21 = label(p, QStringLiteral("Label21"), QStringLiteral("條件設定"), 2280, 600, 2400, 360);
    Label21->setFont(formFont(QStringLiteral("新細明體"), 14, true));
    const char *options[] = {"列印單筆", "列印全部", "列印範圍"};
    for (int i = 0; i < 3; ++i) {
        sopt條件設定[size_t(i)] = new QRadioButton(QString::fromUtf8(options[i]), p);
        sopt條件設定[size_t(i)]->setObjectName(controlName("sopt條件設定", i));
        sopt條件設定[size_t(i)]->setGeometry(twipsRect(2520, 1200 + i * 480, 1800, 375));
        sopt條件設定[size_t(i)]->setFont(fieldFont());
        connect(sopt條件設定[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { guarded([this, i] { sopt條件設定_Click(i); }); });
    }

    label(p, QStringLiteral("lbl下班日期"), QStringLiteral("下班日期:"), 2280, 2880, 1440, 375);
    txt列印範圍[0] = box(p, controlName("txt列印範圍", 0), 3720, 2880, 1200, 375, 7);
    label(p, QStringLiteral("lbl至"), QStringLiteral("～"), 4980, 2880, 300, 375);
    txt列印範圍[1] = box(p, controlName("txt列印範圍", 1), 5340, 2880, 1200, 375, 7);
    lbl列印單筆 = label(p, QStringLiteral("lbl列印單筆"), QString(), 6780, 2880, 1800, 375);
    lbl列印單筆->setAutoFillBackground(true);
    lbl列印單筆->setAlignment(Qt::AlignCenter);
    label(p, QStringLiteral("lbl員工姓名_列印"), QStringLiteral("員工姓名:"), 2280, 3600, 1440, 375);
    txt列印範圍[2] = box(p, controlName("txt列印範圍", 2), 3720, 3600, 2820, 375, 20);
    scmd人員 = button(p, "scmd人員", "", 6540, 3600, 375, 375);
    scmd人員->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    scmd人員->setToolTip(QStringLiteral("人員視窗"));
    KeyInputRule::installFilter(txt列印範圍[0], 1);
    KeyInputRule::installFilter(txt列印範圍[1], 1);
    KeyInputRule::installUpper(txt列印範圍[2]);

    ssc列印 = button(p, "ssc列印", "列印", 13740, 720, 1215, 885);
    ssc預覽列印 = button(p, "ssc預覽列印", "預覽列印", 13740, 1980, 1215, 885);
    ssc回前畫面_列印 = button(p, "ssc回前畫面_列印", "回前畫面", 13740, 3240, 1215, 885);

    QWidget *order[] = {sopt條件設定[0], sopt條件設定[1], sopt條件設定[2], txt列印範圍[0], txt列印範圍[1],
                        txt列印範圍[2], scmd人員, ssc列印, ssc預覽列印, ssc回前畫面_列印};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(scmd人員, &QPushButton::clicked, this, [this] { guarded([this] { scmd人員_Click(); }); });
    connect(ssc列印, &QPushButton::clicked, this, [this] { guarded([this] { PrintReport(false); }); });
    connect(ssc預覽列印, &QPushButton::clicked, this, [this] { guarded([this] { PrintReport(true); }); });
    connect(ssc回前畫面_列印, &QPushButton::clicked, this, [this] { guarded([this] { ssc回前畫面_列印_Click(); }); });

    // "列印單筆" is the choice the form loads with.
    sopt條件設定[0]->setChecked(true);
    // setChecked emits no clicked signal, so the colours are set by calling the handler directly.
    // It has to come after lbl列印單筆 is created, because the handler recolours that label.
    sopt條件設定_Click(0);
}

// The cell colour the load gives every item would hide the selection: the
// selected row keeps the selection colours.
void frmVelmora::keepGridSelectionColours()
{
    // Reads a decimal colour number and leaves the output alone when the text is empty or not a
    // number. The mask turns a negative 32-bit value into its bit pattern: -2147483635 becomes
    // 0x8000000D, a system colour.
    const auto colour = [](const QString &text, QColor *out) {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        if (ok)
            *out = vbColor(quint32(number & 0xFFFFFFFF));
        return ok;
    };
    QColor background, foreground;
    QString rule;
    if (colour(GridSelBackColor, &background))
        rule += QStringLiteral("background-color: %1; ").arg(background.name());
    if (colour(GridSelForeColor, &foreground))
        rule += QStringLiteral("color: %1; ").arg(foreground.name());
    // The rule is appended to the grid's existing style sheet so that earlier rules survive, and
    // it names only the colours that could be read; with neither, the sheet is not touched.
    if (!rule.isEmpty())
        MSHFlexGrid1->setStyleSheet(MSHFlexGrid1->styleSheet()
                                    + QStringLiteral("QTableView::item:selected { %1}\n").arg(rule));
}

// ---------------------------------------------------------------------------
// Shared by the two panels
// ---------------------------------------------------------------------------

void frmVelmora::guarded(const std::function<void()> &handler)
{
    if (isBusy() || m_panelBusy)
        return;
    // The flag is held for the whole handler, including any events processed inside it, and is
    // tied to this scope so that an early return releases it too.
    BusyGuard guard(m_panelBusy);
    handler();
}

// Leaves the query or print panel for the mode stored in PreviousMode. Add and edit get their
// buttons and focus back and then run ModeChangedHook; a return to the other panel only switches
// the page.
void frmVelmora::ReturnToPreviousMode()
{
    CurrentMode = PreviousMode;
    // A control that can no longer take the focus is passed over.
    const auto focusPrevious = [this] {
        // The remembered control may be null, hidden or disabled by now, or belong to another
        // window. These tests run after SetMode, so they judge the control as it is in the
        // restored mode.
        QWidget *control = PreviousControl;
        if (control && control->window() == this && control->isVisible() && control->isEnabled()
            && control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    };
    if (CurrentMode == ModeAdd) {
        SetMode(ModeAdd);
        focusPrevious();
        setButtonEnabled(QStringLiteral("save"), true);
        ModeChangedHook(ModeAdd);
    } else if (CurrentMode == ModeEdit) {
        SetMode(ModeEdit);
        focusPrevious();
        setRecordButtonsEnabled(true);
        ModeChangedHook(ModeEdit);
    } else if (CurrentMode == ModeQuery || CurrentMode == ModePrint) {
        // The other panel comes back as it was left; its own back button
        // then leads here again.
        PreviousMode = CurrentMode == ModeQuery ? ModePrint : ModeQuery;
        // The focus has to be noted before SetMode switches the page and may move it.
        PreviousControl = QApplication::focusWidget();
        // SetMode is called directly rather than EnterQueryMode or EnterPrintMode, which would
        // rerun the query or reset the print dates.
        SetMode(CurrentMode);
    }
}

void frmVelmora::ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    // Return and the keypad's Enter both open the current grid row. The key is consumed even when
    // guarded drops the call, so it never falls through to the base class's handling.
    if (control == static_cast<QWidget *>(MSHFlexGrid1) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        guarded([this] { openCurrentRow(); });
        return;
    }
    RecordForm::ControlKeyDown(control, key, modifiers);
}

bool frmVelmora::eventFilter(QObject *watched, QEvent *event)
{
    // The base class sees each event first; once it consumes one, nothing below runs for it.
    if (RecordForm::eventFilter(watched, event))
        return true;
    // Guards the static_cast below, since a watched object need not be a widget.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    // Entering a criteria or print box selects its whole text, so typing replaces the old value.
    case QEvent::FocusIn:
        for (QLineEdit *b : txt查詢內容)
            if (widget == b)
                SelectAllText(b);
        for (QLineEdit *b : txt列印範圍)
            if (widget == b)
                SelectAllText(b);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup is not leaving the field: the focus comes
        // back to the same box, and a half-typed date must not be padded meanwhile.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // Only the four date boxes are padded; the keyword and the employee name are free text.
        for (QLineEdit *b : {txt查詢內容[1], txt查詢內容[2], txt列印範圍[0], txt列印範圍[1]})
            if (widget == b)
                PadDate(b);
        break;
    }
    // Mouse events of a scroll area are delivered to its viewport, so the test compares with the
    // viewport and not with the grid itself.
    case QEvent::MouseButtonPress:
        // The right button opens the highlighted row, not the one under the
        // pointer, and leaves the selection where it was.
        if (widget == MSHFlexGrid1->viewport()
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            guarded([this] { openCurrentRow(); });
            // Consuming the press keeps the grid from moving its selection to the row under the
            // pointer.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Query panel
// ---------------------------------------------------------------------------

void frmVelmora::EnterQueryMode()
{
    scmd查詢條件->setEnabled(true);
    scmd看此資料->setEnabled(true);
    scmd回前畫面_查詢->setEnabled(true);
    CurrentMode = ModeQuery;
    // Any criteria frame left open is closed without running it; the three buttons it had disabled
    // were enabled above.
    openCriteria(false);
    SetMode(ModeQuery);
    setRecordButtonsEnabled(false);
    // The first entry picks the serial number option and its default dates. Later entries put back
    // what the boxes held when RunQuery last ran, so text typed and then cancelled is lost here.
    if (QueryDefaultsPending) {
        QueryDefaultsPending = false;
        sopt查詢條件[0]->setChecked(true);
        sopt查詢條件_Click(0);
        for (size_t i = 0; i < txt查詢內容.size(); ++i)
            LastRunCriteria[i] = txt查詢內容[i]->text().trimmed();
    } else {
        for (size_t i = 0; i < txt查詢內容.size(); ++i)
            txt查詢內容[i]->setText(LastRunCriteria[i]);
    }
    // Has to come last, because it reads the criteria from the boxes just filled.
    RunQuery();
}

// Prepares the criteria boxes for a search by serial number (0) or by employee name (1). Both
// dates return to their defaults whichever option is chosen, so dates typed earlier are
// overwritten.
void frmVelmora::SetQueryLabels(int option)
{
    lbl查詢名稱[1]->setText(QStringLiteral("起始日期:"));
    // The default keeps the year and month digits and replaces the day: if sixty days back is
    // 1130415, the box starts at 1130401.
    txt查詢內容[1]->setText(defaultStartDate());
    txt查詢內容[1]->setMaxLength(7);
    lbl查詢名稱[2]->setText(QStringLiteral("結束日期:"));
    txt查詢內容[2]->setText(LastDayOfThisMonthROC());
    txt查詢內容[2]->setMaxLength(7);
    scmd人員查詢->hide();
    if (option == 0) {
        lbl查詢名稱[0]->setText(QStringLiteral("流水單號:"));
        txt查詢內容[0]->clear();
        // The keyword is cleared before its limit changes, since setMaxLength would cut a longer
        // text short: 10 characters for a serial number, 20 for a name.
        txt查詢內容[0]->setMaxLength(10);
    } else if (option == 1) {
        scmd人員查詢->show();
        lbl查詢名稱[0]->setText(QStringLiteral("姓　　名:"));
        txt查詢內容[0]->clear();
        txt查詢內容[0]->setMaxLength(20);
        // Focus moves only for the name search; option 0 also runs from EnterQueryMode and leaves
        // the focus alone.
        txt查詢內容[0]->setFocus();
    }
}

void frmVelmora::sopt查詢條件_Click(int index)
{
    for (int i = 0; i < int(sopt查詢條件.size()); ++i) {
        if (i == index) {
            setCaptionColour(sopt查詢條件[size_t(i)], ColourRed);
            SetQueryLabels(index);
        } else {
            setCaptionColour(sopt查詢條件[size_t(i)], ColourGrey);
        }
    }
}

// Composes no SQL text in spite of its name: it copies the controls' current values into QuerySql,
// which runClockOutQuery takes, and fetches the column widths that RunQuery applies afterwards.
void frmVelmora::BuildQuerySql()
{
    GridColumnWidths = clockOutQueryColumnWidths();
    QuerySql.byEmployee = sopt查詢條件[1]->isChecked();
    QuerySql.keyword = txt查詢內容[0]->text().trimmed();
    QuerySql.startDate = txt查詢內容[1]->text().trimmed();
    QuerySql.endDate = txt查詢內容[2]->text().trimmed();
    QuerySql.foreignWorkersOnly = chk外勞查詢->isChecked();
}

void frmVelmora::RunQuery()
{
    // Held in an optional so that the wait cursor can be ended before a message box opens, not
    // only when the method returns.
    std::optional<WaitCursor> wait(std::in_place);
    // Recorded before the query runs, so even criteria that fail come back at the next
    // EnterQueryMode.
    for (size_t i = 0; i < txt查詢內容.size(); ++i)
        LastRunCriteria[i] = txt查詢內容[i]->text().trimmed();
    BuildQuerySql();
    // The grid's row (1-based) before the list is replaced.
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    // Has to be read before the model is refilled, which can lose the current index. With no
    // current row or an empty list it falls back to row 1.
    const int currentRow = current.isValid() && QueryModel->rowCount() > 0 ? current.row() + 1 : 1;

    QString failure;
    {
        // The inner block closes the connection before a message box can keep the method waiting.
        Database db(ConnectionString);
        if (!runClockOutQuery(db, QuerySql, QueryModel))
            failure = db.errorText();
    }
    if (!failure.isEmpty()) {
        wait.reset();
        // The button follows whatever rows the model holds after the failure, so it cannot be
        // pressed on an empty list.
        scmd看此資料->setEnabled(QueryModel->rowCount() > 0);
        MessageBox::show(failure, QStringLiteral("開始查詢錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return;
    }

    const int rows = QueryModel->rowCount();
    StatusBar1->setPanelText(2, QString::number(rows));
    RememberedGridRow = currentRow;
    if (rows == 0) {
        MSHFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
        scmd看此資料->setEnabled(false);
    } else {
        MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
        // Keeps the old position where the new list reaches that far, else takes the last row:
        // from row 8, a result of 5 rows selects row 5. The model counts from 0, hence row - 1
        // below.
        const int row = RememberedGridRow <= rows ? RememberedGridRow : rows;
        MSHFlexGrid1->setCurrentIndex(QueryModel->index(row - 1, 0));
        MSHFlexGrid1->selectRow(row - 1);
        scmd看此資料->setEnabled(true);
    }
    // Stops at the shorter of the width list and the model's columns. A width of 0 hides the
    // column, and any other value shows it again before it is sized.
    for (int c = 0; c < GridColumnWidths.size() && c < QueryModel->columnCount(); ++c) {
        const int width = GridColumnWidths.at(c);
        MSHFlexGrid1->setColumnHidden(c, width == 0);
        if (width > 0)
            MSHFlexGrid1->setColumnWidth(c, twipsToPixels(width));
    }
    // Pending events are handled while the wait cursor is still up; panel clicks among them are
    // dropped by guarded when this run itself started from a panel control.
    pumpEvents();
    wait.reset();
    // A disabled widget cannot take the focus, so the window is enabled before the grid asks for
    // it.
    setEnabled(true);
    MSHFlexGrid1->setFocus();
}

// The record's key is the last column of the query result, read from the model, so it works even
// where that column is hidden. Any change to the query must keep the key last. Returns an empty
// string when there is no current row.
QString frmVelmora::CurrentRowKey() const
{
    const QModelIndex current = MSHFlexGrid1->currentIndex();
    if (!current.isValid() || QueryModel->rowCount() == 0 || QueryModel->columnCount() == 0)
        return QString();
    return QueryModel->text(current.row(), QueryModel->columnCount() - 1);
}

// Shared by the Enter key and the right mouse button, which can both fire on an empty grid; a
// blank key is therefore ignored.
void frmVelmora::openCurrentRow()
{
    const QString key = CurrentRowKey();
    if (!key.trimmed().isEmpty())
        OpenRecordForEdit(key);
}

// isVisible also depends on the parents, so this is false whenever the query page itself is
// hidden, even if the frame was left open.
bool frmVelmora::isCriteriaOpen() const { return frame查詢條件->isVisible(); }

void frmVelmora::openCriteria(bool open)
{
    frame查詢條件->setVisible(open);
    // The frame and the grid share a parent and overlap, so the frame must be brought to the front
    // to cover it.
    if (open)
        frame查詢條件->raise();
}

void frmVelmora::scmd查詢條件_Click()
{
    // While the criteria are open the page's own buttons are off; scmd確定 or scmd取消 closes the
    // frame and turns them on again.
    scmd查詢條件->setEnabled(false);
    scmd看此資料->setEnabled(false);
    scmd回前畫面_查詢->setEnabled(false);
    openCriteria(true);
}

void frmVelmora::scmd確定_Click()
{
    openCriteria(false);
    scmd查詢條件->setEnabled(true);
    // Enabled before RunQuery, which has the final say and disables it again when nothing is
    // found. Setting it afterwards would undo that.
    scmd看此資料->setEnabled(true);
    scmd回前畫面_查詢->setEnabled(true);
    RunQuery();
    MSHFlexGrid1->setFocus();
}

// Closes the frame without querying. The grid keeps its earlier rows, so the view button depends
// on whether there are any; the typed criteria stay in the boxes.
void frmVelmora::scmd取消_Click()
{
    openCriteria(false);
    scmd查詢條件->setEnabled(true);
    scmd回前畫面_查詢->setEnabled(true);
    scmd看此資料->setEnabled(QueryModel->rowCount() > 0);
}

// Passes the key on without the blank test of openCurrentRow; it relies on RunQuery and
// scmd取消_Click disabling the button when the list is empty.
void frmVelmora::scmd看此資料_Click() { OpenRecordForEdit(CurrentRowKey()); }

void frmVelmora::scmd回前畫面_查詢_Click() { ReturnToPreviousMode(); }

// Takes effect at once: the list is fetched again with whatever the criteria boxes hold at that
// moment.
void frmVelmora::chk外勞查詢_Click() { RunQuery(); }

void frmVelmora::scmd人員查詢_Click()
{
    // The picker exchanges data through shared variables: the search text goes in here, and the
    // chosen employee comes back in EmployeeRecord, with the name at index 1. A blank name leaves
    // the box as it was.
    PickerSearchText = txt查詢內容[0]->text();
    ShowEmployeePicker();
    const QString name = EmployeeRecord[1].trimmed();
    if (!name.isEmpty())
        txt查詢內容[0]->setText(name);
}

// ---------------------------------------------------------------------------
// Print panel
// ---------------------------------------------------------------------------

void frmVelmora::EnterPrintMode()
{
    CurrentMode = ModePrint;
    SetMode(ModePrint);
    setRecordButtonsEnabled(false);
    for (QLineEdit *b : txt列印範圍)
        EnableField(b);
    // The label shows the serial of the current record. The two dates below are reset at every
    // entry, while the employee name keeps its earlier text.
    lbl列印單筆->setText(CurrentSerial);
    txt列印範圍[0]->setText(defaultStartDate());
    txt列印範圍[1]->setText(LastDayOfThisMonthROC());
}

void frmVelmora::sopt條件設定_Click(int index)
{
    for (int i = 0; i < int(sopt條件設定.size()); ++i)
        setCaptionColour(sopt條件設定[size_t(i)], i == index ? ColourBlue : ColourGrey);
    QPalette palette = lbl列印單筆->palette();
    // The single-record choice shows the serial label as active, in red on the button face. It
    // returns before any focus change, which lets buildPrintPanel call it while the form is still
    // being built.
    if (index == 0) {
        palette.setColor(QPalette::WindowText, vbColor(ColourRed));
        palette.setColor(QPalette::Window, vbColor(ColourButtonFace));
        lbl列印單筆->setPalette(palette);
        return;
    }
    palette.setColor(QPalette::WindowText, vbColor(ColourGrey));
    palette.setColor(QPalette::Window, vbColor(ColourLightGrey));
    lbl列印單筆->setPalette(palette);
    // Only the last option, the range, sends the clerk to the start date.
    if (index == int(sopt條件設定.size()) - 1)
        txt列印範圍[0]->setFocus();
}

void frmVelmora::scmd人員_Click()
{
    PickerSearchText = txt列印範圍[2]->text().trimmed();
    ShowEmployeePicker();
    // A choice is recognised by a non-blank first field, and only then does the name from index 1
    // replace the box's text.
    if (!EmployeeRecord[0].trimmed().isEmpty()) {
        txt列印範圍[2]->setText(EmployeeRecord[1].trimmed());
        txt列印範圍[2]->setFocus();
    }
}

// Collects the rows for the report into PrintRows and the heading's CompanyName, reporting
// failures and an empty result. The criteria are first copied to members, trimmed.
void frmVelmora::PrintReport(bool preview)
{
    Q_UNUSED(preview);
    std::optional<WaitCursor> wait(std::in_place);
    PrintStartDate = txt列印範圍[0]->text().trimmed();
    PrintEndDate = txt列印範圍[1]->text().trimmed();
    if (PrintEndDate.isEmpty())
        PrintEndDate = QStringLiteral("9999999");
    PrintKeyword = txt列印範圍[2]->text().trimmed();

    QString failure;
    {
        Database db(ConnectionString);
        if (!selectClockOutPrintRows(db, PrintStartDate, PrintEndDate, PrintKeyword, PrintRows)) {
            failure = db.errorText();
        } else if (PrintRows->rowCount() > 0) {
            QString name;
            bool found = false;
            // The company name is looked up only when there are rows. A failed read and a missing
            // company record both count as failures, each with its own message.
            if (!readCompanyName(db, &name, &found))
                failure = db.errorText();
            else if (!found)
                failure = QStringLiteral("公司基本資料無任何資料!");
            else
                CompanyName = name;
        }
    }
    // Ends the wait cursor before either of the message boxes below can open.
    wait.reset();
    if (!failure.isEmpty()) {
        // Rows may already be loaded when the company name fails, so they are dropped rather than
        // left behind as a usable result.
        PrintRows->clear();
        MessageBox::show(failure, QStringLiteral("印表錯誤"), MessageBox::Critical, MessageBox::OK, this);
        return;
    }
    if (PrintRows->rowCount() == 0)
        MessageBox::show(QStringLiteral("查無任何資料!"), QStringLiteral("訊息"), MessageBox::Exclamation,
                         MessageBox::OK, this);
}

void frmVelmora::ssc回前畫面_列印_Click() { ReturnToPreviousMode(); }
