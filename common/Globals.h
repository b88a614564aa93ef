#pragma once
// Process-wide values every program shares: where the database is, who is
// signed in, and the settings loaded at start-up.
#include <QString>

// The connection string every database operation opens its own connection with.
extern QString ConnectionString;
