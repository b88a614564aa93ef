// Brastin: the clerks' clock-in records.
#include "Startup.h"
#include "frmBrastin.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv, QStringLiteral("Brastin"), [] { return new frmBrastin; });
}
