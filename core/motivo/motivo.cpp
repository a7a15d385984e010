/*
 * Builds the code-table editor: the constructor places the controls, binds them to the data module
 * and then connects the events to the handler methods. The grid and the fields on the second page
 * share one data source, so the row selected in the grid is the row the fields edit. One set of
 * columns serves every list type, and some columns are bound to two controls; which groups are
 * visible is decided per type when the window activates or changes page.
 */
#include "core/motivo/motivo.h"

#include "core/data/conexao.h"

namespace lumenar::core {

TFormmotivo::TFormmotivo(Session& s) : Form(s.app, "TFormmotivo"), session(s) {
  setCaption("Status PCP/PCE /Pedidos");
  layout();
  bindFields();

  // The handlers capture this, so the form must stay at the address where it was constructed.
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  consultar.OnClick = [this] { consultarClick(); };
  novo.OnClick = [this] { novoClick(); };
  excluir.OnClick = [this] { excluirClick(); };
  aplica.OnClick = [this] { aplicaClick(); };
  sair.OnClick = [this] { sairClick(); };
  PageControl1.OnChange = [this] { PageControl1Change(); };
  dbmotivo.OnExit = [this] { dbmotivoExit(); };
  btotal.OnClick = [this] { btotalClick(); };
  lcodoficial.OnClick = [this] { lcodoficialClick(); };
  codibge.OnClick = [this] { codibgeClick(); };
  DBGrid1.OnDblClick = [this] { DBGrid1DblClick(); };
}

Tconexao& TFormmotivo::dm() { return session.conexao; }
// The dataset belongs to the shared data module, not to this window, so its query and edit state
// outlive a close.
db::DataSet& TFormmotivo::list() { return session.conexao.cancelamotivo; }

void TFormmotivo::layout() {
  setBounds(18, 190, 800, 415);
  PageControl1.setAlign(forms::Align::Client);
  Geral.setCaption("Geral");
  Registro.setCaption("Registro");

  DBGrid1.setBounds(8, 8, 776, 270);
  DBGrid1.setRowSelect(true);
  lpesquisa.setCaption("Pesquisa");
  lpesquisa.setBounds(8, 286, 60, 13);
  pesquisa.setBounds(8, 302, 300, 21);
  consultar.setCaption("Consultar");
  consultar.setBounds(316, 300, 80, 25);
  ordem.setStyle(forms::ComboStyle::DropDownList);
  // The search looks up its order clause by these texts, not by index, so they must match the keys
  // of kOrders exactly.
  ordem.items().assign({"Ordem de Código", "Ordem Alfabética"});
  ordem.setItemIndex(1);
  ordem.setBounds(404, 302, 150, 21);
  const char* captions[] = {"Novo", "Excluir", "Aplicar", "Sair"};
  forms::Button* buttons[] = {&novo, &excluir, &aplica, &sair};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setCaption(captions[i]);
    buttons[i]->setBounds(8 + 92 * i, 340, 84, 30);
  }
  // Off until a caller enables it for a list; FormClose turns it off again, so the permission
  // lasts for one showing.
  aplica.setEnabled(false);

  opcoes.setCaption("Opções");
  opcoes.setBounds(8, 4, 776, 196);
  lcodigo.setCaption("Código");
  lcodigo.setBounds(12, 20, 60, 13);
  dbcodigo.setBounds(12, 36, 80, 21);
  dbcodigo.setReadOnly(true);
  ldescricao.setCaption("Descrição");
  ldescricao.setBounds(104, 20, 80, 13);
  dbmotivo.setBounds(104, 36, 380, 21);
  // Same value as kNameLength in code_table_call.cpp, which puts it back after a call with shorter
  // names; change both together.
  dbmotivo.setMaxLength(50);
  lnregpc.setCaption("Registro do PC");
  lnregpc.setBounds(496, 20, 100, 13);
  dbnregpc.setBounds(496, 36, 100, 21);
  dbnregpc.setReadOnly(true);
  lobs.setCaption("Observações");
  lobs.setBounds(12, 64, 80, 13);
  dbobs.setBounds(12, 80, 584, 100);
  dbobs.setMaxLength(500);
  lsat.setCaption("Conectado ao SAT nº:");
  lsat.setBounds(608, 20, 150, 13);
  dbsat.setStyle(forms::ComboStyle::DropDownList);
  dbsat.items().assign({"0-Não tem SAT", "1-SAT 01", "2-SAT 02"});
  // The field receives just the leading digit, so "1-SAT 01" is stored as "1"; each item needs its
  // own first character.
  dbsat.setStoreFirstChar(true);
  dbsat.setBounds(608, 36, 150, 21);
  codibge.setCaption("Cod.IBGE");
  codibge.setBounds(608, 80, 90, 25);

