/*
 * Runs the collection panel: sets up its filters, reads them into a CollectionInput and prints the
 * resulting list, after an optional renegotiation. The query cobranca is shared by both steps, and
 * being forward-only it has to be run again once the renegotiation has read it. Printing therefore
 * goes in a fixed order: run the list, renegotiate, run it again, hand the open query to the
 * layout.
 */
#include "reports/panels/collection.h"

#include <algorithm>

#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/lock_retry.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/renegotiation.h"

namespace lumenar::reports {

namespace d = core::design;

namespace {
// The order is that of CollectionGrouping, because input() casts the item index straight to the
// enum.
const char* const kGroupings[] = {"Vencimento", "Nome", "Emissao"};
}  // namespace

CollectionPanel::CollectionPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageCobranca)), cobranca(window.session.conexao.IB_TVKTAB, "cobranca") {
  // The list is walked once, first to last (by the renegotiation, then by
  // the layout after it opens the list again): it holds one row however many
  // titles the shop has open.
  cobranca.setForwardOnly(true);
  design();
  w.addOpener("Cobrana1Click", [this] { Cobrana1Click(); });
  opcob1.OnClick = [this] { opcob1Click(); };
  opcob2.OnClick = [this] { opcob2Click(); };
  cobrene.OnClick = [this] { cobreneClick(); };
  // Shares the handler of the renegotiation box, so toggling the address box also moves the
  // grouping to "Nome"; the visibility of the renegotiation fields still follows cobrene alone.
  cobend.OnClick = [this] { cobreneClick(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  BitBtn22.OnClick = [this] { BitBtn22Click(); };
}

void CollectionPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  box.setCaption("Configuração de Cobrança");
  opcob1.setCaption("Vencimento");
  opcob1.setBounds(8, 16, 90, 17);
  opcob2.setCaption("Emissão");
  opcob2.setBounds(100, 16, 90, 17);
  opcob1.setChecked(true);
  d::labelled(lcobi, cobi, 8, 36, 100, "Período Início");
  d::labelled(lcobf, cobf, 112, 36, 100, "Final");
  cobrene.setCaption("Renegociar com vencimento médio");
  cobrene.setBounds(8, 76, 212, 17);
  cobend.setCaption("Imprimir endereço do cliente");
  cobend.setBounds(8, 96, 212, 17);
  d::labelled(lcobfecha, cobfecha, 8, 118, 100, "Dt Fechamento");
  lookupGrid({{lnovobco, novobco, "Portador para renegociação", dm.ds_banco},
              {lnovocar, novocar, "Carteira para renegociação", dm.ds_carteira}},
             8, 156, 1, 204);
  lookupGrid({{ltipoclicob, dbtipoclicob, "Classificação do cliente", w.qtipocola},
              {lportador, DBLookupComboBox13, "Portador", dm.ds_banco},
              {lcarteira, DBLookupComboBox14, "Carteira", dm.ds_carteira}},
             224, 16, 1, 220);
  d::labelled(lagrupa, ComboBox2, 224, 130, 220, "Preferência de agrupamento");
  ComboBox2.setStyle(forms::ComboStyle::DropDownList);
  for (const char* g : kGroupings) ComboBox2.items().add(g);
  ComboBox2.setItemIndex(0);
  radioColumn(gptipocob, "Tipo cobrança", 456, 16, 130,
              {{&cobop1, "Empresa"},
               {&cobop2, "Bancário"},
               {&cobop3, "Cobrador"},
               {&cobop7, "Doc.Fiscal"},
               {&cobop8, "Reg.Banco"},
               {&cobop6, "Geral"}});
  cobop2.setChecked(true);
  radioColumn(gpbloqueio, "Tipo Bloqueio", 596, 16, 120,
              {{&blo01, "Ativo"}, {&blo02, "Restrição"}, {&blo03, "Negativo"}, {&blo04, "Inativo"}, {&blo05, "Geral"}});
  blo01.setChecked(true);
  d::button(SpeedButton1, "Imprimir", 224, 194);
  d::button(BitBtn22, "Sair", 308, 194);
  // Called once by hand to hide the renegotiation fields while the box is unticked. It also sets
  // the grouping to "Nome", which the next line puts back to "Vencimento".
  cobreneClick();
  ComboBox2.setItemIndex(0);
}

void CollectionPanel::Cobrana1Click() {
  w.showPanel(kPageCobranca);
  const Date day = reportDay(w.state);
  // The period ends the day before the report day, so titles due on that day itself are left out:
  // for 31/12/2023 it runs from 31/12/2022 to 30/12/2023.
  cobi.setDate(addDays(day, -365));
  cobf.setDate(addDays(day, -1));
  cobfecha.setDate(day);
  for (forms::DBLookupComboBox* l : {&DBLookupComboBox13, &DBLookupComboBox14, &novobco, &novocar}) resetLookup(*l);
  // The slots are emptied along with the lookups, so no bank or wallet of an earlier run stays in
  // them; SpeedButton1Click fills them again.
  w.writeSlots(
      {{"BANCO", std::nullopt}, {"CARTEIRA", std::nullopt}, {"GRUPOCTA", std::nullopt}, {"CONTAGPO", std::nullopt}});
  // Closed before its statement is replaced, as the client listing panel sets its own on the same
  // query.
  w.tipocola.close();
  w.tipocola.setSql("select * from cancelamotivo where tipo='Tcl' order by nome");
  w.tipocola.open();
  resetLookup(dbtipoclicob);
}

void CollectionPanel::opcob1Click() { ComboBox2.setItemIndex(0); }

void CollectionPanel::opcob2Click() { ComboBox2.setItemIndex(2); }

// Moves the grouping to "Nome", the one under which SpeedButton1Click accepts a renegotiation.
// This happens on unticking too, and the user can still pick another item afterwards.
void CollectionPanel::cobreneClick() {
  ComboBox2.setItemIndex(1);
  const bool on = cobrene.checked();
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&lcobfecha, &cobfecha, &lnovobco, &novobco, &lnovocar, &novocar})
    c->setVisible(on);
}

