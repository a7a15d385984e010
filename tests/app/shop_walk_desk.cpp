// The walk's actions on the documents desk's "Documento" page (the title
// picked on the list, one of its bound fields typed, back on the list, which
// posts it) and on the workshop's production panel of the reports window
// ("Produção" and "Etiquetas", which mark the sale lines they list).
#include "invoices/formdoc.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/db_edit.h"
#include "reports/formrelatorios.h"
#include "reports/panels/production.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using invoices::TFormdoc;

// A title as the clerk goes looking for it among those the desk lists (of a
// sale, with its client, seller and condition): now and then one of a sale
// with a live CF-e or NF-e, or one that holds money, else any.
std::int64_t someTitle(Clerk& c) {
  static const char* const kListed =
      " from contarec t join clientes l on l.codigo=t.codcli join vendedor v on v.cod=t.vendedor join condpagto p "
      "on p.codigo=t.condpagto where t.pedido>0";
  static const char* const kKinds[] = {
      // a sale with an authorised coupon or an NF-e's key on its titles
      " and t.pedido in (select pedido from contarec where (coalesce(cupom, 0)<>0 and chavesat>'') or "
      "char_length(trim(chavenfe))=44)",
      // money recorded for it
      " and (coalesce(t.codcaixa, 0)>0 or exists (select 1 from caixatitulo s where s.lado='R' and "
      "s.titulo=t.codigo))",
      "",
  };
  const int roll = c.rng.below(100);
  const char* kind = kKinds[roll < 35 ? 0 : roll < 65 ? 1 : 2];
  std::int64_t n = count(c, std::string("select count(*)") + kListed + kind);
  if (n == 0) {
    kind = kKinds[2];
    n = count(c, std::string("select count(*)") + kListed);
  }
  if (n == 0) return 0;
  return count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) + " t.codigo" + kListed +
                      kind + " order by t.codigo");
}

// Money typed in the title's field: what the program stores there is read
// back. A title may be brought to nothing (an instalment given up keeps its
// row), so a zero is taken.
std::string typedMoney(Clerk& c, const std::string& column, std::int64_t title, const Typed& typed) {
  c.typedInto("contarec." + column, typed, storedBy("select " + column + " from contarec where codigo=:c", {{"c", title}}),
              "zero");
  return typed.text;
}

// What a clerk types in a field of the page, bad input included.
std::string typedFor(Clerk& c, const std::string& column, std::int64_t title) {
  Rng& rng = c.rng;
  const auto money = [&](const char* sql) {
    return db::toDecimal(db::selectValue(c.w.tr(), sql, {{"c", title}}), 2);
  };
  if (column == "VALOR") {
    // The value the title shows, or just under the money it holds.
    const Decimal held = money(
        "select coalesce(sum(valor), 0) from caixatitulo where lado='R' and titulo=:c");
    const Decimal value = money("select coalesce(valor, 0) from contarec where codigo=:c");
    const Decimal sound = !held.isZero() && rng.chance(50) ? held - Decimal::fromScaled(1, 2)
                          : rng.chance(50)                 ? value
                                                           : Decimal::fromScaled(100 + rng.below(60000), 2);
    return typedMoney(c, column, title, typeAmount(rng, sound, 40));
  }
  if (column == "DESCONTO" || column == "VLFRETE")
    return typedMoney(c, column, title, typeAmount(rng, Decimal::fromScaled(rng.below(5000), 2), 40));
  if (column == "VENCTO" || column == "EMISSAO") {
    static const char* const kBad[] = {"31/02/2026", "29/02/2027", "99/99/9999", "abc", "", "1/13/2026"};
    return rng.chance(70) ? toBr(addDays(today(), rng.below(120) - 60)) : kBad[rng.below(6)];
  }
  if (column == "PEDIDO") {
    // Another sale (one with a fiscal document now and then), none, or no number.
    const int roll = rng.below(100);
    if (roll < 55)
      return db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(rng.below(6)) +
                                                      " distinct pedido from contarec order by pedido desc"));
    if (roll < 75)
      return db::toText(db::selectValue(
          c.w.tr(), "select first 1 skip " + std::to_string(rng.below(3)) +
                        " distinct pedido from contarec where (coalesce(cupom, 0)<>0 and chavesat>'') or "
                        "char_length(trim(chavenfe))=44 order by pedido desc"));
    static const char* const kBad[] = {"0", "-5", "abc", "", "999999999"};
    return kBad[rng.below(5)];
  }
  if (column == "NOTA") {
    static const char* const kBad[] = {"0", "-1", "abc", "", "12,5"};
    return rng.chance(60) ? std::to_string(1 + rng.below(900)) : kBad[rng.below(5)];
  }
  if (column == "PARCELA") return rng.chance(80) ? std::to_string(1 + rng.below(6)) : "abcdefgh";
  if (column == "NOSSONUMERO") return rng.chance(80) ? std::to_string(100000 + rng.below(900000)) : "";
  return rng.chance(80) ? "conferido " + std::to_string(rng.below(100)) : "";
}

