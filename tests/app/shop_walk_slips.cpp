// The walk's actions on bank slips and their files, and on the invoice
// register: slips printed for the listed titles, a remittance written (and
// cancelled), a bank's return file read as the bank writes it, the invoice
// register's cancel, delete and edit page.
//
// A return settles titles by compensation: the bank took the money and the
// shop's books (the cash and the bank register) hold none of it until the
// clerk enters the bank's deposit, so the walk names the road as one that
// settles without money, and the books stay as they were.
#include <filesystem>
#include <fstream>
#include <set>

#include "finance/receivables/formctarec.h"
#include "core/tables/tabela.h"
#include "finance/banks/formbancario.h"
#include "finance/cash/formcaixa.h"
#include "finance/payables/formctapag.h"
#include "registrations/clients/cliente_email.h"
#include "registrations/clients/formcliente.h"
#include "reports/formrelatorios.h"
#include "reports/panels/accounting_billing.h"
#include "reports/panels/cheques.h"
#include "reports/panels/client_debts.h"
#include "finance/receivables/remittance.h"
#include "finance/slip_registers/formboleto.h"
#include "finance/slip_registers/formdupl.h"
#include "invoices/formdoc.h"
#include "invoices/formnota.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/finance/slips/return_lines.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctarec;
namespace fs = std::filesystem;

std::string codes(const std::vector<ListRow>& rows) {
  std::string out;
  for (const ListRow& r : rows) out += (out.empty() ? "" : ",") + std::to_string(r.codigo);
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

// "Boletos": the layout and grouping as the page offers them, "Imprimir":
// each listed title takes its nosso número (the slips go to the preview).
void printSlips(Clerk& c) {
  pendingOnSlipPage(c, true, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    r.opimpbol.userSelect(c.rng.below(2));
    if (c.rng.chance(30)) r.vrecibo.userClick();
    c.did("boletos dos títulos " + codes(rows) + (r.opimpbol.itemIndex() == 1 ? ", agrupados" : ""));
    r.BitBtn15.userClick();
  });
}

// Titles marked with a double click (a sale's instalments together), "Remessa";
// now and then the listed titles' remittance cancelled ("Cancelar Remessa").
void writeRemittance(Clerk& c) {
  pendingOnSlipPage(c, true, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    if (c.rng.chance(25)) {
      const bool yes = c.rng.chance(80);
      c.answer("Deseja realmente cancelar a Remessa", yes);
      c.did(std::string("cancelar a remessa dos títulos ") + codes(rows) + (yes ? "" : ", e responde Não"));
      r.BitBtn41.userClick();
      return;
    }
    std::string which;
    for (const ListRow& t : someRows(c.rng, rows, 3)) {
      if (!r.qrecebe.locate("CODIGO", db::Value{t.codigo})) continue;
      r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
      r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
      which += " " + std::to_string(t.codigo);
    }
    c.did("marcou" + which + ", Remessa");
    r.btnremessa.userClick();
  });
}

// A bank's return file as the bank writes it (CNAB 400, the bank's own
// positions): its header with the shop's account, a line for some listed
// titles with a number (paid in full, more, less, zero, a value or date no
// bank writes, an entry confirmed), one for a number no title has.
struct ReturnBank {
  const char* number;
  const char* name;
  std::size_t column, width;  // the nosso número's first column and width in a detail
};
constexpr ReturnBank kReturnBanks[] = {{"237", "BRADESCO", 71, 11}, {"341", "BANCO ITAU SA", 63, 8}};

std::string digitsOf(const std::string& text) {
  std::string d;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}
std::string zeros(const std::string& digits, std::size_t width) {
  return digits.size() >= width ? digits.substr(0, width) : std::string(width - digits.size(), '0') + digits;
}

