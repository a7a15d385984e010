// The walk's actions on the pending hub's own handlers ("Vendas", the list
// of quotes): an approver's release or block ("Liberar/Bl."), and the quote
// then confirmed in the order window, as the guide and the program's own
// notices lead the clerk.
#include "core/funcoes/password_box.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

// The credit checks an approver's release lets pass ("Lib.: ..."): told
// again after a release the clerk did nothing to undo, the release was lost.
bool creditRefusal(const std::string& told) {
  return told.starts_with("Cliente inadimplente. Venda exige autorização") ||
         told.starts_with("Excesso do limite de crédito. Venda exige autorização");
}

// "Vendas" (mode "Pedido"), a quote (mostly one a refused confirmation
// blocked), "Liberar/Bl.", the logged user as approver with his password,
// "Liberar" (or "Bloqueia"); then now and then "F3-Editar": in the order
// window F6 first now and then (the totals are stale since the quote was
// opened: the program says to press F5 and confirm again), then F5 and F6.
// A release given in the step, with no line changed, must still let the
// credit checks pass.
// The logged user's password, typed into the box an approver or a deletion asks it in.
void ownPassword(Clerk& c) {
  c.w.application.setModalHandler("PasswordInputBox", [&c](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    box.entry.userType(c.password());
    box.confirmar.userClick();
  });
  c.opened("PasswordInputBox");
}

void releaseAndConfirm(Clerk& c) {
  const std::int64_t before = count(c, "select coalesce(max(codigo), 0) from contarec");
  std::int64_t quote = 0;
  bool released = false;
  std::size_t afterRelease = 0;
  ownPassword(c);
  c.answer("", true);
  whenOpened<sales::TFormvenda>(c, "TFormvenda", [&](sales::TFormvenda& v) {
    if (c.rng.chance(60)) {
      c.did("F6 antes do F5");
      v.userKeyDown(forms::VK_F6);
    }
    c.did("F5, F6");
    v.userKeyDown(forms::VK_F5);
    v.userKeyDown(forms::VK_F6);
  });
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    if (!hub.vpedido.checked()) hub.vpedido.userClick();
    retype(hub.cpopesos, "");
    hub.btnpesquisa.userClick();
    std::vector<ListRow> listed = hub.qorcamento.active() ? rowsOf(hub.qorcamento, {"LIBERADO"}) : std::vector<ListRow>{};
    if (listed.empty()) return c.decline("nenhum orçamento na lista");
    std::vector<ListRow> blocked;
    for (const ListRow& r : listed)
      if (r.text("LIBERADO") == "Bloqueado") blocked.push_back(r);
    quote = c.rng.pick(!blocked.empty() && c.rng.chance(70) ? blocked : listed).codigo;
    hub.qorcamento.locate("CODIGO", db::Value{quote});
    c.did("orçamento " + std::to_string(quote) + ": Liberar/Bl.");
    hub.btnlibera.userClick();
    if (!hub.ppend.visible()) return;
    if (hub.gsenha.visible()) retype(hub.gsenha, c.password());
    const bool block = c.rng.chance(20);
    c.did(block ? "Bloqueia" : "Liberar");
    (block ? hub.btnbloqueia : hub.btnliberar).userClick();
    if (hub.ppend.visible()) hub.btnsaipend.userClick();
    released = !block && c.toldPart("Liberação efetuada com sucesso");
    afterRelease = c.told().size();
    if (!c.rng.chance(70) || !hub.qorcamento.locate("CODIGO", db::Value{quote})) return;
    c.did("F3-Editar");
    if (c.rng.chance(50))
      hub.BitBtn4.userClick();
    else
      hub.userKeyDown(forms::VK_F3);
  });
  // The order window posts titles and no cash, as "vendas: confirmar orçamento na janela de pedidos" says.
  if (count(c, "select count(*) from contarec where codigo > :b", {{"b", before}}) > 0)
    c.settlesWithoutMoney("a venda confirmada na janela de pedidos, baixada na emissão");
  if (!released) return;
  // Another refusal marks the order blocked, and the release goes with it;
  // the notice of stale totals only asks for F5 and another F6.
  const std::vector<std::string> told = c.told();
  for (std::size_t i = afterRelease; i < told.size(); ++i)
    if (told[i] != "Os itens ou o total do pedido mudaram depois do último total. Tecle F5 e confirme novamente." &&
        !creditRefusal(told[i]))
      return;
    else if (creditRefusal(told[i]))
      return c.fault("o orçamento " + std::to_string(quote) + ", liberado neste passo, foi recusado de novo: \"" +
                     told[i] + "\" (LIBERADO = \"" +
                     db::toText(db::selectValue(c.w.tr(), "select coalesce(liberado, '') from orcamento where codigo=:c",
                                                {{"c", quote}})) +
                     "\")");
}

// "Excluir" with a reason: "Exc Reg" deletes the chosen document, "Exc
// Geral" every listed one the user may delete. A deletion the program took
// without a word leaves no document behind.
void deleteListed(Clerk& c, sales::TFrmpendentes& hub, std::int64_t quote) {
  c.answer("Deseja realmente excluir", c.rng.chance(90));
  c.answer("Serão excluidos", c.rng.chance(60));
  hub.btnexcluir.userClick();
  if (!hub.classi.visible()) return;
  if (c.rng.chance(85)) pickAny(c.rng, hub.classi1);
  const bool one = c.rng.chance(75);
  c.did(one ? "Exc Reg" : "Exc Geral");
  const std::size_t said = c.told().size();
  (one ? hub.btnexcreg : hub.btnexcgeral).userClick();
  if (hub.classi.visible()) hub.btnsaiclassi.userClick();
  if (one && c.told().size() == said && count(c, "select count(*) from orcamento where codigo=:c", {{"c", quote}}) > 0)
    c.fault("o orçamento " + std::to_string(quote) + " ficou depois do \"Exc Reg\" sem aviso");
}

