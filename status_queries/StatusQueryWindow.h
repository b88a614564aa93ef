#pragma once
// The status query window of both programs: a day, a status and a department
// give the list of employees in the grid with their status and reason, the
// count of the chosen status, and two buttons that open the personnel
// program or the clerk program for the employee of the current row.
// frmMirevo (clock-out) and frmKestrane (clock-in) differ only in their
// StatusQueryOptions.
#include <QString>
#include <QWidget>

#include <array>

#include "FormHelpers.h"
#include "HiddenColumns.h"
#include "StatusQuery.h"
#include "SuiteWindow.h"

class KeyedToolBar;
class PanelStatusBar;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SheetGrid;

class StatusQueryWindow : public SuiteWindow
{
    Q_OBJECT
public:
    explicit StatusQueryWindow(const StatusQueryOptions &options, QWidget *parent = nullptr);
    ~StatusQueryWindow() override;

    const StatusQueryOptions &options() const { return m_options; }

    // --- Window state ------------------------------------------------------
    int FilledRowCount = 0;
    HiddenColumnTable HiddenColumns;

    // --- Controls (objectNames from the options: txt下班日期 / txt上班日期 ...)
    KeyedToolBar *Toolbar1;   // "refresh", "exit"
    QFrame *Picture1;         // the date banner
    QLabel *lblBannerCaption; // "下班日期："
    QLabel *lbl日期;          // lbl下班日期: the banner
    QFrame *pic基本資料;
    QComboBox *cbo狀況;   // cbo下班狀況
    QLineEdit *txt日期;   // txt下班日期
    QPushButton *cmd日期; // cmd下班日期
    QComboBox *cbo部門;
    QPushButton *scmd顯示資料;
    QLabel *lbl統計名稱;
    QLabel *lbl統計人數;
    QLabel *Label2;
    KeyedToolBar *Toolbar2; // "Tambrec" and the clerk program
    QGroupBox *fra紙品;
    SheetGrid *fml明細;
    std::array<QFrame *, 4> SSPanel1{};
    QLabel *lbl應到人數;
    QLabel *lbl已到人數;
    QLabel *lbl請假人數;
    QLabel *lbl未到人數;
    PanelStatusBar *StatusBar1;

    // --- Routines ------------------------------------------------------------
    void Form_Activate() override;
    void LoadCombos();
    void ShowDateCaption();
    // The list for the date box, status and department (the data in
    // StatusQuery.h), its count and its row count; reports its own failures.
    void ShowData();
    // Fills EmployeeRecord for the employee code `key`; `scope` empty:
    // current employees only. Reports its own failure.
    void LoadEmployee(const QString &key, const QString &scope);

    // --- Handlers --------------------------------------------------------------
    void cbo狀況_Click();
    void cbo狀況_Change();
    void cbo部門_Change();
    void scmd顯示資料_Click();
    // False when the date Enter confirms was refused (and told so).
    bool txt日期_KeyDown(int key);
    void cmd日期_Click();
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar2_ButtonClick(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool Form_QueryUnload(bool fromUser) override;

private:
    void buildWindow();
    void buildGrid();
    void Form_Load();
    // The date box padded and checked before a query; false (reported) stops it.
    bool confirmDate();
    bool askToLeave(const QString &ending);
    void previewKey(QWidget *target, int key);

    StatusQueryOptions m_options;
    KeyPressTracker m_keys;
};

// The clock-out status query (Mirevo).
class frmMirevo : public StatusQueryWindow
{
public:
    explicit frmMirevo(QWidget *parent = nullptr) : StatusQueryWindow(StatusQueryOptions::forClockOut(), parent) { }
};

// The clock-in status query (Kestrane).
class frmKestrane : public StatusQueryWindow
{
public:
    explicit frmKestrane(QWidget *parent = nullptr) : StatusQueryWindow(StatusQueryOptions::forClockIn(), parent) { }
};
