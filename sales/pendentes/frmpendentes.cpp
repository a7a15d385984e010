// The hub's construction: its controls' places and captions, the data they
// show, the events and the hooks through which the menu and other windows
// reach it.
#include "sales/pendentes/frmpendentes.h"

#include <tuple>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"

namespace lumenar::sales {

// The order of the calls matters. Controls are filled and placed before connectEvents, so setting
// them up cannot run the handlers assigned there, and the hooks come last so that other windows
// reach only a finished form. Among the queries, orcager alone is given table, key and generator
// names; it feeds the data-bound boxes of the general tab.
TFrmpendentes::TFrmpendentes(core::Session& s, SalesState& state)
    : Form(s.app, "TFrmpendentes"),
      session(s),
      sales(state),
      qorcamento(s.conexao.IB_TVKTAB, "qorcamento"),
      orcaos(s.conexao.IB_TVKTAB, "orcaos"),
      itens(s.conexao.IB_TVKTAB, "itens"),
      orcager(s.conexao.IB_TVKTAB, "orcager", "ORCAMENTO", "CODIGO", "GEN_ORCAMENTO_ID"),
      pende(s.conexao.IB_TVKTAB, "pende"),
      pendtot(s.conexao.IB_TVKTAB, "pendtot"),
      qvncli(s.conexao.IB_TVKTAB, "qvncli"),
      cancemot(s.conexao.IB_TVKTAB, "cancemot"),
      qliberador(s.conexao.IB_TVKTAB, "qliberador") {
  setCaption("Orçamentos de vendas pendentes");
  setKeyPreview(true);
  layout();
  layoutPanels();
  bindData();
  connectEvents();
  connectPanels();
  installHooks();
}

// The hooks hold a pointer to this form, so they must be emptied before it goes, or a later menu
// call would use a destroyed object. The session is used here, so it has to outlive the form.
TFrmpendentes::~TFrmpendentes() {
  session.menuWindows.vendas = nullptr;
  session.menuWindows.compras = nullptr;
  session.pendentes = {};
}

// Publishes the form's entry points in the session, so callers need no direct reference to the
// form. The two menu hooks prepare the list for their mode first, because showModal does not
// return until the window closes.
void TFrmpendentes::installHooks() {
  session.menuWindows.vendas = [this](const core::Session::MenuWindows::SalesQuotes& list) {
    modoVendas(list);
    showModal();
  };
  session.menuWindows.compras = [this] {
    modoCompras();
    showModal();
  };
  // The price consultation's new sale is listed whoever its seller is.
  session.pendentes.showDocument = [this](std::int64_t codigo) { showList(singleDocument(codigo, std::nullopt)); };
  // Gives 0 when the list is closed or empty, so a caller must take 0 as no document chosen.
  session.pendentes.currentCode = [this] { return qorcamentoCODIGO(); };
  session.pendentes.search = [this] { buscaorca(); };
  session.pendentes.newCounterDocument = [this] { newCounterDocument(); };
  session.pendentes.cancelDocument = [this](std::int64_t codigo) { return cancelDocument(codigo); };
}

void TFrmpendentes::layout() {
  setBounds(18, 190, 800, 415);

  pbusca.setBounds(0, 0, 792, 46);
  struct Box {
    forms::Label* label;
    const char* caption;
    forms::Control* box;
    int left, width;
  } const boxes[] = {{&lnome, "Nome/ Observação", &Edit1, 4, 160},
                     {&lldti, "Dt.Orçam.", &ldti, 168, 76},
                     {&lldtf, "Até", &ldtf, 248, 76},
                     {&lnumero, "N.Orçamento", &cpopesos, 328, 70},
                     {&lbvend, "Vendedor", &dbvendedor, 402, 124},
                     {&ltipo, "Reserva", &comboTipoOrca, 530, 96},
                     {&lordem, "Ordem", &cbordem, 630, 158}};
  // Each entry gives one caption with its box under it, at the same left and width: the label at
  // top 4, the box at top 20. A new search field needs only its own line in the table, with a left
  // that clears its neighbour.
  for (const Box& b : boxes) {
    b.label->setCaption(b.caption);
    b.label->setBounds(b.left, 4, b.width, 13);
    b.box->setBounds(b.left, 20, b.width, 21);
  }
  Edit1.setMaxLength(60);
  for (forms::MaskEdit* date : {&ldti, &ldtf}) date->setEditMask("99/99/9999;1;_");
  cpopesos.setMaxLength(18);
  lbvend.setHint("Clique para mostrar todos");
  comboTipoOrca.setStyle(forms::ComboStyle::DropDownList);
  for (const char* c : kReservationCaptions) comboTipoOrca.items().add(c);
  // An index needs its item, so both lists are filled before one is chosen. kOrderCodigoDesc is a
  // position in kOrderCaptions; moving captions there without changing it would start the list in
  // another order.
  comboTipoOrca.setItemIndex(0);
  cbordem.setStyle(forms::ComboStyle::DropDownList);
  for (const char* c : kOrderCaptions) cbordem.items().add(c);
  cbordem.setItemIndex(kOrderCodigoDesc);

  pgorcamentos.setBounds(0, 46, 666, 304);
  tsorcamentos.setCaption("Orçamentos");
  tsitens.setCaption("Itens");
  tstransp.setCaption("Transportadora");
  tsgeral.setCaption("Geral");
  orcpend.setBounds(2, 8, 656, 267);
  orcpend.setRowSelect(true);
  DBGrid3.setBounds(2, 8, 656, 267);
  DBGrid3.setRowSelect(true);
  // DBGrid3, the service order grid, covers the same rectangle as the quote grid orcpend. It
  // starts hidden so that the quotes are what shows first; the two should not be visible together.
  DBGrid3.setVisible(false);
  DBGrid4.setBounds(2, 8, 656, 267);
  DBGrid4.setRowSelect(true);

  lbtransp.setCaption("Transportadora/Entregador");
  lbtransp.setHint("Clique para cadastrar transportadoras");
  lbtransp.setBounds(12, 16, 200, 13);
  codentrega.setBounds(12, 32, 300, 21);
  lcarga.setCaption("Carga");
  lcarga.setBounds(12, 64, 100, 13);
  edcarga.setBounds(12, 80, 160, 21);
  edcarga.setMaxLength(20);  // the width of ORCAMENTO.CARGA
  btnaplicar.setCaption("Aplicar");
  btnaplicar.setHint("Define a transportadora e a carga nos orçamentos da lista");
  btnaplicar.setBounds(12, 112, 90, 25);

  DBGrid1.setBounds(2, 4, 656, 176);
  DBGrid1.setRowSelect(true);
  struct GeralBox {
    forms::Label* label;
    const char* caption;
    forms::Edit* box;
  } const geral[] = {{&lgdtorca, "Dt Orçamento", &gdtorca},
                     {&lgtipo, "Tipo", &gtipo},
                     {&lgcodigo, "Código", &gcodigo},
                     {&lgcodcli, "Cliente", &gcodcli},
                     {&lgliberado, "Liberado", &gliberado},
                     {&lgempresa, "Empresa", &gempresa},
                     {&lgentregador, "Entregador", &gentregador},
                     {&lgentrega, "Entrega", &gentrega},
                     {&lgcodpagto, "Cond.Pagto", &gcodpagto},
                     {&lgrcp, "RCP", &grcp},
                     {&lgvendedor, "Vendedor", &gvendedor}};
  // Places the boxes six to a row. Entry 7, "Entrega", falls in row 1, column 1: left 4 + 109 =
  // 113, label top 186 + 44 = 230 and box top 202 + 44 = 246. Reordering the table moves the boxes
  // on the screen.
  for (int i = 0; i < static_cast<int>(std::size(geral)); ++i) {
    const int row = i / 6, col = i % 6;
    geral[i].label->setCaption(geral[i].caption);
    geral[i].label->setBounds(4 + col * 109, 186 + row * 44, 104, 13);
    geral[i].box->setBounds(4 + col * 109, 202 + row * 44, 104, 21);
  }
  gcodigo.setMaxLength(18);

  pbotoes.setBounds(668, 46, 124, 304);
  struct Btn {
    forms::BitBtn* button;
    const char* caption;
    const char* hint;
  } const buttons[] = {{&btnpesquisa, "Pesquisa", "Pesquisa os orçamentos (Enter)"},
                       {&BitBtn3, "F2-Novo", "Novo orçamento"},
                       {&BitBtn4, "F3-Editar", "Abre o orçamento escolhido"},
                       {&btnexcluir, "Excluir", "Exclui o orçamento escolhido"},
                       {&btnreserva, "Reserva", "Mostra somente os orçamentos reservados"},
                       {&btndtfatura, "Dt.Fatura", "Define a data de faturamento do orçamento"},
                       {&btnlibera, "Liberar/Bl.", "Libera ou bloqueia o orçamento"},
                       {&btnseleciona, "Seleciona", "Seleciona orcamentos"},
                       {&btncopiar, "Copiar", "Duplicar orçamento atual"},
                       {&btnjuntar, "Orc1+Orc2", "Junta os itens de outro orçamento"},
                       {&btnrestaura, "Restaura", "Restaura os orçamentos deletados"},
                       {&btnlistorc, "Lista Orç.", "Lista os orçamentos pendentes"},
                       {&btnlistaorca, "Listagem", "Listagem dos orçamentos selecionados"},
                       {&BitBtn8, "Totalizar", "Totaliza os itens ou os valores por mês"},
                       {nullptr, nullptr, nullptr},
                       {&btnsair, "F4-Sair", "Fecha a janela"}};
  // Buttons run down in columns of eight. The null entry at index 14 leaves a gap, so btnsair, at
  // index 15, lands at the foot of the second column: left 1 + 62 = 63, top 2 + 7 * 30 = 212.
  for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i) {
    // The gap has no button to set up, and its null pointer must not be followed.
    if (!buttons[i].button) continue;
    buttons[i].button->setCaption(buttons[i].caption);
    buttons[i].button->setHint(buttons[i].hint);
    buttons[i].button->setBounds(1 + (i / 8) * 62, 2 + (i % 8) * 30, 61, 27);
    buttons[i].button->setFontSize(7);
  }

