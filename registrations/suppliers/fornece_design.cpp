// The suppliers window's designed look: the search page, the record, the
// payables and items grids and the contact notes.
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/motivo/code_table_call.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/suppliers/fornece.h"
#include "registrations/suppliers/supplier_search.h"

namespace lumenar::registrations {

using namespace layout;

namespace {

using Column = std::tuple<const char*, const char*, int>;

// Sets the shared full-page look first and then appends the columns to whatever the grid already
// holds. A grid that needs another size must call setBounds after this, and one that needs other
// columns must empty them first.
void columns(forms::DBGrid& grid, db::DataSource& source, std::initializer_list<Column> list) {
  grid.setBounds(4, 4, 784, 356);
  grid.setRowSelect(true);
  grid.setDataSource(&source);
  for (const auto& [field, title, width] : list) grid.addColumn(field, title, width);
}

// A caption that opens the code-table editor on its list, then reopens the list.
void codeTableCaption(core::Session& session, forms::Label* caption, const char* window, const char* type,
                      core::CodeTableExtra extra, db::Query& list) {
  // The click handler keeps references to the session and the list, and bare pointers to the two
  // texts. The query must therefore live as long as the caption, as the window's member queries
  // do, and window and type must be string literals or equally lasting text.
  caption->setFontColor(forms::clBlue);
  caption->OnClick = [&session, window, type, extra, &list] {
    if (!session.Formmotivo) return;
    core::showCodeTable(session, window, type, extra);
    // Runs once the editor call returns, so that the lookup fed by this query reads the table
    // again and offers codes added or renamed there.
    list.reopen();
  };
}

}  // namespace

void TFormfornece::designSearchPage() {
  framefornece.setAlign(forms::Align::Client);
  const std::pair<forms::TabSheet*, const char*> pages[] = {{&tsfornecedores, "Fornecedores"},
                                                            {&tsregistro, "Registro"},
                                                            {&tspedidos, "Pedidos"},
                                                            {&tsitensped, "Itens do Pedido"},
                                                            {&tsitensfor, "Itens do Fornecedor"},
                                                            {&tscontatos, "Contatos Obs"}};
  for (const auto& [page, caption] : pages) page->setCaption(caption);

  DBGrid3.setBounds(4, 4, 500, 318);
  DBGrid3.setRowSelect(true);
  DBGrid3.setDataSource(&qachafor);
  // The first item of each entry must be a column of the result in achafor, whichever statement
  // filled it: btmalaClick replaces the SQL of the same query while this grid stays bound to it.
  const Column list[] = {{"CODIGO", "Código", 50},     {"NOME", "Nome", 180},     {"FONE", "Telefone", 100},
                         {"ENDERECO", "Endereç", 160}, {"CIDADE", "Cidade", 110}, {"ETIQ", "Etiq", 30},
                         {"TIPO", "Classificação", 80}};
  for (const auto& [field, title, width] : list) DBGrid3.addColumn(field, title, width);

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(510, 0, 278, 118);
  labelled(lpesquisa, editpesquisa, 8, 14, 262, "Nome/Fantasia/CNPJ");
  editpesquisa.setMaxLength(50);
  listacidade.setMaxLength(30);
  labelled(lvedcod, vedcod, 8, 52, 80, "Código");
  btconsultar.setCaption("Consultar");
  btconsultar.setBounds(190, 62, 80, 25);
  chpesq.setCaption("Pesquisar em toda a descrição");
  chpesq.setBounds(8, 94, 256, 17);

  gpfiltro.setCaption("Filtro SQL");
  gpfiltro.setBounds(510, 122, 278, 136);
  labelled(llistacidade, listacidade, 8, 14, 262, "Cidade");
  labelled(llistacomprador, listacomprador, 8, 52, 262, "Comprador");
  // The chosen buyer's COD goes into VENDEDOR of the data module's ds_codigos, not into the
  // supplier record; the record's own buyer is the COMPRADOR lookup on "Registro".
  listacomprador.bind(&session.conexao.ds_codigos, "VENDEDOR", &dcompradores, "COD", "NOME");
  labelled(llistaordem, listaordem, 8, 90, 160, "Ordem");
  // This style admits no typed text, and the first caption is selected at once, so the search has
  // an order before the user touches the box.
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  listaordem.items().assign(supplierOrderCaptions());
  listaordem.setItemIndex(0);
  btfiltro.setCaption("Filtro");
  btfiltro.setHint("Limpar comprador e cidade");
  btfiltro.setBounds(190, 102, 80, 25);

  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovo, "Novo"},           {&bteditar, "Editar"},     {&btexcluir, "Excluir"},
      {&btpendencia, "Pendencia"}, {&btetiqueta, "Etiqueta"}, {&btmala, "Mala direta"},
      {&btdefinir, "Definir MD"},  {&btadm, "Adm"},           {&btsair, "Sair"}};
  // Each button is 82 wide on a step of 86, leaving a gap of 4: the first starts at 4, the last at
  // 4 + 8 * 86 = 692 and ends at 774. The bound 9 must follow the array; a tenth button would end
  // at 860, past the 788 where the group boxes end.
  for (int i = 0; i < 9; ++i) {
    buttons[i].first->setCaption(buttons[i].second);
    buttons[i].first->setBounds(4 + i * 86, 330, 82, 26);
  }
  btdefinir.setHint("Define cliente para a mala direta");
}

