// The designed look of "Cheques recebidos": the register and its search, the
// cheque's fields, the titles of the marked cheques' sales.
#include "core/data/conexao.h"
#include "finance/cheques/formcherec.h"
#include "core/layout/design_parts.h"

namespace lumenar::finance {
using namespace core::design;

// Builds the window of the cheque register in three pages: the search with its grid and buttons,
// the fields of one cheque, and the titles of the sales. The first grid and the cheque's boxes
// share the register's data source, so the boxes show the row the grid stands on, while the titles
// grid has a source of its own. It runs once from the constructor, before connectHandlers attaches
// what the buttons do, and it loads no data: the search made on activation does that.
void TFormcherec::design() {
  setCaption("Cheques recebidos");
  setBounds(18, 190, 800, 415);
  setKeyPreview(true);
  framecherec.setBounds(0, 0, 792, 388);
  tscontroles.setCaption("Controles");
  tscheques.setCaption("Cheques");
  tspedidos.setCaption("Pedidos");
  core::Tconexao& d = dm();

  DBGrid1.setBounds(2, 2, 560, 300);
  DBGrid1.setDataSource(&d.ds_chequerec);
  DBGrid1.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"SELECIONA", "Sel.", 40},        {"CODIGO", "Cod.Lanc.", 60},   {"NOME", "Nome", 150},
      {"CHEQUE", "N . do Cheque", 80}, {"VENCIMENTO", "Dt. de Vencto", 75}, {"BAIXA", "Dt.Baixa", 75},
      {"VALOR", "Valor R$", 75},       {"DESTINO", "Destino", 100},   {"ORIGEM", "Origem", 100}};
  for (const auto& [field, title, width] : columns) DBGrid1.addColumn(field, title, width);
  labelled(leditpesquisa, editpesquisa, 568, 2, 214, "Pesquisa");
  labelled(lComboBox1, ComboBox1, 568, 38, 100, "Data");
  // The position of an entry is the number pesqche passes as the search's date column, so
  // reordering this list changes which date is filtered.
  for (const char* c : {"Cadastro", "Vencimento", "Baixa"}) ComboBox1.items().add(c);
  ComboBox1.setItemIndex(0);
  ini.setBounds(672, 52, 110, kEdit);
  fim.setBounds(672, 76, 110, kEdit);
  gpsituacao.setCaption("Situação");
  gpsituacao.setBounds(568, 100, 214, 40);
  op1.setCaption("Pendentes");
  op1.setBounds(4, 16, 78, 17);
  op2.setCaption("Quitados");
  op2.setBounds(84, 16, 70, 17);
  op3.setCaption("Geral");
  op3.setBounds(156, 16, 54, 17);
  // The window opens on pending cheques. pesqche tests op1 and op2 and takes the remaining case as
  // "Geral", so op3 is never read.
  op1.setChecked(true);
  gpdevolvidos.setBounds(568, 142, 214, 36);
  op4.setCaption("Devolvidos");
  op4.setBounds(6, 14, 90, 17);
  op5.setCaption("Geral");
  op5.setBounds(110, 14, 60, 17);
  // op4 and op5 form a pair apart from the situation, so both choices combine; the search reads
  // op4 alone.
  op5.setChecked(true);
  labelled(llistaordem, listaordem, 568, 180, 214, "Ordem");
  // As with the dates, the index chosen here goes straight into ChequeSearchInput::order, so the
  // two lists must keep the same sequence.
  for (const char* c : {"Nome", "Cheque", "Banco", "Cadastro Desc", "Vencimento Desc", "Baixa", "Origem", "Destino",
                        "Valor", "Codigo"})
    listaordem.items().add(c);
  listaordem.setItemIndex(0);
  chresponsavel.setCaption("Responsável");
  chresponsavel.setBounds(568, 218, 100, 17);
  dbresponsavel.setBounds(568, 236, 214, kEdit);
  // Bound to no data source or field: the seller chosen here is only a search value, used while
  // chresponsavel is checked.
  lookup(dbresponsavel, nullptr, "", dvendedor, "COD", "NOME");
  chempresa.setCaption("Empresa");
  chempresa.setBounds(568, 260, 100, 17);
  dbempresa.setBounds(568, 278, 214, kEdit);
  lookup(dbempresa, nullptr, "", d.DQEmpresa, "CODIGO", "NOME");

  struct B {
    forms::Button* b;
    const char* caption;
  };
  const B row1[] = {{&Novo, "F2-Novo"},          {&BitBtn12, "F4-Sair"},     {&BitBtn5, "F5-Baixar"},
                    {&btnpesquisar, "F6-Pesq."}, {&BitBtn15, "F7-Selec."},   {&btnEDITAcheque, "Editar"},
                    {&BitBtn2, "Consultar"},     {&excCheque, "Excluir"}};
  const B row2[] = {{&BitBtn7, "Estorno"}, {&BitBtn8, "Devolução"}, {&BitBtn9, "Pagto"},
                    {&BitBtn6, "Imprimir"}, {&BitBtn4, "Pedidos"},  {&BitBtn14, "Filtro"}};
  int left = 2;
  for (const B& b : row1) {
    // Buttons are 90 wide and start 94 apart, so the eighth runs from 2 + 7 * 94 = 660 to 750,
    // inside the frame's 792. A ninth would not fit.
    button(*b.b, b.caption, left, 306, 90);
    left += 94;
  }
  left = 2;
  for (const B& b : row2) {
    button(*b.b, b.caption, left, 334, 90);
    left += 94;
  }

  struct F {
    forms::Label* l;
    forms::DBEdit* e;
    const char* field;
    const char* caption;
  };
  const F fields[] = {{&lcodigo, &dbcodigo, "CODIGO", "Lançamento"},
                      {&lpedido, &dbpedido, "PEDIDO", "Pedido de venda"},
                      {&lnome, &dbnome, "NOME", "Nome"},
                      {&lvalor, &dbvalor, "VALOR", "Valor"},
                      {&lcheque, &dbcheque, "CHEQUE", "Número cheque"},
                      {&lbanco, &dbbanco, "BANCO", "Banco"},
                      {&lconta, &dbconta, "CONTA", "Agencia/Conta"},
                      {&lvencimento, &dbvencimento, "VENCIMENTO", "Vencimento"},
                      {&lcadastro, &dbcadastro, "CADASTRO", "Cadastro"},
                      {&lorigem, &dborigem, "ORIGEM", "Origem"},
                      {&ldestino, &dbdestino, "DESTINO", "Destino"},
                      {&lbaixa, &dbbaixa, "BAIXA", "Baixa"},
                      {&ldevolucao, &dbdevolucao, "DEVOLUCAO", "Devolução"},
                      {&lprotesto, &dbprotesto, "PROTESTO", "Protesto"},
                      {&lobs, &dbobs, "OBS", "Observações"}};
  int i = 0;
  for (const F& f : fields) {
    // Fills three columns row by row: VENCIMENTO, at index 7, gets column 1 and row 2, that is
    // left 268 and top 96.
    labelled(*f.l, *f.e, 8 + (i % 3) * 260, 8 + (i / 3) * 44, 250, f.caption);
    f.e->setDataSource(&d.ds_chequerec);
    f.e->setDataField(f.field);
    ++i;
  }
  dbcodigo.setReadOnly(true);
  // Fifteen boxes take rows 0 to 4, so the seller sits on row 5, top 228. The 5 is fixed and must
  // grow if the table above passes fifteen entries.
  labelled(lresponsavel, dbvendedor, 8, 8 + 5 * 44, 250, "Responsável");
  dbvendedor.bind(&d.ds_chequerec, "VENDEDOR", &dvendedor, "COD", "NOME");
  button(BitBtn13, "F3-Salvar", 8, 300, 90);

  DBGrid2.setBounds(2, 2, 780, 300);
  DBGrid2.setDataSource(&dpedidos);
  DBGrid2.setRowSelect(true);
  // NCLI and NVEND are aliases given by the two queries of the titles list; both queries must keep
  // them for these columns to fill.
  const std::tuple<const char*, const char*, int> titles[] = {
      {"PEDIDO", "Pedido", 70}, {"NCLI", "Cliente", 200},  {"PARCELA", "Parcela", 60}, {"VENCTO", "Vencimento", 80},
      {"VALOR", "Valor", 80},   {"BAIXA", "Baixa", 80},    {"NVEND", "Vendedor", 150}};
  for (const auto& [field, title, width] : titles) DBGrid2.addColumn(field, title, width);
  button(BitBtn10, "F8-Baixar", 2, 306, 90);
  button(BitBtn11, "Estorno", 96, 306, 90);
  button(BitBtn16, "F9-Sair", 190, 306, 90);
}

}  // namespace lumenar::finance
