#pragma once
// The embedded engine's private configuration. It runs in Super mode: one
// program process holds a local database file, and another process is refused
// at once ("Database already opened with engine instance, incompatible with
// current"), which we explain. Several instances on one computer reach the file
// through the local Firebird server ("localhost:<path>" in terminal.txt).
//
// Why not SuperClassic, where processes share the file: they then share the
// engine's lock table and trace storage, guarded by mutexes in shared memory
// that this engine build does not make robust (no owner-died recovery). A
// process killed while it holds one leaves every other process on the
// computer waiting for good, on the next lock, attach or detach. In Super
// mode nobody else waits on a process's mutexes: its lock files live in a
// folder of its own (unless FIREBIRD_LOCK names one), which the next start
// removes once the process is gone. The folder must be in place before the
// client library is first used.
#include <filesystem>
#include <string>

namespace lumenar::db {

// The folder kept: the setting "firebird_config" / $LUMENAR_FIREBIRD_CONFIG,
// else <data root>/firebird. Prepared once per process; the engine is pointed
// (FIREBIRD) at a folder of this start's own under its "run" folder, private,
// holding the same files under names of its own and removed by a later start
// once the process is gone: a file planted in the kept folder while the
// engine starts is never opened. A folder FIREBIRD names already (set by
// whoever started us) is used instead, each name the engine opens there
// checked first. Returns the folder the engine uses. Also makes the C
// library's character type UTF-8, as the engine needs for accented file names.
std::filesystem::path prepareEmbeddedEngine();

// Where the engine keeps its lock table: $FIREBIRD_LOCK (which
// prepareEmbeddedEngine sets to the "lock" folder of this start's own when it
// was empty), else the engine's default /tmp/firebird.
std::filesystem::path engineLockFolder();

// The text shown when a local database file is held by another process.
std::string heldByAnotherProcessText(const std::string& path);

// Where the installed Firebird keeps firebird.msg, plugins.conf and intl/.
std::filesystem::path firebirdInstallDir();

}  // namespace lumenar::db