  // The bottom row: the editor radios in sales, the purchase tools in their place in purchases.
  struct Placed {
    forms::Control* control;
    const char* caption;
    int left, top, width, height;
  } const bottom[] = {{&ptipoform, "", 0, 352, 392, 30},
                      {&vpedido, "F6-Ped. de venda", 4, 6, 128, 17},
                      {&vbalcao, "F5-Venda balcão", 134, 6, 126, 17},
                      {&voservico, "Ordem Serviço", 262, 6, 126, 17},
                      {&cliigual1, "Cli/For iguais", 4, 360, 76, 13},
                      {&cliigual, "Todos itens", 82, 358, 88, 17},
                      {&btnarq, "Arq.Estoq", 172, 354, 70, 25},
                      {&btnarqped, "Ped.Txt", 246, 354, 70, 25},
                      {&btnclientes, "Clientes", 320, 354, 70, 25},
                      {&cliigual2, "Vda.Ext.", 592, 354, 78, 25}};
  // One table holds panel, radios, check boxes and buttons alike, through the base Control. The
  // panel's caption is set to an empty text so it shows none of its own.
  for (const Placed& p : bottom) {
    p.control->setCaption(p.caption);
    p.control->setBounds(p.left, p.top, p.width, p.height);
  }
  btnclientes.setHint("Lista clientes dos orçamentos de compra");
  // The progress bar and the item label below are lent to the stock file hook by pointer when
  // btnarq is clicked. The label starts hidden.
  prog1.setBounds(398, 358, 188, 16);
  nitempro.setBounds(398, 344, 188, 13);
  nitempro.setVisible(false);

