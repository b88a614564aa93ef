// A Qt generic plugin that times a program from outside: loaded into any Qt
// program by QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=first_window_probe, it
// notes the end of each paint once the first top-level window is exposed
// (the window's expose or update request, an update Qt posts to one of its
// widgets, a widget repainted at once) and, once the program has waited for
// the user for SettledMs with nothing to do, prints
// "first-window <first paint ns> <last paint ns> <peak KiB> <kind> <title>"
// on stdout (steady clock; the first window's kind "message" for a message
// box, else "window") and ends the process at once (what an ending costs is
// no part of a start). The last paint is the one that shows what the window's
// first load put in it: a load queued after the show runs before the program
// waits, and its paint with it. A program that ends first (an update window
// that closes itself) reports its paints as it ends. The program itself is
// not changed.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// A wait this long, after the last event, is the program waiting for the
// user; its timers fire at 1 s or more, a pending paint within 5 ms.
constexpr qint64 SettledMs = 100;

std::atomic<qint64> g_firstPaint{0};
std::atomic<qint64> g_lastPaint{0};
std::atomic<qint64> g_lastEvent{0};
std::atomic<qint64> g_blockedSince{0};
std::atomic<bool> g_reported{false};
char g_title[256] = "";
const char *g_kind = "window";

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void report()
{
    if (g_reported.exchange(true))
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first-window %lld %lld %ld %s %s\n", static_cast<long long>(g_firstPaint.load()),
                static_cast<long long>(g_lastPaint.load()), usage.ru_maxrss, g_kind, g_title);
    std::fflush(stdout);
}

class FirstWindowWatch : public QObject
{
public:
    explicit FirstWindowWatch(QObject *parent) : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
        std::atexit(report);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        g_lastEvent.store(now());
        // A widget repainted at once, outside the window's expose or update
        // request, ends its paint here.
        if (event->type() == QEvent::Paint && g_firstPaint.load() != 0) {
            watched->event(event);
            g_lastPaint.store(now());
            g_lastEvent.store(g_lastPaint.load());
            return true;
        }
        // A widget window's later paints come with the update Qt posts to
        // one of its widgets.
        if (event->type() == QEvent::UpdateLater && watched->isWidgetType() && g_firstPaint.load() != 0) {
            watched->event(event);
            g_lastPaint.store(now());
            g_lastEvent.store(g_lastPaint.load());
            return true;
        }
        if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || window->parent() || window->type() == Qt::ToolTip || window->type() == Qt::Popup)
            return false;
        if (event->type() == QEvent::UpdateRequest && g_firstPaint.load() == 0)
            return false;
        // The window paints and flushes while it handles the event; the time
        // is taken as soon as that returns.
        watched->event(event);
        const qint64 painted = now();
        g_lastPaint.store(painted);
        g_lastEvent.store(painted);
        if (g_firstPaint.load() == 0) {
            g_firstPaint.store(painted);
            qstrncpy(g_title, window->title().toUtf8().constData(), sizeof g_title);
            g_kind = kindOf(window);
            watchForWait();
        }
        return true;
    }

private:
    // A message box first is a start gone wrong, whatever its title.
    static const char *kindOf(QWindow *window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                return widget->inherits("QMessageBox") ? "message" : "window";
        return "window";
    }

    void watchForWait()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { g_blockedSince.store(now()); });
        QThread *watch = QThread::create([] {
            for (;;) {
                QThread::msleep(2);
                const qint64 blocked = g_blockedSince.load();
                if (blocked >= g_lastEvent.load() && now() - blocked >= SettledMs * 1000000) {
                    report();
                    _exit(0);
                }
            }
        });
        watch->start();
    }
};
} // namespace

class FirstWindowProbe : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_window_probe.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("first_window_probe"), Qt::CaseInsensitive) == 0
                   ? new FirstWindowWatch(nullptr)
                   : nullptr;
    }
};

#include "first_window_probe.moc"
