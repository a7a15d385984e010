// The designed look of the payables window: the list and its search, the
// filter pages, the buttons, the edit page and the smaller pages.
#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/layout/due_colours.h"
#include "core/layout/field_grid.h"
#include "core/layout/window_caption.h"
#include "finance/payables/formctapag.h"
#include "platform/forms/application.h"

namespace lumenar::finance {
namespace {

using namespace core::design;




// A filter lookup: its own key, not bound to a record.
void filter(forms::Label& label, forms::DBLookupComboBox& box, db::DataSource& list, const char* key, int left,
            int top, int width, std::string_view caption) {
  // Ties the box to a list only: no data source or field of a record is set, so choosing a value
  // edits nothing. The choice lives in the box as the key, which importCte reads through
  // lookupKey. The list goes in by address, so it has to be a data module or window member that
  // outlives the box, not a local.
  box.setListSource(&list);
  box.setKeyField(key);
  box.setListField("NOME");
  labelled(label, box, left, top, width, caption);
}

// The filter pages' second row of tabs: five do not fit one row, and every
// one shows (none behind arrows), so the filter pages are a row taller and
// the buttons under them, the list beside them and the window grow by it.
constexpr int kTabRow = 26;

}  // namespace

// Sets the outer frame first, then lays out the pages one helper at a time. The extra tab row
// enters both heights: the window is 415 + 26 = 441 tall and the page control 388 + 26 = 414. The
// helpers take their lists from dm(), so the data module has to exist before this runs.
void TFormctapag::design() {
  setCaption("Contas a pagar");
  setBounds(18, 190, 800, 415 + kTabRow);
  setKeyPreview(true);
  framepagar.setBounds(0, 0, 792, 388 + kTabRow);
  const char* pages[] = {"Controles", "Editar contas a pagar", "Itens do pedido", "Entrada pendente", "Legendas",
                         "Conferir"};
  // Runs parallel to the captions above: sheet i gets caption i. A new page needs an entry at the
  // same position in both arrays, and the loop's 6 raised with them.
  forms::TabSheet* sheets[] = {&tscontroles, &tseditar, &tsitens, &tspendente, &tslegendas, &tsconferir};
  for (int i = 0; i < 6; ++i) sheets[i]->setCaption(pages[i]);
  designSearch();
  designFilters();
  designButtons();
  designEditPage();
  designOtherPages();
}

// Lays the list on the left and the search box at its right: the list ends at 2 + 500 = 502 and
// the box starts at 506. The filter pages take the space under that box.
void TFormctapag::designSearch() {
  dbpagar.setBounds(2, 2, 500, 300 + kTabRow);
  dbpagar.setDataSource(&dqpagar);
  dbpagar.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"SELECIONA", "Selecionado", 70}, {"PARCELA", "Parcela", 45}, {"PEDIDO", "Pedido", 55},
      {"NOTA", "N. F. ", 55},           {"NOME1", "Fornecedor", 160}, {"VALOR", "Valor", 70},
      {"VENCTO", "Vencto", 70},         {"BAIXA", "Baixa", 70},       {"EMISSAO", "Emissão", 70},
      {"BOLETO", "Boleto", 60},         {"NOME", "Fornecedor", 160},  {"CODIGO", "Cod.", 50}};
  for (const auto& [field, title, width] : columns) dbpagar.addColumn(field, title, width);
  // The column argument is ignored and only the row is passed on, so the colour is chosen by the
  // title's due date and not by the field being drawn. The handler captures nothing and holds no
  // reference to the window.
  dbpagar.OnDrawColumnCell = [](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    core::colourByDueDate(row, style);
  };

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(506, 0, 278, 140);
  labelled(leditpesquisa, editpesquisa, 6, 14, 266, "Nome/Descrição/Obs");
  editpesquisa.setMaxLength(100);
  labelled(lpedpesq, pedpesq, 6, 50, 180, "Pedido/Nota/Cheque/Dupl/Bol.");
  pedpesq.setMaxLength(18);
  button(btnpesq, "Pesquisar", 6, 88, 86);
  button(BtnSelecionados, "Selecionados", 96, 88, 90, "Mostra registros selecionados");
  pendente.setCaption("Pedidos com entrada pendente em estoque");
  pendente.setBounds(6, 118, 266, 17);
}

