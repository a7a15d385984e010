/*
 * Serves sales and purchases with one page whose caption holds the current mode. Each opener
 * reloads the lookup lists for its mode, relabels the controls and clears the lookups; printing
 * reads the controls into a SheetInput, saves the keys to the user's slots, runs the query and
 * previews it with month captions. The page must be opened before printing, since the opening sets
 * the caption that later decides the mode.
 */
#include "reports/panels/spreadsheet.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/report_pages.h"

namespace lumenar::reports {

namespace d = core::design;

namespace {
// These two texts are also the mode flag: open() writes one of them and purchases() compares with
// it, so both places must keep using the constants.
constexpr const char* kSalesPage = "Planilha de Venda";
constexpr const char* kPurchasesPage = "Planilha de Compras";
}  // namespace

SpreadsheetPanel::SpreadsheetPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPagePlanilha)), qnomes(window.session.conexao.IB_TVKTAB, "qnomes") {
  design();
  w.addOpener("Vendas2Click", [this] { Vendas2Click(); });
  w.addOpener("Compras2Click", [this] { Compras2Click(); });
  BitBtn3.OnClick = [this] { BitBtn3Click(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };
}

void SpreadsheetPanel::design() {
  radioColumn(gpperiodo, "Período", 8, 16, 200, {{&oppla1, "Emissão"}, {&oppla2, "Vencimento"}, {&oppla3, "Dt. Baixa"}});
  radioColumn(gpordem, "Ordem de impressão", 8, 98, 200,
         {{&opplaord1, "Alfabética"}, {&opplaord2, "Total decrescente"}, {&opplaord3, "Total crescente"}});
  oppla2.setChecked(true);
  opplaord1.setChecked(true);
  d::labelled(Lvnde, plavende, 220, 16, 260, "Vendedor");
  d::lookup(plavende, nullptr, "", w.session.conexao.ds_colabora, "COD", "NOME");
  d::labelled(Label19, placlacli, 220, 54, 260, "Classificação de clientes");
  d::lookup(placlacli, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  d::labelled(Label21, plasetor, 220, 92, 260, "Setor");
  d::lookup(plasetor, nullptr, "", w.dqsetor, "CODIGO", "NOME");
  d::labelled(Label22, plarota, 220, 130, 260, "Cidade");
  d::lookup(plarota, nullptr, "", w.dqrota, "CODIGO", "NOME");
  d::labelled(lnome, opnomepla, 220, 168, 260, "Nome ou parte do nome");
  d::button(BitBtn3, "Imprimir", 220, 210);
  d::button(BitBtn4, "Sair", 304, 210);
}

// A caption other than the purchases one counts as sales.
bool SpreadsheetPanel::purchases() const { return w.page(kPagePlanilha).caption() == kPurchasesPage; }

// Purchases join no clients: the sector and city lookups go away and empty.
void SpreadsheetPanel::open(bool purchaseMode) {
  w.showPanel(kPagePlanilha);
  // The three lists share the table cancelamotivo and differ by its tipo. The type is joined into
  // the text unescaped, so it has to stay a fixed literal like those below.
  const auto list = [](db::Query& q, const char* type) {
    q.close();
    q.setSql(std::string("select * from cancelamotivo where cancelamotivo.tipo='") + type + "' order by nome");
    q.open();
  };
  // These are queried again at each opening because the type behind a lookup changes with the
  // mode: tipocola holds "Tcl" rows for sales and "Tfo" rows for purchases.
  list(w.qsetor, "Set");
  list(w.qrota, purchaseMode ? "Rot" : "Cid");
  list(w.tipocola, purchaseMode ? "Tfo" : "Tcl");
  w.page(kPagePlanilha).setCaption(purchaseMode ? kPurchasesPage : kSalesPage);
  box.setCaption(purchaseMode ? "Fornecedores" : "Clientes");
  Lvnde.setCaption(purchaseMode ? "Comprador" : "Vendedor");
  Label19.setCaption(purchaseMode ? "Classificação de fornecedores" : "Classificação de clientes");
  for (forms::Control* c : {static_cast<forms::Control*>(&plasetor), static_cast<forms::Control*>(&Label21),
                            static_cast<forms::Control*>(&plarota), static_cast<forms::Control*>(&Label22)})
    c->setVisible(!purchaseMode);
  // The seller list is the same in both modes, so an open dataset is reused as it stands.
  if (!w.session.conexao.colabora.active()) w.session.conexao.colabora.open();
  plavende.setKeyValue(db::Value{});
  placlacli.setKeyValue(db::Value{});
  resetLookup(plarota);
  resetLookup(plasetor);
}

void SpreadsheetPanel::Vendas2Click() { open(false); }
void SpreadsheetPanel::Compras2Click() { open(true); }
void SpreadsheetPanel::BitBtn4Click() { w.hidePanel(kPagePlanilha); }

SheetInput SpreadsheetPanel::input() {
  SheetInput in;
  in.purchases = purchases();
  // The due date is the fallback as well as the initial choice: it applies whenever neither of the
  // other two buttons is checked.
  in.basis = oppla1.checked() ? SheetBasis::Emissao : oppla3.checked() ? SheetBasis::Baixa : SheetBasis::Vencimento;
  in.order = opplaord2.checked()   ? SheetOrder::TotalDecrescente
             : opplaord3.checked() ? SheetOrder::TotalCrescente
                                   : SheetOrder::Alfabetica;
  in.seller = chosenKey(plavende);
  in.classKey = chosenKey(placlacli);
  // For purchases the sector and city stay unset in the input, so the hidden lookups cannot
  // filter. The city is taken as its shown text, unlike the other lookups, which give keys.
  if (!in.purchases) {
    in.sector = chosenKey(plasetor);
    in.city = shownText(plarota);
  }
  in.name = opnomepla.text();
  // The day is read once and kept in the input, so the query and the month captions start from the
  // same date even if midnight passes during the print.
  in.today = today();
  return in;
}

void SpreadsheetPanel::BitBtn3Click() {
  const SheetInput in = input();
  // ROTA is written with no value in both modes, as the input carries the city as text and not as
  // a key.
  w.writeSlots({{"VENDEDOR", in.seller}, {"BANCO", in.classKey}, {"SETOR", in.sector}, {"ROTA", std::nullopt}});
  const LayoutQuery q = buildSheetQuery(in);
  runQuery(qnomes, q);
  LayoutRun run;
  run.layout = "planilhavda";
  run.wait = false;
  run.queries.push_back(q);
  const auto months = monthCaptions(monthBoundaries(in.today, in.basis), in.basis);
  // Labels count from 1 with two digits: index 0 fills "lm01" and index 11 fills "lm12". The
  // buffer of 8 leaves room for these four characters and the terminator.
  for (std::size_t i = 0; i < months.size(); ++i) {
    char label[8];
    std::snprintf(label, sizeof label, "lm%02zu", i + 1);
    run.captions[label] = months[i];
  }
  run.captions["platitulo"] =
      in.purchases ? "Planilha anual de Compras por fornecedor" : "Planilha anual de vendas por cliente";
  run.captions["planrel"] = in.purchases ? "planilhacpa" : "planilhavda";
  run.captions["placolnome"] = in.purchases ? "Fornecedores" : "Clientes";
  // Indexed by the numeric value of SheetBasis, so the texts must stand in the order of the enum's
  // values; reordering either one alone would print the wrong basis in the title.
  static const char* const kBasis[] = {" Dt. Emissão", " Dt. Vencto", " Dt. Baixa"};
  run.captions["platitulo2"] = shownText(plavende) + " " + shownText(placlacli) + " " + shownText(plasetor) + " " +
                               shownText(plarota) + kBasis[static_cast<int>(in.basis)];
  w.preview(run);
}

}  // namespace lumenar::reports