std::string returnHeader(Clerk& c, const ReturnBank& b, std::int64_t portfolio) {
  using finance::test::ReturnLine;
  ReturnLine h('0');
  h.at(2, "2RETORNO01COBRANCA").at(77, std::string(b.number) + b.name);
  const auto column = [&](const char* name) {
    return db::toText(db::selectValue(c.w.tr(), std::string("select ") + name + " from carteira where codigo=:c",
                                      {{"c", portfolio}}));
  };
  if (std::string(b.number) == "237")
    h.at(27, zeros(digitsOf(column("cvt")), 20));  // "Código da Empresa"
  else
    h.at(27, zeros(digitsOf(column("agencia")), 4)).at(33, zeros(digitsOf(column("conta")), 5));
  return h.str();
}

void readReturn(Clerk& c) {
  pendingOnSlipPage(c, false, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    // The bank of a listed title's portfolio, now and then another one.
    // The titles the bank returns are those it numbered in its own portfolios:
    // a bank whose return the walk writes (a title of another bank's portfolio,
    // numbered by the slip windows, comes back from no bank here).
    std::set<std::int64_t> returning;
    {
      db::Query q(c.w.tr(), "carteiras");
      q.setSql("select c.codigo from carteira c join banco b on b.codigo=c.banco where b.codantes in ('237', '341')");
      q.open();
      for (const ListRow& p : rowsOf(q, {})) returning.insert(p.codigo);
    }
    const auto numberedIn = [&](const std::vector<ListRow>& listed) {
      std::vector<ListRow> out;
      for (const ListRow& t : listed)
        if (!digitsOf(t.text("NOSSONUMERO")).empty() && returning.contains(t.number("CARTBANCO"))) out.push_back(t);
      return out;
    };
    std::vector<ListRow> numbered = numberedIn(rows);
    if (numbered.empty() && !rows.empty() && !returning.empty() && c.rng.chance(70)) {
      // No listed title went to a bank whose return comes back yet: the clerk
      // first hands some to one ("Banco") and sends them ("Remessa"), as the
      // shop does before any return arrives.
      const std::int64_t to = *std::next(returning.begin(), c.rng.below(static_cast<int>(returning.size())));
      r.bcoboleto.setKeyValue(db::selectValue(c.w.tr(), "select banco from carteira where codigo=:c", {{"c", to}}));
      r.cartboleto.setKeyValue(db::Value{to});
      c.answer("Deseja realmente definir o banco e carteira", true);
      r.BitBtn27.userClick();
      std::string which;
      for (const ListRow& t : someRows(c.rng, rowsOf(r.qrecebe, {"CODCAIXA"}), 3)) {
        if (t.number("CODCAIXA") != 0 || !r.qrecebe.locate("CODIGO", db::Value{t.codigo})) continue;
        r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
        r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
        which += " " + std::to_string(t.codigo);
      }
      c.did("carteira " + std::to_string(to) + " para os listados, remessa de" + which);
      r.btnremessa.userClick();
      numbered = numberedIn(rowsOf(r.qrecebe, {"PEDIDO", "VALOR", "CODCLI", "CODCAIXA", "NOSSONUMERO", "CARTBANCO"}));
    }
    std::int64_t portfolio = numbered.empty() ? 0 : c.rng.pick(numbered).number("CARTBANCO");
    if (portfolio == 0 || c.rng.chance(10))
      portfolio = db::toInt64(db::selectValue(
          c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(2)) +
                        " c.codigo from carteira c join banco b on b.codigo=c.banco where b.codantes in ('237', '341') "
                        "order by c.codigo"));
    const std::string bankNo = db::toText(db::selectValue(
        c.w.tr(), "select b.codantes from carteira c join banco b on b.codigo=c.banco where c.codigo=:c",
        {{"c", portfolio}}));
    const std::int64_t bank = db::toInt64(
        db::selectValue(c.w.tr(), "select banco from carteira where codigo=:c", {{"c", portfolio}}));
    const ReturnBank* b = nullptr;
    for (const ReturnBank& k : kReturnBanks)
      if (bankNo == k.number) b = &k;
    if (!b) b = &kReturnBanks[c.rng.below(2)];
    r.bcoboleto.setKeyValue(db::Value{bank});

    std::string bytes = returnHeader(c, *b, portfolio) + "\r\n";
    std::string what;
    for (const ListRow& t : someRows(c.rng, numbered, 4)) {
      if (t.number("CARTBANCO") != portfolio && c.rng.chance(80)) continue;
      // A number longer than the bank's field (drawn in another bank's portfolio) never went to this bank.
      if (digitsOf(t.text("NOSSONUMERO")).size() > b->width) continue;
      const Decimal value = t.money("VALOR");
      const int kind = c.rng.below(10);
      std::string cents = zeros(std::to_string(value.rescaled(2).raw()), 13), occurrence = "06", day = "";
      const char* said = "pago";
      if (kind == 5) cents = zeros(std::to_string(value.rescaled(2).raw() + 1 + c.rng.below(500)), 13), said = "pago a mais";
      if (kind == 6 && value.rescaled(2).raw() > 1)
        cents = zeros(std::to_string(value.rescaled(2).raw() - 1 - c.rng.below(static_cast<int>(std::min<std::int64_t>(value.rescaled(2).raw() - 1, 500)))), 13),
        said = "pago a menos";
      if (kind == 7) cents = std::string(13, '0'), said = "valor zero";
      if (kind == 8) cents = "00000000A0050", said = "valor com letras";
      if (kind == 9) occurrence = "02", cents = std::string(13, '0'), said = "entrada confirmada";
      const Date paid = addDays(today(), -c.rng.below(5));
      day = c.rng.chance(8) ? "310299" : toBr(paid).substr(0, 2) + toBr(paid).substr(3, 2) + toBr(paid).substr(8, 2);
      bytes += finance::test::detail400('1', b->column, zeros(digitsOf(t.text("NOSSONUMERO")), b->width), occurrence,
                                        day, cents) +
               "\r\n";
      what += " " + std::to_string(t.codigo) + " " + said + " (" + cents + ", " + day + ")";
    }
    if (what.empty() || c.rng.chance(20)) {
      bytes += finance::test::detail400('1', b->column, zeros("999" + std::to_string(c.rng.below(1000)), b->width),
                                        "06", "010326", "0000000010000") +
               "\r\n";
      what += " um nosso número que nenhum título tem";
    }
    bytes += finance::test::trailer() + "\r\n";
    const fs::path file = mapPath("c:\\retornos") / ("CB" + std::to_string(c.rng.below(100000)) + ".RET");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    static const char* const kDates[] = {"99/99/9999", "99/99/9999", "31/02/2026", "abc"};
    const std::string date = c.rng.chance(70) ? kDates[c.rng.below(4)] : toBr(today());
    c.w.dialogs.chooseFile(file.string());
    c.type("Dt.Baixa", date);
    c.did("retorno do banco " + std::string(b->number) + " da carteira " + std::to_string(portfolio) + ":" + what +
          ", data \"" + date + "\"");
    c.settlesWithoutMoney("retorno do banco: baixa por compensação");
    const std::int64_t lastTitle = db::toInt64(db::selectValue(c.w.tr(), "select coalesce(max(codigo), 0) from contarec"));
    r.BitBtn26.userClick();
    // A line paid over its title's value leaves the surplus as a new settled title of the sale.
    db::Query added(c.w.tr(), "diferencas");
    added.setSql("select codigo, pedido, valor, trim(coalesce(chavenfe, '')) chave from contarec where codigo > :t and "
                 "baixa is not null");
    added.setParam("t", lastTitle);
    added.open();
    for (const ListRow& d : rowsOf(added, {"PEDIDO", "VALOR", "CHAVE"})) {
      // Titles of no sale are an NF-e's only by its key, which the surplus does not carry.
      if (d.number("PEDIDO") != 0 || d.text("CHAVE").size() == 44) c.bankSurplus(d.number("PEDIDO"), d.money("VALOR"));
      c.did("diferença de " + brMoney(d.money("VALOR")) + " no título " + std::to_string(d.codigo));
    }
    std::error_code gone;
    fs::remove(file, gone);
    // The run's report, read by the clerk and thrown away: the walk's folder keeps no day's reports.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(mapPath(finance::kRemittanceFolder), ec)) {
      if (e.path().filename().string().rfind("Ret-", 0) != 0) continue;
      std::ifstream report(e.path(), std::ios::binary);
      for (std::string line; std::getline(report, line);)
        if (line = win1252ToUtf8(line); line.find("o usada") != std::string::npos) c.did("relatório: " + line.substr(0, 200));
      report.close();
      fs::remove(e.path(), ec);
    }
  });
}

