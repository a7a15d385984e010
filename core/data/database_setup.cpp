#include "core/data/database_setup.h"

#include <filesystem>

#include "core/schema/schema.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

db::Credentials configuredCredentials() {
  const Settings& s = Settings::instance();
  return db::Credentials{s.get(settings_keys::kDbUser, "SYSDBA"), s.get(settings_keys::kDbPassword, "kovzu47")};
}

void createFullDatabase(const std::string& databaseName, const db::Credentials& credentials, bool forcedWrites) {
  // Filled without synchronous writes, which would cost a disk flush per
  // object; switched to what was asked once the schema is in.
  db::Database::create(databaseName, credentials, false);
  db::Database database("setup");
  database.setDatabaseName(databaseName);
  database.setCredentials(credentials);
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  // Firebird wants DDL committed before the new objects are used; one commit at
  // the end is enough since nothing here reads what it creates.
  for (const std::string& statement : schema::createStatements()) db::execute(tr, statement);
  tr.commit();
  database.close();
  if (forcedWrites) db::Database::setForcedWrites(databaseName, credentials, true);
}

bool isLocalDatabase(const std::string& databaseName) {
  const std::string resolved = db::Database::resolveName(databaseName);
  return !resolved.empty() && (resolved.front() == '/' || resolved.find(':') == std::string::npos);
}

bool isMissingLocalDatabase(const std::string& databaseName) {
  return isLocalDatabase(databaseName) && !std::filesystem::exists(db::Database::resolveName(databaseName));
}

}  // namespace lumenar::core