// Fills the five filter pages. Three of them hold the eight lookups that also classify an imported
// CT-e, so removing or rebinding a lookup here changes the import as well as the search.
void TFormctapag::designFilters() {
  core::Tconexao& d = dm();
  pgfiltro.setMultiLine(true);
  // Top 142 plus height 160 + 26 ends at 328, the same bottom as the list (2 + 300 + 26). The
  // first row of buttons starts at 332, so the two heights have to grow together with the button
  // tops.
  pgfiltro.setBounds(506, 142, 278, 160 + kTabRow);
  const char* captions[] = {"Período", "Grupo/Conta", "Banco/Carteira", "Comprador", "XML CTE"};
  forms::TabSheet* sheets[] = {&tsperiodo, &tsgpocta, &tsbcocart, &tscomprador, &tsxmlcte};
  for (int i = 0; i < 5; ++i) sheets[i]->setCaption(captions[i]);

  dtaper.setCaption("Período");
  dtaper.setBounds(4, 2, 70, 17);
  PeriodoI.setBounds(4, 22, 96, kEdit);
  PeriodoF.setBounds(104, 22, 96, kEdit);
  gpperiodo.setCaption("Período");
  gpperiodo.setBounds(4, 46, 100, 64);
  int top = 12;
  // Only the first entry spells out its pair type; the braced ones after it take theirs from it,
  // so whichever entry comes first must keep the type. Tops run 12, 29, 46, and the last radio
  // ends at 62 inside the group's 64.
  for (const auto& [radio, text] : {std::pair<forms::RadioButton*, const char*>{&opcadastro, "Cadastro"},
                                    {&opvencimento, "Vencimento"},
                                    {&opbaixa, "Baixa"}}) {
    radio->setCaption(text);
    radio->setBounds(4, top, 90, 16);
    top += 17;
  }
  // Checked once the group is laid out, so the window starts on the registration date; the
  // situation group below likewise starts on "Geral", which limits the list to neither pending nor
  // settled titles.
  opcadastro.setChecked(true);
  gpsituacao.setCaption("Situação");
  gpsituacao.setBounds(108, 46, 90, 64);
  // Starts again at 12 because the radios are placed relative to their own group box, not to the
  // page.
  top = 12;
  for (const auto& [radio, text] : {std::pair<forms::RadioButton*, const char*>{&opsit1, "Pendentes"},
                                    {&opsit2, "Quitados"},
                                    {&opsit3, "Geral"}}) {
    radio->setCaption(text);
    radio->setBounds(4, top, 80, 16);
    top += 17;
  }
  opsit3.setChecked(true);
  llistaordem.setCaption("Ordem");
  llistaordem.setBounds(4, 116, 40, kCaption);
  listaordem.setBounds(44, 112, 130, kEdit);
  // A fixed list: the user picks one of the orders and cannot type another. The captions come from
  // payablesOrderCaptions(), so a new order is added there and not here.
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  for (const std::string& c : payablesOrderCaptions()) listaordem.items().add(c);
  button(btnfiltro, "Filtro", 204, 20, 62, "Cancela o filtro ativo");

  filter(lpggpo, pggpo, d.ds_grupocta, "CODIGO", 4, 2, 260, "Centro de custo");
  filter(lpgcta, pgcta, d.ds_ctagrupo, "CODIGO", 4, 38, 260, "Natureza");
  filter(lpgsub, pgsub, d.ds_subctagrupo, "CODIGO", 4, 74, 260, "Aplicação");
  // Bank and portfolio share one row: 4 + 128 = 132, a gap of 4, then 136 + 128 = 264, the same
  // right edge as the 260 wide boxes under them.
  filter(lpgbco, pgbco, d.ds_banco, "CODIGO", 4, 2, 128, "Banco");
  filter(lpgcar, pgcar, d.ds_carteira, "CODIGO", 136, 2, 128, "Carteira");
  filter(lpgempresa, pgempresa, dnempresa, "CODIGO", 4, 38, 260, "Empresa");
  filter(lpgcondpg, pgcondpg, dcondpg, "CODIGO", 4, 74, 260, "Condição de pagamento");
  // The staff list is keyed by COD where the other filter lists use CODIGO. The edit page's
  // "Comprador" and "Quitado por" use the same key.
  filter(lpgcomp, pgcomp, d.ds_colabora, "COD", 4, 2, 260, "Comprador");

  // The path can be typed or filled by "Buscar arquivo", which leaves the text alone when its
  // dialog is cancelled. The import trims the text and stops with a message when nothing is left.
  // This page has no classification of its own: the eight lookups on the other tabs must each have
  // a key, or nothing is written.
  labelled(lxmlcte, xmlcte, 4, 2, 260, "Arquivo XML");
  button(btnbuscaxml, "Buscar arquivo", 4, 44, 110);
  button(btnimportaxml, "Importar", 118, 44, 90,
         "Lança o CT-e como conta a pagar, classificado pelos filtros das outras abas");
}

