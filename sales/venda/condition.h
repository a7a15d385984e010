#pragma once
// A payment condition as the sales window uses it: its instalments and their
// spacing, the weekday rule, the interest, and what the totals and the
// confirmation hold the order against.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/decimal.h"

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
  std::string nome;
  std::int64_t banco = 0, carteira = 0;  // BANCO, CARTEIRA: where its titles are collected
  // BLOQUEADO: "B" hidden from the sales window, "E" a withdrawal needs a name
  // in the notes, "L" lets the credit, overdue and discount refusals pass.
  std::string bloqueado;
  Decimal valormaximo;  // VALORMAXIMO: the lowest order total accepted; 0 none
};

// The condition of that code, blocked or not; nothing when there is none.
std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo);

}  // namespace lumenar::sales