// "Documentos", a client's titles listed ("Cód.Cli", "Geral"), one of them
// on the page "Documento", a bound field typed, back on "Pedidos de venda",
// which posts it.
void editDocument(Clerk& c) {
  const std::int64_t title = someTitle(c);
  if (title == 0) return c.decline("nenhum título");
  const std::int64_t client = count(c, "select coalesce(codcli, 0) from contarec where codigo=:c", {{"c", title}});
  fromMenu<TFormdoc>(c, &core::Tmenu1::bt9, "TFormdoc", [&](TFormdoc& d) {
    d.pgdoc.userSelectPage(d.tspedidos);
    d.editpesquisa.clear();
    d.edpedido.clear();
    retype(d.editcod, std::to_string(client));
    if (d.defper.checked()) d.defper.userClick();
    if (!d.opgeral.checked()) d.opgeral.userClick();
    d.btnpesqDOC.userClick();
    if (!d.qcontarec.active() || !d.qcontarec.locate("CODIGO", db::Value{title}))
      return c.decline("o título não está na lista da mesa");
    d.DBGrid1.userSelectRow(d.qcontarec.recNo() - 1);
    const Decimal value = d.qcontarec.fieldByName("VALOR").isNull() ? Decimal::fromScaled(0, 2)
                                                                     : d.qcontarec.fieldByName("VALOR").asDecimal();
    if (!d.pgdoc.userSelectPage(d.tsdocumento)) return c.broken("a página Documento não abre");
    static const char* const kFields[] = {"VALOR", "VALOR",  "VENCTO", "NOTA",        "PEDIDO", "PEDIDO",
                                          "DESCONTO", "VLFRETE", "EMISSAO", "PARCELA", "NOSSONUMERO", "OBS"};
    const std::string column = kFields[c.rng.below(12)];
    // The page's own box (the invoice's pages bind boxes of the same names to the nota).
    forms::DBEdit* box = nullptr;
    for (forms::Control* child : d.eddoc.children())
      if (auto* edit = dynamic_cast<forms::DBEdit*>(child); edit && edit->dataField() == column) box = edit;
    if (!box) return c.broken("a página Documento não tem o campo " + column);
    const std::string typed = typedFor(c, column, title);
    c.did("documento do título " + std::to_string(title) + " (" + brMoney(value) + "): " + column + " = \"" +
          typed + "\"");
    if (!retype(*box, typed)) c.did("o campo não aceitou o texto");
    d.userKeyDown(forms::VK_TAB);
    d.pgdoc.userSelectPage(d.tspedidos);  // the list again: the title's edit is posted
    // An edit the page kept (refused) is given up as the clerk leaves.
    db::DataSet& t = c.w.session().conexao.contarec;
    if (t.active() && t.state() != db::DataSetState::Browse) t.cancel();
  });
}

// The reports window, "Controle de produção": a period (now and then one
// that ends before it starts), the lines not yet listed or every one, then
// "Produção" (the list, its lines marked as listed) or "Etiquetas" (a volume,
// products per label and an order, bad ones included; the lines marked as
// labelled).
void production(Clerk& c) {
  fromMenu<reports::TFormrelatorios>(c, &core::Tmenu1::bt4, "TFormrelatorios", [&](reports::TFormrelatorios& rw) {
    forms::MenuItem* item = rw.item("Validadedeprodutos1");
    if (!item || !item->userClick()) return c.broken("o menu de relatórios não oferece Controle de produção");
    reports::ProductionPanel& p = *rw.production;
    const bool backwards = c.rng.chance(10);
    p.dtprodi.userSetDate(addDays(today(), backwards ? 5 : -c.rng.below(400)));
    p.dtprodf.userSetDate(addDays(today(), backwards ? -5 : c.rng.below(30)));
    (c.rng.chance(25) ? p.oppro1 : p.oppro2).userClick();
    std::string what = "de " + toBr(p.dtprodi.date()) + " a " + toBr(p.dtprodf.date()) +
                       (p.oppro1.checked() ? ", todos" : ", só os novos");
    if (c.rng.chance(10)) {
      retype(p.DBEdit1, c.rng.chance(50) ? "5" : "abc");
      what += ", etiqueta de largura \"" + p.DBEdit1.text() + "\"";
    }
    if (c.rng.chance(30)) {
      c.did("produção " + what);
      p.BitBtn56.userClick();  // "Produção"
      return;
    }
    static const char* const kBad[] = {"0", "-2", "abc", "", "1,5"};
    retype(p.nvol, c.rng.chance(85) ? std::to_string(1 + c.rng.below(6)) : kBad[c.rng.below(5)]);
    retype(p.totqtitens, c.rng.chance(85) ? std::to_string(1 + c.rng.below(10)) : kBad[c.rng.below(5)]);
    std::string order;
    if (c.rng.chance(80))
      order = c.rng.chance(85) ? db::toText(db::selectValue(c.w.tr(), "select first 1 skip " +
                                                                          std::to_string(c.rng.below(8)) +
                                                                          " distinct pedido from itenspedido where "
                                                                          "pedido>1 order by pedido desc"))
                               : kBad[c.rng.below(3)];
    retype(p.edpedido, order);
    (c.rng.chance(50) ? p.opmod1 : p.opmod2).userClick();
    c.did("etiquetas " + what + ", volume \"" + p.nvol.text() + "\", " + p.totqtitens.text() + " por etiqueta" +
          (order.empty() ? "" : ", pedido \"" + order + "\""));
    p.BitBtn62.userClick();  // "Etiquetas"
  });
}

}  // namespace

std::vector<ActionImpl> deskActions() {
  return {
      {"documentos: editar o documento", editDocument},
      {"relatórios: controle de produção", production},
  };
}

}  // namespace lumenar::app::walk
