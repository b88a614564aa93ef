// Feldrin: brings a workstation's programs up to date, then starts the main screen.
#include "modOrvessa.h"

int main(int argc, char *argv[])
{
    return modOrvessa::Main(argc, argv);
}
