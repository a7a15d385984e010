// The designed look of the price consultation, and the grid's price and cost
// columns bound by the user's rights.
#include "core/data/conexao.h"
#include "registrations/prices/formpreco.h"
#include "registrations/prices/price_search.h"

namespace lumenar::registrations {
namespace {

constexpr int kCaption = 14;
constexpr int kBox = 21;
constexpr const char* kMoney = "#,###,##0.00";
// Shows two decimals and up to four when the value has them: 1.5 appears as 1.50 and 1.2345 keeps
// all its digits, where kMoney would show 1.23.
constexpr const char* kValor1 = "#,###,##0.00##";

// The label sits directly on top of its box, so a pair takes 14 + 21 = 35 units of height. The
// rows at 2 and 40 therefore end at 37 and 75, just above the grid at 80; a taller box or caption
// means moving the rows below.
void captioned(forms::Label& label, forms::Control& box, const char* text, int left, int top, int width) {
  label.setCaption(text);
  label.setBounds(left, top, width, kCaption);
  box.setBounds(left, top + kCaption, width, kBox);
}

// Sets no caption: that comes from the button's own setCaption or from the action tied to it.
void button(forms::Button& b, const char* hint, int left, int top, int width) {
  b.setHint(hint);
  b.setBounds(left, top, width, 28);
}

}  // namespace

void TFormpreco::design() {
  setBounds(18, 190, 800, 415);
  F4.setCaption("Venda-F4");
  F4.setShortCut("F4");
  F5.setCaption("Sair-F5");
  F5.setShortCut("F5");
  F6.setCaption("Canc Filtro-F6");
  F6.setShortCut("F6");

  captioned(leditpesquisa, editpesquisa, "Descrição", 4, 2, 250);
  // The same limit sizes the LIKE patterns in buildPriceSearch, so what the box accepts and what
  // the parameter holds must change together.
  editpesquisa.setMaxLength(kMaxPriceText);
  captioned(ledpesquisacod, edpesquisacod, "Código", 258, 2, 80);
  // Eighteen digits always fit the signed 64-bit integer the code is parsed into, whose largest
  // value has nineteen.
  edpesquisacod.setMaxLength(18);
  captioned(ledobs, edobs, "Obs/Aplicação", 342, 2, 200);
  edobs.setMaxLength(kMaxPriceText);
  tppesq.setCaption("Qualquer parte da descrição");
  tppesq.setBounds(550, 18, 230, 17);

  const std::tuple<forms::Label*, forms::DBLookupComboBox*, const char*, db::DataSource*> lists[] = {
      {&llistamarca, &listamarca, "Marca", &session.conexao.ds_marca},
      {&llistagrupo, &listagrupo, "Grupo", &session.conexao.ds_grupopro},
      {&llistasubgrupo, &listasubgrupo, "Sub-Grupo", &session.conexao.ds_grupoprosub}};
  // Each filter is 160 wide with a gap of 4, giving lefts of 4, 168 and 332; the order box then
  // starts at 496 and ends at 646, just before the button at 650.
  int left = 4;
  for (const auto& [label, box, caption, source] : lists) {
    captioned(*label, *box, caption, left, 40, 160);
    box->setListSource(source);
    box->setKeyField("CODIGO");
    box->setListField("NOME");
    box->setKeyValue(kNoKey);
    left += 164;
  }
  captioned(llistaordem, listaordem, "Ordem", left, 40, 150);
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  // The choices come from the search's own table, so a caption picked here is one that
  // buildPriceSearch recognises.
  for (const std::string& order : priceOrderCaptions()) listaordem.items().add(order);
  listaordem.setItemIndex(0);
  btconsulta.setCaption("Consulta");
  button(btconsulta, "Consulta os produtos", 650, 50, 90);

  DBGrid1.setBounds(4, 80, 784, 248);
  DBGrid1.setDataSource(&dqproduto);
  DBGrid1.setRowSelect(true);
  DBGrid1.setTabStop(true);
  gridColumns();

  captioned(ldbestoque, dbestoque, "Estoque", 4, 332, 90);
  captioned(ldbembala, dbembala, "Embalagem", 98, 332, 90);
  // Both boxes share the grid's data source and so follow its current row; they only display,
  // hence read-only and skipped by Tab.
  for (forms::DBEdit* box : {&dbestoque, &dbembala}) {
    box->setDataSource(&dqproduto);
    box->setReadOnly(true);
    box->setTabStop(false);
  }
  dbestoque.setDataField("ESTOQUE");
  dbembala.setDataField("QTEMBALA");

  btvenda.setAction(&F4);
  button(btvenda, "Inicia uma venda com o produto escolhido", 300, 340, 96);
  btcancfiltro.setAction(&F6);
  button(btcancfiltro, "Apaga seleção do filtro", 400, 340, 110);
  btcalculadora.setCaption("Calculadora");
  button(btcalculadora, "Abre a calculadora", 514, 340, 96);
  btsair.setAction(&F5);
  btsair.setCancel(true);
  button(btsair, "Fecha a consulta", 692, 340, 96);
}

// A price column shows its price to users allowed to sell on its table and
// the dollar price to the others, under the same title; so does the cost
// for users allowed to see it.
void TFormpreco::gridColumns() {
  // Only an exact "S" grants the column; an empty or different flag falls back to DOLAR. Rights
  // are read when this runs, so a later change needs another call to show.
  const auto shown = [this](const char* flag, const std::string& column) {
    return userFlag(flag) == "S" ? column : std::string("DOLAR");
  };
  std::vector<forms::GridColumn> columns;
  const auto add = [&columns](std::string field, const char* title, int width, const char* format = "") {
    forms::GridColumn c;
    c.fieldName = std::move(field);
    c.title = title;
    c.width = width;
    c.displayFormat = format;
    columns.push_back(std::move(c));
  };
  add("NOME", "Descrição", 220);
  add("NMARCA", "Marca", 90);
  const char* flags[] = {"O011", "O012", "O013", "O014", "O015", "O016"};
  for (int k = 1; k <= 6; ++k) {
    const std::string column = shown(flags[k - 1], "VALOR" + std::to_string(k));
    // The format follows the field actually bound, not the table number: without O011, the first
    // column holds DOLAR and gets two decimals.
    add(column, ("Tabela " + std::to_string(k)).c_str(), 70, column == "VALOR1" ? kValor1 : kMoney);
  }
  add("OBS", "Obs.", 160);
  add("CODFABRICA", "Cod.Original", 80);
  add("CODIGO", "Código", 56);
  add("ESTOQUE", "Estoque", 64);
  add(shown("O001", "CUSTO"), "Custo", 70, kMoney);
  DBGrid1.setColumns(std::move(columns));
}

}  // namespace lumenar::registrations
