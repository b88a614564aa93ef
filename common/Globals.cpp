/*
 * Defines the one shared connection string, empty until a program assigns it.
 */
#include "Globals.h"

QString ConnectionString;
