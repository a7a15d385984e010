#pragma once
// The embedded engine's private configuration. Firebird's packaged configuration
// runs the embedded engine in Super mode, which locks a database file to one
// process; ours runs SuperClassic so every program instance on the computer can
// open the same file. The folder must be in place before the client library is
// first used, and every instance must use the same one.
#include <filesystem>

namespace lumenar::db {

// The folder used: the setting "firebird_config" / $LUMENAR_FIREBIRD_CONFIG,
// else <data root>/firebird. Prepared once per process and exported as FIREBIRD
// (unless FIREBIRD is already set by whoever started us).
std::filesystem::path prepareEmbeddedEngine();

// Where the installed Firebird keeps firebird.msg, plugins.conf and intl/.
std::filesystem::path firebirdInstallDir();

}  // namespace lumenar::db
