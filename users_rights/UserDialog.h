#pragma once
// The user dialog: adds a user or edits one (name, password twice, the nine
// area boxes and their detail boxes) and saves both user tables in one
// transaction. The users window opens it with its mode and, to edit, the user.
#include <QDialog>

#include <array>
#include <span>

#include "FormHelpers.h"
#include "Globals.h"
#include "WindowShell.h"

class KeyedToolBar;
class PanelStatusBar;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm使用者設定 : public QDialog
{
public:
    // Add or Edit, as the record windows' modes.
    using Mode = WindowShell::Mode;

    // `editMode` is Mode::Add or Mode::Edit; `editUserName` the user to edit
    // (not read when adding).
    explicit frm使用者設定(Mode editMode, const QString &editUserName = QString(), QWidget *parent = nullptr);
    ~frm使用者設定() override;

    // Loads a fresh dialog and waits until it closes; it hands nothing back.
    static void showModal(QWidget *parent, Mode editMode, const QString &editUserName = QString());

    Mode EditMode() const { return m_editMode; }
    const QString &EditUserName() const { return m_editUserName; }

    // --- Controls ----------------------------------------------------------
    KeyedToolBar *Toolbar1;
    QLabel *Label4;
    QComboBox *cbo使用者名稱;
    QLabel *Label3;
    QLineEdit *txt密碼;
    QLabel *lbl確認密碼;
    QLineEdit *txt確認密碼;
    QLabel *Label8;
    QLineEdit *txt管理者;
    QFrame *fra權限設定;
    QCheckBox *chk薪資發放權限, *chk加班作業權限, *chk請假作業權限, *chk遲到扣款權限, *chk基本資料權限,
        *chk薪資報表權限, *chk刷卡作業權限, *chk差勤記錄權限, *chk系統維護權限;
    std::array<QCheckBox *, 1> chk薪資發放, chk加班作業, chk請假作業, chk遲到扣款;
    std::array<QCheckBox *, 8> chk基本資料, chk薪資報表, chk刷卡作業, chk差勤記錄, chk系統維護;
    PanelStatusBar *StatusBar1;

    // --- State -------------------------------------------------------------
    // The name the edited user was loaded with: the key of its rows.
    QString LoadedUserName;
    bool FirstActivation = true;

    // --- Routines ----------------------------------------------------------
    void Form_Activate();
    void Toolbar1_ButtonClick(const QString &key);
    // F8 and the save button.
    void SaveRequest();
    // How a save ended; the reason of either refusal is shown.
    enum class SaveResult { Saved, NotSaved, Failed };
    SaveResult SaveUser();
    void LoadUser();
    void LoadEmployeeNames();
    void CheckAllBoxes();

    // The area's own box and its detail boxes.
    struct AreaBoxes {
        QCheckBox *area;
        std::span<QCheckBox *const> details;
    };
    AreaBoxes boxesOf(RightArea area) const;
    QCheckBox *areaBox(RightArea area) const { return boxesOf(area).area; }
    std::span<QCheckBox *const> detailBoxes(RightArea area) const { return boxesOf(area).details; }
    // The detail string the boxes of `area` stand for.
    QString detailString(RightArea area) const;
    // False once loading the edited user failed: what shows may be partial.
    bool saveAllowed() const { return m_saveAllowed; }
    bool isAdministratorRecord() const;
    // A routine of the dialog is running (no re-entry).
    bool isBusy() const { return m_busy; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildRightsFrame();
    void Form_Load();
    void areaBox_Click(RightArea area);
    void lockAfterFailedLoad();

    Mode m_editMode;
    QString m_editUserName;
    bool m_saveAllowed = true;
    bool m_busy = false;
    KeyPressTracker m_keys;
};
