// The purchase items browser's controls: the search group, the list and its
// buttons on "Controles", the item's boxes on "Itens Compra".
#include "core/data/conexao.h"
#include "registrations/purchases/formitenscpa.h"
#include "sales/captioned.h"

namespace lumenar::registrations {

using sales::addColumnBox;
using sales::captioned;
using sales::ColumnBox;

// Places the controls of both pages at fixed pixel positions and ties them to their data. The grid
// reads the browser's own query through qitens, while the item boxes are bound to the data
// module's ds_itenscompra, so a listed item has to be loaded there before the boxes show it. Grid
// columns, buttons and item boxes each come from a table walked by a loop, so table order sets
// screen order, with EMPRESA the one exception.
void TFormitenscpa::layout() {
  setCaption("Itens do pedido de compra");
  frameitenscpa.setBounds(0, 0, 788, 388);
  tscontroles.setCaption("Controles");
  tsitens.setCaption("Itens Compra");

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(4, 2, 772, 64);
  editpesquisa.setBounds(6, 16, 220, 21);
  chdesc.setCaption("Selecionar toda a descrição");
  chdesc.setBounds(6, 40, 220, 17);
  chper.setCaption("Selecionar no período");
  chper.setBounds(234, 16, 150, 17);
  dtini.setBounds(234, 36, 90, 21);
  dtfim.setBounds(328, 36, 90, 21);
  captioned(lpedido, "Pedido", edpedido, 426, 8, 80);
  captioned(lproduto, "Produto", edproduto, 512, 8, 80);
  btconsultar.setCaption("Consultar");
  btconsultar.setBounds(600, 20, 90, 25);

  dbitens.setBounds(4, 70, 772, 250);
  dbitens.setDataSource(&qitens);
  // The widths add up to 1090 against the grid's 772, so the columns from DATACOMPRA on start
  // beyond or run past the right edge; put what must be seen at once near the front.
  const std::tuple<const char*, const char*, int> columns[] = {
      {"PEDIDO", "Pedido", 60},           {"NPROD", "Produto", 190},      {"QTDE", "Qtde", 60},
      {"UNITARIO", "Vl.Unitário", 75},    {"CUSTOPRO", "Custo", 70},      {"DESCONTO", "Desconto", 60},
      {"TOTAL", "Vl.Total", 75},          {"NFOR", "Fornecedor", 150},    {"DATACOMPRA", "Data Compra", 80},
      {"NCOMPRA", "Cod.Comprador", 90},   {"ENTREGADOR", "Cod.Entregador", 90}, {"VD", "VD", 30},
      {"PRODUTO", "CodPro", 60}};
  for (const auto& [field, title, width] : columns) dbitens.addColumn(field, title, width);

  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovo, "Novo"},         {&bteditar, "Editar"},        {&btconsulta, "Consultar"}, {&btexcluir, "Excluir"},
      {&btcusto, "Custo"},       {&btcancelar, "Cancelar"},    {&btalterados, "Alterados"}, {&btlistagem, "Listagem"},
      {&bttrocar, "Trocar"},     {&btsair, "Sair"}};
  // A step of 77 leaves 5 pixels between buttons. The tenth starts at 4 + 9 * 77 = 697 and ends at
  // 769; an eleventh would end at 846, outside the 788 of the page control.
  int left = 4;
  for (auto [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(left, 326, 72, 25);
    left += 77;
  }
  btcusto.setHint("Atualiza custo dos produtos");
  btcancelar.setHint("Cancela a listagem de precos alterados e inicializa nova listagem");
  btalterados.setHint("Listagem de preços alterados");

  gpregistro.setCaption("Registro dos itens do pedido");
  gpregistro.setBounds(4, 2, 772, 352);
  lregistro.setBounds(8, 16, 756, 14);
  core::Tconexao& dm = session.conexao;
  // kEditedColumns also sizes editors, ends the loop and fixes the company's cell, so it has to
  // change together with the entries here.
  const ColumnBox edited[kEditedColumns] = {
      {"FORNECEDOR", "Fornecedor"}, {"PRODUTO", "Cód.Produto"},     {"QTDE", "Qtde"},
      {"UNITARIO", "Unitario"},     {"DESCONTO", "Desconto"},       {"TOTAL", "Total"},
      {"PEDIDO", "Pedido"},         {"DATACOMPRA", "Emissão"},      {"NOTA", "Nota Fiscal"},
      {"ICMS", "ICMS"},             {"IPI", "IPI"},                 {"VD", "Tipo Compra"},
      {"DTENTREGA", "Entrega"},     {"EMPRESA", "Estoque empresa", &dempresa},
      {"CC", "Centro de custo", &dcc}, {"NAT", "Natureza", &dnat}, {"APL", "Aplicação", &dapl},
      {"CONDPAGTO", "Condição de Pagamento", &dcondpg}, {"OBS", "Observação"}};
  // Four boxes a row; the company's name wants two cells, the last ones.
  int slot = 0;
  // The index i is the place in the table and in editors, not the cell on screen. They part at
  // EMPRESA, i = 13, which uses no slot: CC, i = 14, goes to slot 13.
  for (int i = 0; i < kEditedColumns; ++i) {
    const ColumnBox& e = edited[i];
    auto& label = gpregistro.add<forms::Label>(std::string("l") + e.column);
    editors[i] = &addColumnBox(gpregistro, dm.ds_itenscompra, e);
    const bool company = std::string_view(e.column) == "EMPRESA";
    // The other 18 boxes take slots 0 to 17, leaving cell 18: column 18 % 4 = 2, row 18 / 4 = 4,
    // so left 388 and top 212. At 370 wide it ends at 758, inside the group's 772.
    const int at = company ? kEditedColumns - 1 : slot++;
    const int width = company ? 370 : e.list ? 180 : 120;
    captioned(label, e.caption, *editors[i], 8 + at % 4 * 190, 36 + at / 4 * 44, width);
  }
  btok.setCaption("OK");
  btok.setBounds(680, 318, 80, 25);
}

}  // namespace lumenar::registrations
