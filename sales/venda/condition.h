#pragma once
// A payment condition as the sales window uses it: its instalments and their
// spacing, the weekday rule and the interest.
#include <cstdint>
#include <optional>
#include <string>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

struct Condition {
  std::int64_t codigo = 0;
  int parcelas = 0;          // PARCELAS: number of instalments
  int intervalo = 0;         // INTERVALO: days between instalments
  int dias1pagto = 0;        // DIAS1PAGTO: days to the first instalment
  bool entrada = false;      // PPV "S": the first instalment falls on the base date
  std::string diasem;        // DIASEM: weekday name of due dates ("Dom".."Sab")
  std::string oppag01;       // OPPAG01: "S" fixes that weekday
  double juros = 0;          // JUROS: interest percentage
  std::string destacajuros;  // DESTACAJUROS: "S" interest on the order, "N" in the prices
  std::string oppag09;       // OPPAG09: "S" the IPI is added to the order
};

// The condition of that code, blocked or not; nothing when there is none.
std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo);

}  // namespace lumenar::sales
