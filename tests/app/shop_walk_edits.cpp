// The walk's actions on what a title is: the edit pages of the receivables
// and payables (every bound field that touches money, links or fiscal
// numbers, the condition and back), both renegotiations (the receivables'
// and the collection report's), the commission's letters ("Definir") and
// the commission pay-off of the reports window.
#include <set>

#include "core/settings/configura.h"
#include "finance/payables/formctapag.h"
#include "finance/receivables/formctarec.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "reports/formrelatorios.h"
#include "reports/panels/collection.h"
#include "reports/panels/commission.h"
#include "platform/report/preview/preview.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_titles.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctapag;
using finance::TFormctarec;

// "Receber", every title of a wide period ("Geral"), the list page.
void listedReceivables(Clerk& c, const std::function<void(TFormctarec&, const std::vector<ListRow>&)>& steps) {
  fromMenu<TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](TFormctarec& r) {
    r.framereceber.userSelectPage(r.tscontroles);
    if (r.tmotivo.visible()) r.btnconf.userClick();
    r.pgfiltro.userSelectPage(r.tsperiodo);
    r.BitBtn7.userClick();  // "Filtro": what another search left on the filter page goes
    for (forms::Edit* e : {&r.edpedido, &r.editpesquisa, &r.edregistro, &r.edcodcli}) e->clear();
    if (!r.oppercta.checked()) r.oppercta.userClick();
    if (!r.opper1.checked()) r.opper1.userClick();
    r.PeriodoI.userSetDate(addDays(today(), -800));
    r.PeriodoF.userSetDate(addDays(today(), 800));
    if (!r.opsit3.checked()) r.opsit3.userClick();
    r.btnpesq.userClick();
    steps(r, rowsOf(r.qrecebe, {"PEDIDO", "VALOR", "BAIXA", "CODCAIXA", "CODCLI", "QUITACOMISSAO"}));
  });
}

// A field of the page (of the row `code` of `table`) typed as a clerk would, bad input now and then.
std::string typeField(Clerk& c, forms::Form& page, const char* column, const char* table, std::int64_t code) {
  forms::Control* box = page.findControl(std::string("db") + column);
  // A box named apart from its column (the receivables' "Valor") is found by the column it shows.
  for (forms::Component* c : page.components()) {
    if (box) break;
    if (auto* edit = dynamic_cast<forms::DBEdit*>(c); edit && edit->dataField() == column) box = edit;
  }
  if (!box) return std::string(column) + " (sem campo)";
  if (auto* lookup = dynamic_cast<forms::DBLookupComboBox*>(box)) {
    pickAny(c.rng, *lookup);
    return std::string(column) + " = " + lookup->text();
  }
  std::string typed;
  const std::string name = column;
  if (name == "VENCTO" || name == "EMISSAO")
    typed = c.rng.chance(80) ? toBr(addDays(today(), c.rng.below(90) - 30)) : "31/02/2026";
  else if (name == "VALOR" || name == "DESCONTO") {
    const Typed amount = typeAmount(c.rng, Decimal::fromScaled(100 + c.rng.below(60000), 2));
    c.typedInto(std::string(table) + "." + name, amount,
                storedBy("select " + name + " from " + table + " where codigo=:c", {{"c", code}}),
                std::string_view(table) == "contarec" || name == "DESCONTO" ? "zero" : "");
    typed = amount.text;
  }
  else if (name == "PEDIDO")  // a sale the clerk moves the title to: one that exists
    typed = db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(4)) +
                                                     " distinct pedido from contarec order by pedido desc"));
  else
    typed = c.rng.chance(80) ? std::to_string(c.rng.below(1000)) : "abc";
  retype(*box, typed);
  return name + " = \"" + typed + "\"";
}

