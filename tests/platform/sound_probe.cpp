// Plays the sound file named on its command line twice, as a kiosk plays its
// swipe sound, and ends: run by the sound test with no sound server to reach.
#include <QCoreApplication>

#include "Sound.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SoundProbe"));
    SoundPlayer sound;
    for (int swipe = 0; swipe < 2; ++swipe)
        sound.play(QCoreApplication::arguments().value(1));
    return 0;
}
