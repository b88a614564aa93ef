// Quillet: the holiday calendar.
#include "Startup.h"
#include "frmQuillet.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Quillet"), [] { return new frmQuillet; });
}
