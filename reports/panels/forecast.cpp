/*
 * Drives the forecast and cost-centre panel from its openers to the preview. An opener shows the
 * panel, reloads shared lists and sets the caption, which input() later reads as the mode.
 * Printing turns the controls into a ForecastInput, hands part of it to the user's slots, builds
 * the layout settings and the statement from it, opens qprevisao and passes the run to the
 * preview. The lists and totals live in the window or the session, not here, so the order in which
 * they are loaded and cleared matters.
 */
#include "reports/panels/forecast.h"

#include <tuple>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/routines/text_routines.h"
#include "platform/db/statement.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"
#include "reports/report_pages.h"

namespace lumenar::reports {

namespace d = core::design;

// Builds the controls first and attaches their handlers after, so the choices checked in design()
// run no handler. Handlers and openers capture this, so the panel must stay at one address as long
// as the window can call them.
ForecastPanel::ForecastPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPagePrevisao)), qprevisao(window.session.conexao.IB_TVKTAB, "qprevisao") {
  // The layout walks the entries once, first to last: one row held however
  // many the period has.
  qprevisao.setForwardOnly(true);
  design();
  w.addOpener("ReceitasDespesas1Click", [this] { ReceitasDespesas1Click(); });
  w.addOpener("Financeiro3Click", [this] { Financeiro3Click(); });
  // Resets just the main period; the settlement dates, lookups and options stay as they were.
  w.addMenuReset([this] {
    ini.setDate(today());
    fim.setDate(today());
  });
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  BitBtn60.OnClick = [this] { BitBtn60Click(); };
  BitBtn2.OnClick = [this] { BitBtn2Click(); };
  op8.OnClick = [this] { op8Click(); };
  op7.OnClick = [this] { op7Click(); };
  // Choosing a date basis also picks the matching print order. The user can still take another
  // order from the list afterwards, since input() reads the two separately. The texts must be
  // captions from forecastOrderCaptions().
  op4.OnClick = [this] { listaordem.setText("Emissao"); };
  op5.OnClick = [this] { listaordem.setText("Vencto"); };
  op6.OnClick = [this] { listaordem.setText("Baixa"); };
  Label49.OnClick = [this] { Label49Click(); };
  Label50.OnClick = [this] { Label50Click(); };
}

