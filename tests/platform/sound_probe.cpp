// Starts as a kiosk does, plays the sound file named on its command line
// twice, as a kiosk plays its swipe sound, logs the warning named after it if
// any, and ends: run by the sound test with no sound server to reach.
#include "Application.h"
#include "Sound.h"

int main(int argc, char *argv[])
{
    const auto app = startApplication(argc, argv, QStringLiteral("SoundProbe"));
    QApplication::setApplicationName(QStringLiteral("SoundProbe"));
    const QStringList arguments = QApplication::arguments();
    SoundPlayer sound;
    for (int swipe = 0; swipe < 2; ++swipe)
        sound.play(arguments.value(1));
    if (arguments.size() > 2)
        qWarning("%s", qUtf8Printable(arguments.at(2)));
    return 0;
}
