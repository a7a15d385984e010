// The walk's actions on bank slips and their files, and on the invoice
// register: slips printed for the listed titles, a remittance written (and
// cancelled), the bank's return written by the walk's bank from its own
// record (shop_walk_bank.h) and read, the invoice register's cancel, delete
// and edit page.
//
// A return settles titles by compensation: the bank took the money and the
// shop's books (the cash and the bank register) hold none of it until the
// clerk enters the bank's deposit, so the walk names the road as one that
// settles without money, and the books stay as they were.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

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
#include "tests/app/shop_walk_bank.h"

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

// "Cancelar Remessa", on the page "Reneg" that holds it, for the listed titles.
void cancelListed(TFormctarec& r) {
  const int page = r.pgfiltro.activePageIndex();
  r.pgfiltro.userSelectPage(r.tsreneg);
  r.BitBtn41.userClick();
  r.pgfiltro.setActivePageIndex(page);
}

// "Cancelar Remessa" of a slip a bank's return confirmed under a number of
// the bank's own, and its "Remessa" again: the bank, which holds the slip,
// registers the new entry as another slip. False when the bank confirmed
// no such slip.
bool cancelConfirmedAndSendAgain(Clerk& c, TFormctarec& r, test::BankBook& bank) {
  std::vector<std::size_t> confirmed;
  for (std::size_t i = 0; i < bank.slips.size(); ++i) {
    const test::BankSlip& s = bank.slips[i];
    if (s.bankNumbered && s.told && s.control != 0 && s.state == test::BankSlip::State::Registered && s.paid.isZero())
      confirmed.push_back(i);
  }
  if (confirmed.empty()) return false;
  const test::BankSlip& s = bank.slips[c.rng.pick(confirmed)];
  r.pgfiltro.userSelectPage(r.tsperiodo);
  for (forms::Edit* e : {&r.edpedido, &r.editpesquisa, &r.edcodcli}) e->clear();
  r.edregistro.setText(std::to_string(s.control));
  if (!r.opsit1.checked()) r.opsit1.userClick();
  r.btnpesq.userClick();
  r.pgfiltro.userSelectPage(r.tsboletos);
  if (r.qrecebe.locate("CODIGO", db::Value{s.control})) {
    c.answer("Deseja realmente cancelar a Remessa", true);
    c.did("cancelar a remessa do título " + std::to_string(s.control) + ", que o banco confirmou com o nosso número " +
          s.number);
    cancelListed(r);
    if (!c.toldPart("A remessa não foi cancelada") && r.qrecebe.locate("CODIGO", db::Value{s.control})) {
      r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
      r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
      c.did("e a remessa dele de novo");
      r.btnremessa.userClick();
      bankReadsRemittances(bank, mapPath(finance::kRemittanceFolder));
    }
  }
  r.edregistro.clear();
  return true;
}

