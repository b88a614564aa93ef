/*
 * Passes on both names as Host gives them, unchanged.
 */
#include "Identity.h"

#include "Host.h"

QString WindowsUserName()
{
    return Host::userLoginName();
}

QString ComputerName()
{
    return Host::computerName();
}
