#pragma once
// What every database needs before anybody can use it, shared by a shop's
// new database and the demo: the settings row with its usual switches, and
// the permission flags of an administrator.
#include <array>
#include <initializer_list>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

// The permission flags O001..O090 of a VENDEDOR row, one character each.
class PermissionFlags {
 public:
  explicit PermissionFlags(char all) { flags_.fill(all); }
  PermissionFlags& set(std::initializer_list<int> numbers, char value);
  PermissionFlags& set(int number, char value) { return set({number}, value); }
  // The combo and edit flags hold codes rather than S/N: print layout 031,
  // user kind 041 (1 user, 2 seller, 3 both, 4 deactivated), product editing
  // 043, print orders 047 and 049, product search order 054, access to orders
  // 060 (1 all, 2 own, 3 none) and the invoice kind 069 (2 NF-e).
  PermissionFlags& withCodes(char userKind, char productEditing, char orderAccess);
  // Appends O001..O090 to the row.
  void addTo(db::NamedValues& row) const;

 private:
  std::array<char, 90> flags_{};
};

// Everything allowed, every company included (050). The flags that restrict
// when "S" (a stock check before printing, supervisor passwords for debtors,
// returns and every sale) stay "N", as do the thermal receipt printer, the
// item list after a receipt and 090, which has no use.
PermissionFlags administratorFlags();

// The one CONFIGURA row: every switch "N" but a few printing choices and the
// combo and edit switches, set to their usual codes.
void insertSettingsRow(db::Transaction& tr);

}  // namespace lumenar::core