CollectionInput CollectionPanel::input() {
  CollectionInput in;
  in.byDueDate = opcob1.checked();
  in.from = cobi.date();
  in.to = cobf.date();
  // Listed in the order of CollectionKind, not of the control names: cobop6 is "Geral" and has to
  // come last.
  const forms::RadioButton* kinds[] = {&cobop1, &cobop2, &cobop3, &cobop7, &cobop8, &cobop6};
  const forms::RadioButton* blocks[] = {&blo01, &blo02, &blo03, &blo04, &blo05};
  // Gives the position of the first checked radio, or the length of the array when none is. The
  // min below turns that into "Geral": 6 becomes 5 for the kinds, 5 becomes 4 for the block
  // states.
  const auto picked = [](const auto& radios) {
    return static_cast<int>(std::ranges::find_if(radios, [](const forms::RadioButton* r) { return r->checked(); }) -
                            std::begin(radios));
  };
  in.kind = static_cast<CollectionKind>(std::min(picked(kinds), 5));
  in.block = static_cast<BlockState>(std::min(picked(blocks), 4));
  in.classification = chosenKey(dbtipoclicob);
  in.bank = chosenKey(DBLookupComboBox13);
  in.wallet = chosenKey(DBLookupComboBox14);
  // A combo without a selection reports -1, which the clamp turns into 0, "Vencimento".
  in.grouping = static_cast<CollectionGrouping>(std::clamp(ComboBox2.itemIndex(), 0, 2));
  return in;
}