// "Notas": the invoices of the last years, one of them cancelled, deleted or
// its header edited ("Consultar", a field, "Salva alterações").
void invoiceRegister(Clerk& c) {
  fromMenu<invoices::TFormnota>(c, &core::Tmenu1::btp5, "TFormnota", [&](invoices::TFormnota& n) {
    n.framenota.userSelectPage(n.tsnotas);
    n.dtini.userSetDate(addDays(today(), -800));
    n.dtfim.userSetDate(addDays(today(), 1));
    n.situacao.userSelect(0);
    n.ednota.clear();
    n.edvalor.clear();
    if (c.rng.chance(15)) {
      static const char* const kBad[] = {"abc", "-1", "12,3456", "9999999999999"};
      const char* typed = kBad[c.rng.below(4)];
      retype(c.rng.chance(50) ? static_cast<forms::Control&>(n.edvalor) : n.ednota, typed);
      c.did(std::string("pesquisa com \"") + typed + "\"");
    }
    n.BitBtn15.userClick();
    if (!n.qnotas.active()) return;
    const std::vector<ListRow> rows = rowsOf(n.qnotas, {"NOTA", "CANCELADA", "VALORNOTA"});
    if (rows.empty()) return c.decline("nenhuma nota no registro");
    const ListRow& pick = c.rng.pick(rows);
    n.qnotas.locate("CODIGO", db::Value{pick.codigo});
    n.DBGrid1.userSelectRow(n.qnotas.recNo() - 1);
    const std::string which = "nota " + std::to_string(pick.number("NOTA")) + " (registro " +
                              std::to_string(pick.codigo) + ", cancelada \"" + pick.text("CANCELADA") + "\")";
    switch (c.rng.below(3)) {
      case 0: {
        const bool authorised = c.rng.chance(50);
        c.answer("Deseja realmente cancelar a NF", c.rng.chance(85));
        c.answer("Esta nota tem NF-e autorizada", authorised);
        c.did("cancelar a " + which + (authorised ? ", mesmo com NF-e autorizada" : ""));
        n.BitBtn2.userClick();
        break;
      }
      case 1:
        c.answer("Deseja realmente EXCLUIR a NF", c.rng.chance(85));
        c.did("excluir a " + which);
        n.BitBtn10.userClick();
        break;
      default: {
        n.BitBtn1.userClick();
        if (n.framenota.activePageIndex() != invoices::TFormnota::kEditar) return;
        static const char* const kFields[] = {"NOTA", "CANCELADA", "VALORNOTA", "EMISSAO", "CLIENTE", "PROTOCOLO",
                                              "DESCONTO", "SERIE"};
        const char* column = kFields[c.rng.below(8)];
        auto* box = dynamic_cast<forms::TextControl*>(n.findControl(std::string("db") + column));
        if (!box) return c.broken(std::string("a página Editar não tem db") + column);
        std::string typed;
        const std::string col = column;
        if (col == "CANCELADA")
          typed = c.rng.pick(std::vector<std::string>{"S", "N", "", "X"});
        else if (col == "EMISSAO")
          typed = c.rng.chance(70) ? toBr(addDays(today(), -c.rng.below(30))) : "31/02/2026";
        else if (col == "VALORNOTA" || col == "DESCONTO") {
          const Typed amount = typeAmount(c.rng, pick.money("VALORNOTA"));
          c.typedInto("notas." + col, amount, storedBy("select " + col + " from notas where codigo=:c", {{"c", pick.codigo}}),
                      col == "DESCONTO" ? "zero" : "");
          typed = amount.text;
        }
        else if (col == "PROTOCOLO" || col == "SERIE")
          typed = std::to_string(c.rng.below(1000));
        else
          typed = c.rng.chance(80) ? std::to_string(1 + c.rng.below(200)) : "abc";
        retype(*box, typed);
        n.userKeyDown(forms::VK_TAB);
        c.did("editar a " + which + ": " + column + " = \"" + typed + "\", Salva alterações");
        n.BitBtn16.userClick();
        break;
      }
    }
  });
}