// Places the controls and sets the starting choices. Status, date basis, invoicing and the print
// boxes are set here and by neither opener, so they keep the user's last choice from one opening
// to the next.
void ForecastPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  box.setCaption("Previsão");
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  ini.setBounds(8, 30, 90, 21);
  fim.setBounds(102, 30, 90, 21);
  // Two rows of three choices, each as wide as its caption.
  const auto row = [](forms::GroupBox& g, int top, std::initializer_list<std::tuple<forms::RadioButton*, const char*, int>> items) {
    // The widths add up to 188 in both rows, so starting at 4 they end at the box edge, 192: the
    // first row's buttons stand at 4, 66 and 144.
    g.setBounds(8, top, 192, 36);
    int x = 4;
    for (const auto& [rb, caption, width] : items) {
      rb->setCaption(caption);
      rb->setBounds(x, 14, width, 17);
      x += width;
    }
  };
  row(gpdata, 54, {{&op4, "Emissão", 62}, {&op5, "Vencimento", 78}, {&op6, "Baixa", 48}});
  op4.setChecked(true);
  row(gpsit, 92, {{&op1, "Pendentes", 72}, {&op2, "Quitados", 66}, {&op3, "Geral", 50}});
  op3.setChecked(true);
  gparq.setCaption("Arquivo");
  gparq.setBounds(8, 130, 184, 36);
  op8.setCaption("Cta Receber");
  op8.setBounds(4, 14, 88, 17);
  op7.setCaption("Cta Pagar");
  op7.setBounds(92, 14, 88, 17);
  op8.setChecked(true);
  d::labelled(lfatura, fatura, 8, 168, 90, "Fatura");
  // The positions are the numbers by which buildForecastQuery indexes its invoicing conditions, so
  // a moved or added item needs the same change there.
  for (const char* f : {"Geral", "A faturar", "Faturado NC", "Faturado C", "Faturado N"}) fatura.items().add(f);
  fatura.setItemIndex(0);
  d::labelled(lordem, listaordem, 100, 168, 94, "Ordem de impressão");
  for (const std::string& c : forecastOrderCaptions()) listaordem.items().add(c);
  listaordem.setText("Emissao");
  filtraQuita.setCaption("Filtrar");
  filtraQuita.setBounds(8, 206, 60, 17);
  iniQuita.setBounds(8, 224, 90, 21);
  fimQuita.setBounds(102, 224, 90, 21);
  op19.setCaption("Receitas/Despesas");
  op19.setBounds(8, 250, 120, 17);
  op19.setChecked(true);
  op18.setCaption("Cidades");
  op18.setBounds(130, 250, 70, 17);

  // Twelve lookups in three columns fill four rows, the last at 16 + 3 * 38 = 130, clear of the
  // party line at 170. The two lists of people, "Vendedor" and "Quitado por", pick by COD and the
  // others by CODIGO.
  lookupGrid({{Label2, nvende, "Vendedor", dm.ds_colabora, "COD"},
              {lempresa, nempresa, "Empresa", w.qlistaempresa, "CODIGO"},
              {lgrupo, ngrupo, "Centro de Custo", dm.ds_grupocta, "CODIGO"},
              {lconta, nconta, "Natureza", dm.ds_ctagrupo, "CODIGO"},
              {lsubconta, nsubconta, "Aplicação", dm.ds_subctagrupo, "CODIGO"},
              {lbanco, nbanco, "Portador", dm.ds_banco, "CODIGO"},
              {lcarteira, ncarteira, "Carteira", dm.ds_carteira, "CODIGO"},
              {lsetor, dblsetor, "Setor Endereço", w.dqsetor, "CODIGO"},
              {lrota, dblrota, "Rota Entrega", w.dqrota, "CODIGO"},
              {lcaixa, dbcodcaixa, "Quitado por", w.qvende, "COD"},
              {lterminal, dbnterminal, "Emitido no terminal", w.qtipocola, "CODIGO"},
              {lpagto, previpagto, "Condição de pagamento", dm.ds_condpagto, "CODIGO"}},
             204, 16, 3, 140);
  Label49.setCaption("Cliente");
  Label49.setBounds(204, 170, 60, 14);
  Label50.setCaption("Fornecedor");
  // Shares Label49's place: op7Click and op8Click show one and hide the other.
  Label50.setBounds(204, 170, 80, 14);
  Label50.setVisible(false);
  edncli.setBounds(204, 184, 432, 21);
  edncli.setReadOnly(true);
  gpimp.setCaption("Imprimir");
  gpimp.setBounds(204, 208, 320, 36);
  const std::pair<forms::CheckBox*, const char*> prints[] = {
      {&op9, "Lançamentos"}, {&op10, "Ano"}, {&op11, "Dia"}, {&op16, "Mês"}, {&op17, "Obs"}};
  int x = 4;
  for (const auto& [cb, caption] : prints) {
    cb->setCaption(caption);
    // op9 takes 86 and the others 46 each, so the boxes stand at 4, 90, 136, 182 and 228.
    cb->setBounds(x, 14, cb == &op9 ? 86 : 46, 17);
    cb->setChecked(cb != &op17);
    x += cb == &op9 ? 86 : 46;
  }
  gpcomi.setCaption("Comissão");
  gpcomi.setBounds(528, 208, 150, 70);
  op14.setCaption("Comissão (Lucro Bruto)");
  op14.setBounds(4, 14, 142, 17);
  op13.setCaption("Comissão (preço venda)");
  op13.setBounds(4, 32, 142, 17);
  op15.setCaption("Comissão (Não definida)");
  op15.setBounds(4, 50, 142, 17);
  gpcusto.setCaption("Custo");
  gpcusto.setBounds(682, 208, 88, 54);
  op12.setCaption("Custo");
  op12.setBounds(4, 14, 80, 17);
  op12c.setCaption("Compra");
  op12c.setBounds(4, 32, 80, 17);
  d::button(BitBtn1, "Imprimir", 204, 250);
  d::button(BitBtn60, "Filtro", 288, 250);
  d::button(BitBtn2, "Sair", 372, 250);
}

