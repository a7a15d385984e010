// The designed look and the wiring of the group "Alteração de preços": the
// radios and edits of the columns set alike, "Cálculo" and "Campos" of the
// value run, the barcode and NCM filters, and "Atualiza".
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

// Lays out the page for changing prices in bulk and links its boxes to their radios.
// designPriceRun places again several controls that designPricesPage also places, such as
// gbcampos, op11Cop and gbrestaura, so its positions hold only if it runs after that method. The
// radios at the left name a price field, those in gbalteracao a column with its value box, and the
// calculation group how the value is applied. connectPriceRun adds the click handlers that keep
// these choices consistent, and BitBtn27 starts the run.
void combo(forms::ComboBox& box, std::initializer_list<const char*> items, int left, int top) {
  box.setStyle(forms::ComboStyle::DropDownList);
  box.items().assign(std::vector<std::string>(items.begin(), items.end()));
  box.setItemIndex(0);
  box.setBounds(left, top, 40, 20);
}

}  // namespace

// Three blocks stand side by side: the fields from 4 to 344, the columns set alike from 348 to
// 536, and the filters, calculation and restore groups from 540 to 812.
void TFormproduto::designPriceRun() {
  gbcampos.setBounds(4, 4, 340, 230);
  // The place in this table decides the place on the screen, so inserting or moving an entry
  // shifts the fields after it and the table boxes positioned by row below.
  const std::pair<forms::RadioButton*, const char*> fields[] = {
      {&op1, "Preço de tabela"},        {&op2, "Desc/Acresc."},
      {&op3, "IPI"},                    {&op4, "ICMS Retido"},
      {&op5, "Frete"},                  {&op6, "Encargos Financeiros R$"},
      {&op7, "Encargos Financeiros %"}, {&op8, "Encargos de Comissão"},
      {&op9, "Custo"},                  {&op10, "Margem"},
      {&op11, "Preço de venda"},        {&op12, "Comissão"},
      {&op13, "% de Impostos"},         {&op14, "Validade Tab6"},
      {&op15, "Campo CEST"},            {&op16, "Cod. Barra1"},
      {&op17, "ICMS SAT"},              {&op18, "Decimais Valor"}};
  // Two columns of rows 21 apart; the second keeps the row under "Preço de
  // venda" for its "Cópia", each row's table box at its right.
  const auto row = [](int k) { return 18 + k * 21; };
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const auto& [radio, caption] = fields[i];
    radio->setCaption(caption);
    // The first nine entries take rows 0 to 8 at the left. Entries 9 and 10 take rows 0 and 1 at
    // the right, and from 11 on one less is subtracted, which skips row 2: op12 at index 11 lands
    // on row 3, op18 at index 17 on row 9.
    const int k = static_cast<int>(i < 9 ? i : i < 11 ? i - 9 : i - 8);
    radio->setBounds(i < 9 ? 8 : 172, row(k), i < 9 ? 160 : 120, 17);
  }
  // Has to follow the loop, which sets the width to 160. At 94 the radio ends at 102 and leaves
  // room for its box at 104.
  op2.setWidth(94);
  // The cost keeps its row but cannot be picked as the field to change.
  op9.setEnabled(false);
  // The order follows DESC1 to DESC7 on the values page, where DESC5 is the currency or index
  // field. Index and label therefore differ: index 3 is "4", index 4 is "$" and index 5 is "5",
  // which belongs to DESC6.
  combo(ndesc, {"1", "2", "3", "4", "$", "5", "6"}, 104, row(1) - 2);
  combo(nmargem, {"1", "2", "3", "4", "5", "6"}, 294, row(0) - 2);
  combo(pvenda, {"1", "2", "3", "4", "5", "6"}, 294, row(1) - 2);
  combo(pvendaCop, {"1", "2", "3", "4", "5", "6"}, 294, row(2) - 2);
  combo(ncomi, {"1", "2", "3", "4", "5", "6"}, 294, row(3) - 2);
  // Fills row 2, at y = 60, which the loop left free under the sale price.
  op11Cop.setBounds(190, row(2), 90, 17);
  op1.setChecked(true);

  gbalteracao.setCaption("Alteração de preços");
  gbalteracao.setBounds(348, 4, 188, 230);
  const std::tuple<forms::RadioButton*, forms::Control*, const char*> rows[] = {
      {&rvl, &vl1, ""},        {&rmm, &vl2, "MargM"},  {&rcf, &vl3, "C.F."},     {&ricmsnf, &vl4, "ICMS NF"},
      {&ricmscup, &vl5, "ICMS Cupom"}, {&rsittrib, &vl6o, "ST"}, {&rsiva, &vl7, "IVA/SB"}, {&rsetor, &vl8, "Setor"},
      {&rreducao, &vl9, "Redução"},    {&vlt10pc, &vlt10p, "PIS/Cofins"}};
  int top = 18;
  for (const auto& [radio, box, caption] : rows) {
    radio->setCaption(caption);
    radio->setBounds(8, top + 2, 90, 17);
    box->setBounds(100, top, 80, 20);
    top += 21;
  }
  rvl.setChecked(true);
  // The loop gave vl6o the full width of 80; three boxes now share it. The 123 is 18 + 5 * 21, the
  // sixth row, and the 207 below is 18 + 9 * 21, the tenth, so a row inserted above means changing
  // both.
  vl6o.setBounds(100, 123, 26, 20);
  vl6t.setBounds(127, 123, 26, 20);
  dbcsosn.setBounds(154, 123, 26, 20);
  vlt10p.setBounds(100, 207, 40, 20);
  vlt10c.setBounds(141, 207, 39, 20);
  const std::tuple<forms::DBLookupComboBox*, db::DataSource*> lookups[] = {
      {&vl6o, &dqsto}, {&vl6t, &dqstt}, {&dbcsosn, &qcsosn}, {&vlt10p, &dqstpis}, {&vlt10c, &dqstcofins}};
  for (const auto& [box, list] : lookups) {
    box->setListSource(list);
    box->setKeyField("CODIGO");
    box->setListField("NOME");
  }

  gbcalculo.setCaption("Cálculo");
  gbcalculo.setBounds(540, 258, 272, 50);
  opc1.setCaption("Acrescentar");
  opc1.setBounds(8, 14, 90, 17);
  opc2.setCaption("Subtrair");
  opc2.setBounds(8, 31, 90, 17);
  opc3.setCaption("Fixar");
  opc3.setBounds(100, 14, 70, 17);
  rp.setCaption("Em %");
  rp.setBounds(100, 31, 70, 17);
  opc1.setChecked(true);
  BitBtn27.setCaption("Atualiza");
  BitBtn27.setHint("Atualiza de acordo com as configurações");
  BitBtn27.setBounds(176, 12, 88, 32);

  gbfiltroprecos.setBounds(540, 4, 272, 252);
  const std::tuple<forms::Edit*, const char*, int, int, int> edits[] = {
      {&cb1, "Cód. Barras Início/Final", 8, 164, 126}, {&cb2, "", 138, 164, 126},
      {&edclafis, "Classificação Fiscal-NCM", 8, 202, 256}};
  for (const auto& [edit, caption, left, y, width] : edits) {
    // cb2 has no caption because the label of cb1 spans both boxes and names the start and the end
    // of the range.
    if (*caption) {
      auto& label = gbfiltroprecos.add<forms::Label>("l" + edit->name());
      label.setCaption(caption);
      label.setBounds(8, y - 15, 256, 14);
    }
    edit->setBounds(left, y, width, 21);
  }
  dtaatpreco.setBounds(8, 226, 100, 21);
  SpeedButton1.setBounds(112, 225, 40, 23);
  BitBtn15.setBounds(184, 225, 80, 23);
  // The group is 272 wide here against 530 in designPricesPage, so its label, edit and buttons are
  // placed again to end at 268.
  gbrestaura.setBounds(540, 308, 272, 44);
  ledbk.setBounds(8, 22, 40, 14);
  edbk.setBounds(50, 18, 130, 21);
  BitBtn16.setBounds(182, 18, 24, 21);
  BitBtn13.setBounds(208, 16, 60, 25);
  regbloq.setBounds(308, 336, 228, 14);
  prog1.setBounds(4, 318, 530, 14);
  lprog1.setCaption("Processo de atualização ");
  lprog1.setBounds(4, 336, 300, 14);
}

