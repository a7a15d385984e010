// "Calcular" on the documents desk (BitBtn16Click) for a draft invoice of 50
// lines, 25 of them with ICMS-ST from the client's MVA table: the draft
// locked, the run's reads, every line and the header written in one unit,
// and the draft and its lines read again for the desk. isql-fb runs the same
// statements with their values as literals (the values our run wrote), on a
// copy of the same rows, for comparison. Run by hand:
//   build/bench/calcular_bench
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "core/session.h"
#include "invoices/formdoc.h"
#include "invoices/state.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kLines = 50;
constexpr int kTerminal = 1;  // "01-Vendas"
constexpr int kRepeats = 5;   // runs per isql-fb script

// The desk's shop (company, nature of operation with ICMS 18 % in SP and
// CFOP 5405 for ST, a client in SP with CALCIVA "S" and MVA table 1, the
// "Est" and "Ast" rows) and one receivable of order 500 whose 50 lines sell
// products of CST 000 and, every other one, 010 (ST, sub-group 12: "SP-012"
// in the MVA text).
void fill(db::Transaction& tr) {
  for (const char* sql : {
           "insert into empresa (codigo, nome, estado, definecfop, serie, destacaicms, regimetrib) values (1, "
           "'Loja Centro', 'SP', 1, '1', 'S', '3')",
           "insert into configura (o001, o064) values ('N', '0')",
           "insert into vendedor (cod, nome) values (1, 'Gerente')",
           "insert into condpagto (codigo, nome, receita, parcelas, operacaofiscal, operacaofiscalfora, "
           "operacaofiscalt, operacaofiscalforat, nasstributo, oppag06, estado1, icms1) values (1, '30/60/90', 'S', 3, "
           "'5102', '6102', '5405', '6405', '10 60 70', 'S', 'SP', 18)",
           "insert into clientes (codigo, nome, endereco, numero, bairro, cidade, estado, cep, cpf, rg, bloqueio, "
           "tipocobra, transp, calciva, tipocalciva, posiva) values (10, 'D''Ávila Comércio', 'Rua Um', '10', "
           "'Centro', 'Campinas', 'SP', '13000-000', '123.456.789-09', '12.345.678-9', 'A', 'E', 0, 'S', '1', '1')",
           "insert into marca (codigo, nome) values (1, 'Marca')",
           "insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ter', '01-Vendas')",
           "insert into cancelamotivo (codigo, tipo, nome, obs) values (80, 'Est', 'SP', 'SP 04,00 12,00 100 18,00 "
           "02,00')",
           "insert into cancelamotivo (codigo, tipo, nome, obs) values (81, 'Ast', 'Padrão', 'SP-012 "
           "40,00-18,00-12,00 RJ-XXX 50,00-20,00-12,00')",
           "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, "
           "vencto, nota) values (1, 500, 10, '1', 1000, 1, 1, 1, current_date, current_date + 30, 0)",
       })
    db::execute(tr, sql);
  for (int p = 1; p <= kLines; ++p) {
    const db::NamedValues v{{"p", std::int64_t{900 + p}},
                            {"n", "Produto " + std::to_string(900 + p)},
                            {"t", std::string(p % 2 ? "010" : "000")}};
    db::execute(tr,
                "insert into produtos (codigo, nome, marca, unidade, tributo, icmsnf, subgrupo) values (:p, :n, 1, "
                "'UN', :t, 18, 12)",
                v);
    db::execute(tr,
                "insert into itenspedido (pedido, produto, qtde, unitario, total, qtde2, unitario2, total2, vd, codcli, "
                "nota, empresa, vendedor, codpagto, datavenda) values (500, :p, 2, 10, 20, 0, 0, 0, 'V', 10, 0, 1, 1, "
                "1, current_date)",
                v);
  }
  tr.commitRetaining();
}

// The desk on terminal "01-Vendas", the receivable marked and its draft made
// ("N.F."), as the user leaves it before "Calcular". The shop is copied for
// the references once filled, before the program logs in: everything after
// (the login, the desk, the draft) is sent again on the copies, so the
// references start from the file as the program's own transaction made it
// (the versions of each line it keeps and the pages they sit on).
struct Ours : bench::ProgramSide {
  invoices::InvoicesState invoices;
  invoices::TFormdoc* desk = nullptr;
  std::string isql;

  Ours() {
    fill(conexao.IB_TVKTAB);
    isql = copyForIsql();
  }

  void openDesk() {
    state.vterminal = "01-Vendas";
    state.loginCompanyCode = 1;
    logIn(1);
    session.invoicesState = &invoices;
    desk = &app.createForm<invoices::TFormdoc>(session, invoices);
    desk->show();
    desk->listaordem.setItemIndex(1);
    desk->btnpesqDOCClick();
    desk->qcontarec.locate("CODIGO", db::Value{std::int64_t{1}});
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
  }
};

