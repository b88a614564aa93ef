#pragma once
// The users and rights window: every user in a spreadsheet grid with the
// administrator flag and a level mark per right area; the administrator adds,
// edits (in the user dialog) and deletes users from its toolbar.
#include <QWidget>

#include "FormHelpers.h"
#include "RecordArray.h"
#include "SuiteWindow.h"

class KeyedToolBar;
class PanelStatusBar;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class SheetGrid;

class frmDrunmel : public SuiteWindow
{
    Q_OBJECT
public:
    explicit frmDrunmel(QWidget *parent = nullptr);
    ~frmDrunmel() override;

    // --- Controls ----------------------------------------------------------
    KeyedToolBar *Toolbar1;
    QFrame *Picture1;
    QFrame *Frame1;
    SheetGrid *fml資料;
    QLabel *lbl查詢名稱;
    QPushButton *SSCommand1;
    PanelStatusBar *StatusBar1;

    // --- State -------------------------------------------------------------
    // The grid row that carries the highlight.
    int PreviousRow = 1;
    // The users as LoadAllUsers read them: first index the field, second the
    // user; one empty value when there is none or the read failed.
    RecordArray UserRows;

    // --- Routines ----------------------------------------------------------
    void Form_Activate() override;
    void Toolbar1_ButtonClick(const QString &key);
    void SSCommand1_Click();
    void fml資料_SelChange();
    void AddUser();
    void EditUser();
    void DeleteUser();
    // 0 read (also when there is no user), 9 failed (shown).
    int LoadAllUsers();
    void FillRightsGrid();
    // Reads the users again and highlights the first row.
    void RefreshGrid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The user name on the grid's active row; empty when the row holds none.
    QString activeUserName() const;
    void updateDatePanel();

    KeyPressTracker m_keys;
    QTimer *m_dateTimer;
};