// "Documentos": a sale's titles on the list, marked with a double click
// (now and then two sales), then "Boleto", "Duplicata" or, on the page
// "Cobrança" with a bank and portfolio, "Listagem" (the collection run).
void deskSlips(Clerk& c) {
  const std::vector<ListRow> open = [&] {
    db::Query q(c.w.tr(), "abertos");
    q.setSql("select r.codigo, r.pedido, r.codcaixa, l.nome from contarec r join clientes l on l.codigo=r.codcli "
             "where (r.baixa is null or r.baixa <= '1900-01-01') and coalesce(r.pedido, 0) > 1 order by r.codigo");
    q.open();
    return rowsOf(q, {"PEDIDO", "NOME", "CODCAIXA"});
  }();
  if (open.empty()) return c.decline("nenhum título em aberto");
  // Titles received at the desk wait for their portfolio: the clerk mostly takes others.
  std::vector<ListRow> free;
  for (const ListRow& r : open)
    if (r.number("CODCAIXA") == 0) free.push_back(r);
  const ListRow& t = c.rng.pick(free.empty() || c.rng.chance(15) ? open : free);
  fromMenu<invoices::TFormdoc>(c, &core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
    d.pgdoc.userSelectPage(d.tspedidos);
    retype(d.editpesquisa, t.text("NOME"));
    d.btnpesqDOC.userClick();
    if (!d.qcontarec.active()) return c.decline("a mesa não listou nada");
    std::string marked;
    std::vector<ListRow> listed;
    for (const ListRow& r : rowsOf(d.qcontarec, {"PEDIDO", "CODCAIXA"}))
      if (r.number("CODCAIXA") == 0 || c.rng.chance(15)) listed.push_back(r);
    for (const ListRow& r : someRows(c.rng, listed, 2)) {
      if (!d.qcontarec.locate("CODIGO", db::Value{r.codigo})) continue;
      d.DBGrid1.userSelectRow(d.qcontarec.recNo() - 1);
      d.DBGrid1.userDblClickRow(d.qcontarec.recNo() - 1);
      marked += " " + std::to_string(r.codigo);
    }
    if (marked.empty()) return c.decline("a mesa não listou títulos");
    if (!d.qcontarec.locate("CODIGO", db::Value{t.codigo})) d.qcontarec.first();
    d.DBGrid1.userSelectRow(d.qcontarec.recNo() - 1);
    d.pgopdoc.userSelectPage(d.tsopped);
    const auto press = [&](forms::BitBtn& b) {
      if (!b.userClick()) c.broken(b.name() + " não pôde ser clicado");
    };
    switch (c.rng.below(3)) {
      case 0:
        c.answer("", c.rng.chance(70));  // another client's titles on one slip
        c.did(t.text("NOME") + ": marcou" + marked + ", Boleto");
        press(d.BitBtn4);
        break;
      case 1:
        c.answer("", c.rng.chance(70));  // a number another workstation took: try again
        c.did(t.text("NOME") + ": marcou" + marked + ", Duplicata do título " + std::to_string(d.qcontarec.fieldByName("CODIGO").asInt64()));
        press(d.BitBtn2);
        break;
      default: {
        d.pgpesq.userSelectPage(d.tscob);
        if (c.rng.chance(85)) pickAny(c.rng, d.cobbco);
        if (c.rng.chance(85)) pickAny(c.rng, d.cobcar);
        d.cobfecha.userSetDate(addDays(today(), c.rng.below(20)));
        c.answer("Imprimir endereço", c.rng.chance(50));
        c.did(t.text("NOME") + ": marcou" + marked + ", cobrança na carteira \"" + d.cobcar.text() + "\"");
        press(d.BitBtn9);
        break;
      }
    }
  });
}