void TFormfornece::designRecordPage() {
  core::Tconexao& d = session.conexao;
  db::DataSource& s = d.ds_fornecedor;
  tab01.setBounds(0, 0, 792, 366);
  // Fields are placed in call order, so moving a call moves the field on screen. The trailing
  // number is the count of grid columns taken, one when omitted, and each row here adds up to the
  // six declared: the first is 1 + 2 + 3.
  core::FieldGrid g(tab01, s, 6, 128);
  // Read-only because the code is the supplier's key: contact notes keep it in COLABORADOR and the
  // payables print selects by it, so a changed code would cut those rows off.
  g.edit("Código", "CODIGO").setReadOnly(true);
  g.lookup("Comprador", "COMPRADOR", dcompradores, "COD", "NOME", 2);
  g.edit("Nome", "NOME", 3);
  g.newRow();
  g.edit("Nome Fantasia", "FANTASIA", 3);
  g.edit("Lograd.", "LOGRA");
  g.edit("Endereço", "ENDERECO", 2);
  g.newRow();
  g.edit("Número", "NUMERO");
  g.edit("Bairro", "BAIRRO", 2);
  // Key and shown field are both NOME, so the record stores the city's name, not a code; ESTADO
  // below works the same way. Renaming a city in the code table does not by itself change
  // suppliers already saved.
  DBLookupComboBox9.bind(&s, "CIDADE", &dcidades, "NOME", "NOME");
  g.place("Cidade", DBLookupComboBox9, 2);
  // lastCaption gives the caption of the field placed just before, so this call must directly
  // follow the one that places the city.
  codeTableCaption(session, g.lastCaption(), "Cadastros de Cidades", "Cid", core::CodeTableExtra::ShortNames, cidades);
  g.lookup("Estado", "ESTADO", ddestado, "NOME", "NOME");
  codeTableCaption(session, g.lastCaption(), "Cadastros de Estados", "Est", core::CodeTableExtra::None, destado);
  g.newRow();
  g.edit("CEP", "CEP");
  bind(lcnpj, s, "CNPJ");
  g.place("CNPJ/CPF", lcnpj, 2);
  g.edit("Inscrição Estadual", "IE");
  g.edit("Insc.Municipal", "IE_MUNICIPAL");
  g.edit("Fone", "FONE");
  g.newRow();
  g.edit("Representante", "REPRESENTA", 2);
  g.edit("Fone Representante", "FONEREPRESENTA");
  g.edit("Contato", "CONTATO");
  // Unlike city and state, TIPO stores the class's CODIGO and only shows its NOME.
  g.lookup("Classificação", "TIPO", dqclassifica, "CODIGO", "NOME", 2);
  codeTableCaption(session, g.lastCaption(), "Classificação de fornecedores", "Tfo", core::CodeTableExtra::None,
                   qclassifica);
  g.newRow();
  g.edit("E-mail", "EMAIL", 3);
  g.edit("Web site", "WEBSITE", 3);
  g.newRow();
  lobs.setDataSource(&s);
  lobs.setDataField("OBS");
  g.place("Observações", lobs, 4, 60);
  lst.setDataSource(&s);
  lst.setDataField("ULTIMOPRECO");
  lst.setValueChecked("S");
  lst.setValueUnchecked("N");
  lst.setCaption("Mostrar último preço em compras");
  g.place({}, lst, 2);
}

