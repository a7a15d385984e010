// The item dialog's construction and opening: its boxes filled from the
// products window's entry, the layout the shop's switches choose (linked
// products, picture, packages, measures), and the Enter key that walks the
// boxes or confirms.
#include "sales/itemvda/frmitemvda.h"

#include <filesystem>

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/short_decimal.h"
#include "sales/captioned.h"
#include "sales/flags/flags.h"

namespace lumenar::sales {
namespace {

constexpr int kCompact = 140;   // the entry boxes only
constexpr int kExpanded = 342;  // with the links, the statistics, the picture or the measures

}  // namespace

TFrmitemvda::TFrmitemvda(core::Session& s, const registrations::ItemEntry& entry,
                         const registrations::ItemWriter& writer, std::string orderTable)
    : Form(s.app, "TFrmitemvda"),
      session(s),
      vinculo(s.conexao.IB_TVKTAB, "vinculo"),
      entry_(entry),
      writer_(writer),
      orderTable_(std::move(orderTable)) {
  // The stock and price shown are the linked product's own.
  vinculo.setSql(
      "select vinculo.*,p1.nome nprincipal,p2.codbarra2,p2.estoque,p2.valor1,p2.nome nsecundario from "
      "vinculo,produtos p1,produtos p2 where vinculo.principal=p1.codigo and vinculo.secundario=p2.codigo and "
      "vinculo.principal=:vcod order by p2.nome");
  setCaption("Itens do orçamento");
  setKeyPreview(true);
  setBorderStyle(forms::BorderStyle::Dialog);
  layout();
  connectEvents();
  fill();
}

void TFrmitemvda::layout() {
  setBounds(18, 160, 633, kCompact);
  lnprod.setBounds(4, 4, 620, 16);
  lnprod.setFontBold(true);
  captioned(lembala, "Emb/Corte", edembala, 4, 24, 60);
  captioned(Label1, "Quantidade", Edit2, 68, 24, 80);
  captioned(Label2, "Valor R$", Edit3, 152, 24, 90);
  deftab.setBounds(246, 40, 62, 17);
  captioned(Label3, "Desc/Ac", Edit4, 312, 24, 60);
  Edit4.setHint("Desconto (negativo) ou acréscimo em percentual");
  captioned(Label4, "Último Preço", Edit1, 376, 24, 90);
  defpreco.setBounds(470, 40, 20, 17);
  lbpreco.setBounds(494, 42, 130, 13);
  lbtabela.setBounds(246, 24, 62, 13);
  lbdtatualiza.setBounds(4, 70, 300, 13);
  BitBtn7.setCaption("Ok");
  BitBtn7.setBounds(452, 64, 80, 27);
  BitBtn13.setCaption("Cancelar");
  BitBtn13.setBounds(540, 64, 84, 27);

  tabvin.setBounds(4, 100, 420, 210);
  tsvinculo.setCaption("Vínculo Principal");
  tsestatistica.setCaption("Estatísticas");
  DBGrid1.setAlign(forms::Align::Client);
  DBGrid1.setDataSource(&dvinculo);
  DBGrid1.setRowSelect(true);
  DBGrid1.addColumn("ESTOQUE", "Estoque", 60).displayFormat = "#,##0.###";
  DBGrid1.addColumn("NSECUNDARIO", "Descrição", 220);
  DBGrid1.addColumn("VALOR1", "Valor", 64).displayFormat = "#,##0.00";
  DBGrid1.addColumn("CODBARRA2", "Cód.Fornecedor", 80);
  DBGrid1.setHint("Clique escolhe o produto; duplo clique o adiciona ao pedido");
  figprod.setBounds(430, 100, 196, 210);
  figprod.setProportional(true);
  figprod.setCenter(true);
  layoutStatistics();
  layoutMeasures();
  F4.setShortCut("F4");
}

void TFrmitemvda::connectEvents() {
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  edembala.OnExit = [this] { edembalaExit(); };
  Edit3.OnClick = [this] { deftab.setChecked(true); };
  Edit3.OnKeyPress = [this](char32_t&) { deftab.setChecked(true); };
  Edit1.OnClick = [this] { defpreco.setChecked(true); };
  Edit1.OnKeyPress = [this](char32_t&) { defpreco.setChecked(true); };
  BitBtn7.OnEnter = [this] { BitBtn7Enter(); };
  BitBtn7.OnClick = [this] { BitBtn7Click(); };
  BitBtn13.OnClick = [this] { BitBtn13Click(); };
  BitBtn2.OnClick = [this] { BitBtn2Click(); };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  DBGrid1.OnCellClick = [this](const forms::GridColumn&) { DBGrid1CellClick(); };
  DBGrid1.OnDblClick = [this] { DBGrid1DblClick(); };
  btatualiza.OnClick = [this] { atualiza(); };
  F4.OnExecute = [this] { atualiza(); };
}

// What the products window put in: the product line, the quantity, the
// prices and which of them is taken.
void TFrmitemvda::fill() {
  lnprod.setCaption(entry_.lnprod);
  Edit2.setText(entry_.edit2);
  Edit3.setText(entry_.edit3);
  Edit4.setText("0");
  Edit1.setText(entry_.edit1);
  Edit1.setEnabled(entry_.edit1Enabled);
  Label4.setEnabled(entry_.label4Enabled);
  deftab.setCaption(entry_.lbtabela.empty() ? "Tabela" : entry_.lbtabela);
  defpreco.setEnabled(entry_.defprecoEnabled);
  deftab.setChecked(entry_.deftab);
  defpreco.setChecked(entry_.defpreco && !entry_.deftab);
  lbpreco.setCaption(entry_.lbpreco);
  lbdtatualiza.setCaption(entry_.lbdtatualiza);
  edembala.setText("1");
  pgm3.setVisible(false);
}

bool TFrmitemvda::discountShown() {
  return systemSwitch(session, "O073") == "S" && userRight(session, "O027") == Right::Granted;
}

std::string TFrmitemvda::orderLetter() {
  db::DataSet& order = session.conexao.orcamento;
  return order.active() && !order.isEmpty() ? order.fieldByName("VO").asString() : std::string();
}

// Once per showing: message boxes over the dialog do not open it again.
void TFrmitemvda::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  vitemvinculado = "n";
  for (auto* boxes : {&vendidos, &comprados})
    for (forms::Edit* box : *boxes) box->clear();
  for (auto* boxes : {&ultimavenda, &ultimacompra, &cadastro})
    for (forms::Edit* box : *boxes) box->clear();
  for (forms::Edit* box : {edestoque, edminimo, edsugestao}) box->clear();
  Edit4.setVisible(discountShown());
  Label3.setVisible(discountShown());