  // These keys are also written in the captions of the buttons and radios ("F2-Novo", "F5-Venda
  // balcão"), so a changed key needs both places changed. What each one does is set in
  // connectEvents.
  F2.setShortCut("F2");
  F3.setShortCut("F3");
  F4.setShortCut("F4");
  F5.setShortCut("F5");
  F6.setShortCut("F6");
}

// Ties lists, grids and boxes to their data sources. The field names must match columns that the
// queries return, while the titles are free text. The seller and carrier lists read datasets of
// the shared data module, so they show whatever rows those hold at the time.
void TFrmpendentes::bindData() {
  core::Tconexao& dm = session.conexao;
  dbvendedor.setListSource(&dm.ds_colabora);
  dbvendedor.setKeyField("COD");
  dbvendedor.setListField("NOME");
  codentrega.setListSource(&dm.qtransp);
  codentrega.setKeyField("CODIGO");
  codentrega.setListField("NOME");

  orcpend.setDataSource(&dqorcamento);
  orcpend.addColumn("CODIGO", "Código", 60);
  orcpend.addColumn("CODCLI", "Cód.Cli", 50);
  orcpend.addColumn("NOMECLIE", "Nome", 200);
  orcpend.addColumn("DTORCA", "Dt Orçamento", 86);
  // addColumn gives back the new column, which lets the number format be set in the same
  // statement.
  orcpend.addColumn("TOTALLIQ", "Vl.Liquido", 80).displayFormat = "#,###,##0.00";
  orcpend.addColumn("LIBERADO", "Liberado", 100);
  orcpend.addColumn("OBS", "Observação", 200);
  orcpend.addColumn("NOMEVENDE", "Vendedor", 120);
  orcpend.addColumn("FATURA", "Fatura", 120);
  orcpend.addColumn("OBS2", "Observação 2", 200);
  orcpend.addColumn("NFANTASIA", "Fantasia", 150);

  DBGrid3.setDataSource(&dorcaos);
  DBGrid3.addColumn("CODIGO", "O.S.", 60);
  DBGrid3.addColumn("NOME", "Cliente", 200);
  // NOME1 means the product in this grid, but the brand in the items grid below, as each query
  // names its columns its own way.
  DBGrid3.addColumn("NOME1", "Produto", 200);
  DBGrid3.addColumn("SERIE", "Série", 80);
  DBGrid3.addColumn("CADASTRO", "Cadastro", 76);
  DBGrid3.addColumn("VALORTOTAL", "Total", 80).displayFormat = "#,###,##0.00";

  DBGrid4.setDataSource(&ditens);
  DBGrid4.addColumn("ORCAMENTO", "Orçamento", 60);
  DBGrid4.addColumn("VD", "VD", 24);
  DBGrid4.addColumn("CODFABRICA", "Cód.Fábrica", 80);
  DBGrid4.addColumn("PRODUTO", "Produto", 60);
  DBGrid4.addColumn("NOME", "Descrição", 200);
  DBGrid4.addColumn("NOME1", "Marca", 100);
  // Quantities always show three decimals. Unit prices on the next line show at least two and at
  // most four, so 2.5 prints with two decimals and 2.1234 keeps all four.
  DBGrid4.addColumn("QTDE", "Qtde", 60).displayFormat = "#,###,##0.000";
  DBGrid4.addColumn("UNITARIO", "Unitário", 70).displayFormat = "#,###,##0.00##";
  DBGrid4.addColumn("QTEMBALA", "Emb.", 50);
  DBGrid4.addColumn("DTENTREGA", "Previsão Entr.", 80);
  DBGrid4.addColumn("CODBARRA1", "Cód.Barras", 100);
  DBGrid4.addColumn("OBS", "Obs", 150);

  DBGrid1.setDataSource(&dorcager);
  const std::tuple<const char*, const char*, int> geralColumns[] = {
      {"DTORCA", "Dt Orçam.", 76},      {"TIPO", "Tipo", 34},
      {"CODIGO", "Código", 60},         {"CODCLI", "Cliente", 54},
      {"LIBERADO", "Liberado", 120},    {"EMPRESA", "Empresa", 54},
      {"ENTREGADOR", "Entregador", 70}, {"ENTREGA", "Entrega", 76},
      {"CODPAGTO", "Cond.Pagto", 70},   {"RCP", "RCP", 34},
      {"VENDEDOR", "Vendedor", 60}};
  // The grid and the boxes below read the same source, dorcager, so the boxes follow the row
  // chosen in the grid.
  for (const auto& [field, title, width] : geralColumns) DBGrid1.addColumn(field, title, width);
  const std::pair<forms::DBEdit*, const char*> edits[] = {{&gdtorca, "DTORCA"},   {&gtipo, "TIPO"},
                                                          {&gcodcli, "CODCLI"},   {&gliberado, "LIBERADO"},
                                                          {&gempresa, "EMPRESA"}, {&gentregador, "ENTREGADOR"},
                                                          {&gentrega, "ENTREGA"}, {&gcodpagto, "CODPAGTO"},
                                                          {&grcp, "RCP"},         {&gvendedor, "VENDEDOR"}};
  // gcodigo is not among these boxes: its text is copied from the current row by the handler
  // below, so typing a code there does not change the record's CODIGO.
  for (auto [edit, field] : edits) {
    edit->setDataSource(&dorcager);
    edit->setDataField(field);
  }
  // Runs whenever the query changes row and keeps the code box in step. An empty result has no row
  // to read, so the box is cleared instead of keeping the last code.
  orcager.afterScroll = [this](db::Query& q) {
    gcodigo.setText(q.isEmpty() ? std::string() : q.fieldByName("CODIGO").asString());
  };
}