// The line columns the run writes, by the names of its parameters.
constexpr std::pair<const char*, const char*> kLineColumns[] = {
    {"vtrib", "TRIBUTO"},    {"vcfopi", "ITEMCFOP"},        {"vporicm", "ICMS"},      {"vlbicm", "ICMSB"},
    {"vlvicm", "ICMSV"},     {"vcsosni", "ITEMCSOSN"},      {"vlpipi", "IPI"},        {"vlbipiit", "IPIB"},
    {"vlvipi", "IPIVL"},     {"vpicmsst", "ICMSPST"},       {"vbicmsst", "ICMSBST"},  {"vvicmsst", "ICMSVST"},
    {"vpisp", "PISP"},       {"vpisb", "PISB"},             {"vpisv", "PISV"},        {"vpisc", "PISCOD"},
    {"vcofp", "COFINSP"},    {"vcofb", "COFINSB"},          {"vcofv", "COFINSV"},     {"vdescap", "DESCONTO"},
    {"vacreap", "ACRESCIMOITEM"}, {"vcofc", "COFINSCOD"}, {"vitemimp", "ITEMIMP"}};

constexpr std::pair<const char*, const char*> kHeaderColumns[] = {
    {"base", "BASE"},         {"icms", "ICMS"},         {"bst", "BASEICMSSUB"}, {"st", "VALORICMSSUB"},
    {"pis", "PIS"},           {"cofins", "COFINS"},     {"ipi", "IPI"},         {"despesa", "DESPESA"},
    {"desconto", "DESCONTO"}, {"totalpro", "TOTALPRO"}, {"valornota", "VALORNOTA"}, {"cfop", "CFOP"},
    {"notaimp", "NOTAIMP"},   {"frete", "FRETE"},       {"pl", "PESOLIQUIDO"},  {"pb", "PESOBRUTO"},
    {"obs", "OBS"},           {"qtde", "QTDE"}};

// isql reads a numeric literal with a decimal point, not the Brazilian comma.
template <std::size_t N>
db::NamedValues rowValues(db::Query& q, const std::pair<const char*, const char*> (&columns)[N]) {
  db::NamedValues v;
  for (const auto& [param, column] : columns) {
    db::Value value = q.fieldByName(column).value();
    if (const Decimal* d = std::get_if<Decimal>(&value)) value = d->toString();
    v.emplace_back(param, std::move(value));
  }
  return v;
}

