// The counter sale's layout: the logo and the number on top, the lines, the
// entry line with the totals and the change beside it, the header boxes, the
// correction panel over the grid, and the function-key buttons.
#include "sales/balcao/formbalcao.h"
#include "sales/captioned.h"

namespace lumenar::sales {
namespace {

constexpr const char* kPrintTypes[] = {"0-Pedido Laser",    "1-Pedido Matricial", "2-Pedido Padrão 4",
                                       "3-Pedido Padrão 1", "4-CupomTérmica",     "5-Cupom Matricial",
                                       "6-Cupom Laser",     "7-Pedido S/Valor",   "8-Pedido Padrão 2",
                                       "9-Ordem Fabricação"};

void big(forms::Control& c, int size) {
  forms::Font f = c.font();
  f.size = size;
  f.bold = true;
  c.setFont(f);
}

}  // namespace

void TFormbalcao::layout() {
  setBounds(0, 0, 800, 565);
  Image1.setBounds(4, 4, 180, 60);
  Image1.setProportional(true);
  lnorca.setCaption("Venda");
  lnorca.setBounds(196, 8, 60, 13);
  norca.setBounds(196, 22, 90, kBox);
  norca.setReadOnly(true);
  norca.setTabStop(false);
  norca.setVisible(false);
  DBGrid1.setBounds(4, 70, 560, 300);
  DBGrid1.setRowSelect(true);
  DBGrid1.setHint("Duplo click excluir itens");
  layoutBoxes();
  layoutButtons();

  // The panel's title on its top edge, the item's name and boxes under it.
  tcoritem.setCaption("Corrigir item");
  tcoritem.setVerticalAlignment(forms::VerticalAlignment::Top);
  tcoritem.setColor(forms::clBtnFace);  // opaque over the list it is shown on
  tcoritem.setBounds(60, 150, 440, 120);
  tcoritem.setVisible(false);
  lnitem.setBounds(8, 26, 420, 13);
  captioned(lqtdepdv, "Qtde", edqtdepdv, 8, 46, 90);
  captioned(lvalorpdv, "Valor", edvalorpdv, 104, 46, 100);
  captioned(ltpvda, "Tipo", Tpvda, 210, 46, 110);
  Tpvda.setStyle(forms::ComboStyle::DropDownList);
  for (const char* t : {"Venda", "Devolução", "Brinde", "Troca", "Orçamento"}) Tpvda.items().add(t);
  BitBtn10.setCaption("SF3-Ok");
  BitBtn10.setBounds(330, 56, 90, 27);

  const std::pair<forms::Action*, const char*> keys[] = {
      {&F2, "F2"},           {&F3, "F3"},           {&F4, "F4"},           {&F5, "F5"},
      {&F6, "F6"},           {&F8, "F8"},           {&F9, "F9"},           {&F10, "F10"},
      {&F11, "F11"},         {&F12, "F12"},         {&ShiftF2, "Shift+F2"}, {&ShiftF3, "Shift+F3"},
      {&ShiftF4, "Shift+F4"}, {&ShiftF5, "Shift+F5"}, {&ShiftF7, "Shift+F7"}, {&CtrlQ, "Ctrl+Q"},
      {&CtrlS, "Ctrl+S"}};
  for (auto [action, key] : keys) action->setShortCut(key);
}

void TFormbalcao::layoutBoxes() {
  gbentrada.setCaption("Entrada de dados");
  gbentrada.setBounds(570, 66, 222, 70);
  codbar.setBounds(8, 20, 206, 24);
  big(codbar, 12);
  codbar.setHint("Código de barras ou código do produto; quantidade*código multiplica");
  btok.setCaption("F10-&Ok");
  btok.setBounds(124, 44, 90, 22);

  struct Box {
    forms::Label* label;
    const char* caption;
    forms::Control* box;
    int top;
  } const boxes[] = {{&ltotal, "Total", &DBEdit2, 140},        {&ldesconto, "Desconto", &DBEdit3, 184},
                     {&lliquido, "Valor Liq.", &DBEdit4, 228}, {&lrecebido, "Recebido-sF4", &Edit2, 272},
                     {&ltroco, "Troco", &Edit6, 316}};
  for (const Box& b : boxes) {
    captioned(*b.label, b.caption, *b.box, 574, b.top, 160);
    b.box->setBounds(574, b.top + kCaption, 160, 26);
    big(*b.box, 14);
  }
  vtipopr.setCaption("%");
  vtipopr.setBounds(740, 184 + kCaption + 4, 40, 17);
  vtipopr.setValueChecked("P");
  vtipopr.setValueUnchecked("R");
  DBEdit2.setReadOnly(true);
  DBEdit2.setTabStop(false);
  Edit6.setReadOnly(true);
  Edit6.setTabStop(false);

  tpoper.setCaption("Operação");
  tpoper.setBounds(296, 2, 180, 40);
  tpoper.setColumns(2);
  for (const char* c : {"Vendas", "Orçamento"}) tpoper.items().add(c);
  for (const char* v : {"V", "O", "D", "T", "B"}) tpoper.values().add(v);
  captioned(lobs, "Identificação do pedido", DBEdit1, 480, 4, 312);

  captioned(lcliente, "F3-Cliente", nomecli, 4, 374, 250);
  underlined(lcliente, "Escolhe o cliente");
  nomecli.setReadOnly(true);
  nomecli.setTabStop(false);
  captioned(lvendedor, "F8-Vendedor", dbvendedor, 258, 374, 150);
  underlined(lvendedor, "Escolhe o vendedor");
  captioned(lcondpagto, "SF2-Cond.Pagto", dbcondpagto, 412, 374, 150);
  underlined(lcondpagto, "Relê as condições de pagamento");
  captioned(ltabela, "Tab", listatabela, 566, 374, 40);
  listatabela.setStyle(forms::ComboStyle::DropDownList);
  for (const char* t : {"1", "2", "3", "4", "5", "6"}) listatabela.items().add(t);
  captioned(ltipoimp, "SF4-Impressão", cbtipoimp, 610, 374, 182);
  cbtipoimp.setStyle(forms::ComboStyle::DropDownList);
  for (const char* t : kPrintTypes) cbtipoimp.items().add(t);
  cbtipoimp.setItemIndex(0);
}

void TFormbalcao::layoutButtons() {
  struct Key {
    forms::BitBtn* button;
    const char* caption;
    int left, top;
  } const buttons[] = {{&btnovo, "F2-&Novo", 4, 420},        {&btprodutos, "F4-Produtos", 102, 420},
                       {&bttotal, "F5-Total", 200, 420},     {&btimprimir, "F6-&Imprimir", 298, 420},
                       {&btcancelar, "sF7-&Cancelar", 396, 420}, {&btsair, "F9-&Sair", 494, 420},
                       {&btspc, "&SPC", 4, 456},             {&btcaixa, "Caixa", 102, 456},
                       {&btcheques, "Cheques", 200, 456},    {&btdocumentos, "Documentos", 298, 456}};
  for (const Key& k : buttons) {
    k.button->setCaption(k.caption);
    k.button->setBounds(k.left, k.top, 94, 30);
  }
}

}  // namespace lumenar::sales