// Each lambda holds this form, and the controls it is given to are the form's own, so none of them
// outlives it. A handler left unassigned here would make its control do nothing when used.
void TFrmpendentes::connectEvents() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  btnpesquisa.OnClick = [this] { btnpesquisaClick(); };
  BitBtn3.OnClick = [this] { BitBtn3Click(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };
  btnexcluir.OnClick = [this] { btnexcluirClick(); };
  btnreserva.OnClick = [this] { btnreservaClick(); };
  btndtfatura.OnClick = [this] { btndtfaturaClick(); };
  btnclientes.OnClick = [this] { btnclientesClick(); };
  btnaplicar.OnClick = [this] { btnaplicarClick(); };
  btnsair.OnClick = [this] { close(); };
  lbtransp.OnClick = [this] { lbtranspClick(); };
  lbvend.OnClick = [this] { lbvendClick(); };
  vpedido.OnClick = [this] { vpedidoClick(); };
  // The counter radio shares the handler of the order radio, so vpedidoClick has to find out for
  // itself which one is checked. The service order radio has a handler of its own.
  vbalcao.OnClick = [this] { vpedidoClick(); };
  voservico.OnClick = [this] { voservicoClick(); };
  pgorcamentos.OnChanging = [this](bool& allow) { pgorcamentosChanging(allow); };
  pgorcamentos.OnChange = [this] { pgorcamentosChange(); };
  gcodigo.OnExit = [this] { gcodigoExit(); };
  // The clicked column is ignored: any title, on any of the four grids, leads to the same
  // gridTitleClick.
  for (forms::DBGrid* grid : {&orcpend, &DBGrid3, &DBGrid4, &DBGrid1})
    grid->OnTitleClick = [this](const forms::GridColumn&) { gridTitleClick(); };
  orcpend.OnDrawColumnCell = [this](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    rowColour(row, style);
  };
  btncopiar.OnClick = [this] { btncopiarClick(); };
  btnjuntar.OnClick = [this] { btnjuntarClick(); };
  btnarqped.OnClick = [this] { btnarqpedClick(); };
  btnrestaura.OnClick = [this] { btnrestauraClick(); };
  // The stock file comes with its own window.
  btnlistorc.OnClick = [this] { btnlistorcClick(); };
  btnlistaorca.OnClick = [this] { btnlistaorcaClick(); };
  BitBtn8.OnClick = [this] { BitBtn8Click(); };
  // The stock file is made through a hook that another window may not have set; without it the
  // user gets the "not available" message. The hook receives the current quote code, 0 if there is
  // none, and pointers that are valid only while this form lives.
  btnarq.OnClick = [this] {
    if (!session.reports.arqEstoq) return notYet();
    session.reports.arqEstoq({qorcamentoCODIGO(), &prog1, &nitempro});
  };
  // The grid pointer is captured by value because the loop variable is gone when the click comes.
  // The service order grid DBGrid3 gets no double click, and only the general grid passes true to
  // printQuote.
  for (forms::DBGrid* grid : {&orcpend, &DBGrid4, &DBGrid1})
    grid->OnDblClick = [this, grid] { printQuote(grid == &DBGrid1); };

  // The function keys obey their buttons and radios as a click would.
  F2.OnExecute = [this] {
    // The InTree tests stop the key when the button is disabled or hidden, which a direct call to
    // the handler would not notice.
    if (BitBtn3.enabledInTree() && BitBtn3.visibleInTree()) BitBtn3Click();
  };
  F3.OnExecute = [this] {
    if (BitBtn4.enabledInTree() && BitBtn4.visibleInTree()) BitBtn4Click();
  };
  // Closing has no such test: F4 works whatever the state of btnsair.
  F4.OnExecute = [this] { close(); };
  F5.OnExecute = [this] {
    // F5 and F6 check the radio instead of calling its handler, so the key changes the chosen
    // editor without naming any further step.
    if (vbalcao.enabledInTree() && vbalcao.visibleInTree()) vbalcao.setChecked(true);
  };
  F6.OnExecute = [this] {
    if (vpedido.enabledInTree() && vpedido.visibleInTree()) vpedido.setChecked(true);
  };
}