// "Editar contas a receber" of a listed title: one of its bound fields (or
// its commission letter) changed, then back on the list, which posts it.
void editReceivable(Clerk& c) {
  listedReceivables(c, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    if (rows.empty()) return c.decline("nenhum título");
    // Now and then a title of a sale whose fiscal document stands, whose
    // condition or company the clerk changes.
    std::vector<ListRow> documented;
    for (const ListRow& t : rows)
      if (c.book().liveSales.contains(t.number("PEDIDO")) && t.number("PEDIDO") > 1) documented.push_back(t);
    const bool underDocument = !documented.empty() && c.rng.chance(30);
    const ListRow& t = c.rng.pick(underDocument ? documented : rows);
    r.qrecebe.locate("CODIGO", db::Value{t.codigo});
    r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
    if (!r.framereceber.userSelectPage(r.tseditar)) return c.decline("a página de edição não abre");
    static const char* const kFields[] = {"VALOR",     "VENCTO",   "CONDPAGTO", "DESCONTO",  "NOTA",
                                          "NOSSONUMERO", "BANCOCART", "CARTBANCO", "PEDIDO", "EMPRESA"};
    std::string what;
    if (c.rng.chance(12)) {
      r.statuscomi.userSelect(c.rng.below(3));
      r.userKeyDown(forms::VK_TAB);
      what = "status da comissão = " + r.statuscomi.text();
      c.setsCommission();
      statusSet(c, {t.codigo}, r.statuscomi.text().substr(0, 1));
    } else {
      const char* field = underDocument && c.rng.chance(70) ? (c.rng.chance(50) ? "CONDPAGTO" : "EMPRESA")
                                                            : kFields[c.rng.below(10)];
      what = typeField(c, r, field, "contarec", t.codigo);
      r.userKeyDown(forms::VK_TAB);
    }
    c.did("editar o título " + std::to_string(t.codigo) + " (" + brMoney(t.money("VALOR")) + "): " + what);
    r.framereceber.userSelectPage(r.tscontroles);
    r.btnpesq.userClick();
    // An edit the window kept (refused) is given up as the clerk leaves.
    if (c.w.session().conexao.contarec.state() != db::DataSetState::Browse) c.w.session().conexao.contarec.cancel();
  });
}

// "Pagar", a payable, "Editar", one of its fields, back on the list.
void editPayable(Clerk& c) {
  fromMenu<TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    p.framepagar.userSelectPage(TFormctapag::kControles);
    if (!p.opsit3.checked()) p.opsit3.userClick();
    if (p.dtaper.checked()) p.dtaper.userClick();
    p.editpesquisa.clear();
    p.btnpesq.userClick();
    std::vector<ListRow> rows = rowsOf(p.qpagar, {"VALOR", "BAIXA"});
    // A bill's value below what was paid of it waits for its issue.
    const bool paidValue = awaited("pagar: editar o valor de uma conta paga");
    if (rows.empty()) return c.decline("nenhuma conta");
    // What moved for a bill: the cash the desk paid (the walk's book) and the
    // bank movements that pay it.
    const auto paidOf = [&](const ListRow& t) {
      return c.heldFor({'P', t.codigo}) +
             db::toDecimal(db::selectValue(c.w.tr(),
                                           "select coalesce(sum(coalesce(valordeb, 0)), 0) from bancario where pedido=:p",
                                           {{"p", t.codigo}}),
                           2);
    };
    std::vector<ListRow> paidRows;
    for (const ListRow& r : rows)
      if (paidOf(r) > Decimal()) paidRows.push_back(r);
    // Mostly, when there is one, a bill paid in part or whole, typed down
    // below what was paid of it.
    const bool below = !paidRows.empty() && !paidValue && c.rng.chance(40);
    const ListRow& t = c.rng.pick(below ? paidRows : rows);
    p.qpagar.locate("CODIGO", db::Value{t.codigo});
    p.dbpagar.userSelectRow(p.qpagar.recNo() - 1);
    p.btneditar.userClick();
    if (p.framepagar.activePageIndex() != TFormctapag::kEditar) return;
    static const char* const kFields[] = {"VALOR", "VENCTO", "NOTA", "NOSSONUMERO", "CHEQUE", "BANCOCART", "CARTBANCO"};
    const char* column = kFields[c.rng.below(7)];
    const bool paid = !c.heldFor({'P', t.codigo}).isZero() ||
                      db::toInt64(db::selectValue(c.w.tr(), "select count(*) from bancario where pedido=:p",
                                                  {{"p", t.codigo}})) != 0;
    if (std::string_view(column) == "VALOR" && paid && paidValue) column = "VENCTO";
    if (below) column = "VALOR";
    std::string what;
    if (below) {
      const Decimal paidNow = paidOf(t);
      const Decimal under = Decimal::fromScaled(1 + c.rng.below(static_cast<int>(std::max<std::int64_t>(
                                                        1, paidNow.rescaled(2).raw() - 1))),
                                                2);
      retype(p.dbvalor, brMoney(under));
      what = "VALOR = \"" + p.dbvalor.text() + "\" (pagos " + brMoney(paidNow) + ")";
    } else if (std::string_view(column) == "VALOR") {
      const Typed value = typeAmount(c.rng, t.money("VALOR"));
      // A bill brought to nothing keeps its row, as a title does.
      c.typedInto("contapag.VALOR", value, storedBy("select valor from contapag where codigo=:c", {{"c", t.codigo}}),
                  "zero");
      retype(p.dbvalor, value.text);
      what = "VALOR = \"" + p.dbvalor.text() + "\"";
    } else {
      what = typeField(c, p, column, "contapag", t.codigo);
    }
    p.userKeyDown(forms::VK_TAB);
    c.did("editar a conta " + std::to_string(t.codigo) + " (" + brMoney(t.money("VALOR")) + "): " + what);
    p.framepagar.userSelectPage(TFormctapag::kControles);
    p.btnpesq.userClick();
    if (c.w.session().conexao.contapag.state() != db::DataSetState::Browse) c.w.session().conexao.contapag.cancel();
  });
}