// Places two rows of buttons under the list and prepares the box that asks for the reason of a
// deletion.
void TFormctapag::designButtons() {
  struct B {
    forms::Button* b;
    const char* caption;
    const char* hint;
  };
  const B row1[] = {{&btnnovo, "Novo", ""},     {&btneditar, "Editar", ""},   {&btnexcluir, "Excluir", ""},
                    {&btnbaixar, "Baixar", ""}, {&btnrecibo, "Recibo", ""},   {&btnestorno, "Estorno", ""}};
  const B row2[] = {{&btncopia, "Imp.Cópia", "Imprime uma copia do documento"},
                    {&btnlistanf, "Lista N.F.", ""},
                    {&btnfornec, "Forneced.", ""},
                    {&btncheques, "Cheques", "Cheques emitidos"},
                    {&btnsair, "Sair", ""}};
  int left = 2;
  // Position follows the order in the array. Six buttons 82 wide at steps of 86 start at 2, 88,
  // 174 and so on to 432, and the last ends at 514. The second row has five, 96 wide at steps of
  // 100, and ends at 498.
  for (const B& b : row1) {
    button(*b.b, b.caption, left, 306 + kTabRow, 82, b.hint);
    left += 86;
  }
  left = 2;
  for (const B& b : row2) {
    button(*b.b, b.caption, left, 334 + kTabRow, 96, b.hint);
    left += 100;
  }
  tmotivo.setCaption("Motivo");
  tmotivo.setBounds(120, 80, 300, 110);
  lmotivo.setCaption("Motivo da exclusão do pedido de compra");
  lmotivo.setBounds(8, 16, 280, kCaption);
  dbmotivocancela.setBounds(8, 34, 280, kEdit);
  dbmotivocancela.setListSource(&dmotivos);
  dbmotivocancela.setKeyField("CODIGO");
  dbmotivocancela.setListField("NOME");
  button(btnconf, "Confirma", 208, 70, 80);
  // Starts hidden, and its visibility is also a state: btnimportaxmlClick does nothing while this
  // box is showing.
  tmotivo.setVisible(false);
}