  const bool measures = entry_.product.ctr6 == "S";
  int height = kCompact;
  if (purchase()) {
    height = kExpanded;
    tabvin.setActivePage(&tsestatistica);
  } else if (systemSwitch(session, "O040") != "S") {
    if (measures) height = kExpanded;
  } else {
    tabvin.setActivePage(&tsvinculo);
    openLinks();
    if (!vinculo.isEmpty()) height = kExpanded;
  }
  showPicture();
  if (!figprod.picture().empty()) height = kExpanded;
  // Nothing is confirmed before the measures give the price.
  if (measures) {
    height = kExpanded;
    BitBtn7.setEnabled(false);
    BitBtn13.setEnabled(false);
  }
  setBounds(core::besideMenuLeft(*this), 160, 633, height);
  // The compact dialog shows the entry boxes only; the measures stand where the tabs do.
  tabvin.setVisible(height == kExpanded && !measures);
  figprod.setVisible(height == kExpanded);

  const bool packages = systemSwitch(session, "O050") == "S";
  lembala.setVisible(packages);
  edembala.setVisible(packages);
  if (packages) {
    const Decimal perPackage = entry_.product.qtembala;
    edembala.setText(perPackage > Decimal() ? registrations::shortDecimal(perPackage) : "1");
    step_ = 1;
    edembala.setFocus();
  } else {
    step_ = 2;
    Edit2.setFocus();
  }
  if (measures) {
    pgm3.setVisible(true);
    measure(301).setFocus();
  }
}

// The product's links as principal; a product that is only a linked one
// shows its principal's links, itself among them.
void TFrmitemvda::openLinks() {
  const std::int64_t product = entry_.product.codigo;
  vinculo.close();
  vinculo.paramByName("vcod").setAsInteger(product);
  vinculo.open();
  if (!vinculo.isEmpty()) return;
  const db::Value principal = db::selectValue(session.conexao.IB_TVKTAB,
                                              "select first 1 vinculo.principal from vinculo where "
                                              "vinculo.secundario=:vcod order by vinculo.codigo",
                                              {{"vcod", product}});
  if (db::isNull(principal)) return;
  vinculo.close();
  vinculo.paramByName("vcod").setValue(principal);
  vinculo.open();
}

// PASTAIMAGEM is only ever opened as a picture; one that cannot be read is left out.
void TFrmitemvda::showPicture() {
  figprod.clear();
  const std::string& name = entry_.product.pastaimagem;
  if (name.empty()) return;
  const std::filesystem::path file = mapPath(name);
  std::error_code missing;
  if (!std::filesystem::is_regular_file(file, missing)) return;
  try {
    figprod.loadFromFile(file.string());
  } catch (const std::exception&) {
    figprod.clear();
  }
}

std::optional<Decimal> TFrmitemvda::number(forms::Edit& box) {
  const std::optional<Decimal> n = Decimal::parse(box.text());
  if (n) return n;
  session.app.dialogs().message("Valor inválido: digite um número.");
  box.setFocus();
  return std::nullopt;
}

void TFrmitemvda::FormKeyDown(forms::KeyCode& key, forms::ShiftState shift) {
  if (key != forms::VK_RETURN || shift != forms::kNoShift) return;
  key = 0;
  if (pgm3.visible()) {
    selectNext();
    return;
  }
  if (systemSwitch(session, "O053") != "S") {
    defineiten();
    return;
  }
  switch (step_) {
    case 1:
      Edit2.setFocus();
      break;
    case 2:
      if (discountShown()) {
        Edit4.setFocus();
      } else {
        Edit3.setFocus();
        step_ = 3;
      }
      break;
    case 3:
      Edit3.setFocus();
      break;
    default:
      BitBtn7.setFocus();  // entering "Ok" confirms
      break;
  }
  if (++step_ > 4) step_ = systemSwitch(session, "O050") == "S" ? 1 : 2;
}

// Packages typed give the quantity; a cut (CTR9 "S") is a percentage of the table price.
void TFrmitemvda::edembalaExit() {
  const std::optional<Decimal> packs = number(edembala);
  if (!packs) return;
  const Decimal quantity = (*packs * entry_.product.qtembala).rescaled(3);
  Edit2.setText(quantity.isZero() ? "1" : registrations::shortDecimal(quantity));
  if (entry_.product.ctr9 == "S")
    Edit3.setText(registrations::shortDecimal((*packs * entry_.tablePrice).divide(Decimal::fromInt(100), 4)));
}

void TFrmitemvda::BitBtn13Click() { close(); }

}  // namespace lumenar::sales