// "Tabelas", "Boletos Bancários" or "Duplicatas Receber": the register
// searched (by client, or by a number typed, letters now and then), a row
// settled ("Baixa"), reversed ("Estorno") or cancelled ("Cancelar", which
// frees its titles).
template <class W>
void slipRegister(Clerk& c, const char* entry, const char* form, forms::BitBtn W::*search, db::Query W::*listed,
                  const char* what) {
  whenOpened<W>(c, form, [&](W& w) {
    w.PageControl1.userSelectPage(w.tscontrole);
    if (c.rng.chance(20)) {
      const std::string typed = c.rng.chance(50) ? std::to_string(1 + c.rng.below(20)) : "12a";
      retype(w.search.Edit1, typed);
      c.did(std::string("número \"") + typed + "\"");
    } else {
      w.search.Edit1.clear();
    }
    w.search.Edit9.clear();
    if (!w.search.op6.checked()) w.search.op6.userClick();  // "Todos"
    w.search.PeriodoI.userSetDate(addDays(today(), -800));
    w.search.PeriodoF.userSetDate(addDays(today(), 800));
    (w.*search).userClick();
    db::Query& list = w.*listed;
    if (!list.active()) return;
    const std::vector<ListRow> rows = rowsOf(list, {"BAIXA"});
    if (rows.empty()) return c.decline(std::string("nenhum registro de ") + what);
    const ListRow& r = c.rng.pick(rows);
    list.locate("CODIGO", db::Value{r.codigo});
    w.DBGrid1.userSelectRow(list.recNo() - 1);
    const std::string which = std::string(what) + " " + std::to_string(r.codigo) +
                              (db::isNull(r.values.at("BAIXA")) ? "" : " (baixado)");
    c.answer("", c.rng.chance(85));
    switch (c.rng.below(3)) {
      case 0:
        // A duplicata's "Baixa" settles the titles it carries by compensation.
        c.settlesWithoutMoney(std::string("cadastro de ") + what + "s: Baixa");
        c.did("baixa do " + which);
        w.BitBtn9.userClick();
        break;
      case 1:
        c.did("estorno do " + which);
        w.BitBtn10.userClick();
        break;
      default:
        c.did("cancelar o " + which);
        w.BitBtn2.userClick();
        break;
    }
  });
  fromMenu<core::TFormtabela>(c, &core::Tmenu1::bt3, "TFormtabela", [&](core::TFormtabela& h) {
    if (forms::MenuItem* item = h.entry(entry)) item->userClick();
  });
}

