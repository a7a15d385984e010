// The reports' demo rows: the commission percents of the price levels, a
// year of settled receivables and payables under the cost centres (one a
// month, so the forecast, the cost-centre listing and the yearly spreadsheet
// have something to show), and received cheques, one of them returned.
#include <chrono>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/base/datetime.h"

namespace lumenar::core::demo {
namespace {

std::int64_t classOf(db::Transaction& tr, const char* table, const char* name) {
  return db::toInt64(db::selectValue(tr, std::string("select first 1 codigo from ") + table + " where nome=:n",
                                     {{"n", std::string(name)}}));
}

}  // namespace

void loadReportSamples(db::Transaction& tr, const DemoKeys& keys) {
  const FinanceKeys& f = keys.finance;
  db::execute(tr, "update produtos set comissao1=3, comissao2=2, comissao3=1 where valor1>0");
  const std::int64_t client = db::toInt64(db::selectValue(
      tr, "select first 1 codigo from clientes where codigo<>:w and codigo>0 order by codigo desc", {{"w", keys.walkInClient}}));
  const std::int64_t sales[] = {classOf(tr, "GRUPOCTA", "Receitas"), classOf(tr, "CONTAGPO", "Vendas de mercadorias"),
                                classOf(tr, "CONTASUB", "Loja")};
  const std::int64_t costs[] = {classOf(tr, "GRUPOCTA", "Despesas"), classOf(tr, "CONTAGPO", "Despesas fixas"),
                                classOf(tr, "CONTASUB", "Administração")};
  const Date day = today();
  for (int month = 1; month <= 12; ++month) {
    // The 10th of each of the twelve months before this one.
    const Date issued = Date{day.year(), day.month(), std::chrono::day{10}} - std::chrono::months{month};
    const Decimal sale = Decimal::fromInt(900 + 35 * month);
    insertNew(tr, "CONTAREC",
              {{"CODCLI", client},
               {"VALOR", sale},
               {"DESCONTO", Decimal::fromInt(0)},
               {"EMISSAO", issued},
               {"VENCTO", addDays(issued, 30)},
               {"BAIXA", addDays(issued, 30)},
               {"PEDIDO", std::int64_t{0}},
               {"PARCELA", text("01/01")},
               {"VENDEDOR", keys.seller},
               {"EMPRESA", keys.mainCompany},
               {"CONDPAGTO", f.days30},
               {"BANCOCART", f.bank},
               {"CARTBANCO", f.bankPortfolio},
               {"GRUPOCTA", sales[0]},
               {"CTAGRUPO", sales[1]},
               {"SUBCTAGPO", sales[2]},
               {"QUITACOMISSAO", text("P")},
               {"PEDINTERNO", text("01-Vendas")}});
    insertNew(tr, "CONTAPAG",
              {{"CODCLI", keys.hardwareSupplier},
               {"NOME", text("Aluguel da loja")},
               {"PEDIDO", std::int64_t{1}},
               {"PARCELA", text("01/01")},
               {"CONFIRMAENTREGA", text("S")},
               {"VALOR", dec("2800.00")},
               {"DESCONTO", Decimal::fromInt(0)},
               {"EMISSAO", issued},
               {"VENCTO", addDays(issued, 5)},
               {"BAIXA", addDays(issued, 5)},
               {"VENDEDOR", keys.admin},
               {"EMPRESA", keys.mainCompany},
               {"CONDPAGTO", f.cash},
               {"BANCOCART", f.storeBank},
               {"CARTBANCO", f.storePortfolio},
               {"GRUPOCTA", costs[0]},
               {"CTAGRUPO", costs[1]},
               {"SUBCTAGPO", costs[2]}});
  }
  struct Cheque {
    const char* nome;
    const char* numero;
    const char* valor;
    int dueIn;
    bool returned;
    const char* banco;  // the drawer's bank and "agência/conta", as typed in the cheques window
    const char* conta;
  } const cheques[] = {{"Construtora Horizonte", "000101", "1500.00", 10, false, "237", "1234/0056789-1"},
                       {"Pedro D'Avila", "000102", "320.00", 25, false, "001", "3344/0012345-6"},
                       {"Marta Souza", "000103", "210.00", -5, true, "341", "0987/0045678-2"}};
  for (const Cheque& c : cheques)
    insertNew(tr, "CHEQUEREC",
              {{"NOME", text(c.nome)},
               {"CHEQUE", text(c.numero)},
               {"BANCO", text(c.banco)},
               {"CONTA", text(c.conta)},
               {"VALOR", dec(c.valor)},
               {"CADASTRO", addDays(day, -10)},
               {"VENCIMENTO", addDays(day, c.dueIn)},
               {"DEVOLUCAO", c.returned ? db::Value{addDays(day, -2)} : db::Value{}},
               {"VENDEDOR", keys.seller},
               {"EMPRESA", keys.mainCompany}});
}

}  // namespace lumenar::core::demo
