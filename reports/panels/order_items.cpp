/*
 * Runs the order items panel. Opening it reloads the lookup lists, clears the filters and
 * preselects the three client types stored in configura; Imprimir copies the controls into an
 * OrderItemsInput, lets buildOrderItemsRequest turn that into a statement, adds the title and
 * passes the request to the relitensvende window. The combos are filled from the same tables the
 * builder matches against, so their texts are the link between panel and query.
 */
#include "reports/panels/order_items.h"

#include <charconv>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

namespace order_items_detail {

// A client type setting (POS01..POS03) as a key: its text read as a whole
// number; blank or anything else, no selection.
std::int64_t settingKey(const db::Value& v) {
  // A database null is treated like blank text. Only spaces are trimmed, so a tab inside the value
  // makes it no selection.
  const std::string text = db::isNull(v) ? std::string() : db::toText(v);
  std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  // Has to come before the parse: for blank text both positions are npos and the pointers built
  // from them would be meaningless.
  if (b == std::string::npos) return kNoSelection;
  std::int64_t key = 0;
  const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e + 1, key);
  // The parse must succeed and also use up the trimmed text. " 12 " gives b=1, e=2 and key 12;
  // "12a" stops at the "a" and gives kNoSelection, as does a number too large for 64 bits.
  return ec == std::errc() && end == text.data() + e + 1 ? key : kNoSelection;
}

}  // namespace order_items_detail

OrderItemsPanel::OrderItemsPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageItensPedido)) {
  design();
  w.addOpener("Itensdepedidos1Click", [this] { Itensdepedidos1Click(); });
  BitBtn28.OnClick = [this] { BitBtn28Click(); };
  BitBtn42.OnClick = [this] { BitBtn42Click(); };
  BitBtn29.OnClick = [this] { w.hidePanel(kPageItensPedido); };
  // Each "Ger" button clears just the client type lookup beside it, leaving the other two as they
  // are.
  Button1.OnClick = [this] { resetLookup(tpcli1); };
  Button2.OnClick = [this] { resetLookup(tpcli2); };
  Button3.OnClick = [this] { resetLookup(tpcli3); };
}

void OrderItemsPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  d::labelled(ltipo, ComboBox1, 8, 16, 184, "Tipo do pedido de venda");
  // The captions come from the query unit's own tables. A caption typed in here instead would find
  // no clause there and end in "Opção inválida".
  fillCombo(ComboBox1, orderItemKinds(), "Venda");
  lper.setCaption("Período");
  lper.setBounds(8, 56, 100, 14);
  idti.setBounds(8, 70, 90, 21);
  idtf.setBounds(102, 70, 90, 21);
  d::labelled(lemissao, tpemissao, 8, 96, 184, "Data de emissão");
  fillCombo(tpemissao, orderItemDateBases(), "Pedido");
  d::labelled(lfat, fatitens, 8, 136, 184, "Faturamento");
  fillCombo(fatitens, orderItemBillings(), "Geral");
  d::labelled(lagrupa, opgrupo, 8, 176, 184, "Opção de agrupamento");
  fillCombo(opgrupo, orderItemGroupings(), "Produtos");
  opitens2.setCaption("Somente os itens conferidos ou entregues");
  opitens2.setBounds(8, 220, 300, 17);
  lookupGrid(
      {
          {lvend, dbitensvend, "Vendedor", dm.ds_colabora, "COD"},
          {lgrupo, dbitensgrupo, "Grupo", dm.ds_grupopro},
          {lsub, dbitenssub, "Sub-Grupo", dm.ds_grupoprosub},
          {lmarca, dbitensmarca, "Marca", dm.ds_marca},
      },
      204, 16, 2, 190);
  lclassifica.setCaption("Classificação do Cliente");
  lclassifica.setBounds(204, 96, 250, 14);
  // Rows fall at y 110, 136 and 162, with each button 2 pixels higher than its lookup, at 108, 134
  // and 160.
  int y = 110;
  for (const auto& [lookup, ger] :
       {std::pair{&tpcli1, &Button1}, std::pair{&tpcli2, &Button2}, std::pair{&tpcli3, &Button3}}) {
    lookup->setBounds(204, y, 330, 21);
    d::lookup(*lookup, nullptr, "", w.qtipocola, "CODIGO", "NOME");
    d::button(*ger, "Ger", 538, y - 2, 40);
    y += 26;
  }
  d::button(BitBtn28, "Imprimir", 204, 250);
  d::button(BitBtn42, "Cancelar", 288, 250, 80, "Cancela o filtro ativo");
  d::button(BitBtn29, "Sair", 372, 250);
}

