// Palvix: the clock-in card-swipe kiosk.
#include "Startup.h"
#include "frmPalvix.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Palvix"), [] { return new frmPalvix; });
}
