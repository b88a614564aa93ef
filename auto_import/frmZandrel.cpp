#include "frmZandrel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "Clock.h"
#include "DataRoutine.h"
#include "Database.h"
#include "FormHelpers.h"
#include "Globals.h"
#include "ImportRun.h"
#include "MessageBox.h"
#include "Screen.h"
#include "Settings.h"
#include "TextFile.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
// A clock face, for the window and the notification area.
QIcon importIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(QColor(255, 255, 224));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.drawLine(QPointF(16, 16), QPointF(16, 7));
    painter.drawLine(QPointF(16, 16), QPointF(23, 19));
    return QIcon(pixmap);
}

// How often a run lets the window's events run: often enough that a person
// sees no delay.
constexpr std::chrono::milliseconds EventInterval{30};

QString todayText()
{
    return Clock::today().toString(QStringLiteral("yyyy/MM/dd"));
}
} // namespace

frmZandrel::frmZandrel(QWidget *parent) : QMainWindow(parent)
{
    // The program lives on in the notification area with its window hidden;
    // only the menus end it.
    QApplication::setQuitOnLastWindowClosed(false);
    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    buildWindow();
    Form_Load();
}

frmZandrel::~frmZandrel()
{
    DeleteTrayIcon();
}

void frmZandrel::buildWindow()
{
    setWindowTitle(QStringLiteral(" Zandrel"));
    setWindowIcon(importIcon());
    // A fixed window: the only other state it can take is minimised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(formFont(QStringLiteral("新細明體"), 9));

    m離開 = menuBar()->addAction(QStringLiteral("離開"));
    m離開->setObjectName(QStringLiteral("m離開"));
    connect(m離開, &QAction::triggered, this, [this] { m離開_Click(); });

    Menu = new QMenu(QStringLiteral("Menu"), this);
    Menu->setObjectName(QStringLiteral("Menu"));
    m_open = Menu->addAction(QStringLiteral("開啟"));
    m_open->setObjectName(QStringLiteral("m_open"));
    m_exit = Menu->addAction(QStringLiteral("結束程式"));
    m_exit->setObjectName(QStringLiteral("m_exit"));
    connect(m_open, &QAction::triggered, this, [this] { m_open_Click(); });
    connect(m_exit, &QAction::triggered, this, [this] { m_exit_Click(); });

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *lists = new QHBoxLayout;
    layout->addLayout(lists, 1);

    auto *logFrame = new QGroupBox(QStringLiteral("工作記錄說明"), central);
    logFrame->setObjectName(QStringLiteral("fra工作記錄說明"));
    auto *logLayout = new QVBoxLayout(logFrame);
    lstLOG = new QListWidget(logFrame);
    lstLOG->setObjectName(QStringLiteral("lstLOG"));
    // An entry wider than the list (a refused line with its reason) is read
    // whole in its tooltip.
    connect(lstLOG->model(), &QAbstractItemModel::rowsInserted, lstLOG,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    lstLOG->item(row)->setToolTip(lstLOG->item(row)->text());
            });
    logLayout->addWidget(lstLOG);
    lists->addWidget(logFrame, 3);

    auto *fileFrame = new QGroupBox(QStringLiteral("來源檔案"), central);
    fileFrame->setObjectName(QStringLiteral("fra來源檔案"));
    auto *fileLayout = new QVBoxLayout(fileFrame);
    File1 = new QListWidget(fileFrame);
    File1->setObjectName(QStringLiteral("File1"));
    fileLayout->addWidget(File1);
    lists->addWidget(fileFrame, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    scmd啟動 = new QPushButton(QStringLiteral("啟動(&P)"), central);
    scmd啟動->setObjectName(QStringLiteral("scmd啟動"));
    scmd停止 = new QPushButton(QStringLiteral("停止(&S)"), central);
    scmd停止->setObjectName(QStringLiteral("scmd停止"));
    cmd清除說明 = new QPushButton(QStringLiteral("清除說明(&C)"), central);
    cmd清除說明->setObjectName(QStringLiteral("cmd清除說明"));
    for (QPushButton *button : {scmd啟動, scmd停止, cmd清除說明}) {
        button->setMinimumWidth(twipsToPixels(1500));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(scmd啟動, &QPushButton::clicked, this, [this] { scmd啟動_Click(); });
    connect(scmd停止, &QPushButton::clicked, this, [this] { scmd停止_Click(); });
    connect(cmd清除說明, &QPushButton::clicked, this, [this] { cmd清除說明_Click(); });
    setCentralWidget(central);

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    setFixedSize(twipsToPixels(10200), twipsToPixels(6600));
}

void frmZandrel::Form_Load()
{
    m_firstActivation = true;
    CenterForm(this);
    StatusBar1->setPanelText(1, todayText());
    Timer1->setInterval(1000);
    Timer1->stop();
}

bool frmZandrel::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (event->type() == QEvent::Show && m_firstActivation) {
        // Without a window manager the window may never be activated: its
        // first showing stands in for the first activation.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
    return result;
}

void frmZandrel::Form_Activate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    lstLOG->clear();
    LoadImportSettings();
    scmd啟動_Click();
}

