// Banks, collection portfolios and the payment conditions of the demo shop.
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

enum class Holder { Store, Bank };

struct Condition {
  std::string_view name;
  int instalments;
  bool downPayment;              // PPV: the first instalment is paid at the sale
  int interval;                  // days between instalments
  int firstDue;                  // days from the sale to the first instalment
  double interest;               // percent added to the prices
  std::string_view paymentForm;  // NF-e/SAT code: 01 cash, 05 store credit, 15 bank slip
  Holder holder;
  bool outsideCreditLimit;  // OPPAG10, ticked as a shop ticks it on cash; no road reads it (docs/limits.md)
};

// A sale's condition is also its invoice's nature of operation: its name is
// the NF-e's natOp.
constexpr Condition kConditions[] = {
    {"Venda à vista", 1, false, 0, 0, 0.0, "01", Holder::Store, true},
    {"Venda com entrada + 30 dias", 2, true, 30, 0, 0.0, "05", Holder::Store, false},
    {"Venda 30 dias", 1, false, 30, 30, 0.0, "15", Holder::Bank, false},
    {"Venda 30/60/90 dias", 3, false, 30, 30, 3.0, "15", Holder::Bank, false},
};

// What a condition made with "Novo" starts with, plus the sale's CFOPs and the ICMS
// rates by destination state. The shop's administrator made them logged into
// the paint shop, whose "Destaca ICMS" they took ("Destacar ICMS na NF"): the
// paint shop's invoices carry their ICMS, and the Simples company's own
// "Destaca ICMS" keeps ICMS off its invoices whatever the condition says.
Row conditionDefaults() {
  return {{"PPV", text("N")},          {"BLOQUEADO", text("N")},
          {"GERACONTABIL", text("S")}, {"DESTACAJUROS", text("N")},
          {"MOVESTOQUE", text("S")},   {"IGVENCTO", text("N")},
          {"IGITENS", text("N")},      {"SOVALORICM", text("N")},
          {"RECEITA", text("S")},      {"TRANSFERE", text("N")},
          {"OPPAG01", text("N")},      {"OPPAG02", text("N")},
          {"OPPAG03", text("N")},      {"OPPAG04", text("N")},
          {"OPPAG05", text("S")},      {"OPPAG06", text("S")},
          {"OPPAG07", text("N")},      {"OPPAG08", text("N")},
          {"OPPAG09", text("N")},      {"OPPAG11", text("N")},
          {"OPPAG12", text("N")},      {"VALORMAXIMO", Decimal::fromInt(0)}};
}

Row saleFiscalDefaults() {
  return {{"NATUREZA", text("Venda de mercadoria")},
          {"OPERACAOFISCAL", text("5102")},
          {"OPERACAOFISCALFORA", text("6102")},
          {"ICMS1", std::int64_t{18}},
          {"ESTADO1", text("SP")},
          {"ICMS2", std::int64_t{12}},
          {"ESTADO2", text("MG-PR-RJ-RS-SC")},
          {"ICMS4", std::int64_t{7}},
          {"ESTADO4", text("AC-AL-AM-AP-BA-CE-DF-ES-GO-MA-MS-MT-PA-PB-PE-PI-RN-RO-RR-SE-TO")}};
}

void loadBanks(db::Transaction& tr, FinanceKeys& k) {
  k.storeBank = insertNew(tr, "BANCO", {{"NOME", text("Caixa interno")}, {"CODANTES", text("000")}});
  k.bank = insertNew(tr, "BANCO",
                     {{"NOME", text("Banco do Brasil")}, {"CODANTES", text("001")}, {"NOSSONUMEROBCO", text("1")}});
  k.storePortfolio = insertNew(tr, "CARTEIRA",
                               {{"NOME", text("Carteira própria")},
                                {"BANCO", k.storeBank},
                                {"BAIXAR", text("S")},
                                {"PGCOMISSAO", text("N")},
                                {"OPCAO1", text("S")},
                                {"OPCAO2", text("N")}});
  k.bankPortfolio = insertNew(tr, "CARTEIRA",
                              {{"NOME", text("Cobrança simples BB")},
                               {"BANCO", k.bank},
                               {"AGENCIA", text("3344-1")},
                               {"CONTA", text("28731-6")},
                               {"CARTEIRA", text("17")},
                               {"ESPECIE", text("DM")},
                               {"CEDENTE", text("3128456/Casa Bela Vista Materiais de Construção")},
                               {"CVT", text("3128456")},
                               {"CADEMPRESA", text("3128456")},
                               {"TIPOREMESSA", text("FEBRABAN240")},
                               {"CONF01", text("019")},
                               {"NOSSONUMCHR", text("0000000001")},
                               {"ARQUIVO", text("1")},
                               {"REMESSA", std::int64_t{0}},
                               {"NOSSONUMERO", std::int64_t{0}},
                               {"SEQDUPL", std::int64_t{0}},
                               {"JUROSDIA", dec("0.0333")},
                               {"MULTA", dec("2.0000")},
                               {"PROTESTO", std::int64_t{0}},
                               {"ACEITE", text("N")},
                               {"REGISTRO", text("S")},
                               {"BAIXAR", text("N")},
                               {"PGCOMISSAO", text("N")},
                               {"OPCAO1", text("S")},
                               {"OPCAO2", text("N")},
                               {"INSTRUCAO", text("Após o vencimento cobrar multa de 2% e juros de 1% ao mês.")}});
}

