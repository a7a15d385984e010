/*
 * Points the backup connection at a path and opens it, turning a missing file or a failed open
 * into a message for the caller.
 */
#include "core/data/backup_open.h"

#include <filesystem>

#include "platform/db/database.h"
#include "platform/db/error.h"

namespace lumenar::core {

std::optional<std::string> openBackupDatabase(db::Database& backup, const std::string& path) {
  namespace fs = std::filesystem;
  backup.close();
  backup.setDatabaseName(path);
  const std::string target = db::Database::resolveName(path);
  // host:/b.gdb has a colon and no leading slash, so the file check below is skipped.
  const bool local = target.find(':') == std::string::npos || target.front() == '/';
  std::error_code ec;
  if (local && !fs::is_regular_file(target, ec)) return "Arquivo de backup não encontrado: " + path;
  try {
    backup.open();
  } catch (const db::DbError&) {
    return "O arquivo de backup não é um banco de dados que o sistema consiga abrir: " + path;
  }
  return std::nullopt;
}

}  // namespace lumenar::core
