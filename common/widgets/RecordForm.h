#pragma once
// The record window shared by the clock-out and clock-in operations programs:
// one window, a keyed toolbar, four modes each showing one panel, function
// keys, Enter moving on, browsing in date, time and number order, edit and
// delete of the newest record, the record-number unlock, the date guard and
// the employee lookup by code, name or picker.
//
// A program's form derives from it and, in its constructor: buildFrame(),
// hides the toolbar buttons it does not offer, builds its record panel inside
// pic基本資料, names the panel's boxes in `panel`, wirePanel(), Form_Load().
// It supplies what is its own: the table (browseOrder, serialTable),
// ShowRecord (with PrepareShowRecord / FinishShowRecord), LoadEmployee,
// FillEmployee, EmployeeKeyChanged, DeleteRows, and overrides SaveRecord,
// EnterQueryMode and EnterPrintMode (the defaults only enter the mode).
#include <QList>
#include <QPointer>

#include <functional>
#include <QFont>
#include <QString>
#include <QWidget>

#include "RecordBrowser.h"
#include "SerialNumber.h"

class Database;
class KeyedToolBar;
class PanelStatusBar;
class QAbstractButton;
class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class RecordForm : public QWidget
{
    Q_OBJECT
public:
    // Mode names.
    static const QString ModeAdd;   // 新增
    static const QString ModeEdit;  // 修改
    static const QString ModeQuery; // 查詢
    static const QString ModePrint; // 列印

    // The seven buttons the mode routines enable and disable together.
    static const QStringList RecordButtonKeys;

    ~RecordForm() override;

    // --- Form state ------------------------------------------------------
    QString CurrentMode;
    QString CurrentSerial;
    QString PreviousMode;
    QPointer<QWidget> PreviousControl;
    bool SerialEditing = false;
    bool FirstActivation = true;
    bool QueryDefaultsPending = false;

    // --- Controls --------------------------------------------------------
    KeyedToolBar *Toolbar1 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    QFrame *pic基本資料 = nullptr;
    QFrame *pic查詢明細表 = nullptr;
    QFrame *pic列印 = nullptr;
    QTableView *MSHFlexGrid1 = nullptr;

    // --- Shell -------------------------------------------------------------
    void Form_Activate();
    // Qt key and modifiers; the form's function and movement keys.
    void Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Enter (13) moves the focus on.
    void Form_KeyPress(int keyAscii);
    void Toolbar1_ButtonClick(const QString &key);
    void SetMode(const QString &mode);
    virtual void ModeChangedHook(const QString &mode);
    // The form unloads itself: no question, the program ends.
    void Unload();
    bool isUnloaded() const { return m_unloaded; }
    // A data routine of the window is running (no re-entry).
    bool isBusy() const { return m_busy; }

    // --- Browsing ------------------------------------------------------------
    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();
    // One browse step in `direction` (BrowseFirst ..), shown or reported.
    void BrowseTo(const QString &direction);
    int MoveRecord(const QString &direction);
    int GetLatestSerial();
    // 0 shown, 9 not shown (not reported here: the callers report it).
    virtual int ShowRecord(QString serial) = 0;
    void OpenRecordForEdit(const QString &serial);

    // --- Entry, editing, deletion ------------------------------------------
    void AddRecord();
    void EditRecord();
    void DeleteRecord(const QString &serial);
    virtual void SaveRecord();
    virtual void EnterQueryMode();
    virtual void EnterPrintMode();
    // The next record number for the date box's day, read on the caller's
    // open connection so rows of its transaction count. Shows nothing: a
    // caller reports a failure with ReportSerialFailure once its transaction
    // has ended.
    RuleStatus NewSerialNumber(Database &db, QString *number);
    // Shows why no number could be had; for callers that must first end
    // their transaction.
    void ReportSerialFailure(const RuleStatus &status);
    // The record-number box was pressed: in edit mode, ask and unlock it.
    void txt流水單號_MouseDown();

    // --- Employee entry --------------------------------------------------------
    // Enter in the employee box and the picker button.
    void EmployeeKeyEnter();
    void EmployeePickerClick();

signals:
    // The form has unloaded; the program ends.
    void unloaded();

protected:
    // The boxes of the record panel the shared routines work on.
    struct Panel {
        QLineEdit *serial = nullptr;          // txt流水單號
        QLineEdit *date = nullptr;            // the record's date
        QLineEdit *time = nullptr;            // the record's time
        QLineEdit *employee = nullptr;        // txt員工代號
        QAbstractButton *picker = nullptr;    // scmd員工代號
        QLabel *name = nullptr;               // lbl員工姓名: set by the lookup only
        QList<QLineEdit *> employeeDisplay;   // sex, department, card: never typed into
        QLineEdit *remark = nullptr;          // txt備註
        QLineEdit *status = nullptr;          // txt狀態
        QLabel *statusLabel = nullptr;        // lbl狀態
        QString dateCaption;                  // "下班日期": names the date in messages
    };