// Anything other than "V" counts as purchases, an empty vtipoorca included, so the type must be
// set before this is asked.
bool TFrmpendentes::purchases() const { return session.state.vtipoorca != "V"; }

// Gives an empty text when there is no user window, its query is closed or has no row, or the
// column does not exist. A caller comparing with a letter cannot tell these cases from a blank
// flag.
std::string TFrmpendentes::userFlag(std::string_view name) {
  if (!session.frmfuncoes) return {};
  db::Query& user = session.frmfuncoes->fusuario;
  if (!user.active() || user.isEmpty()) return {};
  db::Field* f = user.findField(name);
  return f ? f->asString() : std::string();
}

// The loaded user row comes first; without one, the code kept in the session at authentication is
// used, so this gives a code even before fusuario is open.
std::int64_t TFrmpendentes::userCode() {
  if (session.frmfuncoes) {
    db::Query& user = session.frmfuncoes->fusuario;
    if (user.active() && !user.isEmpty()) return user.fieldByName("COD").asInt64();
  }
  return session.state.authenticatedUserCode;
}

// Only "N" in the user's own O017 limits the list to that user's code. Any other value, or a flag
// that cannot be read, gives nullopt, meaning no limit by seller. The order layouts read an O017
// too, but from the system settings.
std::optional<std::int64_t> TFrmpendentes::ownSeller() {
  if (userFlag("O017") == "N") return userCode();
  return std::nullopt;
}

std::string TFrmpendentes::systemSwitch(std::string_view name) {
  db::DataSet& configura = session.conexao.configura;
  // Opens the settings on first use and leaves them open for later calls, unlike userFlag, which
  // never opens its query.
  if (!configura.active()) configura.open();
  // No settings row, or no such column, gives an empty text, so a test for "S" then reads as
  // switched off.
  if (configura.isEmpty()) return {};
  db::Field* f = configura.findField(name);
  return f ? f->asString() : std::string();
}

void TFrmpendentes::notYet() { session.app.dialogs().message(core::kWindowNotAvailable); }

std::int64_t TFrmpendentes::qorcamentoCODIGO() {
  // The query must be open and have a row before its field is read. The 0 returned otherwise
  // stands for no quote, and both the currentCode hook and the stock file pass it on as it is.
  if (!qorcamento.active() || qorcamento.isEmpty()) return 0;
  return qorcamento.fieldByName("CODIGO").asInt64();
}

}  // namespace lumenar::sales
