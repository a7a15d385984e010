#pragma once
// The embedded engine's private configuration. Firebird's packaged configuration
// runs the embedded engine in Super mode, which locks a database file to one
// process; ours runs SuperClassic so every program instance on the computer can
// open the same file. The folder must be in place before the client library is
// first used, and every instance must use the same one.
//
// The lock table is not ours to move: every process that opens one database
// file must share it, and the engine reads its folder once per process, so it
// stays the computer's one (the engine's default, also used by isql-fb, gbak
// and the system server). Once root or the system server used it, it belongs to
// the group firebird, and a user must be in that group to open a local file.
#include <filesystem>

namespace lumenar::db {

// The folder used: the setting "firebird_config" / $LUMENAR_FIREBIRD_CONFIG,
// else <data root>/firebird. Prepared once per process and exported as FIREBIRD
// (unless FIREBIRD is already set by whoever started us). Also makes the C
// library's character type UTF-8, as the engine needs for accented file names.
std::filesystem::path prepareEmbeddedEngine();

// Where the engine keeps its lock table: $FIREBIRD_LOCK, else /tmp/firebird.
std::filesystem::path engineLockFolder();

// Where the installed Firebird keeps firebird.msg, plugins.conf and intl/.
std::filesystem::path firebirdInstallDir();

}  // namespace lumenar::db