// Clears the lookups only; period, combos and check box stay. The client types become empty too,
// and their stored defaults return when the panel is next opened.
void OrderItemsPanel::BitBtn42Click() {
  for (forms::DBLookupComboBox* l :
       {&dbitensvend, &dbitensmarca, &dbitensgrupo, &dbitenssub, &tpcli1, &tpcli2, &tpcli3})
    resetLookup(*l);
}

void OrderItemsPanel::Itensdepedidos1Click() {
  core::Tconexao& dm = w.session.conexao;
  idti.setDate(today());
  idtf.setDate(today());
  for (forms::DBLookupComboBox* l : {&dbitensmarca, &dbitensvend, &dbitensgrupo, &dbitenssub}) resetLookup(*l);
  for (db::Query* q : {static_cast<db::Query*>(&dm.marca), static_cast<db::Query*>(&dm.grupopro),
                       static_cast<db::Query*>(&dm.grupoprosub), static_cast<db::Query*>(&dm.colabora)})
    q->reopen();
  // The client type list is loaded before the lookups that show it are set from the settings
  // below.
  w.tipocola.close();
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
  w.tipocola.open();
  db::Query settings(dm.IB_TVKTAB, "settings");
  settings.setSql("select first 1 pos01, pos02, pos03 from configura");
  settings.open();
  // With no configura row there are no fields worth reading, so the three types start without a
  // selection.
  const bool stored = !settings.isEmpty();
  forms::DBLookupComboBox* types[] = {&tpcli1, &tpcli2, &tpcli3};
  const char* columns[] = {"POS01", "POS02", "POS03"};
  // Arrays are paired by index: POS01 goes to tpcli1, POS02 to tpcli2 and POS03 to tpcli3.
  for (int i = 0; i < 3; ++i)
    resetLookup(*types[i],
                stored ? order_items_detail::settingKey(settings.fieldByName(columns[i]).value()) : kNoSelection);
  w.showPanel(kPageItensPedido);
}

void OrderItemsPanel::BitBtn28Click() {
  core::Session& s = w.session;
  OrderItemsInput in;
  in.from = idti.date();
  in.to = idtf.date();
  // A refused period stops here, before the other filters are read.
  if (!periodAccepted(w, in.from, in.to)) return;
  in.kind = ComboBox1.text();
  in.dateBasis = tpemissao.text();
  in.seller = filterKey(dbitensvend);
  in.keys.grupo = filterKey(dbitensgrupo);
  in.keys.subgrupo = filterKey(dbitenssub);
  in.keys.marca = filterKey(dbitensmarca);
  // Empty lookups are skipped, so the list has no gaps: with tpcli1 empty, tpcli2 at 4 and tpcli3
  // at 7 it holds {4, 7}.
  for (forms::DBLookupComboBox* t : {&tpcli1, &tpcli2, &tpcli3})
    if (const auto key = filterKey(*t)) in.clientTypes.push_back(*key);
  in.billing = fatitens.text();
  in.grouping = opgrupo.text();
  in.notFullyReturned = opitens2.checked();
  std::optional<RelitensvendeRequest> request = buildOrderItemsRequest(in);
  if (!request) {
    s.app.dialogs().message("Opção inválida");
    return;
  }
  // The title is set here because it needs the seller's name as displayed, while the builder
  // receives only the key.
  request->title = "Itens por pedido de " + (in.seller ? shownText(dbitensvend) : std::string("Todos os vendedores ")) +
                   " (" + in.kind + ") " + toBr(in.from) + " a " + toBr(in.to);
  core::callWindow(s, s.reports.relitensvende, *request);
}

}  // namespace lumenar::reports