// One "Calcular" as isql-fb sends it on its copy of the draft (the same keys
// as the program's), with the values our run wrote (read back from our
// database) as literals.
std::string calcularScript(db::Transaction& ours, std::int64_t ourDraft) {
  const std::string k = std::to_string(ourDraft);
  const std::string t = std::to_string(kTerminal);
  const std::string lockDraft = "select codigo from notas where codigo=" + k + " and cancelada='X' with lock;\n";
  std::string s = lockDraft + "savepoint LUMENAR_UNIT_1;\n" + lockDraft +
                  "select * from notas where codigo=" + k +
                  ";\n"
                  "select * from empresa where codigo=1;\n"
                  "select * from condpagto where codigo=1;\n"
                  "select * from clientes where codigo=10;\n"
                  "select first 1 nome,obs from cancelamotivo where tipo='Est' and nome='SP' order by codigo;\n"
                  "select nome,obs from cancelamotivo where tipo='Ast' order by codigo;\n"
                  "select coalesce(sum(desconto),0) from contarec where selecionai=" +
                  t +
                  ";\n"
                  "select coalesce(sum(vlfrete),0) from contarec where selecionai=" +
                  t +
                  ";\n"
                  "select coalesce(sum(total),0) from itenspedido where selecionai=" +
                  t +
                  " and vd='D';\n"
                  "select first 1 contarec.obs from contarec join clientes on contarec.codcli=clientes.codigo where "
                  "contarec.selecionai=" +
                  t +
                  " order by contarec.vencto,clientes.nome,contarec.pedido;\n"
                  "select i.codigo,i.codcli,i.produto,i.qtde2,i.total2,p.peso,p.pesob,p.tributo,p.cfop,p.cfopf,"
                  "p.icmsnf,p.icmsnff,p.valorbasern,p.calcipi,p.ipireal,p.ipi,p.subgrupo,p.controle,p.precomedio,"
                  "g.nome csosnname,sp.nome pisname,sc.nome cofinsname from itenspedido i join produtos p on "
                  "i.produto=p.codigo left join cancelamotivo g on g.codigo=p.codgenero left join cancelamotivo sp on "
                  "sp.codigo=p.codstpis left join cancelamotivo sc on sc.codigo=p.codstcofins where i.selecionai=" +
                  t + " and (i.nota=0 or i.nota is null) order by p.nome,i.codigo;\n";
  db::Query lines(ours, "written");
  lines.setSql("select * from itenspedido where selecionai=:t order by produto");
  lines.setParam("t", std::int64_t{kTerminal});
  lines.open();
  for (lines.first(); !lines.eof(); lines.next()) {
    db::NamedValues v = rowValues(lines, kLineColumns);
    v.emplace_back("vcod", lines.fieldByName("CODIGO").value());
    s += bench::literalStatement(
        "update itenspedido set tributo=:vtrib,itemcfop=:vcfopi,icms=:vporicm,icmsb=:vlbicm,icmsv=:vlvicm,"
        "itemcsosn=:vcsosni,ipi=:vlpipi,ipib=:vlbipiit,ipivl=:vlvipi,icmspst=:vpicmsst,icmsbst=:vbicmsst,"
        "icmsvst=:vvicmsst,pisp=:vpisp,pisb=:vpisb,pisv=:vpisv,piscod=:vpisc,cofinsp=:vcofp,cofinsb=:vcofb,"
        "cofinsv=:vcofv,desconto=:vdescap,acrescimoitem=:vacreap,cofinscod=:vcofc,itemimp=:vitemimp where "
        "itenspedido.codigo=:vcod",
        v);
  }
  db::Query header(ours, "header");
  header.setSql("select * from notas where codigo=:k");
  header.setParam("k", ourDraft);
  header.open();
  db::NamedValues h = rowValues(header, kHeaderColumns);
  h.emplace_back("k", ourDraft);
  s += bench::literalStatement(
      "update notas set base=:base,icms=:icms,baseicmssub=:bst,valoricmssub=:st,pis=:pis,cofins=:cofins,"
      "ipi=:ipi,despesa=:despesa,desconto=:desconto,totalpro=:totalpro,valornota=:valornota,cfop=:cfop,"
      "notaimp=:notaimp,frete=:frete,pesoliquido=:pl,pesobruto=:pb,obs=:obs,qtde=:qtde where codigo=:k",
      h);
  s += "commit retain;\n";
  // The desk shows the draft and its lines again.
  s += "select * from notas where notas.codigo=" + k +
       ";\n"
       "select i.*,p.nome nprod,p.unidade unidpro,p.codfabrica,p.tributo tributopro,m.nome nmarca,i.obs obsitem,"
       "i.tributo tributoitem,p.ptcp clfis,p.ipi ipipro,i.icms icmsitem from itenspedido i join produtos p on "
       "i.produto=p.codigo left join marca m on p.marca=m.codigo where i.selecionai=" +
       t + "  and (i.nota=0 or i.nota is null) order by p.nome;\n";
  return s;
}

void BM_Calcular50Lines(benchmark::State& state) {
  Ours ours;
  // The desk opened and one "Calcular" run untimed (so the script can carry
  // what it writes), sent again on the reference's copy and on isql-fb's.
  bench::ReplayReference& reference = bench::keptReference(ours.isql);
  if (!reference.mirror(state, [&] {
        ours.openDesk();
        if (ours.invoices.draftKey != 0) ours.desk->BitBtn16Click();
      }))
    return;
  if (ours.invoices.draftKey == 0) {
    bench::fail(state, "no draft invoice");
    return;
  }
  if (!bench::replayOn(state, ours.isql, reference.log())) return;
  db::Transaction& tr = ours.conexao.IB_TVKTAB;
  const db::Value st = db::selectValue(tr, "select valoricmssub from notas where codigo=:k",
                                       {{"k", ours.invoices.draftKey}});
  if (!ours.invoices.computed || db::isNull(st) || db::toDecimal(st, 2).isZero()) {
    bench::fail(state, "\"Calcular\" wrote no ICMS-ST");
    return;
  }
  const std::string once = calcularScript(tr, ours.invoices.draftKey);
  std::string script;
  for (int i = 0; i < kRepeats; ++i) script += once;
  bench::compareWithIsqlScript(state, script, kRepeats, ours.isql, [&] {
    bench::Stopwatch watch;
    ours.desk->BitBtn16Click();
    const bench::Spent took = watch.stop();
    if (ours.invoices.computed) return took;
    bench::fail(state, "\"Calcular\" refused the invoice");
    return bench::Spent::failure();
  });
  state.counters["lines"] = kLines;
  bench::reportShop(state, ours.conexao.IB_TVKTAB);
}

}  // namespace

LUMENAR_BENCH(BM_Calcular50Lines)->Iterations(5);