// The handlers keep this and pointers to the form's members, so they are valid only while the form
// exists.
void TFormproduto::connectPriceRun() {
  BitBtn27.OnClick = [this] { BitBtn27Click(); };
  // A fixed value is not a percentage. The mark is cleared as well as disabled, since disabling
  // alone would leave it set. Choosing opc1 or opc2 enables it again but does not bring the mark
  // back.
  opc3.OnClick = [this] {
    rp.setChecked(false);
    rp.setEnabled(false);
  };
  opc1.OnClick = [this] { rp.setEnabled(true); };
  opc2.OnClick = [this] { rp.setEnabled(true); };
  // Clicking a value box selects the radio of its row, so that the value entered and the column
  // chosen agree. The three tax situation boxes share rsittrib, and the PIS and Cofins boxes share
  // vlt10pc.
  const std::pair<forms::Control*, forms::RadioButton*> selects[] = {
      {&vl1, &rvl},      {&vl2, &rmm},   {&vl3, &rcf},    {&vl4, &ricmsnf}, {&vl5, &ricmscup},
      {&vl7, &rsiva},    {&vl8, &rsetor}, {&vl9, &rreducao}, {&vl6o, &rsittrib}, {&vl6t, &rsittrib},
      {&dbcsosn, &rsittrib}, {&vlt10p, &vlt10pc}, {&vlt10c, &vlt10pc}};
  // The pointer is copied into the handler because the table and the loop variable are gone when
  // the click comes.
  for (const auto& [box, radio] : selects) box->OnClick = [r = radio] { r->setChecked(true); };
}

}  // namespace lumenar::registrations
