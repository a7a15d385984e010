#pragma once
// Creating a database with the whole schema, and the credentials the workstation
// connects with.
#include <string>

#include "platform/db/database.h"

namespace lumenar::core {

// The user and password from the settings. The password's default is the one
// the shop's databases were always created with, so existing servers still work.
db::Credentials configuredCredentials();

// Creates the database file (or the database on a server) and every generator,
// table, key and trigger of the schema. Throws db::DbError.
void createFullDatabase(const std::string& databaseName, const db::Credentials& credentials,
                        bool forcedWrites = true);

// True when the name is a local file, not "server:path".
bool isLocalDatabase(const std::string& databaseName);
// True when the name is a local file that does not exist yet.
bool isMissingLocalDatabase(const std::string& databaseName);

}  // namespace lumenar::core