void frmZandrel::LoadImportSettings()
{
    // The hourly flag stays as it was when the table has no row.
    m_settings.folder.clear();
    m_settings.filter = RecordKindFilter::EveryLine;
    m_settings.dailyTime.clear();
    runDataRoutine({QStringLiteral("取得設定資料錯誤"), this}, [&](Database &db) {
        if (!db.open())
            return RuleStatus::fromDatabase(db);
        QSqlQuery query = db.prepare(QStringLiteral("SELECT 設定3, 設定4, 設定5, 設定6 FROM 系統設定"));
        if (!db.exec(query))
            return RuleStatus::fromDatabase(db);
        if (query.next())
            m_settings = ImportSettings::fromColumns(Database::text(query.value(0)), Database::text(query.value(1)),
                                                     Database::text(query.value(2)), Database::text(query.value(3)));
        return RuleStatus();
    });
}

bool frmZandrel::CheckImportFolder()
{
    const QString path = importFolderPath(m_settings.folder);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return true;
    lstLOG->addItem(QStringLiteral("匯入檔案路徑錯誤 (") + m_settings.folder + QLatin1Char(')'));
    return false;
}

void frmZandrel::showButtons(EnabledButton enabled)
{
    scmd啟動->setEnabled(enabled == EnabledButton::Start);
    scmd停止->setEnabled(enabled == EnabledButton::Stop);
}

void frmZandrel::refreshFiles()
{
    QStringList files;
    if (!m_fileFolder.isEmpty())
        for (const QByteArray &name : listImportFiles(m_fileFolder))
            files << TextFile::readableFileName(name);
    QStringList shown;
    for (int i = 0; i < File1->count(); ++i)
        shown << File1->item(i)->text();
    // Rebuilt only on a change, so the list keeps its place between ticks.
    if (shown != files) {
        File1->clear();
        File1->addItems(files);
    }
}

void frmZandrel::scmd啟動_Click()
{
    if (m_importing)
        return;
    Timer1->stop();
    showButtons(EnabledButton::None);
    LoadImportSettings();
    setWindowTitle(scheduleCaption(m_settings, windowTitle()));
    if (CheckImportFolder()) {
        lstLOG->addItem(QStringLiteral("啟動Zandrel...."));
        m_fileFolder = importFolderPath(m_settings.folder);
        refreshFiles();
        m_scheduleOn = true;
        Timer1->start();
        showButtons(EnabledButton::Stop);
        // A run already due is not kept waiting for the first tick; queued,
        // so that it runs outside the click or activation that started it.
        QTimer::singleShot(0, this, [this] {
            if (m_scheduleOn && Timer1->isActive())
                Timer1_Timer();
        });
    } else {
        m_scheduleOn = false;
        showButtons(EnabledButton::Start);
    }
}

void frmZandrel::scmd停止_Click()
{
    lstLOG->addItem(QStringLiteral("停止Zandrel...."));
    Timer1->stop();
    m_scheduleOn = false;
    if (m_importing) {
        // The run ends once its current batch of lines is committed; start
        // waits for that.
        m_stopRequested = true;
        showButtons(EnabledButton::None);
        return;
    }
    showButtons(EnabledButton::Start);
}

void frmZandrel::cmd清除說明_Click()
{
    lstLOG->clear();
}

