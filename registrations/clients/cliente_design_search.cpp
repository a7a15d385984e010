// The designed look of the page "Controle" (the list, the search and its
// filters) and of the page "Legenda".
#include "core/data/conexao.h"
#include "registrations/clients/client_search.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {

using namespace layout;

// Places the client list with its buttons on the left and the search box with the filter sheets of
// Pagesql on the right, and sets the choices and starting values the filters offer.
void TFormcliente::designSearchPage() {
  tscontrole.setCaption("Controle");
  dbcliente.setBounds(4, 4, 500, 304);
  dbcliente.setDataSource(&dcliente);
  dbcliente.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "Código", 50},      {"NOME", "Nome", 200},     {"FANTASIA", "Fantasia", 140},
      {"ENDERECO", "Endereço", 180}, {"CIDADE", "Cidade", 110}, {"FONE", "Telefone", 100},
      {"BAIRRO", "Bairro", 100},     {"CPF", "CPF/CNPJ", 120},  {"ETIQ", "Etq", 30},
      {"VENDEDOR", "Vend", 40}};
  for (const auto& [field, title, width] : columns) dbcliente.addColumn(field, title, width);
  // Negative clients in red, inactive in fuchsia, restricted in navy.
  dbcliente.OnDrawColumnCell = [](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    // BLOQUEIO is not among the columns above, so the query behind the list has to fetch it for
    // the colours to work. The test looks at the row and not at the column, which paints the whole
    // line alike.
    const std::string block = row.text("BLOQUEIO");
    // The letters are those stored by the radio group on the page "Administrativo". "A" or an
    // empty value matches none of the tests and keeps the normal colour.
    if (block == "N") style.text = forms::clRed;
    if (block == "I") style.text = forms::clFuchsia;
    if (block == "R") style.text = forms::clNavy;
  };

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(510, 0, 302, 118);
  labelled(lpesquisa, editpesquisa, 8, 14, 286, "Nome/Fantasia/Endereço/CNPJ/CPF/Fone");
  editpesquisa.setMaxLength(kMaxSearchText);
  labelled(lcodigo, Edit1, 8, 52, 80, "Código");
  btnpesquisar.setCaption("Consultar");
  btnpesquisar.setBounds(214, 62, 80, 25);
  chdesc.setCaption("Pesquisar em qualquer parte do nome");
  chdesc.setBounds(8, 94, 256, 17);

  Pagesql.setBounds(510, 122, 302, 186);
  tsfiltro.setCaption("Filtro SQL");
  tsmala.setCaption("Mala D.");
  tscadastro.setCaption("Cadastro");
  tsvend.setCaption("Vend.");

  // Puts the caption to the left of its control: text from 4 to 58, control from 60. Callers step
  // by 26, as in 4, 30, 56, 82 and 108; the extra 3 lowers the caption towards the middle of the
  // box.
  const auto row = [](forms::Label& caption, forms::Control& control, int top, int width, const char* text) {
    caption.setCaption(text);
    caption.setBounds(4, top + 3, 54, kCaptionHeight);
    control.setBounds(60, top, width, kEditHeight);
  };
  core::Tconexao& d = session.conexao;
  row(llistacidade, listacidade, 4, 200, "Cidade");
  listacidade.setMaxLength(kMaxSearchText);
  row(llistavendedor, listavendedor, 30, 200, "Vendedor");
  // No data source is set here, so the choice stays in the control as a COD and is written to no
  // dataset.
  listavendedor.setListSource(&d.ds_colabora);
  listavendedor.setKeyField("COD");
  listavendedor.setListField("NOME");
  row(llistaordem, listaordem, 56, 200, "Ordem");
  // The entries follow clientOrderCaptions(), so the index picked in the box is an index into that
  // order list; the count and the captions have to agree.
  for (int i = 0; i < kClientOrderCount; ++i) listaordem.items().add(clientOrderCaptions()[i]);
  listaordem.setItemIndex(0);
  row(lcbtipocobra, cbtipocobra, 82, 200, "Cobrança");
  cbtipocobra.setStyle(forms::ComboStyle::DropDownList);
  cbtipocobra.items().assign({"Empresa", "Bancária", "Cobrador", "Doc.Fiscal", "Vda Externa"});
  row(lcbtipobloqueio, cbtipobloqueio, 108, 110, "Bloqueio");
  cbtipobloqueio.setStyle(forms::ComboStyle::DropDownList);
  cbtipobloqueio.items().assign({"Ativo", "Restrição", "Negativo", "Inativo"});
  ExcFiltro.setCaption("ExcFiltro");
  ExcFiltro.setHint("Excluir as definições do filtro");
  ExcFiltro.setBounds(176, 106, 84, 25);

  row(lvtipoend, vtipoend, 4, 110, "Endereço");
  // Open to typed text, unlike the DropDownList boxes, so code reading this control cannot count
  // on one of the three entries.
  vtipoend.setStyle(forms::ComboStyle::DropDown);
  vtipoend.items().assign({"Endereço", "Cobrança", "Entrega"});
  vtipoend.setItemIndex(0);
  row(ldbtipocli, dbtipocli, 30, 200, "Tipo");
  // Bound to a column of ds_codigos, as dbregiao is below: a choice here goes into that dataset's
  // current row and not into the client's record.
  dbtipocli.bind(&d.ds_codigos, "SUBGPOPRO", &dqtipo, "CODIGO", "NOME");
  listamala.setCaption("Mala Direta");
  listamala.setBounds(4, 56, 96, 17);
  tipoform.setCaption("Form.Contínuo");
  tipoform.setBounds(104, 56, 110, 17);
  row(ldbregiao, dbregiao, 78, 200, "Região");
  dbregiao.bind(&d.ds_codigos, "SETOR", &dqsetor, "CODIGO", "NOME");
  row(ledestado, edestado, 104, 30, "Estado");
  edestado.setMaxLength(2);
  chedia.setCaption("Dia");
  chedia.setBounds(100, 106, 40, 17);
  eddia.setBounds(142, 104, 28, kEditHeight);
  eddia.setMaxLength(2);
  chemes.setCaption("Mês");
  chemes.setBounds(180, 106, 44, 17);
  edmes.setBounds(226, 104, 28, kEditHeight);
  edmes.setMaxLength(2);
  semregiao.setCaption("Sem região definida");
  semregiao.setBounds(4, 132, 200, 17);

  opdtacad.setCaption("Período cadastro");
  opdtacad.setBounds(4, 6, 200, 17);
  cad1.setBounds(4, 28, 100, kEditHeight);
  lcad.setCaption("a");
  lcad.setBounds(110, 31, 10, kCaptionHeight);
  cad2.setBounds(124, 28, 100, kEditHeight);
  row(ltabcad, tabcad, 60, 80, "Tabela");
  tabcad.setStyle(forms::ComboStyle::DropDownList);
  // The index equals the table number, with 0 for "Todas", as long as no entry is put in between.
  tabcad.items().assign({"Todas", "1", "2", "3", "4", "5", "6"});
  tabcad.setItemIndex(0);

  gridvend.setBounds(4, 4, 256, 150);
  gridvend.setDataSource(&dqachavend);
  gridvend.setRowSelect(true);
  gridvend.addColumn("COD", "Código", 50);
  gridvend.addColumn("NOME", "Vendedor", 180);

  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btclinovo, "Novo"}, {&BitBtn17, "Excluir"}, {&btnhist, "Histórico"}, {&btnpend, "Pendencia"}};
  int left = 4;
  // Steps of 90 put the buttons at 4, 94, 184 and 274. The exit button stands apart, flush with
  // the right edge of the filters: 728 + 84 = 510 + 302 = 812.
  for (const auto& [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(left, 316, 84, 30);
    left += 90;
  }
  btnpend.setHint("Consulta pendencias financeiras");
  btnsair.setAction(&F4);
  btnsair.setCancel(true);
  btnsair.setBounds(728, 316, 84, 30);
}

// The colours repeat those designSearchPage draws the list with, so a change in one has to be made
// in the other. The rows follow the order of the entries, at 44, 66, 88 and 110.
void TFormcliente::designLegendPage() {
  tslegenda.setCaption("Legenda");
  auto& title = tslegenda.add<forms::Label>("ltitlegenda");
  title.setCaption("Legenda dos clientes");
  title.setBounds(16, 16, 300, 16);
  title.setFontBold(true);
  const std::pair<const char*, forms::Color> entries[] = {{"Negativo", forms::clRed},
                                                          {"Inativo", forms::clFuchsia},
                                                          {"Restrição", forms::clNavy},
                                                          {"Ativos", forms::clWindowText}};
  int top = 44;
  for (const auto& [text, colour] : entries) {
    auto& entry = tslegenda.add<forms::Label>(std::string("lleg") + text);
    entry.setCaption(text);
    entry.setBounds(16, top, 200, 16);
    entry.setFontColor(colour);
    top += 22;
  }
}

}  // namespace lumenar::registrations