// Covers the twelve lookups of the grid in design(). One added there belongs here too, or its old
// choice would go on filtering after a reset.
void ForecastPanel::resetLookups() {
  for (forms::DBLookupComboBox* l : {&nvende, &previpagto, &dbnterminal, &dbcodcaixa, &ncarteira, &nbanco,
                                     &nsubconta, &nconta, &ngrupo, &dblsetor, &dblrota, &nempresa})
    resetLookup(*l);
}

void ForecastPanel::clearParty() { edncli.setText(""); }

// cancelamotivo holds several lists told apart by tipo, here 'Rot' for the routes and 'Ter' for
// the terminals. The two terminal statements differ in wording but ask for the same rows in the
// same order.
void ForecastPanel::openCommonLists(bool forecastMode) {
  core::Tconexao& dm = w.session.conexao;
  w.listaEmpresa.reopen();
  reopenSectors(w);
  w.qrota.close();
  w.qrota.setSql("select * from cancelamotivo where cancelamotivo.tipo='Rot' order by nome");
  w.qrota.open();
  w.vende.reopen();
  dm.Condpagto.reopen();
  // layoutRun can leave tipocola on the 'Tcl' rows; this brings the terminals back.
  w.tipocola.close();
  w.tipocola.setSql(forecastMode ? "select * from cancelamotivo where tipo='Ter' order by nome"
                                 : "select * from cancelamotivo where cancelamotivo.tipo='Ter' order by nome");
  w.tipocola.open();
}

// Starts the forecast mode afresh: lookups, party, cost and commission choices are emptied, and
// both periods run from 30 days ago to today, so on 31/03/2024 they start at 01/03/2024. The
// caption set at the end is what input() takes the mode from.
void ForecastPanel::ReceitasDespesas1Click() {
  w.showPanel(kPagePrevisao);
  op12.setChecked(false);
  op12c.setChecked(false);
  resetLookups();
  clearParty();
  openCommonLists(true);
  for (forms::RadioButton* r : {&op13, &op14, &op15}) r->setChecked(false);
  ini.setDate(addDays(today(), -30));
  iniQuita.setDate(addDays(today(), -30));
  fim.setDate(today());
  fimQuita.setDate(today());
  box.setCaption("Previsão");
}

// The cost-centre mode keeps the other lookups, the dates and the options
// as they were; only the seller and the party start empty.
void ForecastPanel::Financeiro3Click() {
  resetLookup(nvende);
  clearParty();
  openCommonLists(false);
  w.showPanel(kPagePrevisao);
  box.setCaption("Centro de Custo");
}

// Clears the filters without leaving the current mode: caption, dates, status and print options
// stay.
void ForecastPanel::BitBtn60Click() {
  resetLookups();
  clearParty();
  for (forms::RadioButton* r : {&op12, &op12c, &op13, &op14, &op15}) r->setChecked(false);
}

// Undoes the switches of op7Click; the sector and route it emptied stay empty until picked again.
void ForecastPanel::op8Click() {
  Label49.setVisible(true);
  Label50.setVisible(false);
  for (forms::Control* c : {static_cast<forms::Control*>(&dblsetor), static_cast<forms::Control*>(&dblrota),
                            static_cast<forms::Control*>(&lsetor), static_cast<forms::Control*>(&lrota)})
    c->setEnabled(true);
  Label2.setCaption("Vendedor");
}

// Sector and route are the clients' columns: payables join no clients, so
// both are switched off and emptied.
void ForecastPanel::op7Click() {
  Label49.setVisible(false);
  Label50.setVisible(true);
  Label50.setLeft(8 + 196);
  for (forms::Control* c : {static_cast<forms::Control*>(&dblsetor), static_cast<forms::Control*>(&dblrota),
                            static_cast<forms::Control*>(&lsetor), static_cast<forms::Control*>(&lrota)})
    c->setEnabled(false);
  resetLookup(dblsetor);
  resetLookup(dblrota);
  Label2.setCaption("Comprador");
}

// When the picker returns nothing, the party already shown stays. The text written here is what
// input() later takes the code from.
void ForecastPanel::Label49Click() {
  if (const auto chosen = pickAnyClient(w.session)) edncli.setText(pickText(chosen->code, chosen->name));
}

