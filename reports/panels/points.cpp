/*
 * Drives one panel that serves two forms of the points report. Both menu openers go through open,
 * which shows the group boxes of the chosen form and reloads the type list, and input later reads
 * the form back from the visibility of gbtabelado. Printing checks the choices, builds the
 * statement from that input and hands a LayoutRun to the window's preview.
 */
#include "reports/panels/points.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/session.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"

namespace lumenar::reports {

namespace d = core::design;

PointsPanel::PointsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPagePontos)), colapto(window.session.conexao.IB_TVKTAB, "colapto") {
  // Only the statement is set here. The list is first loaded when open calls dbtipocolaClick,
  // which binds vtipo.
  colapto.setSql("select vendedor.* from vendedor where tipo=:vtipo order by nome");
  design();
  w.addOpener("Simples1Click", [this] { Simples1Click(); });
  w.addOpener("abelado1Click", [this] { abelado1Click(); });
  w.addMenuReset([this] {
    ptoini.setDate(reportDay(w.state));
    ptofim.setDate(reportDay(w.state));
  });
  btcliente.OnClick = [this] { btclienteClick(); };
  // The edits only display the referrer, so referrer_ has to be cleared with them, or the next
  // print would still filter by the cancelled client.
  btcancelar.OnClick = [this] {
    referrer_.reset();
    ptocodcli.clear();
    ptonomcli.clear();
  };
  dbtipocola.OnClick = [this] { dbtipocolaClick(); };
  btimprimir.OnClick = [this] { btimprimirClick(); };
  btsair.OnClick = [this] { w.hidePanel(kPagePontos); };
}

void PointsPanel::design() {
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  ptoini.setBounds(8, 30, 100, 21);
  ptofim.setBounds(112, 30, 100, 21);
  gbsimples.setCaption("Programa de ptos Simples");
  gbsimples.setBounds(8, 60, 370, 110);
  oppt01.setCaption("Emissão");
  oppt01.setBounds(8, 18, 100, 17);
  oppt01.setChecked(true);
  d::button(btcliente, "Cliente", 8, 40);
  d::button(btcancelar, "Cancelar", 92, 40);
  ptocodcli.setBounds(8, 74, 70, 21);
  ptonomcli.setBounds(82, 74, 278, 21);
  for (forms::Edit* e : {&ptocodcli, &ptonomcli}) e->setReadOnly(true);
  pontosclacli.setCaption("Tipo do Cliente");
  pontosclacli.setBounds(390, 60, 370, 80);
  dbtipocolapontos.setBounds(8, 20, 350, 21);
  d::lookup(dbtipocolapontos, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  ptoanal.setCaption("Relatório analítico");
  ptoanal.setBounds(8, 50, 200, 17);
  gbtabelado.setCaption("Programa de ptos Tabelado");
  // These are the bounds of gbsimples as well. The two boxes share one spot, and open shows one
  // and hides the other.
  gbtabelado.setBounds(8, 60, 370, 110);
  gbtabelado.setVisible(false);
  d::labelled(ltipocola, dbtipocola, 8, 20, 350, "Tipo Colaborador");
  d::lookup(dbtipocola, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  d::labelled(lcolabora, ptoncolabora, 8, 60, 350, "Colaborador");
  d::lookup(ptoncolabora, nullptr, "", dcolapto, "COD", "NOME");
  d::button(btimprimir, "Imprimir", 8, 250);
  d::button(btsair, "Sair", 92, 250);
}

void PointsPanel::open(bool tabulated, const char* caption, const char* types) {
  w.showPanel(kPagePontos);
  box.setCaption(caption);
  gbsimples.setVisible(!tabulated);
  pontosclacli.setVisible(!tabulated);
  gbtabelado.setVisible(tabulated);
  const Date today = reportDay(w.state);
  ptoini.setDate(today);
  ptofim.setDate(today);
  // The potential clients panel loads its own statement into this same query, so it is set again
  // on each opening. The value of types goes into the text unbound and must stay a program literal
  // such as Tcl.
  w.tipocola.close();
  w.tipocola.setSql(std::string("select * from cancelamotivo where cancelamotivo.tipo='") + types + "' order by nome");
  w.tipocola.open();
  resetLookup(dbtipocolapontos);
  resetLookup(dbtipocola);
  // Run by hand after the reset so that the staff list matches the type lookup as it now stands.
  dbtipocolaClick();
}

void PointsPanel::Simples1Click() { open(false, "Programa de pontos Simples", "Tcl"); }

void PointsPanel::abelado1Click() { open(true, "Programa de pontos Tabelado", "Tvd"); }

void PointsPanel::btclienteClick() {
  if (const auto chosen = pickAnyClient(w.session)) {
    referrer_ = chosen->code;
    ptocodcli.setText(std::to_string(chosen->code));
    ptonomcli.setText(chosen->name);
  }
}

// The staff list follows the type; no member is chosen after a change.
void PointsPanel::dbtipocolaClick() {
  colapto.close();
  const auto type = chosenKey(dbtipocola);
  // The query is reopened even without a type, with an empty value bound, so the staff of the
  // previous type do not stay listed.
  colapto.setParam("vtipo", type ? db::Value{*type} : db::Value{});
  colapto.open();
  resetLookup(ptoncolabora);
}

// Collects the choices of both forms whichever one is shown; pointsQuery uses those that belong to
// the form.
PointsInput PointsPanel::input() {
  PointsInput in;
  in.from = ptoini.date();
  in.to = ptofim.date();
  in.tabulated = gbtabelado.visible();
  in.clientType = chosenKey(dbtipocolapontos);
  in.referrer = referrer_;
  in.staff = chosenKey(ptoncolabora);
  return in;
}

void PointsPanel::btimprimirClick() {
  const PointsInput in = input();
  forms::Dialogs& dialogs = w.session.app.dialogs();
  // Either a client type or a referrer is enough. pointsQuery puts 0 in place of a missing
  // referrer or staff member, so these two checks have to come before it.
  if (!in.tabulated && !in.clientType && !in.referrer) {
    dialogs.message("Defina o cliente");
    return;
  }
  if (in.tabulated && !in.staff) {
    dialogs.message("Defina o colaborador");
    return;
  }
  if (!periodInOrder(w.session, in.from, in.to)) return;
  LayoutRun run;
  run.layout = in.tabulated ? "progpontotab" : "progponto";
  if (!layoutAvailable(w.session, w.state, run.layout)) return;
  run.queries.push_back(pointsQuery(in));
  const std::string period = " Período " + toBr(in.from) + " a " + toBr(in.to);
  if (in.tabulated) {
    run.captions["titulo2"] = shownText(ptoncolabora) + period;
  } else {
    // The type goes before the referrer here as it does in pointsQuery, so with both chosen the
    // subtitle names the filter that was applied.
    const std::string who = in.clientType ? shownText(dbtipocolapontos) : ptonomcli.text();
    run.captions["titulo2"] = who + period;
    run.bandHeights["bdtotcli"] = ptoanal.checked() ? 15 : 0;
  }
  w.preview(run);
}

}  // namespace lumenar::reports
