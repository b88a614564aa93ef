#pragma once
// Zandrel's window: the running list, the waiting files, start and stop of
// the schedule, and the notification-area icon it hides to.
#include <QDateTime>
#include <QMainWindow>
#include <functional>

#include "ImportSchedule.h"
#include "Startup.h"

class PanelStatusBar;
class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

class frmZandrel : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmZandrel(QWidget *parent = nullptr);
    ~frmZandrel() override;

    QListWidget *lstLOG = nullptr;
    QListWidget *File1 = nullptr;
    QPushButton *scmd啟動 = nullptr;
    QPushButton *scmd停止 = nullptr;
    QPushButton *cmd清除說明 = nullptr;
    QTimer *Timer1 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    QAction *m離開 = nullptr;
    QMenu *Menu = nullptr; // the icon's pop-up menu
    QAction *m_open = nullptr;
    QAction *m_exit = nullptr;

    // Whether a notification area exists; without one the window minimises
    // instead of hiding, so it never becomes unreachable.
    std::function<bool()> trayAvailable;
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    const ImportSettings &importSettings() const { return m_settings; }
    bool isImporting() const { return m_importing; }
    // The user ended the program from the menus; until then a close only hides.
    bool ExitRequested() const { return m_exitRequested; }

    void LoadImportSettings();
    bool CheckImportFolder();
    void RunImport();

    void scmd啟動_Click();
    void scmd停止_Click();
    void cmd清除說明_Click();
    void Timer1_Timer();
    void m_open_Click();
    void m_exit_Click();
    void m離開_Click();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindow();
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void hideToTray();
    void AddTrayIcon();
    void DeleteTrayIcon();
    void requestExit();
    // The one of 啟動 and 停止 that can be pressed, if either.
    enum class EnabledButton { None, Start, Stop };
    void showButtons(EnabledButton enabled);
    void refreshFiles();

    ImportSettings m_settings;
    QString m_fileFolder; // File1's path
    bool m_firstActivation = true;
    bool m_scheduleOn = false;
    bool m_importing = false;
    bool m_stopRequested = false;
    bool m_exitRequested = false;
    QDateTime m_lastRunMinute;
    QSystemTrayIcon *m_tray = nullptr;
};

// Start-up of the import: no launch switch, and a warning on a second instance.
StartupOptions ZandrelStartupOptions();
