#pragma once
// A shop's new database, usable at once: the whole schema and the rows
// without which nobody could log in: the settings row, one company, the
// terminal in use, and user 1 "Administrador" with every right and the
// password chosen when the database is created (never a built-in one).
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/security/password.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

inline constexpr const char* kFirstTerminal = "01-Caixa";
inline constexpr const char* kFirstCompany = "Minha Empresa";
inline constexpr const char* kAdministratorName = "Administrador";
// What the login's password box takes.
inline constexpr std::size_t kMaxPasswordLength = 6;

struct NewDatabase {
  std::string terminal = kFirstTerminal;  // the Ter row of the terminal in use
  std::string adminPassword;
  int passwordIterations = security::kDefaultIterations;
};

// Empty when the password fits the login box (1 to 6 characters); else what
// is wrong with it, to show the user.
std::string passwordProblem(std::string_view password);

// The creation stopped because the program was asked to stop.
class CreationInterrupted : public std::runtime_error {
 public:
  CreationInterrupted() : std::runtime_error("criação do banco interrompida") {}
};

// Creates the database and its first rows. stopRequested is looked at
// between the steps; when it says yes, CreationInterrupted is thrown. Any
// failure after the file was made removes it (a local file), so no half
// database is left behind. Throws db::DbError.
void createShopDatabase(const std::string& databaseName, const db::Credentials& credentials, const NewDatabase& setup,
                        const std::function<bool()>& stopRequested = {});

// Gives the user a new password. False when there is no user with that code.
bool resetUserPassword(db::Transaction& tr, std::int64_t code, std::string_view password,
                       int iterations = security::kDefaultIterations);

}  // namespace lumenar::core
