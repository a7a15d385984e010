// The walk's actions on a purchase's payables beside the purchase window:
// a carrier's CT-e imported into payables ("Pagar", tab "XML CTE", the
// classification, "Importar"), and the entered purchase's payable corrected
// ("Editar": its supplier chosen again, its condition copied to the items;
// "Itens do pedido": the items' delivery date). The carriers' CT-e are kept
// in the suppliers' book as they sent them, with the entry the screen named.
#include <filesystem>
#include <set>

#include "core/state.h"
#include "finance/payables/formctapag.h"
#include "platform/db/statement.h"
#include "registrations/suppliers/fornece.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_suppliers.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctapag;

// The eight lookups of the filter pages as the clerk sets them before an
// import (now and then one left empty); gives the company chosen.
std::int64_t classify(Clerk& c, TFormctapag& p) {
  const std::pair<forms::TabSheet*, std::vector<forms::DBLookupComboBox*>> pages[] = {
      {&p.tsgpocta, {&p.pggpo, &p.pgcta, &p.pgsub}},
      {&p.tsbcocart, {&p.pgbco, &p.pgcar, &p.pgempresa, &p.pgcondpg}},
      {&p.tscomprador, {&p.pgcomp}}};
  // Now and then the clerk forgets one of them.
  const bool forgets = c.rng.chance(5);
  for (const auto& [page, boxes] : pages) {
    p.pgfiltro.userSelectPage(*page);
    for (forms::DBLookupComboBox* box : boxes)
      if (!(forgets && c.rng.chance(30))) pickAny(c.rng, *box);
  }
  return db::isNull(p.pgempresa.keyValue()) ? c.w.session().state.loginCompanyCode : db::toInt64(p.pgempresa.keyValue());
}

// "Pagar", tab "XML CTE": a carrier's CT-e (a new one, or one sent before),
// "Importar"; a carrier not registered is registered on "Sim" or goes to the
// catch-all supplier.
void importCte(Clerk& c) {
  fromMenu<TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    p.framepagar.userSelectPage(TFormctapag::kControles);
    const std::int64_t empresa = classify(c, p);
    std::vector<std::size_t> sent;
    for (std::size_t i = 0; i < c.book().supplierBook.sent.size(); ++i)
      if (c.book().supplierBook.sent[i].kind == test::SupplierDocument::Kind::CTe) sent.push_back(i);
    const std::size_t doc = !sent.empty() && c.rng.chance(15) ? c.rng.pick(sent) : newCte(c, companyTaxId(c, empresa));
    const std::filesystem::path file = cteFile(c, doc);
    p.pgfiltro.userSelectPage(p.tsxmlcte);
    if (c.rng.chance(50)) {
      c.w.dialogs.chooseFile(file.string());
      p.btnbuscaxml.userClick();  // "Buscar arquivo"
    } else {
      retype(p.xmlcte, file.string());
    }
    c.answer("Cadastrar a transportadora como fornecedor", c.rng.chance(70));
    c.did("importa " + sentName(c, doc) + " na empresa " + p.pgempresa.text());
    const std::size_t before = c.w.dialogs.shown.size();
    p.btnimportaxml.userClick();
    std::filesystem::remove(file);
    constexpr std::string_view kDone = "Lançamento efetuado pedido n.";
    for (std::size_t i = before; i < c.w.dialogs.shown.size(); ++i)
      if (const std::string& t = c.w.dialogs.shown[i].text; t.rfind(kDone, 0) == 0)
        c.book().supplierBook.sent[doc].entries.push_back(std::stoll(t.substr(kDone.size())));
  });
}

// The documents the suppliers sent that an entry's purchase number holds.
void correctedByHand(Clerk& c, std::int64_t pedido) {
  for (test::SupplierDocument& d : c.book().supplierBook.sent)
    for (std::int64_t e : d.entries)
      if (e == pedido) d.correctedByHand = true;
}

