#include "Application.h"

#include <QByteArray>
#include <QFont>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "PanelStyle.h"
#include "Screen.h"

namespace {
// Qt's own messages while the application object is made: held back, so
// that a program that cannot start prints one line and not Qt's several.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QString g_program;
QList<HeldMessage> *g_held = nullptr;
QtMessageHandler g_beforeFilter = nullptr;

QString noDisplayReason()
{
    QStringList named;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            named << QString::fromLatin1(name) + QStringLiteral("=") + value;
    }
    return QStringLiteral("沒有可用的顯示器，無法開啟視窗 (no usable display: ")
           + (named.isEmpty() ? QStringLiteral("DISPLAY is not set")
                              : named.join(QStringLiteral(", ")) + QStringLiteral(" did not work"))
           + QLatin1Char(')');
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt ends the program after a fatal message unless the handler does:
    // while the application object is made, only a window system that cannot
    // be reached is fatal.
    if (type == QtFatalMsg) {
        printStartFailure(g_program, noDisplayReason());
        std::_Exit(StartFailureStatus);
    }
    if (g_held)
        g_held->append({type, QByteArray(context.category ? context.category : ""), text});
}

// Qt's audio backend says in English, in the default category where no
// category filter reaches, that it cannot reach a sound server: when a kiosk
// first asks for its sound outputs, and again from the event loop when the
// server it played on goes away. The kiosk says so in its own words at the
// first swipe whose sound cannot be played (SoundPlayer); every other
// message goes on to the handler before this one.
void dropAudioBackendLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("PulseAudioService:")) && qstrcmp(context.category, "default") == 0)
        return;
    g_beforeFilter(type, context, text);
}
} // namespace

void printStartFailure(const QString &program, const QString &reason)
{
    std::fprintf(stderr, "%s\n", (program + QStringLiteral(": ") + reason).toLocal8Bit().constData());
    std::fflush(stderr);
}

QString alreadyRunningReason()
{
    return QStringLiteral("程式已在執行中 (another copy is running for this user)");
}

std::unique_ptr<QApplication> startApplication(int &argc, char **argv, const QString &program)
{
    // Put in place once, before any thread of the program runs: a handler
    // swapped while another thread logs loses that thread's messages.
    static const bool filtered = [] {
        g_beforeFilter = qInstallMessageHandler(dropAudioBackendLines);
        return true;
    }();
    Q_UNUSED(filtered);
    g_program = program;
    QList<HeldMessage> held;
    g_held = &held;
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileStarting);
    // Every window of the suite shows text, and the first text measured
    // starts the font system: fontconfig reads its configuration, tens of
    // files. That reading needs nothing of Qt, so it runs beside the making
    // of the application object (on a display, the longer of the two), and
    // Qt finds the configuration loaded.
    std::thread fontConfiguration([] { FcInit(); });
    auto application = std::make_unique<QApplication>(argc, argv);
    fontConfiguration.join();
    qInstallMessageHandler(previous);
    g_held = nullptr;
    for (const HeldMessage &message : std::as_const(held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previous(message.type, context, message.text);
    }
    // Chinese in the default font (toolbars, status bars, message boxes) is
    // drawn in the forms' Ming face: left to the system's fallback it may
    // come in a face made for simplified characters.
    QFont font = QApplication::font();
    font.setFamilies({font.family(), formFont(QStringLiteral("新細明體"), font.pointSizeF()).family()});
    QApplication::setFont(font);
    installPanelStyle();
    return application;
}