// "Tabelas", "Configuração do sistema": a switch of the shop set on or off
// and saved, as a shop that works that way has it.
void setSwitch(Clerk& c, const char* column, bool on) {
  const bool now = db::toText(db::selectValue(c.w.tr(), std::string("select first 1 coalesce(") + column +
                                                            ", 'N') from configura")) == "S";
  if (now == on) return;
  fromTables<core::TFormconfigura>(c, "Niveldeacesso1", "TFormconfigura", [&](core::TFormconfigura& f) {
    forms::Control* box = f.switchControl(column);
    if (!box) return c.broken(std::string("a configuração não mostra a opção ") + column);
    forms::TabSheet* page = nullptr;
    for (forms::Control* p = box->parent(); p && !page; p = p->parent()) page = dynamic_cast<forms::TabSheet*>(p);
    if (page) f.pgconfig.userSelectPage(*page);
    box->userClick();
    c.did(std::string("configuração: ") + column + (on ? " ligada" : " desligada"));
    (page == &f.tsconfig2 ? f.btnok2 : page == &f.tsconfig3 ? f.btnok3 : f.btnok1).userClick();
  });
}

// Clients whose titles carry commission paid to more than one seller.
std::set<std::int64_t> clientsPaidToSeveralSellers(Clerk& c) {
  std::set<std::int64_t> out;
  db::Query q(c.w.tr(), "vendedores");
  q.setSql("select codcli from contarec where quitacomissao='Q' group by codcli having count(distinct vendedor) > 1");
  for (q.open(); !q.eof(); q.next()) out.insert(q.fieldByName("CODCLI").asInt64());
  return out;
}