// "Pagar", a purchase's payable, "Editar": the supplier chosen again in the
// supplier window ("Fornecedor", which the purchase's items follow), or the
// condition left (the items take it); or "Itens do pedido": a delivery date
// for an item or the whole purchase ("Entrega").
void correctPayable(Clerk& c) {
  fromMenu<TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    p.framepagar.userSelectPage(TFormctapag::kControles);
    if (!p.opsit3.checked()) p.opsit3.userClick();
    if (p.dtaper.checked()) p.dtaper.userClick();
    p.editpesquisa.clear();
    p.btnpesq.userClick();
    std::vector<ListRow> rows, ofDocuments;
    std::set<std::int64_t> entries;  // the entries of documents the suppliers sent
    for (const test::SupplierDocument& d : c.book().supplierBook.sent)
      if (d.kind != test::SupplierDocument::Kind::CTe) entries.insert(d.entries.begin(), d.entries.end());
    for (const ListRow& r : rowsOf(p.qpagar, {"PEDIDO", "CODCLI"}))
      if (r.number("PEDIDO") != 0) {
        rows.push_back(r);
        if (entries.contains(r.number("PEDIDO"))) ofDocuments.push_back(r);
      }
    if (rows.empty()) return c.decline("nenhuma conta de uma compra");
    // Mostly a purchase a supplier's document entered: the buyer corrects its supplier.
    const ListRow& t = c.rng.pick(!ofDocuments.empty() && c.rng.chance(70) ? ofDocuments : rows);
    p.qpagar.locate("CODIGO", db::Value{t.codigo});
    p.dbpagar.userSelectRow(p.qpagar.recNo() - 1);
    const int roll = c.rng.chance(50) ? 0 : 1 + c.rng.below(2);
    if (roll == 2) {
      if (!p.framepagar.userSelectPage(p.tsitens)) return c.decline("a página de itens não abre");
      if (p.dbitens.rowCount() == 0) return c.decline("a compra não tem itens");
      p.dbitens.userSelectRow(c.rng.below(p.dbitens.rowCount()));
      if (c.rng.chance(40)) p.todos.userClick();
      p.vdtaentped.userSetDate(addDays(today(), c.rng.below(20) - 5));
      c.did("entrega dos itens da compra " + std::to_string(t.number("PEDIDO")) + (p.todos.checked() ? " (todos)" : "") +
            " em " + toBr(p.vdtaentped.date()));
      p.btnentrega.userClick();
      return;
    }
    p.btneditar.userClick();
    if (p.framepagar.activePageIndex() != TFormctapag::kEditar) return c.decline("a conta não abriu para edição");
    if (roll == 0) {
      whenOpened<registrations::TFormfornece>(c, "TFormfornece", [&c](registrations::TFormfornece& f) {
        f.btconsultar.userClick();
        if (f.DBGrid3.rowCount() > 0) f.DBGrid3.userDblClickRow(c.rng.below(f.DBGrid3.rowCount()));
      });
      c.answer("Fornecedor escolhido é diferente do atual", c.rng.chance(80));
      c.did("fornecedor da conta " + std::to_string(t.codigo) + " (compra " + std::to_string(t.number("PEDIDO")) +
            ") escolhido de novo");
      p.lcodcli.userClick();
      if (count(c, "select coalesce(codcli, 0) from contapag where codigo=:c", {{"c", t.codigo}}) != t.number("CODCLI"))
        correctedByHand(c, t.number("PEDIDO"));
    } else {
      pickAny(c.rng, p.cp);
      c.did("condição " + p.cp.text() + " na conta " + std::to_string(t.codigo) + " e nos itens da compra " +
            std::to_string(t.number("PEDIDO")));
      p.dbvalor.userClick();  // leaving the condition copies it to the items
    }
    p.framepagar.userSelectPage(TFormctapag::kControles);
    if (c.w.session().conexao.contapag.state() != db::DataSetState::Browse) c.w.session().conexao.contapag.cancel();
  });
}

}  // namespace

std::vector<ActionImpl> payableActions() {
  return {
      {"pagar: importar CT-e", importCte},
      {"pagar: fornecedor, condição e entrega da compra", correctPayable},
  };
}

}  // namespace lumenar::app::walk
