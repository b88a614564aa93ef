// Mirevo: who has and who has not clocked out on a day.
#include "Startup.h"
#include "StatusQueryWindow.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Mirevo"), [] { return new frmMirevo; });
}
