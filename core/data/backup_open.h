#pragma once
// The backup copy of the database (the data module's second connection),
// opened on a path with the configured credentials; the windows that restore
// from it only read it.
#include <optional>
#include <string>

namespace lumenar::db {
class Database;
}

namespace lumenar::core {

// Closes the connection, points it at path and opens it. Nothing when it
// opened; else the message the user gets (the path is no file, or no
// database the system can open).
std::optional<std::string> openBackupDatabase(db::Database& backup, const std::string& path);

}  // namespace lumenar::core
