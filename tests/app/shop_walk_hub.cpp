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
void releaseAndConfirm(Clerk& c) {
  const std::int64_t before = count(c, "select coalesce(max(codigo), 0) from contarec");
  std::int64_t quote = 0;
  bool released = false;
  std::size_t afterRelease = 0;
  c.w.application.setModalHandler("PasswordInputBox", [&c](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    box.entry.userType(c.password());
    box.confirmar.userClick();
  });
  c.opened("PasswordInputBox");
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
    hub.BitBtn4.userClick();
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

}  // namespace

std::vector<ActionImpl> hubActions() {
  return {
      {"pendentes: liberar ou bloquear e confirmar", releaseAndConfirm},
  };
}

}  // namespace lumenar::app::walk