  impostos.setCaption("Impostos");
  impostos.setBounds(8, 204, 380, 176);
  lvencimento.setCaption("Vencimento");
  lvencimento.setBounds(12, 20, 80, 13);
  dbdata.setBounds(12, 36, 100, 21);
  lcodoficial.setCaption("Código oficial");
  lcodoficial.setBounds(124, 20, 100, 13);
  dbcodoficial.setBounds(124, 36, 100, 21);
  dbcodoficial.setMaxLength(10);
  forms::Label* lookupLabels[] = {&lcc, &lnat, &lapl};
  forms::DBLookupComboBox* lookups[] = {&dbcc, &dbnat, &dbapl};
  const char* lookupCaptions[] = {"Centro de custo", "Natureza", "Aplicação"};
  for (int i = 0; i < 3; ++i) {
    lookupLabels[i]->setCaption(lookupCaptions[i]);
    lookupLabels[i]->setBounds(12, 64 + 36 * i, 100, 13);
    lookups[i]->setBounds(120, 60 + 36 * i, 248, 21);
  }

  dimensoes.setCaption("Dimensões da Embalagem Venda (cm)");
  dimensoes.setBounds(396, 204, 388, 176);
  forms::Label* sizeLabels[] = {&llargura, &laltura, &lprofundidade, &ltotalm3};
  forms::DBEdit* sizeEdits[] = {&dblargura, &dbaltura, &dbprofundidade, &dbtotalm3};
  const char* sizeCaptions[] = {"Largura", "Altura", "Profundidade", "Total M3"};
  for (int i = 0; i < 4; ++i) {
    sizeLabels[i]->setCaption(sizeCaptions[i]);
    sizeLabels[i]->setBounds(12 + 92 * i, 20, 84, 13);
    sizeEdits[i]->setBounds(12 + 92 * i, 36, 84, 21);
  }
  // Filled by btotalClick from the three sizes: 50 x 40 x 30 cm is 60000 cubic centimetres, giving
  // 0.060.
  dbtotalm3.setReadOnly(true);
  btotal.setCaption("Total");
  btotal.setBounds(288, 64, 84, 25);
  dbproporcional.setCaption("Total M3 poderá ser proporcional a quantidade vendida");
  dbproporcional.setBounds(12, 100, 360, 17);
}

void TFormmotivo::bindFields() {
  db::DataSource* source = &dm().ds_cancelamotivo;
  DBGrid1.setDataSource(source);
  DBGrid1.addColumn("CODIGO", "Código", 60);
  DBGrid1.addColumn("NOME", "Descrição", 400);
  DBGrid1.addColumn("TIPO", "Tipo", 50);
  DBGrid1.addColumn("QTDE", "Quantidade", 80);

  // APL, CC and NAT hold the package sizes here and the lookup codes of the tax group below, and
  // CODOFICIAL also backs the SAT combo. This works because a row has one type and showTypeGroups
  // shows the sizes only for "Emb", the taxes only for "Vip" and the SAT combo only for "Ter".
  const std::pair<forms::DataText<forms::Edit>*, const char*> edits[] = {
      {&dbcodigo, "CODIGO"}, {&dbmotivo, "NOME"},           {&dbnregpc, "NREGPC"},
      {&dbdata, "DATA"},     {&dbcodoficial, "CODOFICIAL"}, {&dblargura, "APL"},
      {&dbaltura, "CC"},     {&dbprofundidade, "NAT"},      {&dbtotalm3, "QTDEM3"}};
  for (auto [edit, field] : edits) {
    edit->setDataSource(source);
    edit->setDataField(field);
  }
  dbobs.setDataSource(source);
  dbobs.setDataField("OBS");
  dbsat.setDataSource(source);
  dbsat.setDataField("CODOFICIAL");
  dbproporcional.setDataSource(source);
  dbproporcional.setDataField("QTDE");
  // QTDE is also the grid's quantity column, so a ticked box appears there as 1 and an unticked
  // one as 2.
  dbproporcional.setValueChecked("1");
  dbproporcional.setValueUnchecked("2");

  const std::pair<forms::DBLookupComboBox*, db::DataSource*> lookups[] = {
      {&dbcc, &dm().ds_grupocta}, {&dbnat, &dm().ds_ctagrupo}, {&dbapl, &dm().ds_subctagrupo}};
  // Paired by index with the lookups above, so both arrays must keep the same order. The list
  // datasets behind them are opened in FormActivate.
  const char* fields[] = {"CC", "NAT", "APL"};
  for (int i = 0; i < 3; ++i) {
    lookups[i].first->bind(source, fields[i], lookups[i].second, "CODIGO", "NOME");
  }
}

}  // namespace lumenar::core
