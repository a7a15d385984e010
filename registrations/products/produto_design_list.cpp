// The designed look of the page "Controle" (the list, the search, the filter
// pages and the buttons) and of the page "Legenda".
#include "core/data/conexao.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/product_search.h"

namespace lumenar::registrations {
namespace {

// Places the controls of the product list page at fixed pixel positions: the grid, the order total
// and the row of buttons at the left and bottom, the search box and the filter tabs from x = 550
// on. The form's members get their captions, bounds and lists here, while captions without a
// member are created with add. Records reach the page through the data sources given to the grid,
// the lookup lists and the order total. The grid's draw handler sets the red that the legend page
// explains, so a change of colour or condition concerns both.
constexpr int kCaption = 14;
constexpr int kEdit = 21;

// Stacks caption and control without a gap, 35 pixels in all. With top = 14 the caption takes 14
// to 28 and the edit 28 to 49, which leaves 3 pixels before the next row of the search box at 52.
void captioned(forms::Label& label, forms::Control& control, int left, int top, int width, std::string_view text) {
  label.setCaption(text);
  label.setBounds(left, top, width, kCaption);
  control.setBounds(left, top + kCaption, width, kEdit);
}

// A caption at the left of its control, on one row of a filter page.
void inRow(forms::Control& page, forms::Control& control, int top, std::string_view text) {
  // The label's name is derived from the control's, so the control must already have its own name
  // when this runs.
  auto& label = page.add<forms::Label>("l" + control.name());
  label.setCaption(text);
  // The 3 extra pixels bring the caption level with the text of the taller edit. Its width of 62
  // ends at 66, just short of the control at 68.
  label.setBounds(4, top + 3, 62, kCaption);
  control.setBounds(68, top, 190, kEdit);
}

// A check box that turns a date filter on, with its date beside it.
void dateFilter(forms::CheckBox& box, forms::DateTimePicker& date, int top, std::string_view text) {
  box.setCaption(text);
  box.setBounds(4, top + 2, 140, 17);
  date.setBounds(148, top, 104, kEdit);
}

}  // namespace

// The rows are tied together only by their numbers: the grid ends at y = 264, the labels take 268
// to 298 and the buttons start at 332. A taller grid needs everything below it moved by hand.
void TFormproduto::designListPage() {
  tscontrole.setCaption("Controle");
  dbgrid1.setBounds(4, 4, 540, 260);
  dbgrid1.setDataSource(&dqproduto);
  dbgrid1.setRowSelect(true);
  dbgrid1.setMultiSelect(true);
  // Products blocked for sale without stock in red.
  dbgrid1.OnDrawColumnCell = [](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    // CTR5 holds one letter chosen on the fiscal page: S blocks sales and budgets, N only sales, L
    // nothing. A value other than S or N leaves the row in its normal colour.
    const std::string block = row.text("CTR5");
    // Zero counts as out of stock. S with a stock of 0 turns red and S with 2 does not; L with -5
    // does not either, and its stock is not even converted.
    if ((block == "S" || block == "N") && db::toDecimal(row.value("ESTOQUE"), 3) <= Decimal())
      style.text = forms::clRed;
  };

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(550, 0, 268, 146);
  captioned(lpesquisa, editpesquisa, 8, 14, 252, "Descrição / Códigos / NCM / Aplicação");
  editpesquisa.setMaxLength(kMaxProductText);
  captioned(lpesqcod, edpesqcod, 8, 52, 80, "Código");
  edpesqcod.setMaxLength(18);
  captioned(llistaordem, listaordem, 94, 52, 166, "Ordem");
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  // kProductOrderCount must not exceed the number of captions productOrderCaptions returns. The
  // list is filled before index 0 is selected, so that there is an entry to select.
  for (int i = 0; i < kProductOrderCount; ++i) listaordem.items().add(productOrderCaptions()[i]);
  listaordem.setItemIndex(0);
  ckdesc.setCaption("Pesquisar qualquer parte da descrição");
  ckdesc.setBounds(8, 92, 252, 17);
  btnpesquisar.setCaption("Consultar");
  btnpesquisar.setBounds(182, 112, 78, 26);

  lbvda1.setCaption("Último produto adicionado ao orçamento");
  lbvda1.setBounds(4, 268, 230, kCaption);
  pesc.setBounds(4, 284, 330, kCaption);
  pesc.setFontBold(true);
  lbvda2.setCaption("Total Pedido");
  lbvda2.setHint("Recalcula o total do pedido");
  lbvda2.setBounds(340, 276, 76, kCaption);
  lbvda2.setFontColor(forms::clBlue);
  lbvdars.setCaption("R$");
  lbvdars.setBounds(420, 276, 18, kCaption);
  // The total comes from the session's budget data source, not from the product query behind the
  // grid, so moving through the list does not by itself change it.
  lbvda3.setDataSource(&session.conexao.ds_orcamento);
  lbvda3.setDataField("TOTALLIQ");
  lbvda3.setBounds(440, 276, 100, kCaption);
  lbvda3.setFontBold(true);

  const std::tuple<forms::Button*, const char*, const char*> buttons[] = {
      {&btnovopro, "Novo", ""},
      {&btnedpro, "Editar", ""},
      {&BitBtn3, "Excluir", ""},
      {&BitBtn21, "Filtro", "Apaga as condições do filtro"},
      {&BitBtn9, "Saldo", "Atualiza saldo do Estoque"},
      {&BitBtn4, "Acerto", "Acerto de recontagem estoque"},
      {&BitBtn11, "Setores", "Setores do estoque do produto"}};
  // Seven buttons of 86 with gaps of 6 run from 4 to 642. An eighth would start at 648 and end at
  // 734, over the exit button at 732.
  int left = 4;
  for (const auto& [button, caption, hint] : buttons) {
    button->setCaption(caption);
    button->setHint(hint);
    button->setBounds(left, 332, 86, 28);
    left += 92;
  }
  btnsair.setAction(&F4);
  btnsair.setCancel(true);
  btnsair.setBounds(732, 332, 86, 28);
}

// The tabs fill the space from 148 to 330, between the search box ending at 146 and the buttons at
// 332. Positions inside them count from each tab's own corner.
void TFormproduto::designFilterPages() {
  pgfiltro.setBounds(550, 148, 268, 182);
  const std::pair<forms::TabSheet*, const char*> pages[] = {{&tsfiltro, "Filtro"},  {&tsdatas, "Datas"},
                                                            {&tscontroles, "Ctrl"}, {&tssetores, "Setor"},
                                                            {&tsobs2, "Obs2"},      {&tsestoque, "Estoque"}};
  for (const auto& [page, caption] : pages) page->setCaption(caption);

  const std::tuple<forms::DBLookupComboBox*, db::DataSource*, const char*, const char*> lookups[] = {
      {&dbmarca, &dnmarca, "CODIGO", "Marca"},         {&dbgrupo, &dqngrupo, "CODIGO", "Grupo"},
      {&dbsubgrupo, &dsubpro, "CODIGO", "Subgrupo"},   {&dbfornece, &dfornece, "CODIGO", "Fornecedor"},
      {&dbnempresa, &dnempresas, "CODIGO", "Empresa"}, {&dbcontrole, &dncontrole, "CODIGO", "Controle"}};
  // Rows of 21 touch each other. After the six lookups top is 130 and the stock filter goes on
  // from there, so one more lookup pushes it down by itself.
  int top = 4;
  for (const auto& [box, list, key, caption] : lookups) {
    inRow(tsfiltro, *box, top, caption);
    box->setListSource(list);
    box->setKeyField(key);
    box->setListField("NOME");
    box->setKeyValue(kNoKey);
    top += 21;
  }
  posestoque.setCaption("Estoque");
  posestoque.setBounds(4, top + 2, 68, 17);
  comboestoque.setBounds(72, top, 186, kEdit);
  comboestoque.setStyle(forms::ComboStyle::DropDownList);
  comboestoque.items().assign({"Geral", "Positivo", "Negativo", "Zerado"});
  comboestoque.setItemIndex(0);

  dtatualiza.setHint("Data da atualização do preço");
  dateFilter(dtatualiza, vdtatualiza, 4, "Atualização");
  dateFilter(opuvda, dtuvda, 30, "Ultima venda até");
  dateFilter(opucpa, dtucpa, 56, "Ultima compra até");
  ledcf.setCaption("Clas.Fiscal");
  ledcf.setBounds(4, 87, 62, kCaption);
  edcf.setBounds(68, 84, 184, kEdit);
  edcf.setMaxLength(13);

  const std::pair<forms::CheckBox*, const char*> controls[] = {{&oppro1, "Relacionar as listagens"},
                                                               {&oppro2, "Relacionar nas consultas"},
                                                               {&oppro3, "Avisar se negativo"},
                                                               {&oppro4, "Avisar estoque mínimo"},
                                                               {&oppro5, "Bloquear se negativo"}};
  // top still holds the end of the lookup rows and has to start anew for this page.
  top = 6;
  for (const auto& [box, caption] : controls) {
    box->setCaption(caption);
    box->setBounds(6, top, 240, 17);
    top += 24;
  }

  captioned(ledtSetor1, edtSetor1, 6, 4, 120, "Setor");
  edtSetor1.setMaxLength(5);
  captioned(ledtSetor2, edtSetor2, 6, 42, 120, "Setor2");
  edtSetor2.setMaxLength(10);
  captioned(ledobs, edobs, 6, 4, 248, "Aplicação/Observações");
  edobs.setMaxLength(kMaxProductText);

  const std::tuple<forms::DateTimePicker*, forms::Edit*, const char*> stock[] = {
      {&dtaestentrega, &edeentrega, "Saldo até a entrega"}, {&dtaentregaconf, &edeentregaconf, "Entregue até"}};
  // Each row is 40 high: caption at 4, date and box from 18 to 39, next caption at 44. Only the
  // date can be changed, as the box is read-only. After two rows top is 84, the height at which
  // the loop below places its boxes.
  top = 4;
  for (const auto& [date, box, caption] : stock) {
    auto& label = tsestoque.add<forms::Label>("l" + box->name());
    label.setCaption(caption);
    label.setBounds(6, top, 200, kCaption);
    date->setBounds(6, top + kCaption, 104, kEdit);
    box->setBounds(116, top + kCaption, 90, kEdit);
    box->setReadOnly(true);
    top += 40;
  }
  const std::pair<forms::Edit*, const char*> boxes[] = {{&edeger, "Geral"}, {&edcoditem, "Código"}};
  int left = 6;
  for (const auto& [box, caption] : boxes) {
    auto& label = tsestoque.add<forms::Label>("l" + box->name());
    captioned(label, *box, left, top, 90, caption);
    box->setReadOnly(true);
    // The step of 110 puts the second box at 116, in line with the boxes of the rows above.
    left += 110;
  }
}

void TFormproduto::designLegendPage() {
  tslegenda.setCaption("Legenda");
  auto& title = tslegenda.add<forms::Label>("ltitlegenda");
  title.setCaption("Cores da lista de produtos");
  title.setBounds(16, 16, 300, 16);
  title.setFontBold(true);
  const std::tuple<const char*, const char*, forms::Color> entries[] = {
      {"llegbloq", "Bloqueados e sem estoque", forms::clRed},
      {"llegativo", "Ativos pra vendas e orçamentos", forms::clWindowText}};
  int top = 44;
  // The red entry has to use the same colour as the grid's draw handler, because nothing else
  // links the two.
  for (const auto& [name, text, colour] : entries) {
    auto& entry = tslegenda.add<forms::Label>(name);
    entry.setCaption(text);
    entry.setBounds(16, top, 300, 16);
    entry.setFontColor(colour);
    top += 22;
  }
}

}  // namespace lumenar::registrations