// The "Geral" tab: a document renumbered (a free number, one in use or one
// past the last generated), or deleted there.
void onGeral(Clerk& c, sales::TFrmpendentes& hub) {
  if (!hub.pgorcamentos.userSelectPage(hub.tsgeral) || !hub.orcager.active() || hub.orcager.isEmpty())
    return c.decline("a aba Geral sem documentos");
  hub.DBGrid1.userSelectRow(c.rng.below(hub.orcager.recordCount()));
  if (c.rng.chance(20)) {
    c.did("Geral: impresso " + hub.orcager.fieldByName("CODIGO").asString());
    hub.DBGrid1.userDblClickRow(hub.orcager.recNo() - 1);
    return;
  }
  if (c.rng.chance(25)) {
    c.did("Geral: Excluir " + hub.orcager.fieldByName("CODIGO").asString());
    c.answer("Deseja realmente excluir o orçamento", c.rng.chance(80));
    hub.btnexcluir.userClick();
    return;
  }
  const std::int64_t last = count(c, "select gen_id(gen_orcamento_id, 0) from rdb$database");
  std::int64_t numero = last + 1 + c.rng.below(5);
  if (c.rng.chance(70)) {
    numero = 1 + c.rng.below(static_cast<int>(std::max<std::int64_t>(last, 1)));
  }
  c.did("Geral: " + hub.orcager.fieldByName("CODIGO").asString() + " renumerado " + std::to_string(numero));
  retype(hub.gcodigo, std::to_string(numero));
  hub.DBGrid1.userClick();
}

// "Vendas" (now and then "Compras"), the list searched, a document chosen,
// and one of the list's own tools on it: deletion, this terminal's mark
// ("Seleciona", the supplier's documents in purchases), the billing date,
// the carrier of the listed documents, the "Geral" tab, a copy, the backup
// brought back, the quote printed from the list or its lines.
void tendList(Clerk& c) {
  const bool buying = c.rng.chance(25);
  ownPassword(c);
  fromMenu<sales::TFrmpendentes>(c, buying ? &core::Tmenu1::bt2 : &core::Tmenu1::bt1, "TFrmpendentes",
                                 [&](sales::TFrmpendentes& hub) {
    if (!buying && !hub.vpedido.checked() && !hub.vbalcao.checked()) hub.vpedido.userClick();
    retype(hub.cpopesos, "");
    hub.btnpesquisa.userClick();
    const int tool = c.rng.below(9);
    if (tool == 4) return onGeral(c, hub);
    const std::vector<ListRow> listed = hub.qorcamento.active() ? rowsOf(hub.qorcamento, {}) : std::vector<ListRow>{};
    if (listed.empty()) return c.decline("nenhum documento na lista");
    const std::int64_t quote = c.rng.pick(listed).codigo;
    hub.qorcamento.locate("CODIGO", db::Value{quote});
    hub.orcpend.userSelectRow(hub.qorcamento.recNo() - 1);
    c.did(std::string(buying ? "compra " : "orçamento ") + std::to_string(quote));
    switch (tool) {
      case 0:
        return deleteListed(c, hub, quote);
      case 1:
        if (buying) {
          if (c.rng.chance(60)) hub.cliigual.userClick();
          c.did(std::string("Seleciona do fornecedor") + (hub.cliigual.checked() ? ", Todos itens" : ""));
          hub.cliigual2.userClick();
        } else {
          c.did("Seleciona");
          hub.btnseleciona.userClick();
        }
        return;
      case 2: {
        const std::string date = c.rng.chance(90) ? toBr(addDays(today(), c.rng.below(20) - 5)) : "31/02/2026";
        c.did("Data Fat. " + date);
        c.type("Data", date);
        hub.btndtfatura.userClick();
        return;
      }
      case 3:
        if (!hub.pgorcamentos.userSelectPage(hub.tstransp)) return c.decline("sem a aba Transportadora");
        if (c.rng.chance(85)) pickAny(c.rng, hub.codentrega);
        retype(hub.edcarga, c.rng.chance(70) ? std::to_string(1 + c.rng.below(30)) : std::string());
        c.did("Transportadora " + hub.codentrega.text() + ", carga " + hub.edcarga.text() + ": Aplicar");
        hub.btnaplicar.userClick();
        return;
      case 5:
        c.did("Copiar");
        c.answer("Deseja realmente duplicar", c.rng.chance(85));
        hub.btncopiar.userClick();
        return;
      case 6: {
        const int pick = c.rng.below(3);
        c.did(pick == 0 ? "Restaura: excluídos" : pick == 1 ? "Restaura: todos" : "Restaura: cancelar");
        c.w.dialogs.answer("SIM=Restaurar", pick == 0   ? forms::DialogResult::Yes
                                            : pick == 1 ? forms::DialogResult::No
                                                        : forms::DialogResult::Cancel);
        hub.btnrestaura.userClick();
        return;
      }
      case 7:
        c.did("impresso da lista");
        hub.orcpend.userDblClickRow(hub.qorcamento.recNo() - 1);
        return;
      default:
        if (!hub.pgorcamentos.userSelectPage(hub.tsitens) || !hub.itens.active() || hub.itens.isEmpty())
          return c.decline("o documento sem itens");
        c.did("impresso dos itens");
        hub.DBGrid4.userDblClickRow(0);
        return;
    }
  });
}

}  // namespace

std::vector<ActionImpl> hubActions() {
  return {
      {"pendentes: liberar ou bloquear e confirmar", releaseAndConfirm},
      {"pendentes: cuidar da lista", tendList},
  };
}

}  // namespace lumenar::app::walk