// Titles marked with a double click (a sale's instalments together), "Remessa";
// now and then the listed titles' remittance cancelled ("Cancelar Remessa").
void writeRemittance(Clerk& c) {
  pendingOnSlipPage(c, true, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    if (c.rng.chance(25)) {
      // Mostly a slip the bank confirmed, when it did: cancelled and sent again.
      if (c.rng.chance(60) && cancelConfirmedAndSendAgain(c, r, c.book().bankRecord)) return;
      const bool yes = c.rng.chance(80);
      c.answer("Deseja realmente cancelar a Remessa", yes);
      c.did(std::string("cancelar a remessa dos títulos ") + codes(rows) + (yes ? "" : ", e responde Não"));
      cancelListed(r);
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

// Some listed titles sent to a collecting bank: a portfolio of one given to
// the listed titles ("Banco"), a few of them marked and "Remessa", as the
// shop does before any return arrives.
void sendSome(Clerk& c, TFormctarec& r) {
  db::Query q(c.w.tr(), "carteiras");
  q.setSql("select codigo, banco from carteira where coalesce(tiporemessa, '')<>'' order by codigo");
  q.open();
  const std::vector<ListRow> collecting = rowsOf(q, {"BANCO"});
  if (collecting.empty()) return;
  const ListRow& to = c.rng.pick(collecting);
  r.bcoboleto.setKeyValue(db::Value{to.number("BANCO")});
  r.cartboleto.setKeyValue(db::Value{to.codigo});
  c.answer("Deseja realmente definir o banco e carteira", true);
  r.BitBtn27.userClick();
  std::string which;
  for (const ListRow& t : someRows(c.rng, rowsOf(r.qrecebe, {"CODCAIXA"}), 3)) {
    if (t.number("CODCAIXA") != 0 || !r.qrecebe.locate("CODIGO", db::Value{t.codigo})) continue;
    r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
    r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
    which += " " + std::to_string(t.codigo);
  }
  c.did("carteira " + std::to_string(to.codigo) + " para os listados, remessa de" + which);
  r.btnremessa.userClick();
}

// The run's report, read by the clerk and thrown away (the walk's folder
// keeps no day's reports); empty when the run wrote none. Its lines not used
// go in the step's record (every line with LUMENAR_WALK_REPORTS set).
std::string takeReport(Clerk& c) {
  std::string text;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(mapPath(finance::kRemittanceFolder), ec)) {
    if (e.path().filename().string().rfind("Ret-", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    text += win1252ToUtf8(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    in.close();
    fs::remove(e.path(), ec);
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("o usada") != std::string::npos || std::getenv("LUMENAR_WALK_REPORTS")) c.did("relatório: " + line.substr(0, 200));
  return text;
}

// "Estorno" of a title the last return read settled, and the same file read
// again (the clerk thought the settlement wrong, or lost its report): the
// bank paid once, and once is what the shop books. The list is every
// pending title again afterwards. Nothing when the title is not settled by
// the return alone (the desk took its money) or the reversal is refused.
std::optional<test::BankReturnFile> undoOneAndReadAgain(Clerk& c, TFormctarec& r, test::BankBook& bank) {
  // Mostly one whose payment added a title (a difference, a rest): what the
  // undoing must take back with it.
  const std::int64_t title = c.rng.pick(!bank.addedToInLastRead.empty() && c.rng.chance(80) ? bank.addedToInLastRead
                                                                                           : bank.settledInLastRead);
  const auto list = [&](forms::RadioButton& situation) {
    r.pgfiltro.userSelectPage(r.tsperiodo);
    for (forms::Edit* e : {&r.edpedido, &r.editpesquisa, &r.edregistro, &r.edcodcli}) e->clear();
    if (!situation.checked()) situation.userClick();
    r.btnpesq.userClick();
  };
  list(r.opsit3);
  std::optional<test::BankReturnFile> again;
  if (r.qrecebe.locate("CODIGO", db::Value{title}) && r.qrecebe.fieldByName("CODCAIXA").asInt64() == 0) {
    r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
    c.did("estorno do título " + std::to_string(title) + ", que o retorno " + bank.lastReturn->name + " baixou");
    r.btnestrec.userClick();
    if (c.toldPart("Baixa cancelada")) {
      surplusesUndone(c);
      bank.settledInLastRead.clear();
      bank.addedToInLastRead.clear();
      again = *bank.lastReturn;
      again->said = "o mesmo arquivo " + again->name + " de novo";
    }
  }
  list(r.opsit1);
  r.pgfiltro.userSelectPage(r.tsboletos);
  return again;
}

// "Retorno": the bank's next return, written by the walk's bank from its
// own record of what the shop's remittances registered (a first remittance
// sent when the bank holds nothing yet), read over every pending title with
// the file's bank chosen (now and then another), the date the file's or
// typed. The shop's report then tells the bank which titles each line settled.
void readReturn(Clerk& c) {
  pendingOnSlipPage(c, false, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    test::BankBook& bank = c.book().bankRecord;
    const fs::path folder = mapPath(finance::kRemittanceFolder);
    std::optional<test::BankReturnFile> file;
    if (bank.lastReturn && bank.lastReturnRead && !bank.settledInLastRead.empty() && c.rng.chance(30))
      file = undoOneAndReadAgain(c, r, bank);
    if (!file) file = bankWritesReturn(bank, c.rng, today());
    if (!file && !rows.empty() && c.rng.chance(70)) {
      sendSome(c, r);
      bankReadsRemittances(bank, folder);
      // The remittance listed the terminal's selection: every pending title again.
      r.pgfiltro.userSelectPage(r.tsperiodo);
      if (!r.oppercta.checked()) r.oppercta.userClick();
      if (!r.btnpesq.userClick()) c.broken("\"Pesquisar\" não pôde ser clicado");
      r.pgfiltro.userSelectPage(r.tsboletos);
      file = bankWritesReturn(bank, c.rng, today());
    }
    if (!file) return c.decline("o banco não tem retorno para a loja");
    db::Value chosen = db::selectValue(c.w.tr(), "select first 1 codigo from banco where codantes=:b order by codigo",
                                       {{"b", file->bank}});
    if (c.rng.chance(8)) chosen = db::Value{anyCode(c, "banco")};
    r.bcoboleto.setKeyValue(chosen);
    const fs::path path = mapPath("c:\\retornos") / file->name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file->bytes;
    static const char* const kDates[] = {"99/99/9999", "99/99/9999", "31/02/2026", "abc"};
    const std::string date = c.rng.chance(80) ? kDates[c.rng.below(c.rng.chance(80) ? 2 : 4)] : toBr(today());
    c.w.dialogs.chooseFile(path.string());
    c.type("Dt.Baixa", date);
    c.did(file->said + ", banco escolhido " + db::toText(chosen) + ", data \"" + date + "\"");
    c.settlesWithoutMoney(test::kBankReturnRoad);
    const std::int64_t lastTitle = count(c, "select coalesce(max(codigo), 0) from contarec");
    r.BitBtn26.userClick();
    std::error_code gone;
    fs::remove(path, gone);
    const std::string report = takeReport(c);
    bankReadsReport(bank, *file, report, !report.empty());
    if (!report.empty() && c.rng.chance(50)) cancelConfirmedAndSendAgain(c, r, bank);
    // A line paid over its title's value leaves the surplus as a new settled title of the sale.
    db::Query added(c.w.tr(), "diferencas");
    added.setSql("select codigo, pedido, valor, trim(coalesce(chavenfe, '')) chave from contarec where codigo > :t and "
                 "baixa is not null");
    added.setParam("t", lastTitle);
    added.open();
    for (const ListRow& d : rowsOf(added, {"PEDIDO", "VALOR", "CHAVE"})) {
      // Titles of no sale are an NF-e's only by its key, which the surplus does not carry.
      if (d.number("PEDIDO") != 0 || d.text("CHAVE").size() == 44) {
        c.bankSurplus(d.number("PEDIDO"), d.money("VALOR"));
        bank.surplusSale[d.codigo] = d.number("PEDIDO");
      }
      c.did("diferença de " + brMoney(d.money("VALOR")) + " no título " + std::to_string(d.codigo));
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