// "Reneg": the terminal's old marks cleared ("Desmarcar Seleção") now and
// then, a client's titles marked (a double click marks a sale's instalments,
// "Selecionar" the title alone), a condition chosen, "Renegociação",
// confirmed. Now and then the shop renegotiates all of them under the first
// sale ("046"), and the clerk mostly takes a client whose commission was
// paid to two sellers, marking those titles alone.
void renegotiate(Clerk& c) {
  if (c.rng.chance(30)) setSwitch(c, "O046", c.rng.chance(70));
  const std::set<std::int64_t> twoSellers = clientsPaidToSeveralSellers(c);
  listedReceivables(c, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    std::vector<ListRow> open, paid;
    for (const ListRow& t : rows)
      if (db::isNull(t.values.at("BAIXA")) || c.rng.chance(10)) open.push_back(t);
    if (open.empty()) return c.decline("nenhum título em aberto (" + std::to_string(rows.size()) + " listados)");
    // A paid title nothing else holds: no cash desk's money, slip or fiscal document.
    const auto free = [&](const ListRow& t) {
      return t.text("QUITACOMISSAO") == "Q" && t.number("CODCAIXA") == 0 &&
             count(c, "select count(*) from contarec where codigo=:c and coalesce(trim(nossonumero), '')='' and "
                      "coalesce(trim(arqrem), '')='' and coalesce(boleto, 0)=0 and coalesce(nota, 0)=0 and "
                      "coalesce(cupom, 0)=0 and coalesce(trim(chavenfe), '')=''",
                   {{"c", t.codigo}}) == 1;
    };
    for (const ListRow& t : open)
      if (twoSellers.contains(t.number("CODCLI")) && free(t)) paid.push_back(t);
    const bool sellers = !paid.empty() && c.rng.chance(70);
    if (sellers || c.rng.chance(40)) {
      r.pgfiltro.userSelectPage(r.tsreneg);
      c.did("Desmarcar Seleção");
      r.BitBtn30.userClick();  // it lists the terminal's marks, now none
      r.pgfiltro.userSelectPage(r.tsperiodo);
      r.btnpesq.userClick();  // the whole list again
    }
    const ListRow& first = c.rng.pick(sellers ? paid : open);
    std::string which;
    for (const ListRow& t : sellers ? paid : open) {
      if (t.number("CODCLI") != first.number("CODCLI")) continue;
      if (t.codigo != first.codigo && !c.rng.chance(sellers ? 90 : 40)) continue;
      r.qrecebe.locate("CODIGO", db::Value{t.codigo});
      if (sellers || c.rng.chance(30)) {
        r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
        r.pgfiltro.userSelectPage(r.tsperiodo);
        r.BitBtn29.userClick();  // "Selecionar"
        which += " " + std::to_string(t.codigo);
      } else {
        r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
        which += " " + std::to_string(t.codigo) + " (e o pedido)";
      }
    }
    r.pgfiltro.userSelectPage(r.tsreneg);
    pickAny(c.rng, r.recond);
    c.answer("Confirma os pedidos para renegociação ?", true);
    c.did("renegociar" + which + " em " + r.recond.text());
    r.BitBtn14.userClick();  // "Renegociação"
    r.pgfiltro.userSelectPage(r.tsperiodo);
  });
}

// "Comissão": a letter chosen for every listed title ("Definir"), mostly of
// a client whose titles are of more than one seller.
void defineCommission(Clerk& c) {
  listedReceivables(c, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    if (rows.empty()) return c.decline("nenhum título");
    std::set<std::int64_t> several;
    {
      db::Query q(c.w.tr(), "vendedores");
      q.setSql("select codcli from contarec group by codcli having count(distinct vendedor) > 1");
      for (q.open(); !q.eof(); q.next()) several.insert(q.fieldByName("CODCLI").asInt64());
    }
    std::vector<ListRow> mixed;
    for (const ListRow& t : rows)
      if (several.contains(t.number("CODCLI"))) mixed.push_back(t);
    const bool sellers = !mixed.empty() && c.rng.chance(60);
    // A client's titles only: the clerk narrows the list first.
    r.edcodcli.setText(std::to_string(c.rng.pick(sellers ? mixed : rows).number("CODCLI")));
    r.btnpesq.userClick();
    r.pgfiltro.userSelectPage(r.tscomissao);
    if (!sellers || !r.stad.userSelectText("Quitado")) r.stad.userSelect(c.rng.below(r.stad.items().count()));
    c.did("definir a comissão dos títulos do cliente " + r.edcodcli.text() + " como " + r.stad.text());
    c.setsCommission();
    std::vector<std::int64_t> titles;
    for (const ListRow& t : rowsOf(r.qrecebe, {})) titles.push_back(t.codigo);
    r.BitBtn31.userClick();  // "Definir"
    statusSet(c, titles, r.stad.text().substr(0, 1));
    r.pgfiltro.userSelectPage(r.tsperiodo);
  });
}

