// Toverin: the clock-out card-swipe kiosk.
#include "Startup.h"
#include "frmToverin.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Toverin"), [] { return new frmToverin; });
}