// Builds the edit page on the data module's current payable. The grid receives no position per
// field, so the order of the calls is the layout: the first four span 3 + 1 + 1 + 1 = 6 cells, one
// full row. Inserting a field shifts those after it.
void TFormctapag::designEditPage() {
  core::Tconexao& d = dm();
  edtpagar.setBounds(0, 0, 784, 360);
  lcodcli.setCaption("Cod.Fornec.");
  lcodcli.setBounds(8, 4, 80, kCaption);
  lcodcli.setFontColor(forms::clBlue);
  lcodcli.setHint("Trocar o fornecedor");
  dbcodcli.setDataSource(&d.ds_contapag);
  dbcodcli.setDataField("CODCLI");
  dbcodcli.setBounds(8, 18, 80, kEdit);
  // The supplier's code is not typed over; the blue caption's hint offers the change of supplier
  // instead. The name beside it is read-only too and is not bound to a field here.
  dbcodcli.setReadOnly(true);
  nomefor.setBounds(92, 18, 300, kEdit);
  nomefor.setReadOnly(true);

  core::FieldGrid g(edtpagar, d.ds_contapag, 6, 128, 8, 44);
  g.edit("Descrição da despesa", "NOME", 3);
  g.edit("Cadastro", "EMISSAO");
  g.edit("Vencimento", "VENCTO");
  // place() lays out a control the window already owns, so its data source and field are set by
  // hand, while edit() receives the field name directly.
  g.place("Valor", dbvalor);
  dbvalor.setDataSource(&d.ds_contapag);
  dbvalor.setDataField("VALOR");
  g.edit("Protesto", "PROTESTO");
  // The payment date moves only with its money: "Baixar" and "Estorno".
  g.edit("Pagamento", "BAIXA").setReadOnly(true);
  g.edit("Nota Fiscal", "NOTA");
  g.edit("Boleto", "BOLETO");
  g.edit("Dupl", "DUPL");
  g.edit("Cheque", "CHEQUE");
  g.edit("Nosso Número", "NOSSONUMERO");
  g.edit("Parcela", "PARCELA");
  g.place("N. Pedido", npedctapg);
  npedctapg.setDataSource(&d.ds_contapag);
  npedctapg.setDataField("PEDIDO");
  // The number links the payable to its purchase: the "Conferir" page lists purchases whose number
  // has no payable. It is therefore shown but not typed.
  npedctapg.setReadOnly(true);
  g.lookup("Centro de custo", "GRUPOCTA", d.ds_grupocta, "CODIGO", "NOME", 2);
  // lastCaption() is the caption of the field just added, so this call has to follow its lookup
  // directly. With another field between them, the wrong caption would be tied to the window and
  // dataset named here.
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::gpocta, d.grupocta);
  g.lookup("Natureza", "CTAGRUPO", d.ds_ctagrupo, "CODIGO", "NOME", 2);
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::ctagpo, d.ctagrupo);
  g.lookup("Aplicação", "SUBCTAGPO", d.ds_subctagrupo, "CODIGO", "NOME", 2);
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::gposub, d.subctagrupo);
  g.lookup("Banco", "BANCOCART", d.ds_banco, "CODIGO", "NOME", 2);
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::banco, d.banco);
  g.lookup("Carteira", "CARTBANCO", d.ds_carteira, "CODIGO", "NOME", 2);
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::carteira, d.carteira);
  g.lookup("Empresa", "EMPRESA", dnempresa, "CODIGO", "NOME", 2);
  g.lookup("Comprador", "VENDEDOR", d.ds_colabora, "COD", "NOME", 2);
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::colabora, d.colabora);
  // Read-only like the payment date: who settled the title is recorded with the payment, not
  // edited here.
  g.lookup("Quitado por", "CODCAIXA", d.ds_colabora, "COD", "NOME", 2).setReadOnly(true);
  g.place("Condição de Pagamento", cp, 2);
  cp.bind(&d.ds_contapag, "CONDPAGTO", &d.ds_condpagto, "CODIGO", "NOME");
  core::windowCaption(session, g.lastCaption(), &core::Session::SharedWindows::condpag, d.Condpagto);
  // The notes beside the payment condition; the delivery mark beside the
  // supplier, so the taxes' row ends on the page.
  g.memo("Obs", "OBS", 2, 30);
  // Starts at 400, just right of the supplier's name, which ends at 92 + 300 = 392. The field
  // holds the letters S and N, not a boolean.
  dbconf.setCaption("Entrega confirmada");
  dbconf.setBounds(400, 20, 200, 17);
  dbconf.setDataSource(&d.ds_contapag);
  dbconf.setDataField("CONFIRMAENTREGA");
  dbconf.setValueChecked("S");
  dbconf.setValueUnchecked("N");
  // The entry invoice's taxes in one row of narrower cells.
  core::FieldGrid taxes(edtpagar, d.ds_contapag, 8, 96, 8, g.bottom());
  // This grid's top was taken from g.bottom() when it was built, so a field added to g must come
  // before that point or it would overlap this row. Eight cells of 96 from 8 end at 776, within
  // the page's 784.
  taxes.edit("ICMS", "ICMS");
  taxes.edit("Base ICMS", "BASE");
  taxes.edit("Base ICMS ST", "BASEICMSST");
  taxes.edit("ICMS ST", "VALORICMSST");
  taxes.edit("PIS", "PIS");
  taxes.edit("COFINS", "COFINS");
  taxes.edit("IPI", "PAGARIPI");
  taxes.edit("Custo", "CUSTO");
}

