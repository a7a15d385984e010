/*
 * Builds a new database in one pass: the full schema, then the first rows in a single transaction,
 * then the forced-writes setting. A stop request is looked at between the stages and travels as an
 * exception, so it takes the same cleanup path as a failure. The password length check stands
 * apart, and neither the creation nor the password reset calls it.
 */
#include "core/data/new_database.h"

#include <filesystem>
#include <system_error>

#include "core/data/database_setup.h"
#include "core/data/demo_rows.h"
#include "core/data/first_rows.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "São", four bytes long, gives
// 3.
std::size_t characters(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The company goes in first because its code is needed twice: in its own EMPRESAPADRAO and in the
// administrator's EMPRESA. Nothing is committed here; that is left to the caller.
void insertFirstRows(db::Transaction& tr, const NewDatabase& setup) {
  insertSettingsRow(tr);
  const std::int64_t company =
      demo::insertNew(tr, "EMPRESA", {{"NOME", std::string(kFirstCompany)}});
  db::execute(tr, "update empresa set empresapadrao = codigo where codigo = :c", {{"c", company}});
  demo::insertNew(tr, "CANCELAMOTIVO", {{"NOME", setup.terminal}, {"TIPO", std::string("Ter")}});
  db::NamedValues admin{{"NOME", std::string(kAdministratorName)},
                        {"FUNCAO", std::string("Administrador do sistema")},
                        {"EMPRESA", company},
                        {"DATA", today()},
                        {"SENHA", security::hashPassword(setup.adminPassword, setup.passwordIterations)}};
  administratorFlags().addTo(admin);
  demo::insertNew(tr, "VENDEDOR", admin);
}

}  // namespace

std::string passwordProblem(std::string_view password) {
  const std::size_t n = characters(password);
  if (n == 0 || n > kMaxPasswordLength) return "A senha deve ter de 1 a 6 caracteres.";
  return {};
}

void createShopDatabase(const std::string& databaseName, const db::Credentials& credentials, const NewDatabase& setup,
                        const std::function<bool()>& stopRequested) {
  const auto check = [&] {
    if (stopRequested && stopRequested()) throw CreationInterrupted();
  };
  check();
  // Only a file this call makes is ever removed.
  const bool local = isMissingLocalDatabase(databaseName);
  try {
    createFullDatabase(databaseName, credentials, false);
    check();
    {
      // This scope ends the connection before the forced-writes call and, on an exception, before
      // the handler removes the file.
      db::Database database("setup");
      database.setDatabaseName(databaseName);
      database.setCredentials(credentials);
      database.open();
      insertFirstRows(database.defaultTransaction(), setup);
      check();
      database.defaultTransaction().commit();
    }
    // Safe writes from the first day of work on.
    db::Database::setForcedWrites(databaseName, credentials, true);
  } catch (...) {
    if (local) {
      // A failed removal is ignored, so the caller still gets the exception that stopped the
      // creation.
      std::error_code ignored;
      std::filesystem::remove(db::Database::resolveName(databaseName), ignored);
    }
    throw;
  }
}

bool resetUserPassword(db::Transaction& tr, std::int64_t code, std::string_view password, int iterations) {
  // Looked up first because an update that matches no row raises no error. The change stays
  // uncommitted in the caller's transaction.
  if (db::toInt64(db::selectValue(tr, "select count(*) from vendedor where cod = :c", {{"c", code}})) == 0)
    return false;
  db::execute(tr, "update vendedor set senha = :s where cod = :c",
              {{"s", security::hashPassword(password, iterations)}, {"c", code}});
  return true;
}

}  // namespace lumenar::core
