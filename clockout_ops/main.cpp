// Velmora: the clerks' clock-out records.
#include "Startup.h"
#include "frmVelmora.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Velmora"), [] { return new frmVelmora; });
}
