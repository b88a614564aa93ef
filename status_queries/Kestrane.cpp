// Kestrane: who has and who has not clocked in on a day, who is late, who is on leave.
#include "Startup.h"
#include "StatusQueryWindow.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Kestrane"), [] { return new frmKestrane; });
}