// What a clerk types in a search box: a name or number the lists hold, or
// what no list holds (letters in a number, quotes, wildcards, a long text).
std::string searchText(Clerk& c, const std::string& sound) {
  static const char* const kOdd[] = {"'", "%", "abc", "12a", "Ç'; --", "0000000000000000000000"};
  return c.rng.chance(30) ? kOdd[c.rng.below(6)] : sound;
}

// "Caixa", "A Pagar", "Bancário": a search by description or cheque number,
// situation and period; now and then the cheque number of a movement found
// corrected ("Editar", "OK").
void searchMovements(Clerk& c) {
  whenOpened<finance::TFormbancario>(c, "TFormbancario", [&](finance::TFormbancario& b) {
    if (b.paginas.activePageIndex() != finance::TFormbancario::kControles) b.paginas.userSelectPage(b.tscontroles);
    const bool byCheque = c.rng.chance(40);
    const std::string typed = searchText(c, byCheque ? std::to_string(c.rng.below(2000)) : "Dep");
    retype(byCheque ? static_cast<forms::Control&>(b.edcheque) : b.editpesquisa, typed);
    retype(byCheque ? static_cast<forms::Control&>(b.editpesquisa) : b.edcheque, "");
    b.situacao.userSelect(c.rng.below(3));
    b.dtini.userSetDate(addDays(today(), -c.rng.below(400)));
    b.dtfim.userSetDate(addDays(today(), c.rng.below(60)));
    c.did(std::string("bancário: pesquisa por ") + (byCheque ? "cheque" : "descrição") + " \"" + typed + "\"");
    b.btconsultar.userClick();
    db::DataSet& found = c.w.session().conexao.bancario;
    if (!c.rng.chance(80)) return;
    if (!found.active() || found.isEmpty()) {
      // Nothing found: every movement of every period, as the clerk widens the search.
      retype(b.editpesquisa, "");
      retype(b.edcheque, "");
      b.situacao.userSelect(2);
      b.dtini.userSetDate(addDays(today(), -3000));
      b.dtfim.userSetDate(addDays(today(), 3000));
      b.btconsultar.userClick();
      if (!found.active() || found.isEmpty()) return;
    }
    const std::vector<ListRow> rows = rowsOf(found, {"CHEQUE"});
    const ListRow& m = c.rng.pick(rows);
    found.locate("CODIGO", db::Value{m.codigo});
    b.gridbancario.userSelectRow(found.recNo() - 1);
    b.bteditar.userClick();
    if (b.paginas.activePageIndex() != finance::TFormbancario::kEditar) return;
    const std::string cheque = c.rng.chance(80) ? std::to_string(100 + c.rng.below(9000)) : "12x";
    if (forms::Control* box = b.findControl("dbCHEQUE")) retype(*box, cheque);
    c.did("cheque do lançamento " + std::to_string(m.codigo) + " = \"" + cheque + "\"");
    b.btok.userClick();
    if (b.paginas.activePageIndex() == finance::TFormbancario::kEditar) b.userKeyDown(forms::VK_ESCAPE);
  });
  fromMenu<finance::TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(1);
    if (!cx.BitBtn7.userClick()) c.decline("Bancário não disponível");
  });
}

