// The cash desk's demo rows: the cash classification (account groups, natures,
// applications) on the payment conditions, a few open receivables and
// payables classified the same way, and cash entries of the last days.
#include <string_view>
#include <vector>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"

namespace lumenar::core::demo {
namespace {

struct Class {
  std::int64_t grupo, conta, subconta;
};

Class insertClass(db::Transaction& tr, std::string_view group, std::string_view nature, std::string_view use,
                  std::string_view dr) {
  Class c;
  c.grupo = insertNew(tr, "GRUPOCTA", {{"NOME", text(group)}, {"DR", text(dr)}});
  c.conta = insertNew(tr, "CONTAGPO", {{"NOME", text(nature)}, {"GRUPO", c.grupo}, {"DR", text(dr)}});
  c.subconta =
      insertNew(tr, "CONTASUB", {{"NOME", text(use)}, {"GRUPO", c.grupo}, {"CONTA", c.conta}, {"DR", text(dr)}});
  return c;
}

std::vector<std::pair<std::int64_t, std::string>> someClients(db::Transaction& tr, std::int64_t walkIn) {
  db::Query q(tr, "democlientes");
  q.setSql("select first 2 codigo, nome from clientes where codigo<>:w order by codigo");
  q.setParam("w", walkIn);
  q.open();
  std::vector<std::pair<std::int64_t, std::string>> found;
  for (; !q.eof(); q.next()) found.emplace_back(q.fieldByName("CODIGO").asInt64(), q.fieldByName("NOME").asString());
  return found;
}

}  // namespace

void loadCash(db::Transaction& tr, const DemoKeys& keys) {
  const FinanceKeys& f = keys.finance;
  const Class sales = insertClass(tr, "Receitas", "Vendas de mercadorias", "Loja", "R");
  const Class costs = insertClass(tr, "Despesas", "Despesas fixas", "Administração", "D");
  db::execute(tr, "update condpagto set grupo=:g, conta=:c, subconta=:s where codigo<>:acerto",
              {{"g", sales.grupo}, {"c", sales.conta}, {"s", sales.subconta}, {"acerto", f.stockAdjustment}});
  db::execute(tr, "update condpagto set grupo=:g, conta=:c, subconta=:s where codigo=:compra",
              {{"g", costs.grupo}, {"c", costs.conta}, {"s", costs.subconta}, {"compra", f.purchase}});

  const Date day = today();
  const auto clients = someClients(tr, keys.walkInClient);
  struct Title {
    int client;
    const char* valor;
    int dueIn, issuedIn;
    std::int64_t condition, bank, portfolio;
  } const titles[] = {{0, "350.00", -20, -50, f.days30, f.bank, f.bankPortfolio},
                      {0, "420.00", 10, -20, f.days30to90, f.bank, f.bankPortfolio},
                      {1, "180.00", 5, -25, f.downPayment30, f.storeBank, f.storePortfolio}};
  for (const Title& t : titles) {
    if (static_cast<std::size_t>(t.client) >= clients.size()) break;
    insertNew(tr, "CONTAREC",
              {{"CODCLI", clients[t.client].first},
               {"VALOR", dec(t.valor)},
               {"DESCONTO", Decimal::fromInt(0)},
               {"EMISSAO", addDays(day, t.issuedIn)},
               {"VENCTO", addDays(day, t.dueIn)},
               {"PEDIDO", std::int64_t{0}},
               {"PARCELA", text("01/01")},
               {"VENDEDOR", keys.seller},
               {"EMPRESA", keys.mainCompany},
               {"CONDPAGTO", t.condition},
               {"BANCOCART", t.bank},
               {"CARTBANCO", t.portfolio},
               {"GRUPOCTA", sales.grupo},
               {"CTAGRUPO", sales.conta},
               {"SUBCTAGPO", sales.subconta},
               {"QUITACOMISSAO", text("P")},
               {"TIPODESC", text("R")}});
  }

  struct Payable {
    std::int64_t supplier;
    const char* nome;
    const char* valor;
    int dueIn;
  } const payables[] = {{keys.cementSupplier, "Compra de cimento", "1250.00", 15},
                        {keys.hardwareSupplier, "Aluguel da loja", "2800.00", 5},
                        {keys.paintSupplier, "Energia elétrica", "430.00", -2}};
  for (const Payable& p : payables)
    insertNew(tr, "CONTAPAG",
              {{"CODCLI", p.supplier},
               {"NOME", text(p.nome)},
               {"PEDIDO", std::int64_t{1}},  // outside any purchase
               {"PARCELA", text("01/01")},
               {"CONFIRMAENTREGA", text("S")},
               {"VALOR", dec(p.valor)},
               {"DESCONTO", Decimal::fromInt(0)},
               {"EMISSAO", addDays(day, -10)},
               {"VENCTO", addDays(day, p.dueIn)},
               {"VENDEDOR", keys.admin},
               {"EMPRESA", keys.mainCompany},
               {"CONDPAGTO", f.cash},
               {"BANCOCART", f.storeBank},
               {"CARTBANCO", f.storePortfolio},
               {"GRUPOCTA", costs.grupo},
               {"CTAGRUPO", costs.conta},
               {"SUBCTAGPO", costs.subconta}});

  struct Entry {
    const char* descricao;
    const char* credito;
    const char* debito;
    int daysAgo;
    bool direct;
  } const entries[] = {{"Saldo inicial do caixa", "1200.00", "0", 3, true},
                       {"Troco inicial", "150.00", "0", 0, true},
                       {"Sangria para depósito", "0", "500.00", 1, true},
                       {"Ped Canc 1 cliente desistiu", "0", "0", 2, false}};
  for (const Entry& e : entries)
    insertNew(tr, "CAIXA",
              {{"DESCRICAO", text(e.descricao)},
               {"CREDITO", dec(e.credito)},
               {"DEBITO", dec(e.debito)},
               {"CADASTRO", addDays(day, -e.daysAgo)},
               {"VENCIMENTO", addDays(day, -e.daysAgo)},
               {"BAIXA", addDays(day, -e.daysAgo)},
               {"GRUPO", sales.grupo},
               {"CONTA", sales.conta},
               {"SUBCONTA", sales.subconta},
               {"BANCO", f.storeBank},
               {"CARTEIRA", f.storePortfolio},
               {"PAGTO", f.cash},
               {"EMPRESA", keys.mainCompany},
               {"PEDINTERNO", text("02-Caixa")},
               {"MOTIVO", e.direct ? db::Value{std::int64_t{99999}} : db::Value{}}});
}

}  // namespace lumenar::core::demo