void TFormfornece::designOtherPages() {
  columns(gridpedido, dpedido,
          {{"CODIGO", "Sequencia", 60},
           {"PEDIDO", "Pedido", 60},
           {"EMISSAO", "Dt.Compra", 76},
           {"VENCTO", "Dt.Vencto", 76},
           {"BAIXA", "Baixa", 76},
           {"VALOR", "Valor", 80},
           {"NPAGTO", "Cond.pagto", 100},
           {"NOMEVENDE", "Comprador", 100},
           {"NOTA", "NF", 60},
           {"BOLETO", "Boleto", 80}});
  // The braces' backing array lives as long as this local list, which covers both grids below; the
  // list must not be kept beyond this function.
  const std::initializer_list<Column> items = {{"PEDIDO", "Pedido", 60},     {"PRODUTO", "Código", 60},
                                               {"NPRO", "Produto", 180},     {"DATACOMPRA", "Dt.Compra", 76},
                                               {"QTDE", "Qtde", 60},         {"UNITARIO", "Unitário", 70},
                                               {"DESCONTO", "Desconto", 60}, {"TOTAL", "Total", 70},
                                               {"NOME1", "Comprador", 100},  {"CUSTO", "Custo", 70}};
  columns(griditensped, ditenspedido, items);
  // Called for the bounds, row selection and data source; the columns it adds are dropped and
  // built again below, otherwise the grid would show the ten twice.
  columns(griditensfor, ditensfornece, items);
  // On the supplier's items "Código" is the item's own code.
  griditensfor.setColumns({});
  // The string_view makes this compare text; a bare == on the two char pointers would compare
  // addresses. PRODUTO becomes CODIGO under the same title and width, while NPRO and the rest pass
  // unchanged.
  for (const auto& [field, title, width] : items)
    griditensfor.addColumn(std::string_view(field) == "PRODUTO" ? "CODIGO" : field, title, width);

  columns(
      gridocorre, docorre,
      {{"DATA", "Data", 76}, {"HORA", "Hora", 60}, {"OBS", "Obs", 360}, {"BAIXA", "Bx", 30}, {"NOME", "Nome", 120}});
  // Must come after columns(), which sets a height of 356. At 200 the grid ends at 204, just above
  // the memo at 208.
  gridocorre.setBounds(4, 4, 784, 200);
  memoocorre.setBounds(4, 208, 600, 120);
  memoocorre.setDataSource(&docorre);
  memoocorre.setDataField("OBS");
  memoocorre.setReadOnly(true);
  // Lies exactly over memoocorre, so only one of the two may be visible. This one writes to the
  // data module's ocorrencia, the other reads the listed notes in ocorre; btnovonotaClick and
  // memoeditaExit swap them.
  memoedita.setBounds(4, 208, 600, 120);
  memoedita.setDataSource(&session.conexao.ds_ocorrencia);
  memoedita.setDataField("OBS");
  memoedita.setVisible(false);
  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovonota, "Novo"}, {&btconcluir, "Concluir"}, {&btexcluinota, "Excluir"}};
  for (int i = 0; i < 3; ++i) {
    buttons[i].first->setCaption(buttons[i].second);
    buttons[i].first->setBounds(612, 208 + i * 32, 82, 26);
  }
}

}  // namespace lumenar::registrations