void ForecastPanel::Label50Click() {
  if (const auto chosen = pickSupplier(w.session)) edncli.setText(pickText(chosen->code, chosen->name));
}

void ForecastPanel::BitBtn2Click() { w.hidePanel(kPagePrevisao); }

// Reads the filters once, so that the slots, the layout settings and the statement work from the
// same answers.
ForecastInput ForecastPanel::input() {
  ForecastInput in;
  in.payables = op7.checked();
  // The mode is told by the caption alone. This text must match the one set in design() and
  // ReceitasDespesas1Click letter for letter, or a forecast would print as a cost-centre report.
  in.costCentre = box.caption() != "Previsão";
  in.from = ini.date();
  in.to = fim.date();
  in.basis = op6.checked() ? DateBasis::Baixa : op5.checked() ? DateBasis::Vencto : DateBasis::Emissao;
  in.status = op1.checked() ? TitleStatus::Pendentes : op2.checked() ? TitleStatus::Quitados : TitleStatus::Geral;
  // A combo box with no row chosen counts as "Geral", position 0.
  in.fatura = fatura.itemIndex() < 0 ? 0 : fatura.itemIndex();
  in.order = listaordem.text();
  in.revenueOnly = op19.checked();
  in.withoutCommission = op15.checked();
  in.condpagto = chosenKey(previpagto);
  // Takes the code back from the front of the text: "00012-Ana" filters on 12.
  in.party = edncli.text().empty() ? std::nullopt : pickedCode(edncli.text());
  in.vendedor = chosenKey(nvende);
  in.empresa = chosenKey(nempresa);
  in.grupocta = chosenKey(ngrupo);
  in.ctagrupo = chosenKey(nconta);
  in.subctagpo = chosenKey(nsubconta);
  in.banco = chosenKey(nbanco);
  in.carteira = chosenKey(ncarteira);
  // Left empty for payables, so the slots receive no sector or route either.
  if (!in.payables) {
    in.setor = chosenKey(dblsetor);
    in.rota = chosenKey(dblrota);
  }
  in.codcaixa = chosenKey(dbcodcaixa);
  // Taken as text and not as a key, because the statement compares pedinterno with the text shown.
  in.terminal = shownText(dbnterminal);
  // Both ends are set together or not at all; buildForecastQuery adds the range when it has the
  // pair.
  if (filtraQuita.checked()) {
    in.settledFrom = iniQuita.date();
    in.settledTo = fimQuita.date();
  }
  return in;
}