std::int64_t insertCondition(db::Transaction& tr, const Condition& c, const FinanceKeys& k) {
  Row row = conditionDefaults();
  for (auto& [name, value] : saleFiscalDefaults()) set(row, name, std::move(value));
  const std::int64_t portfolio = c.holder == Holder::Bank ? k.bankPortfolio : k.storePortfolio;
  const std::int64_t bank = c.holder == Holder::Bank ? k.bank : k.storeBank;
  row.insert(row.end(), {{"NOME", text(c.name)},
                         {"PARCELAS", std::int64_t{c.instalments}},
                         {"INTERVALO", std::int64_t{c.interval}},
                         {"DIAS1PAGTO", std::int64_t{c.firstDue}},
                         {"JUROS", c.interest},
                         {"FORMAPAGTO", text(c.paymentForm)},
                         {"BANCO", bank},
                         {"CARTEIRA", portfolio},
                         {"OPPAG10", text(c.outsideCreditLimit ? "S" : "N")}});
  if (c.downPayment) set(row, "PPV", text("S"));
  return insertNew(tr, "CONDPAGTO", row);
}

// The recount writes its stock adjustment lines under this condition, found by name.
// It creates no receivables, stays out of the sales window ('B') and of credit limits.
std::int64_t insertStockAdjustment(db::Transaction& tr, const FinanceKeys& k) {
  Row row = conditionDefaults();
  set(row, "RECEITA", text("N"));
  set(row, "GERACONTABIL", text("N"));
  set(row, "BLOQUEADO", text("B"));
  row.insert(row.end(), {{"NOME", text("Acerto de estoque")},
                         {"PARCELAS", std::int64_t{1}},
                         {"INTERVALO", std::int64_t{0}},
                         {"DIAS1PAGTO", std::int64_t{0}},
                         {"JUROS", 0.0},
                         {"FORMAPAGTO", text("90")},
                         {"BANCO", k.storeBank},
                         {"CARTEIRA", k.storePortfolio},
                         {"OPPAG10", text("S")}});
  return insertNew(tr, "CONDPAGTO", row);
}

// The purchase window offers only conditions marked 'C' in BLOQUEADO; its
// payables go out of the store's own cash.
std::int64_t insertPurchaseCondition(db::Transaction& tr, const FinanceKeys& k) {
  Row row = conditionDefaults();
  set(row, "BLOQUEADO", text("C"));
  set(row, "GERACONTABIL", text("N"));
  row.insert(row.end(), {{"NOME", text("Compra 30/60/90 dias")},
                         {"PARCELAS", std::int64_t{3}},
                         {"INTERVALO", std::int64_t{30}},
                         {"DIAS1PAGTO", std::int64_t{30}},
                         {"JUROS", 0.0},
                         {"FORMAPAGTO", text("15")},
                         {"BANCO", k.storeBank},
                         {"CARTEIRA", k.storePortfolio},
                         {"OPPAG10", text("S")}});
  return insertNew(tr, "CONDPAGTO", row);
}

}  // namespace

void loadFinance(db::Transaction& tr, DemoKeys& keys) {
  FinanceKeys& k = keys.finance;
  loadBanks(tr, k);
  k.cash = insertCondition(tr, kConditions[0], k);
  k.downPayment30 = insertCondition(tr, kConditions[1], k);
  k.days30 = insertCondition(tr, kConditions[2], k);
  k.days30to90 = insertCondition(tr, kConditions[3], k);
  k.stockAdjustment = insertStockAdjustment(tr, k);
  k.purchase = insertPurchaseCondition(tr, k);
}

}  // namespace lumenar::core::demo