void frmZandrel::Timer1_Timer()
{
    // A tick let through while a run lets events run starts nothing.
    if (m_importing)
        return;
    refreshFiles();
    // Between runs too, so that a claim another host left dated ahead is
    // taken over at the first run once it has stood untouched long enough.
    if (!m_fileFolder.isEmpty())
        ImportFolderClaim::watch(m_fileFolder);
    StatusBar1->setPanelText(1, todayText());
    const QDateTime now = Clock::now();
    if (!isImportMinute(m_settings, now.time()))
        return;
    // One run a minute: a second one in the same minute would find only
    // files it has just failed on.
    const QDateTime minute = scheduleMinute(now);
    if (minute == m_lastRunMinute)
        return;
    m_lastRunMinute = minute;

    Timer1->stop();
    RunImport();
    refreshFiles();
    if (m_exitRequested) {
        close();
        return;
    }
    if (m_scheduleOn) {
        Timer1->start();
        showButtons(EnabledButton::Stop);
    } else {
        showButtons(EnabledButton::Start);
    }
}

void frmZandrel::RunImport()
{
    m_importing = true;
    m_stopRequested = false;
    {
        WaitCursor wait;
        // Rows derived from pay settings that failed to load at start-up
        // would be wrong: they are read once more, or nothing is imported.
        if (!SystemSettingsLoaded()) {
            QString error;
            if (!RetrySystemSettings(&error)) {
                lstLOG->addItem(errorEntry(FormatLocalTimestamp(1), error));
                m_importing = false;
                return;
            }
        }
        ImportContext context;
        context.connectionString = ConnectionString;
        context.folder = importFolderPath(m_settings.folder);
        context.filter = m_settings.filter;
        context.settings = LoadedAttendanceSettings();
        context.identity = {.stationUser = StationUser, .computerName = ComputerName()};
        ImportRun run(context);
        run.onEntry = [this](ImportRun::EntryKind kind, const QString &text) {
            lstLOG->addItem(text);
            if (kind == ImportRun::EntryKind::Finished)
                lstLOG->setCurrentRow(lstLOG->count() - 1);
        };
        // The buttons and menus answer during a run: events run at its
        // start and then every few milliseconds, as running them after every
        // line would cost more than the lines. A stop or an exit takes effect
        // once the lines so far are committed.
        QElapsedTimer sinceEvents;
        run.betweenLines = [this, &sinceEvents] {
            if (!sinceEvents.isValid() || sinceEvents.elapsed() >= EventInterval.count()) {
                QCoreApplication::processEvents();
                sinceEvents.start();
            }
            return !m_stopRequested && !m_exitRequested;
        };
        run.run();
    }
    m_importing = false;
}

void frmZandrel::closeEvent(QCloseEvent *event)
{
    if (!m_exitRequested) {
        event->ignore();
        hideToTray();
        return;
    }
    // Ended from a menu during a run: the run stops after its current batch
    // and closes the window then.
    if (m_importing) {
        event->ignore();
        return;
    }
    Timer1->stop();
    DeleteTrayIcon();
    event->accept();
    QCoreApplication::quit();
}

void frmZandrel::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmZandrel::Form_Resize()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    if (trayAvailable && trayAvailable()) {
        // Hidden once the state change is over, as hiding inside it is undone.
        QTimer::singleShot(0, this, [this] {
            hide();
            AddTrayIcon();
        });
    }
}

void frmZandrel::hideToTray()
{
    if (trayAvailable && trayAvailable()) {
        hide();
        AddTrayIcon();
    } else {
        showMinimized();
    }
}

void frmZandrel::AddTrayIcon()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setObjectName(QStringLiteral("trayIcon"));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                Menu->popup(QCursor::pos());
        });
    }
    m_tray->setToolTip(windowTitle());
    m_tray->show();
}

void frmZandrel::DeleteTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

void frmZandrel::m_open_Click()
{
    showNormal();
    raise();
    activateWindow();
    DeleteTrayIcon();
}

void frmZandrel::requestExit()
{
    m_exitRequested = true;
    Timer1->stop();
    if (m_importing) {
        m_stopRequested = true;
        return;
    }
    close();
}

void frmZandrel::m_exit_Click()
{
    requestExit();
}

void frmZandrel::m離開_Click()
{
    requestExit();
}

StartupOptions ZandrelStartupOptions()
{
    StartupOptions options;
    options.requireLaunchSwitch = false;
    options.onSecondInstance = [] {
        MessageBox::show(QStringLiteral("程式已開啟！"), QStringLiteral("警告"), MessageBox::Exclamation,
                         MessageBox::OK);
    };
    return options;
}
