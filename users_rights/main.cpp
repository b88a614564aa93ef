// Drunmel: the users, their passwords and their rights.
#include "Startup.h"
#include "frmDrunmel.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Drunmel"), [] { return new frmDrunmel; });
}