// "Pagar": a search by text or by a number (purchase, invoice, cheque), each situation.
void searchPayables(Clerk& c) {
  fromMenu<finance::TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](finance::TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    const bool byNumber = c.rng.chance(50);
    const std::string typed = searchText(c, byNumber ? std::to_string(1 + c.rng.below(30)) : "a");
    p.editpesquisa.setText(byNumber ? "" : typed);
    p.pedpesq.setText(byNumber ? typed : "");
    forms::RadioButton* situation[] = {&p.opsit1, &p.opsit2, &p.opsit3};
    situation[c.rng.below(3)]->userClick();
    c.did(std::string("pagar: pesquisa por ") + (byNumber ? "número" : "texto") + " \"" + typed + "\"");
    p.btnpesq.userClick();
  });
}

// "Clientes": a client found, the page "E-mail", an issue date, "Localizar"
// (the client's invoices of that day and their files; nothing is sent).
void searchClientInvoices(Clerk& c) {
  fromMenu<registrations::TFormcliente>(c, &core::Tmenu1::btp1, "TFormcliente", [&](registrations::TFormcliente& f) {
    const std::string client = db::toText(db::selectValue(
        c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(5)) + " nome from clientes order by codigo"));
    retype(f.editpesquisa, searchText(c, client.substr(0, 6)));
    f.btnpesquisar.userClick();
    const Date day = db::toDate(db::selectValue(
        c.w.tr(), "select coalesce(max(emissao), current_date) from notas where cliente=(select first 1 codigo from "
                  "clientes where nome=:n)",
        {{"n", client}}));
    f.framecliente.userSelectPage(f.tsemail);
    f.email->vdtemissao.userSetDate(c.rng.chance(70) ? day : addDays(today(), -c.rng.below(400)));
    c.did("clientes: notas de \"" + f.editpesquisa.text() + "\" em " + toBr(f.email->vdtemissao.date()) + ", Localizar");
    f.email->btlocalizar.userClick();
  });
}