// Settles what the layout shows, hides and prints; BitBtn1Click adds the statement afterwards.
// Mode, side, dates and order come from the input, while the cost, commission and print choices
// are read straight from the controls.
LayoutRun ForecastPanel::layoutRun(const ForecastInput& in) {
  core::Session& s = w.session;
  LayoutRun run;
  run.layout = in.costCentre ? "centrocusto" : "previsao";
  run.wait = in.costCentre;
  // Replaces the rows of tipocola, so input() must have read the terminal's text before this
  // point. The memo gets a heading and then one line for each 'Tcl' row.
  if (op18.checked()) {
    std::vector<std::string>& memo = run.lines["obsclassifica"];
    memo.push_back("Classificação");
    w.tipocola.close();
    w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
    w.tipocola.open();
    for (w.tipocola.first(); !w.tipocola.eof(); w.tipocola.next())
      memo.push_back(core::PadLeftZeros(5, std::to_string(w.tipocola.fieldByName("CODIGO").asInt64())) + " - " +
                     w.tipocola.fieldByName("NOME").asString());
  }
  // Either cost choice shows the cost columns and points them at custo or compra. With neither,
  // the columns are hidden and no field is set for them.
  const bool cost = op12.checked() || op12c.checked();
  for (const char* c : {"somacusto", "percustodia", "percustomes"}) run.visible[c] = cost;
  if (cost) {
    const char* word = op12.checked() ? "Custo" : "Compra";
    run.captions["titcusprev"] = word;
    run.dataFields["tcusped"] = op12.checked() ? "custo" : "Compra";
    run.dataFields["tgeralcusto"] = op12.checked() ? "custo" : "Compra";
    run.dataFields["somacusto"] = op12.checked() ? "CUSTO" : "COMPRA";
  }
  // Indexed by DateBasis, so the order must follow the enum. Receivables by due date give
  // "01/03/2024 31/03/2024 Contas a receber Dt.Vencto", then the seller's name if one is chosen.
  static const char* const kBasisText[] = {" Dt.Emissão", " Dt.Vencto", " Dt.Baixa"};
  const std::string side = in.payables ? "Contas a pagar" : "Contas a receber";
  run.captions["tarq"] = toBr(in.from) + " " + toBr(in.to) + " " + side + kBasisText[static_cast<int>(in.basis)] +
                         " " + shownText(nvende);
  run.groupFields["gpototano"] = in.order;
  run.captions["bdtitccper"] = "Lançamentos de " + side + " no período de " + toBr(in.from) + " a " + toBr(in.to);
  const db::Value o015 = db::selectValue(s.conexao.IB_TVKTAB, "select first 1 o015 from configura");
  // A null o015 counts as off and prints NCLIFOR.
  run.dataFields["descprevisao"] = !db::isNull(o015) && db::toText(o015) == "S" ? "NOME" : "NCLIFOR";
  // With the cost columns shown, the seller is printed by code (VENDEDOR) under a short title;
  // otherwise by name (NVEND).
  run.dataFields["dbvendprevisao"] = cost ? "VENDEDOR" : "NVEND";
  run.captions["lvendprev"] = in.payables ? (cost ? "Comp" : "Comprador") : (cost ? "Vend" : "Vendedor");
  // op15 is left out because it filters the titles instead of showing commission columns. Those
  // columns and the payment condition are never visible together.
  const bool commission = op13.checked() || op14.checked();
  for (const char* c : {"lcondpag", "dcondpag"}) run.visible[c] = !commission;
  for (const char* c : {"lpcomi", "lpgcomi", "lprevcomi", "dpcomi", "dpgcomi", "dprevcomi", "ltotprevigeral",
                        "ltotprevipend", "ltotpreviquita", "lprevigeral", "lprevipend", "lpreviquita"})
    run.visible[c] = commission;
  const std::pair<const char*, bool> options[] = {
      {"op9", op9.checked()},   {"op10", op10.checked()}, {"op11", op11.checked()}, {"op16", op16.checked()},
      {"op17", op17.checked()}, {"op13", op13.checked()}, {"op14", op14.checked()}, {"op15", op15.checked()},
      {"op12", op12.checked()}, {"op12c", op12c.checked()}, {"op7", in.payables}};
  for (const auto& [name, on] : options) run.options[name] = yesNo(on);
  // The forecast's note column and its period date read these.
  run.options["fatura"] = std::to_string(in.fatura);
  run.options["listaordem"] = in.order;
  return run;
}

// The order of steps matters: input() comes before layoutRun, which may reload tipocola, and the
// query is open before the preview walks it.
void ForecastPanel::BitBtn1Click() {
  w.state.totals.clear();
  const ForecastInput in = input();
  // STATUSOS4 carries the payment condition. Cashier, terminal, party and settlement dates are
  // given no slot and go to the statement alone.
  w.writeSlots({{"VENDEDOR", in.vendedor},
                {"EMPRESA", in.empresa},
                {"GRUPOCTA", in.grupocta},
                {"CONTAGPO", in.ctagrupo},
                {"SUBCTAGPO", in.subctagpo},
                {"BANCO", in.banco},
                {"CARTEIRA", in.carteira},
                {"STATUSOS4", in.condpagto},
                {"SETOR", in.setor},
                {"ROTA", in.rota}});
  LayoutRun run = layoutRun(in);
  const ForecastQuery q = buildForecastQuery(in);
  // The run keeps a pointer to the panel's own query, which is then opened with the very statement
  // and parameters the run records.
  run.queries.push_back({"qprevisao", q.sql, q.params, &qprevisao});
  runQuery(qprevisao, run.queries.back());
  // Cleared again once the query is open, so the preview starts from empty totals.
  w.state.totals.clear();
  w.preview(run);
}

}  // namespace lumenar::reports
