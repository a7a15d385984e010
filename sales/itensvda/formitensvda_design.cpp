// The sold-items browser's controls: the search, the list and its buttons on
// "Consulta"; the line's boxes on "Registro" and its taxes on "Impostos".
#include "core/data/conexao.h"
#include "sales/captioned.h"
#include "sales/itensvda/formitensvda.h"

namespace lumenar::sales {

// Called once by the constructor, after the queries exist and before the handlers are attached.
// Besides placing the controls it fills editors, taxEditors and codprod, which are null until
// then.
void TFormitensvda::layout() {
  setCaption("Itens dos Pedidos de venda");
  frameitensvda.setBounds(0, 0, 792, 388);
  tsconsulta.setCaption("Consulta");
  tsregistro.setCaption("Registro");
  tsimpostos.setCaption("Impostos");

  // The position in this list is the kind pesquisa passes to the search, so reordering the names
  // changes what each choice finds. The items are added before index 7 is selected.
  for (const char* kind : kSoldItemKinds) tiporeg.items().add(kind);
  tiporeg.setBounds(4, 18, 120, kBox);
  tiporeg.setItemIndex(7);
  captioned(lpedido, "Pedido", Edit1, 128, 4, 70);
  captioned(lnf, "Nota Fiscal", ednf, 202, 4, 70);
  captioned(lprod, "Cód.Produto", edprod, 276, 4, 70);
  captioned(lpesquisa, "Produto ou cliente", editpesquisa, 350, 4, 200);
  chdesc.setCaption("Selecionar toda a descrição");
  chdesc.setBounds(350, 40, 200, 17);
  chper.setCaption("Período");
  chper.setBounds(556, 4, 80, 17);
  perini.setBounds(556, 22, 90, kBox);
  perfim.setBounds(650, 22, 90, kBox);
  captioned(lvendedor, "Vendedor", lvende, 4, 44, 200);
  // Shows the seller's name but holds the code: pesquisa filters by this key, and sellerName looks
  // the name up from it.
  lvende.setListSource(&dvendedores);
  lvende.setKeyField("COD");
  lvende.setListField("NOME");
  BitBtn11.setCaption("Geral");
  BitBtn11.setHint("Todos os vendedores");
  BitBtn11.setBounds(208, 56, 60, 25);
  btnpesquisar.setCaption("Consultar");
  btnpesquisar.setBounds(650, 50, 90, 25);

  dbitens.setBounds(4, 84, 776, 218);
  dbitens.setDataSource(&qitens);
  dbitens.setRowSelect(true);
  // The field names must be those the search statement returns, as the grid finds its columns by
  // them.
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "Registro", 60},   {"PEDIDO", "Pedido", 60},       {"NPROD", "Produto", 190},
      {"QTDE", "Qtde", 60},         {"UNITARIO", "Unitário", 70},   {"TOTAL", "Total", 75},
      {"VD", "VD", 28},             {"DEVOLUCAO", "Devolvido", 60}, {"NOTA", "Nota", 60},
      {"DATAVENDA", "Data", 76},    {"NCLI", "Cliente", 170},       {"NVEND", "Vendedor", 100},
      {"CONTATO", "Contato", 90},   {"FONE", "Fone", 90},           {"INDICACAO", "Indicação", 60},
      {"ORCAMENTO", "Orçamento", 70}};
  for (const auto& [field, title, width] : columns) dbitens.addColumn(field, title, width);
  pro1.setBounds(4, 304, 776, 8);

  // Each button as wide as its caption needs, the row across the page.
  const std::tuple<forms::Button*, const char*, int> buttons[] = {
      {&btndel, "Excluir", 58},       {&BitBtn8, "Total", 56},       {&BitBtn9, "Parcial", 58},
      {&btcusto, "Ajuste custo", 74}, {&BitBtn10, "Imprimir", 62},   {&BitBtn5, "Conferir", 62},
      {&BitBtn13, "InformaNF", 66},   {&btntrocaitem, "Trocar", 58}, {&Novo, "Clientes", 62},
      {&BitBtn1, "Fornecedor", 68},   {&BitBtn3, "Vendedor", 64},    {&BitBtn4, "Produto", 62}};
  // Each button starts 2 pixels after the one before: "Excluir" covers 4 to 62, so "Total" starts
  // at 64. The last one ends at 776, inside the grid's right edge at 780, which leaves almost no
  // room for another button.
  int left = 4;
  for (auto [button, caption, width] : buttons) {
    button->setCaption(caption);
    button->setBounds(left, 316, width, 25);
    left += width + 2;
  }
  BitBtn12.setCaption("Sair");
  BitBtn12.setHint("Grava o item e fecha");
  BitBtn12.setBounds(716, 0, 70, 21);
  BitBtn8.setHint("Baixa total da devolução/troca");
  BitBtn9.setHint("Baixa parcial da devolução/troca");
  btcusto.setHint("Refaz os custos dos itens listados");
  BitBtn13.setHint("Informa o número da nota fiscal nos itens do pedido");
  Label44.setCaption("Indicação (Pontos)");
  Label44.setBounds(4, 345, 120, 13);
  underlined(Label44, "Troca a indicação do pedido");

  lregistro.setBounds(8, 4, 760, 14);
  core::Tconexao& dm = session.conexao;
  // The order here is the order on the page. An entry with a third value is tied to that lookup
  // source, the others only to their column. A new column also needs kLineColumns raised, since
  // the loop below runs to that count.
  const ColumnBox edited[kLineColumns] = {
      {"PEDIDO", "Pedido"},           {"PRODUTO", "Cód.Produto"},       {"QTDE", "Qtde"},
      {"UNITARIO", "Unitário"},       {"DESCONTO", "Desconto"},         {"TOTAL", "Total"},
      {"VD", "VD"},                   {"DATAVENDA", "Data venda"},      {"NOTA", "Nota"},
      {"CUPOM", "Cupom"},             {"UNITARIO2", "Unitário 2"},      {"TOTAL2", "Total 2"},
      {"QTDE2", "Qtde 2"},            {"ICMS", "ICMS"},                 {"IPI", "IPI"},
      {"COMISSAO", "Comissão"},       {"TRIBUTO", "Tributo"},           {"ITEMVLCOMPRA", "Vl.Compra"},
      {"DEPOSITO", "Retirado do depósito"}, {"ENTREGADOR", "Entregador"}, {"DTENTREGA", "Entrega"},
      {"BAIXA", "Baixa"},             {"IMPRIME", "Imprime"},           {"INDICACAO", "Indicação"},
      {"EMPRESA", "Empresa", &dempresa}, {"CODPAGTO", "Cond.Pagto", &dpag}, {"CC", "Centro de custo", &dcc},
      {"NAT", "Natureza", &dnat},     {"APL", "Aplicação", &dapl},      {"OBS", "Observação"}};
  // Six boxes a row; the company's name wants a wide box, on a row of its own
  // under the others.
  int slot = 0;
  for (int i = 0; i < kLineColumns; ++i) {
    const ColumnBox& e = edited[i];
    auto& label = tsregistro.add<forms::Label>(std::string("l") + e.column);
    editors[i] = &addColumnBox(tsregistro, dm.ds_itenspedido, e);
    // Kept for loadListed, which sets it read-only by the user's right and does not test for null.
    // PRODUTO must therefore stay in the table and keep a box that is a DBEdit.
    if (std::string_view(e.column) == "PRODUTO") codprod = dynamic_cast<forms::DBEdit*>(editors[i]);
    // Takes no slot, so the columns after it close the gap. The other 29 fill rows 0 to 4, and
    // this box goes on row 5, at top 24 + 5 * 40 = 224.
    if (std::string_view(e.column) == "EMPRESA") {
      captioned(label, e.caption, *editors[i], 8, 24 + 5 * 40, 376);
      continue;
    }
    // Example: slot 19 is column 1 of row 3, so its left is 8 + 128 = 136 and its top 24 + 3 * 40
    // = 144.
    const int col = slot % 6, row = slot / 6;
    ++slot;
    captioned(label, e.caption, *editors[i], 8 + col * 128, 24 + row * 40, 120);
    // The delivery man's box leaves room for its "X".
    if (std::string_view(e.column) == "ENTREGADOR") {
      // Done after captioned, which sets the position read here. The box shrinks from 120 to 98
      // and the button takes 100 to 120, so both fit the width of one slot.
      editors[i]->setWidth(98);
      BitBtn7.setBounds(editors[i]->left() + 100, editors[i]->top(), 20, kBox);
    }
  }
  BitBtn7.setCaption("X");
  BitBtn7.setHint("Retira o entregador do item");

  // Listed in pairs, base then value, because the loop sets two boxes a row: "Base PIS", index 4,
  // falls in the left column of the third row, at top 8 + 2 * 40 = 88.
  const ColumnBox taxes[kTaxColumns] = {{"ICMSB", "Base ICMS"},   {"ICMSV", "Valor ICMS"}, {"COFINSB", "Base COFINS"},
                                        {"COFINSV", "Valor COFINS"}, {"PISB", "Base PIS"},   {"PISV", "Valor PIS"}};
  for (int i = 0; i < kTaxColumns; ++i) {
    auto& label = tsimpostos.add<forms::Label>(std::string("l") + taxes[i].column);
    forms::Control& box = addColumnBox(tsimpostos, dm.ds_itenspedido, taxes[i]);
    // The cast leaves null here if the box made for the column is not a DBEdit.
    taxEditors[i] = dynamic_cast<forms::DBEdit*>(&box);
    captioned(label, taxes[i].caption, box, 8 + (i % 2) * 128, 8 + (i / 2) * 40, 120);
  }
}

}  // namespace lumenar::sales