// "Relatórios": "Cheques/Controle Bancário", "Faturamento contábil" or
// "Financeiro" (the clients' debts) over a period, printed to the preview.
void searchReports(Clerk& c) {
  const int which = c.rng.below(3);
  static const char* const kEntries[] = {"Relaodecheques1", "Faturamentocontbil1", "Financeiro2"};
  fromMenu<reports::TFormrelatorios>(c, &core::Tmenu1::bt4, "TFormrelatorios", [&](reports::TFormrelatorios& rw) {
    forms::MenuItem* item = rw.item(kEntries[which]);
    if (!item || !item->userClick()) return c.decline(std::string("o menu de relatórios não oferece ") + kEntries[which]);
    const Date from = addDays(today(), -c.rng.below(400)), to = addDays(today(), c.rng.below(90) - 30);
    c.did(std::string("relatório ") + kEntries[which] + " de " + toBr(from) + " a " + toBr(to));
    if (which == 0) {
      reports::ChequesPanel& p = *rw.cheques;
      p.dtini.userSetDate(from);
      p.dtfim.userSetDate(to);
      forms::RadioButton* table[] = {&p.opc5, &p.opc4, &p.opc9, &p.opc10};
      table[c.rng.below(4)]->userClick();
      p.BitBtn7.userClick();
    } else if (which == 1) {
      reports::AccountingBillingPanel& p = *rw.accountingBilling;
      p.dtcontabili.userSetDate(from);
      p.dtcontabilf.userSetDate(to);
      if (c.rng.chance(50)) p.listasemfat.userClick();
      p.BitBtn80.userClick();
    } else {
      reports::ClientDebtsPanel& p = *rw.clientDebts;
      p.debi.userSetDate(from);
      p.debf.userSetDate(to);
      retype(p.vestado, c.rng.chance(70) ? "" : searchText(c, "SP"));
      p.BitBtn52.userClick();
    }
  });
}

// One of the search windows over the guarded tables, as the clerk needs it.
void searchWindows(Clerk& c) {
  switch (c.rng.below(5)) {
    case 0:
    case 1: return searchMovements(c);
    case 2: return searchPayables(c);
    case 3: return searchClientInvoices(c);
    default: return searchReports(c);
  }
}

}  // namespace

std::vector<ActionImpl> slipActions() {
  return {
      {"receber: emitir boletos", printSlips},
      {"receber: remessa de boletos", writeRemittance},
      {"receber: retorno do banco", readReturn},
      {"notas: cancelar, excluir ou editar", invoiceRegister},
      {"documentos: boleto, duplicata ou cobrança", deskSlips},
      {"tabelas: boletos bancários e duplicatas",
       [](Clerk& c) {
         if (c.rng.chance(50))
           slipRegister<finance::TFormboleto>(c, "BoletosBancrios1", "TFormboleto", &finance::TFormboleto::btnpesqbol,
                                              &finance::TFormboleto::qboleto, "boleto");
         else
           slipRegister<finance::TFrmdupl>(c, "Duplicatas1", "TFrmdupl", &finance::TFrmdupl::BitBtn15,
                                           &finance::TFrmdupl::qdupl, "duplicata");
       }},
      {"consultas: pesquisar", searchWindows},
  };
}

}  // namespace lumenar::app::walk
