// Zandrel: imports the time-clock log files on a schedule, from the
// notification area.
#include "Startup.h"
#include "frmZandrel.h"

int main(int argc, char *argv[])
{
    return Main(
        argc, argv, QStringLiteral("Zandrel"), [] { return new frmZandrel; }, ZandrelStartupOptions());
}
