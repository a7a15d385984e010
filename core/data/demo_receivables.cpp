// Receivable titles of the demo shop: one client's sale in three instalments
// (the first already paid) and one open title of another client, so the
// receivables window has something to search, mark and settle.
#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

std::int64_t saleNumber(db::Transaction& tr) {
  return db::toInt64(db::executeReturning(tr, "insert into seqvenda (venda) values (1) returning codigo"));
}

std::int64_t clientNamed(db::Transaction& tr, std::string_view name) {
  return db::toInt64(db::selectValue(tr, "select codigo from clientes where nome=:n", {{"n", text(name)}}));
}

void insertTitle(db::Transaction& tr, const DemoKeys& keys, std::int64_t client, std::int64_t sale,
                 std::string_view parcela, int dueInDays, std::string_view value, bool paid) {
  const Date issued = addDays(today(), -35);
  Row row = {{"CODCLI", client},
             {"PEDIDO", sale},
             {"ORCAMENTO", std::int64_t{0}},
             {"PARCELA", text(parcela)},
             {"EMISSAO", issued},
             {"VENCTO", addDays(today(), dueInDays)},
             {"VALOR", dec(value)},
             {"DESCONTO", Decimal::fromInt(0)},
             {"TIPODESC", text("R")},
             {"QUITACOMISSAO", text("P")},
             {"CONFIRMAENTREGA", text("N")},
             {"VENDEDOR", keys.seller},
             {"EMPRESA", keys.mainCompany},
             {"CONDPAGTO", keys.finance.days30to90},
             {"BANCOCART", keys.finance.storeBank},
             {"CARTBANCO", keys.finance.storePortfolio},
             {"COMISSAO", Decimal::fromInt(3)},
             {"PEDINTERNO", text("01-Caixa")},
             {"NOTA", std::int64_t{0}}};
  if (paid) {
    row.emplace_back("BAIXA", addDays(today(), dueInDays));
    row.emplace_back("CODCAIXA", keys.admin);
    row.emplace_back("OBSIMP", text("Bx User " + std::to_string(keys.admin)));
  }
  insertNew(tr, "CONTAREC", row);
}

}  // namespace

void loadReceivables(db::Transaction& tr, const DemoKeys& keys) {
  const std::int64_t horizonte = clientNamed(tr, "Construtora Horizonte Ltda");
  const std::int64_t sale = saleNumber(tr);
  insertTitle(tr, keys, horizonte, sale, "01/03", -5, "412.30", true);
  insertTitle(tr, keys, horizonte, sale, "02/03", 25, "412.30", false);
  insertTitle(tr, keys, horizonte, sale, "03/03", 55, "412.40", false);
  const std::int64_t other = db::toInt64(db::selectValue(
      tr, "select first 1 codigo from clientes where codigo<>:a and codigo<>:b order by codigo",
      {{"a", keys.walkInClient}, {"b", horizonte}}));
  insertTitle(tr, keys, other, saleNumber(tr), "01/01", -12, "158.90", false);
}

}  // namespace lumenar::core::demo
