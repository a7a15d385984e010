// The designed look and the wiring of the group "Alteração de preços": the
// radios and edits of the columns set alike, "Cálculo" and "Campos" of the
// value run, the barcode and NCM filters, and "Atualiza".
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

void combo(forms::ComboBox& box, std::initializer_list<const char*> items, int left, int top) {
  box.setStyle(forms::ComboStyle::DropDownList);
  box.items().assign(std::vector<std::string>(items.begin(), items.end()));
  box.setItemIndex(0);
  box.setBounds(left, top, 40, 20);
}

}  // namespace

void TFormproduto::designPriceRun() {
  gbcampos.setBounds(4, 4, 300, 244);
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
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const auto& [radio, caption] = fields[i];
    radio->setCaption(caption);
    radio->setBounds(i < 9 ? 8 : 152, 18 + static_cast<int>(i % 9) * 24, 140, 17);
  }
  op9.setEnabled(false);
  combo(ndesc, {"1", "2", "3", "4", "$", "5", "6"}, 104, 40);
  combo(nmargem, {"1", "2", "3", "4", "5", "6"}, 254, 18);
  combo(pvenda, {"1", "2", "3", "4", "5", "6"}, 254, 42);
  combo(pvendaCop, {"1", "2", "3", "4", "5", "6"}, 254, 66);
  combo(ncomi, {"1", "2", "3", "4", "5", "6"}, 254, 90);
  op11Cop.setBounds(206, 68, 46, 17);
  op1.setChecked(true);

  gbalteracao.setCaption("Alteração de preços");
  gbalteracao.setBounds(308, 4, 228, 244);
  const std::tuple<forms::RadioButton*, forms::Control*, const char*> rows[] = {
      {&rvl, &vl1, ""},        {&rmm, &vl2, "MargM"},  {&rcf, &vl3, "C.F."},     {&ricmsnf, &vl4, "ICMS NF"},
      {&ricmscup, &vl5, "ICMS Cupom"}, {&rsittrib, &vl6o, "ST"}, {&rsiva, &vl7, "IVA/SB"}, {&rsetor, &vl8, "Setor"},
      {&rreducao, &vl9, "Redução"},    {&vlt10pc, &vlt10p, "PIS/Cofins"}};
  int top = 18;
  for (const auto& [radio, box, caption] : rows) {
    radio->setCaption(caption);
    radio->setBounds(8, top + 2, 96, 17);
    box->setBounds(106, top, 114, 21);
    top += 22;
  }
  rvl.setChecked(true);
  vl6o.setBounds(106, 128, 36, 21);
  vl6t.setBounds(144, 128, 36, 21);
  dbcsosn.setBounds(182, 128, 38, 21);
  vlt10p.setBounds(106, 216, 56, 21);
  vlt10c.setBounds(164, 216, 56, 21);
  const std::tuple<forms::DBLookupComboBox*, db::DataSource*> lookups[] = {
      {&vl6o, &dqsto}, {&vl6t, &dqstt}, {&dbcsosn, &qcsosn}, {&vlt10p, &dqstpis}, {&vlt10c, &dqstcofins}};
  for (const auto& [box, list] : lookups) {
    box->setListSource(list);
    box->setKeyField("CODIGO");
    box->setListField("NOME");
  }

  gbcalculo.setCaption("Cálculo");
  gbcalculo.setBounds(540, 246, 272, 64);
  opc1.setCaption("Acrescentar");
  opc1.setBounds(8, 18, 90, 17);
  opc2.setCaption("Subtrair");
  opc2.setBounds(8, 40, 90, 17);
  opc3.setCaption("Fixar");
  opc3.setBounds(100, 18, 60, 17);
  rp.setCaption("Em %");
  rp.setBounds(100, 40, 60, 17);
  opc1.setChecked(true);
  BitBtn27.setCaption("Atualiza");
  BitBtn27.setHint("Atualiza de acordo com as configurações");
  BitBtn27.setBounds(176, 20, 88, 32);

  gbfiltroprecos.setBounds(540, 4, 272, 240);
  const std::tuple<forms::Edit*, const char*, int, int, int> edits[] = {
      {&cb1, "Cód. Barras Início/Final", 80, 150, 90}, {&cb2, "", 174, 150, 90},
      {&edclafis, "Classificação Fiscal-NCM", 80, 176, 184}};
  for (const auto& [edit, caption, left, y, width] : edits) {
    if (*caption) {
      auto& label = gbfiltroprecos.add<forms::Label>("l" + edit->name());
      label.setCaption(caption);
      label.setBounds(8, y + 3, 70, 14);
    }
    edit->setBounds(left, y, width, 21);
  }
  dtaatpreco.setBounds(80, 204, 100, 21);
  SpeedButton1.setBounds(184, 202, 30, 24);
  BitBtn15.setBounds(218, 202, 46, 24);
  lprog1.setCaption("Processo de atualização ");
  lprog1.setBounds(4, 334, 300, 14);
}

void TFormproduto::connectPriceRun() {
  BitBtn27.OnClick = [this] { BitBtn27Click(); };
  opc3.OnClick = [this] {
    rp.setChecked(false);
    rp.setEnabled(false);
  };
  opc1.OnClick = [this] { rp.setEnabled(true); };
  opc2.OnClick = [this] { rp.setEnabled(true); };
  const std::pair<forms::Control*, forms::RadioButton*> selects[] = {
      {&vl1, &rvl},      {&vl2, &rmm},   {&vl3, &rcf},    {&vl4, &ricmsnf}, {&vl5, &ricmscup},
      {&vl7, &rsiva},    {&vl8, &rsetor}, {&vl9, &rreducao}, {&vl6o, &rsittrib}, {&vl6t, &rsittrib},
      {&dbcsosn, &rsittrib}, {&vlt10p, &vlt10pc}, {&vlt10c, &vlt10pc}};
  for (const auto& [box, radio] : selects) box->OnClick = [r = radio] { r->setChecked(true); };
}

}  // namespace lumenar::registrations
