// Makes the application object as every program does, and ends: run by the
// start-up test without a display.
#include "Application.h"

int main(int argc, char *argv[])
{
    const auto app = startApplication(argc, argv, QStringLiteral("Probe"));
    return 0;
}
