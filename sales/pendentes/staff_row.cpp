/*
 * Reads one seller's row by its code inside the caller's transaction and checks a typed password
 * against the hash and staff kind held in it.
 */
#include "sales/pendentes/staff_row.h"

#include "core/security/password.h"
#include "platform/db/query.h"

namespace lumenar::sales {

bool StaffRow::passwordMatches(std::string_view typed) const { return security::verifyUser(typed, senha, o041); }

std::optional<StaffRow> readStaff(db::Transaction& tr, std::int64_t cod) {
  db::Query q(tr, "staffrow");
  q.setSql("select cod, nome, senha, o007, o017, o037, o041 from vendedor where cod=:vcod");
  q.paramByName("vcod").setAsInteger(cod);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // Designated initialisers must follow the order in which StaffRow declares its fields, so a new
  // column goes in the same place in both.
  return StaffRow{.cod = q.fieldByName("COD").asInt64(),
                  .nome = q.fieldByName("NOME").asString(),
                  .o007 = q.fieldByName("O007").asString(),
                  .o017 = q.fieldByName("O017").asString(),
                  .o037 = q.fieldByName("O037").asString(),
                  .senha = q.fieldByName("SENHA").asString(),
                  .o041 = q.fieldByName("O041").asString()};
}

}  // namespace lumenar::sales