void CollectionPanel::SpeedButton1Click() {
  core::Session& s = w.session;
  // Tested before anything else, so titles are not merged for a list that has no layout to be
  // printed on.
  if (!layoutAvailable(s, w.state, "cobranca")) return;
  const CollectionInput in = input();
  w.writeSlots({{"BANCO", in.bank},
                {"CARTEIRA", in.wallet},
                {"GRUPOCTA", chosenKey(novobco)},
                {"CONTAGPO", chosenKey(novocar)}});
  // Built once and used for both runs, so the printed list has the same filters as the one that
  // was renegotiated.
  const LayoutQuery list = buildCollectionQuery(in);
  runQuery(cobranca, list);
  if (cobrene.checked()) {
    // A refusal skips the renegotiation but not the printing: the list is still shown with the
    // titles as they are. A key of 0 counts as not chosen.
    if (in.grouping != CollectionGrouping::Nome)
      s.app.dialogs().message("Renegociação não pode ser feita com esse agrupamento");
    else if (chosenKey(novobco).value_or(0) == 0 || chosenKey(novocar).value_or(0) == 0)
      s.app.dialogs().message("Defina um novo Portador/Carteira");
    else
      renegotiateListed();
    // Reading the titles has used up the forward-only rows, and a renegotiation has changed them,
    // so the list is opened again before the layout takes it.
    runQuery(cobranca, list);
  }
  w.progtemp.setVisible(false);
  core::CollectionPrint print;
  print.sql = list.sql;
  print.params = list.params;
  print.rows = &cobranca;  // the list as it now stands: the layout does not run it again
  print.address = cobend.checked();
  print.groupField = collectionGroupField(in.grouping);
  print.title = collectionTitle(in);
  s.reports.cobranca(print);
}

// Rewrites and deletes receivables: the user's word, then one unit
// (renegotiation.h). The right is the panel's own: only the menu
// "Financeiro" (O005) reaches it, as the receivables' own renegotiation
// takes none beyond its window's. The question counts the clients as the
// titles stand now; the unit locks them and checks them again.
void CollectionPanel::renegotiateListed() {
  core::Session& s = w.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  // Walks cobranca to its end; the caller has to run the query again before printing from it.
  const std::vector<std::int64_t> listed = listedTitles(cobranca);
  const RenegotiationPlan plan = planRenegotiation(tr, listed);
  // Starts with what the plan leaves out and is replaced by the unit's own list once that is done,
  // since titles may have changed between question and lock.
  std::vector<finance::TitleBar> leftOut = plan.leftOut;
  // With nothing to merge no question is asked, but the titles left out are still reported below.
  if (!plan.runs.empty()) {
    if (!dialogs.confirm("Renegociar os títulos listados de " + std::to_string(plan.runs.size()) +
                         " clientes? Os títulos de cada cliente serão unidos em um só e os demais excluídos."))
      return;
    RenegotiationInput in;
    in.closing = cobfecha.date();
    in.periodEnd = cobf.date();
    // Both dereferences rely on SpeedButton1Click having checked that a bank and a wallet are
    // chosen.
    in.bank = *chosenKey(novobco);
    in.wallet = *chosenKey(novocar);
    in.terminal = s.state.vterminal;
    // The name comes from the user's open record when there is one, otherwise from the text kept
    // at authentication.
    in.userName = s.frmfuncoes && s.frmfuncoes->fusuario.active() ? s.frmfuncoes->fusuario.fieldByName("NOME").asString()
                                                  : s.state.authenticatedUserText;
    in.today = reportDay(w.state);
    w.progtemp.setRange(0, static_cast<int>(listed.size()));
    w.progtemp.setStep(1);
    w.progtemp.setPosition(0);
    w.progtemp.setVisible(true);
    in.progress = [this](std::size_t n) { w.progtemp.setPosition(static_cast<int>(n)); };
    const RenegotiationResult r = renegotiate(tr, listed, in);
    w.progtemp.setVisible(false);
    // Busy and Failed return with their own message, without the list of titles left out; the
    // caller still reprints the list in both cases.
    switch (r.outcome) {
      case RenegotiationOutcome::Done:
        leftOut = r.leftOut;
        break;
      case RenegotiationOutcome::Busy:
        dialogs.message(db::kBusyTryAgain);
        return;
      case RenegotiationOutcome::Failed:
        dialogs.message(r.error);
        return;
    }
  }
  if (!leftOut.empty()) dialogs.message(leftOutMessage(leftOut));
}

void CollectionPanel::BitBtn22Click() { w.hidePanel(kPageCobranca); }

}  // namespace lumenar::reports
