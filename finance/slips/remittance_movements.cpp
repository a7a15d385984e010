#include "finance/slips/remittance_movements.h"

#include <span>

#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {
namespace {

constexpr RemittanceMovement kEntry{"01", "entrada de títulos"};
constexpr RemittanceMovement kWriteOff{"02", "pedido de baixa", true};
constexpr RemittanceMovement kDueDate{"06", "alteração de vencimento"};
constexpr RemittanceMovement kProtest{"09", "pedido de protesto"};

// Bradesco CNAB 400, "Identificações de Ocorrência" (109-110).
constexpr RemittanceMovement k237Cnab400[] = {
    kEntry, kWriteOff, kDueDate, kProtest,
    {"18", "sustar protesto e baixar título", true}, {"19", "sustar protesto e manter em carteira"}};
// Itaú CNAB 400, note 6 (109-110).
constexpr RemittanceMovement k341Cnab400[] = {
    kEntry, kWriteOff, kDueDate, kProtest, {"10", "não protestar"}, {"18", "sustar o protesto"},
    {"34", "baixa por ter sido pago diretamente ao beneficiário", true}};
// FEBRABAN 240 segment P 16-17 (C004) as each bank's manual lists it.
constexpr RemittanceMovement k001Febraban240[] = {
    kEntry, kWriteOff, kDueDate, kProtest, {"10", "cancelamento da instrução de protesto"}};
constexpr RemittanceMovement k033Febraban240[] = {
    kEntry, kWriteOff, kDueDate, kProtest, {"18", "sustação de protesto"}, {"98", "não protestar"}};
constexpr RemittanceMovement kStopProtest240[] = {
    kEntry, kWriteOff, kDueDate, kProtest,
    {"10", "sustar protesto e baixar título", true}, {"11", "sustar protesto e manter em carteira"}};
constexpr RemittanceMovement k341Febraban240[] = {
    kEntry, kWriteOff, kDueDate, kProtest, {"10", "não protestar"}, {"18", "sustar o protesto"}};
// Sicoob's 240 remittance takes the entry only.
constexpr RemittanceMovement kEntryOnly[] = {kEntry};

struct LayoutMovements {
  std::string_view bank, layout;
  std::span<const RemittanceMovement> movements;
};

constexpr LayoutMovements kMovements[] = {
    {"237", kCnab400, k237Cnab400},         {"341", kCnab400, k341Cnab400},
    {"001", kFebraban240, k001Febraban240}, {"033", kFebraban240, k033Febraban240},
    {"104", kFebraban240, kStopProtest240}, {"237", kFebraban240, kStopProtest240},
    {"341", kFebraban240, k341Febraban240}, {"748", kFebraban240, kStopProtest240},
    {"756", kFebraban240, kEntryOnly},
};

std::span<const RemittanceMovement> movementsOf(std::string_view bank, std::string_view layout) {
  for (const LayoutMovements& l : kMovements)
    if (l.bank == bank && l.layout == layout) return l.movements;
  return {};
}

}  // namespace

const RemittanceMovement* remittanceMovement(std::string_view bank, std::string_view layout, std::string_view code) {
  for (const RemittanceMovement& m : movementsOf(bank, layout))
    if (m.code == code) return &m;
  return nullptr;
}

std::string remittanceMovementsText(std::string_view bank, std::string_view layout) {
  const std::span<const RemittanceMovement> all = movementsOf(bank, layout);
  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i)
    out += std::string(i == 0 ? "" : i + 1 == all.size() ? " e " : ", ") + std::string(all[i].code) + " (" +
           std::string(all[i].meaning) + ")";
  return out;
}

}  // namespace lumenar::finance::slips
