// A Qt generic plugin that times a program from outside: loaded into any Qt
// program by QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=first_window_probe, it
// waits for the first top-level window to be exposed, has the window handle
// that expose (its first paint and flush), prints
// "first-window <steady clock ns> <peak KiB> <title>" on stdout and ends the
// process at once (what an ending costs is no part of a start). The program
// itself is not changed.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
class FirstWindowWatch : public QObject
{
public:
    explicit FirstWindowWatch(QObject *parent) : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || window->parent() || window->type() == Qt::ToolTip || window->type() == Qt::Popup)
            return false;
        m_seen = true;
        // The window paints and flushes its first frame while it handles
        // the expose; the time is taken as soon as that returns, before
        // whatever the program does next (an hourglass, its first load).
        watched->event(event);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("first-window %lld %ld %s\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    usage.ru_maxrss, window->title().toUtf8().constData());
        std::fflush(stdout);
        _exit(0);
    }

private:
    bool m_seen = false;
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
