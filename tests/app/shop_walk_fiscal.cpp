// The walk's fiscal actions: a sale's CF-e through the simulated SAT device
// (the SAT window from the menu, "2 - Gerar Cupom S@T" on the order typed,
// "4 - Enviar Dados Venda").
#include <filesystem>

#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "sat/window/frmprincipal.h"
#include "tests/app/program_fixture.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

std::filesystem::path satDevice() { return std::filesystem::path(PROGRAM_DIR) / "libsat_simulado.so"; }

// A sale as a clerk finds it for a document: mostly one with no document
// yet, now and then any (the screens must refuse a second one).
std::string someSale(Clerk& c) {
  const bool fresh = c.rng.chance(75);
  const std::string where = fresh ? " and coalesce(cupom, 0)=0 and coalesce(nota, 0)=0 and chavenfe is null" : "";
  const std::int64_t n = db::toInt64(
      db::selectValue(c.w.tr(), "select count(distinct pedido) from contarec where pedido > 1" + where));
  if (n == 0) return {};
  return db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
                                                  " distinct pedido from contarec where pedido > 1" + where +
                                                  " order by pedido"));
}

void coupon(Clerk& c) {
  const std::string sale = someSale(c);
  if (sale.empty()) return c.decline("nenhuma venda");
  fromMenu<sat::Tfrmprincipal>(c, &core::Tmenu1::btp2, "Tfrmprincipal", [&](sat::Tfrmprincipal& s) {
    test_app::typeSatSettings(s, satDevice());
    c.type("Pedido", sale);
    c.type("CPF/CNPJ", c.rng.chance(90) ? "" : "123");
    c.did("cupom da venda " + sale);
    s.btnGerarViaDataSet.userClick();  // "2 - Gerar Cupom S@T"
    if (c.rng.chance(10)) return c.did("não enviou");
    s.btnEnviarDadosVenda.userClick();  // "4 - Enviar Dados Venda"
  });
}

}  // namespace

std::vector<ActionImpl> fiscalActions() {
  return {
      {"sat: cupom de uma venda", coupon},
  };
}

}  // namespace lumenar::app::walk
