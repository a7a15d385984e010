// The credit/debit statement over one month holding 5,000 receivables and
// 5,000 payables (with the cheque, bank-register and purchase-forecast
// passes): the scratch rows built in one unit, against isql-fb running the
// same seven pass statements and the same inserts in one transaction (goal:
// within 2x). Run by hand:
//   build/bench/credit_debit_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "reports/panels/credit_debit.h"

namespace {
using namespace lumenar;

// Clients, suppliers, a revenue condition and the month's titles: two a day
// of each kind over March 2024, receivables paired with payables by due date.
void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
  db::execute(tr, "insert into clientes (codigo, nome) with recursive a(n) as (select 1 from rdb$database union all "
                  "select n + 1 from a where n < 500) select n, 'Cliente ' || n from a");
  db::execute(tr, "insert into fornecedor (codigo, nome) with recursive a(n) as (select 1 from rdb$database union all "
                  "select n + 1 from a where n < 500) select n, 'Fornecedor ' || n from a");
  for (const char* table : {"contarec", "contapag"})
    db::execute(tr, std::string("insert into ") + table +
                        " (codigo, codcli, valor, pedido, emissao, vencto, condpagto, empresa, grupocta, ctagrupo, "
                        "subctagpo) with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a "
                        "where n < 99), t(n) as (select x.n * 100 + y.n + 1 from a x cross join a y where x.n < 50) "
                        "select n, mod(n, 500) + 1, 10 + mod(n, 90), n, date '2024-03-01', dateadd(mod(n, 31) day to "
                        "date '2024-03-01'), 1, 1, 1, 1, 1 from t");
  db::execute(tr, "insert into chequerec (codigo, nome, valor, cadastro, vencimento) with recursive a(n) as (select 1 "
                  "from rdb$database union all select n + 1 from a where n < 200) select n, 'Cheque ' || n, 50, "
                  "date '2024-03-01', dateadd(mod(n, 31) day to date '2024-03-01') from a");
  db::execute(tr, "insert into bancario (codigo, nome, valordeb, cadastro, vencimento) with recursive a(n) as (select "
                  "1 from rdb$database union all select n + 1 from a where n < 200) select n, 'Tarifa ' || n, 5, "
                  "date '2024-03-01', dateadd(mod(n, 31) day to date '2024-03-01') from a");
  db::execute(tr, "insert into orcamento (codigo, dtorca, vo, rcp, codcli, vl01, vc01, vl02, vc02, vl03, vc03) with "
                  "recursive a(n) as (select 1 from rdb$database union all select n + 1 from a where n < 100) select "
                  "n, date '2024-03-01', 'C', 'R', n, 100, date '2024-03-05', 100, date '2024-03-15', 100, "
                  "date '2024-03-25' from a");
}

reports::CreditDebitInput month() {
  reports::CreditDebitInput in;
  in.basis = reports::DateBasis::Vencto;
  in.status = reports::TitleStatus::Geral;
  in.from = makeDate(2024, 3, 1);
  in.to = makeDate(2024, 3, 31);
  in.cheques = true;
  in.purchases = true;
  return in;
}

struct Shop : bench::ProgramSide {
  bench::IsqlCopy isql{fillShop};
  Shop() {
    fillShop(conexao.IB_TVKTAB);
    conexao.IB_TVKTAB.commitRetaining();
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

std::string isoLiterals(const std::string& sql, db::NamedValues params) {
  for (auto& [name, value] : params)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  return bench::literalStatement(sql, params);
}

// The delete, the seven passes and the inserts of the rows our run wrote, as literals, committed once.
std::string isqlScript(Shop& s) {
  std::string script = "delete from grafico where usuario='01-Caixa' or nusuario=1;\n";
  for (const reports::CreditDebitPass& pass : reports::creditDebitPasses(month()))
    script += isoLiterals(pass.sql, pass.params);
  db::Query rows(s.conexao.IB_TVKTAB, "rows");
  rows.setSql("select * from grafico where nusuario=1 order by codigo");
  rows.open();
  for (rows.first(); !rows.eof(); rows.next()) {
    db::NamedValues v;
    for (const char* c : {"VALOR1", "CAMPO01", "CAMPO02", "CAMPO03", "VALOR2", "CAMPO07", "CAMPO06", "CAMPO05", "VL3",
                          "CAMPO04", "DATA"}) {
      const db::Value& x = rows.fieldByName(c).value();
      v.emplace_back(c, std::holds_alternative<Date>(x) ? db::Value{toIso(std::get<Date>(x))} : x);
    }
    std::string insert =
        "insert into grafico (codigo,nusuario,valor1,campo01,campo02,campo03,valor2,campo07,campo06,campo05,vl3,campo04,"
        "data) values (gen_id(grafico,1),1";
    for (const auto& [name, value] : v) insert += "," + (db::isNull(value) ? std::string("null") : db::quote(db::toText(value)));
    script += insert + ");\n";
  }
  return script + "commit;\n";
}

void BM_CreditDebitMonth(benchmark::State& state) {
  Shop& s = shop();
  reports::buildCreditDebit(s.conexao.IB_TVKTAB, {"01-Caixa", 1}, month());
  const std::string script = isqlScript(s);
  int rows = 0;
  bench::compareWithIsqlScript(state, script, 1, s.isql.file.path(), [&] {
    bench::Stopwatch watch;
    rows = reports::buildCreditDebit(s.conexao.IB_TVKTAB, {"01-Caixa", 1}, month());
    return watch.stop();
  });
  state.counters["rows"] = rows;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_CreditDebitMonth)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