// Lays out the order items, the pending entries, the colour legend and the check lists, each page
// with its own queries and coordinates.
void TFormctapag::designOtherPages() {
  dbitens.setBounds(2, 2, 780, 290);
  dbitens.setDataSource(&dqitens);
  const std::tuple<const char*, const char*, int> items[] = {
      {"PEDIDO", "Pedido", 55},       {"VD", "Entr.", 35},          {"NOME", "Produto", 200},
      {"DATACOMPRA", "Compra", 70},   {"DTENTREGA", "Entrega", 70}, {"NOTA", "N.F.", 55},
      {"QTDE", "Qtde", 55},           {"UNITARIO", "Unitário", 65}, {"TOTAL", "Total", 70},
      {"PCUSTO", "Custo", 65},        {"VALOR1", "Venda", 65},      {"PRODUTO", "Código", 55},
      {"ESTOQUE", "Estoque", 55},     {"NCOMPRADOR", "Comprador", 100}, {"NEMP", "Empresa", 120}};
  for (const auto& [field, title, width] : items) dbitens.addColumn(field, title, width);
  vdtaentped.setBounds(2, 298, 96, kEdit);
  todos.setCaption("Todos os itens");
  // Sits beside "Entrega" because it widens that button's reach from the current item to all of
  // them, as the button's hint says.
  todos.setBounds(102, 300, 110, 17);
  button(btnentrega, "Entrega", 214, 296, 80, "Data de entrega do item (ou de todos os itens)");
  button(btntotal, "Total", 300, 296, 80);
  labelled(ltitens, titens, 390, 294, 120, "Total itens");
  labelled(ltped, tped, 514, 294, 120, "Total contas");
  labelled(ltdesc, tdesc, 638, 294, 120, "Desc/Acresc.");
  // The three totals are results for display, so the user cannot type in them.
  for (forms::Edit* e : {&titens, &tped, &tdesc}) e->setReadOnly(true);

  dbpendente.setBounds(2, 2, 780, 290);
  dbpendente.setDataSource(&dqpendente);
  const std::tuple<const char*, const char*, int> pending[] = {
      {"PEDIDO", "Pedido", 60},       {"QTDE", "Qtde", 60},      {"NOME", "Produto", 260}, {"NMARCA", "Marca", 120},
      {"CODBARRA2", "Cód.Barras 2", 110}, {"VD", "Entrada", 50}, {"DTENTREGA", "Entrega", 80}};
  for (const auto& [field, title, width] : pending) dbpendente.addColumn(field, title, width);
  labelled(lnped, nped, 2, 294, 90, "Pedido");
  vdtent.setBounds(96, 308, 96, kEdit);
  button(btnativar, "Ativar Compra", 196, 304, 110, "Ativar compra pendente");

  forms::Label& title = tslegendas.add<forms::Label>("ltitlegenda");
  title.setCaption("Legenda dos lançamentos");
  title.setBounds(10, 8, 300, 16);
  title.setFontBold(true);
  // Explains the colours that core::colourByDueDate gives the main list; the two have to keep
  // agreeing when a colour or a limit changes.
  core::addDueDateLegend(tslegendas, 34);

  lconferir.setBounds(2, 2, 780, 44);
  lconferir.setWordWrap(true);
  // The text refers to the grids by position: "acima" is dbcheca1, from 50 to 200, and "abaixo" is
  // dbcheca2, from 204 to 354. Swapping or moving them makes it wrong.
  lconferir.setCaption(
      "Compras cujo número não tem conta a pagar, ou cujo fornecedor ou comprador não existe mais (acima), e contas "
      "cujo fornecedor não existe mais (abaixo), somem da lista de contas a pagar. Voltam a aparecer quando o "
      "fornecedor ou o comprador for cadastrado de novo com o mesmo código.");
  dbcheca1.setBounds(2, 50, 780, 150);
  dbcheca1.setDataSource(&dqcheca1);
  dbcheca1.addColumn("PEDIDO", "Pedido", 100);
  dbcheca1.addColumn("FORNECEDOR", "Fornecedor", 100);
  dbcheca1.addColumn("COMPRADOR", "Comprador", 100);
  dbcheca2.setBounds(2, 204, 780, 150);
  dbcheca2.setDataSource(&dqcheca2);
  dbcheca2.addColumn("PEDIDO", "Pedido", 100);
  // Supplier and buyer come from the payable here, as CODCLI and VENDEDOR, while the purchases'
  // grid above names them FORNECEDOR and COMPRADOR. The titles match, but the field names are not
  // interchangeable.
  dbcheca2.addColumn("CODCLI", "Fornecedor", 100);
  dbcheca2.addColumn("VENDEDOR", "Comprador", 100);
  dbcheca2.addColumn("VALOR", "Valor", 100);
  dbcheca2.addColumn("EMISSAO", "Emissão", 100);
}

}  // namespace lumenar::finance
