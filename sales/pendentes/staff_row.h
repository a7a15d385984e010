#pragma once
// The staff row an approval or a deletion is authorised by, read when the
// action runs rather than from a list read earlier, so a right or password
// changed at another terminal counts at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

struct StaffRow {
  std::int64_t cod = 0;
  std::string nome;
  std::string o007;   // may release or block clients' quotes
  std::string o017;   // sees every seller's quotes
  std::string o037;   // gives his password to release
  std::string senha;  // the stored hash
  std::string o041;   // the kind of staff: only users authorise anything

  // The typed text against the stored hash, for a member of staff who is a
  // user; a row without a password never matches.
  bool passwordMatches(std::string_view typed) const;
};

std::optional<StaffRow> readStaff(db::Transaction& tr, std::int64_t cod);

}  // namespace lumenar::sales