// The reports window, a menu entry, the panel's steps.
void reportsPanel(Clerk& c, const char* entry, const std::function<void(reports::TFormrelatorios&)>& steps) {
  fromMenu<reports::TFormrelatorios>(c, &core::Tmenu1::bt4, "TFormrelatorios", [&](reports::TFormrelatorios& rw) {
    forms::MenuItem* item = rw.item(entry);
    if (!item || !item->userClick()) return c.decline(std::string("o menu de relatórios não oferece ") + entry);
    steps(rw);
  });
}

// "Cobrança" with "Renegociar com vencimento médio": every client's listed
// titles into one, in a bank and portfolio chosen.
void collectionRenegotiation(Clerk& c) {
  reportsPanel(c, "Cobrana1", [&](reports::TFormrelatorios& rw) {
    reports::CollectionPanel& p = *rw.collection;
    p.cobi.setDate(addDays(today(), -c.rng.below(60)));
    p.cobf.setDate(addDays(today(), c.rng.below(60)));
    for (forms::RadioButton* every : {&p.opcob1, &p.cobop6, &p.blo05}) every->userClick();
    if (!p.cobrene.checked()) p.cobrene.userClick();
    p.cobfecha.setDate(addDays(today(), c.rng.below(40)));
    pickAny(c.rng, p.novobco);
    pickAny(c.rng, p.novocar);
    c.answer("Renegociar os títulos listados", true);
    c.did("cobrança de " + toBr(p.cobi.date()) + " a " + toBr(p.cobf.date()) + " renegociada em " + p.novocar.text());
    p.SpeedButton1.userClick();
  });
}

// "Comissão por vendas" of a seller, by portfolio, with "Quitar": the
// user's password, the question answered, the report previewed. What the
// report printed released ("Ok") is what the pay-off paid: the walk books it
// (the seller's sum, and each title the line names), unless the panel said
// afterwards that nothing was paid. A line listed for a title an earlier
// pay-off printed paid lists a commission paid twice.
void payCommission(Clerk& c) {
  std::vector<PayOffLine> lines;
  bool printed = false;
  c.w.application.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& f) {
    const report::PageModel& m = dynamic_cast<report::preview::ReportPreview&>(f).model();
    if (!printed && !m.printsOf("bdcomissao").empty()) {
      printed = true;
      lines = payOffLines(m);
    }
    f.close();
  });
  c.opened(report::preview::ReportPreview::kFormName);
  std::int64_t seller = 0;
  std::string password;
  reportsPanel(c, "Comissoporvendas1", [&](reports::TFormrelatorios& rw) {
    reports::CommissionPanel& p = *rw.commission;
    pickAny(c.rng, p.nvendeco);
    if (!db::isNull(p.nvendeco.keyValue())) seller = db::toInt64(p.nvendeco.keyValue());
    p.comini.setDate(addDays(today(), -400));
    p.comfim.setDate(addDays(today(), 400));
    if (!p.gpocart.checked()) p.gpocart.userClick();
    if (!p.cop2.checked()) p.cop2.userClick();  // "Lançamentos": the lines printed
    if (!p.cop4.checked()) p.cop4.userClick();
    password = c.rng.chance(10) ? "errada" : c.password();
    retype(p.ese, password);
    c.answer("Deseja realmente Quitar as comissões após a impressão ?", true);
    c.did("quitar as comissões de " + p.nvendeco.text() + (password == "errada" ? " (senha errada)" : ""));
    p.BitBtn5.userClick();
  });
  if (!printed || seller == 0) return;
  // No other pay-off ran while this one printed: a line it says another
  // terminal paid off meanwhile was paid before the list was read.
  if (c.toldPart("Outro terminal quitou durante esta impressão"))
    c.fault("a quitação de comissões do vendedor " + std::to_string(seller) +
            " listou comissões já quitadas antes dela, sem outra quitação ao mesmo tempo");
  bookPayOff(c, seller, lines, !c.toldPart("Nenhuma comissão foi quitada"));
}

}  // namespace

std::vector<ActionImpl> editActions() {
  return {
      {"receber: editar título", editReceivable},
      {"pagar: editar conta", editPayable},
      {"receber: renegociação", renegotiate},
      {"receber: definir comissão", defineCommission},
      {"relatórios: cobrança — renegociar", collectionRenegotiation},
      {"relatórios: quitar comissões", payCommission},
  };
}

}  // namespace lumenar::app::walk