    // `caption` is the window caption and the title of the exit question.
    explicit RecordForm(const QString &caption, QWidget *parent = nullptr);

    // Builds the toolbar, the status bar and the three empty panels on a
    // client area of the given twips. Call first in the derived constructor.
    void buildFrame(double widthTwips, double heightTwips);
    // --- Record panel builders (places in twips) -----------------------------
    // The font of the record panel's boxes and captions.
    static QFont fieldFont();
    // A box of the record panel, one field high.
    static QLineEdit *addFieldBox(QWidget *parent, const QString &name, double left, double top, double width,
                                  int maxLength);
    // A blue caption ending just left of the field at `fieldLeft`.
    static QLabel *addFieldCaption(QWidget *parent, const QString &text, double fieldLeft, double top);
    struct EmployeeKeyRow {
        QLineEdit *code;     // txt員工代號
        QPushButton *picker; // scmd員工代號
        QLabel *name;        // lbl員工姓名
    };
    // The employee row both record panels have at the same place: caption,
    // code box, picker button and the white name label; names them in `panel`.
    EmployeeKeyRow buildEmployeeKeyRow(QWidget *parent);
    // The large dark-red status caption (lbl狀態); names it in `panel`.
    QLabel *buildStatusLabel(QWidget *parent);

    // Installs the shared handlers of the panel's boxes; call once `panel` is set.
    void wirePanel();
    // Form_Load's shared steps: centre, clear, first-activation flag, hidden
    // status label, grid colours. Call at the end of the derived constructor.
    void Form_Load();

    Panel panel;

    // --- What a program supplies -----------------------------------------------
    virtual const BrowseOrder &browseOrder() const = 0;
    virtual SerialTable serialTable() const = 0;
    // Defaults of a new record (step 6 of AddRecord): today and the time now.
    virtual void AddRecordDefaults();
    virtual QString DeleteQuestion() const;
    // Deletes the record's rows inside the open transaction; `deleted` false
    // when the record was gone.
    virtual bool DeleteRows(Database &db, const QString &serial, bool *deleted) = 0;
    // Erases and fills EmployeeRecord for the key; reports its own failures.
    virtual void LoadEmployee(const QString &key) = 0;
    // Copies EmployeeRecord into the panel's employee fields.
    virtual void FillEmployee() = 0;
    // The employee key changed: empty the fields that belong to the old one.
    virtual void EmployeeKeyChanged() = 0;
    // Shows the employee picker modally (PickerSearchText set by the caller).
    virtual void ShowEmployeePicker();
    // A key went down in `control` after the form saw it (its own KeyDown).
    virtual void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers);

    // --- Helpers for ShowRecord -------------------------------------------------
    // Clears the window and locks the key fields, CurrentSerial "" and
    // SerialEditing false.
    void PrepareShowRecord();
    // CurrentSerial from the number box, the window enabled, the focus in
    // the remark with its text selected.
    void FinishShowRecord();

    void setRecordButtonsEnabled(bool enabled);
    void setButtonEnabled(const QString &key, bool enabled);
    bool buttonEnabled(const QString &key) const;
    // The date guard before an employee lookup; false stops the lookup.
    bool EmployeeDateGuard();
    // The status label follows the status box.
    void txt狀態_Change();
    // Runs `routine` unless a routine of the window is running, and keeps
    // function keys, toolbar clicks and close requests out while it runs;
    // false when it did not run.
    bool runGuarded(const std::function<void()> &routine);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool Form_QueryUnload(int unloadMode);
    void Form_Unload();
    void previewKey(QWidget *target, QKeyEvent *event);
    QAction *modeButton(const QString &mode) const;
    void restoreModeButton();
    void updateDatePanel();

    QString m_caption;
    bool m_busy = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    QTimer *m_dateTimer = nullptr;
    QPointer<QWidget> m_keyFrom; // the control a previewed key went down in
    const QEvent *m_previewedKey = nullptr; // the key press being delivered, its key and
    int m_previewedKeyCode = 0;             // where it was last seen; cleared at the
    QPointer<QWidget> m_previewedAt;        // release of that key only
};
