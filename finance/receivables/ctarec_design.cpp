// The designed look of the receivables window: the list and its search, the
// filter pages, the buttons, the edit page and the smaller pages.
#include "core/data/conexao.h"
#include "core/layout/due_colours.h"
#include "core/layout/field_grid.h"
#include "core/layout/window_caption.h"
#include "core/layout/design_parts.h"
#include "finance/receivables/formctarec.h"
#include "platform/forms/application.h"

namespace lumenar::finance {
using namespace core::design;

namespace {
// The list page's height beyond the first design, so the filter pages hold
// the slip page's controls apart: the list, the filter pages and the rows of
// buttons under them (kButtonRow) move by it.
constexpr int kTaller = 48;
}  // namespace

void TFormctarec::design() {
  setCaption("Contas a receber");
  setBounds(18, 190, 800, 415 + kTaller + 2 * kTabRow);
  setKeyPreview(true);
  framereceber.setMultiLine(true);
  framereceber.setBounds(0, 0, 792, 388 + kTaller + 2 * kTabRow);
  const char* pages[] = {"Controles",  "Editar contas a receber", "Exibir Itens do pedido", "Cancelados/Excluídos/Renegociados",
                         "Legendas",   "Conferir",                "Imagem",                 "Total"};
  forms::TabSheet* sheets[] = {&tscontroles, &tseditar, &tsitens, &tscancelados, &tslegendas, &tsconferir, &tsimagem, &tstotal};
  for (int i = 0; i < 8; ++i) sheets[i]->setCaption(pages[i]);
  designSearch();
  designFilters();
  designButtons();
  designEditPage();
  designOtherPages();
  designSlipPage();
}

void TFormctarec::designSearch() {
  dbreceber.setBounds(2, 2, 500, 300 + kTaller + kTabRow);
  dbreceber.setDataSource(&dqrecebe);
  dbreceber.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"NOME", "Cliente", 170},    {"PEDIDO", "Pedido", 60},   {"PARCELA", "Parc.", 40},   {"VENCTO", "Vencto", 70},
      {"VALOR", "Valor", 70},      {"BAIXA", "Pagamento", 70}, {"NOTA", "NF", 50},         {"CODIGO", "Cód.Lanç.", 60},
      {"SELECIONAI", "Sel", 30},   {"EMISSAO", "Emissão", 70}, {"NOSSONUMBOLETO", "Nosso Número", 90},
      {"CODCLI", "Cód.Cli", 50}};
  for (const auto& [field, title, width] : columns) dbreceber.addColumn(field, title, width);
  dbreceber.OnDrawColumnCell = [](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    core::colourByDueDate(row, style);
  };

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(506, 0, 278, 150);
  labelled(leditpesquisa, editpesquisa, 6, 14, 266, "Nome/NossoNúmero");
  editpesquisa.setMaxLength(100);
  labelled(ledpedido, edpedido, 6, 50, 128, "Pedido/NF/Boleto/Dp/Cont");
  labelled(ledcodcli, edcodcli, 140, 50, 60, "Cliente");
  labelled(ledregistro, edregistro, 206, 50, 66, "Registro");
  button(btnpesq, "Pesquisar", 6, 88, 86);
  button(BtnSelecionados, "Selecionados", 96, 88, 90, "Mostra registros selecionados");
  semrec.setCaption("Exibir titulos sem receita");
  semrec.setBounds(6, 118, 170, 17);
  opseparc.setCaption("Sel. parcelas");
  opseparc.setBounds(180, 118, 94, 17);
}

void TFormctarec::designFilters() {
  core::Tconexao& d = dm();
  pgfiltro.setMultiLine(true);
  pgfiltro.setBounds(506, 152, 278, 150 + kTaller + kTabRow);
  const char* captions[] = {"Período", "Gpo/Cta", "Bco/Cart", "Vend", "Reneg", "Boletos", "Cobrança", "Comissão"};
  forms::TabSheet* sheets[] = {&tsperiodo, &tsgpocta, &tsbcocart, &tsvend, &tsreneg, &tsboletos, &tscobranca, &tscomissao};
  for (int i = 0; i < 8; ++i) sheets[i]->setCaption(captions[i]);

  oppercta.setCaption("Período");
  oppercta.setBounds(4, 2, 70, 17);
  PeriodoI.setBounds(4, 22, 96, kEdit);
  PeriodoF.setBounds(104, 22, 96, kEdit);
  gpdata.setBounds(4, 46, 178, 38);
  const std::pair<forms::RadioButton*, const char*> dates[] = {
      {&opper1, "Cadastro"}, {&opper2, "Vencimento"}, {&opper3, "Baixa"}, {&opper4, "Boletos"}};
  int i = 0;
  for (const auto& [radio, text] : dates) {
    radio->setCaption(text);
    radio->setBounds(4 + (i % 2) * 82, 2 + (i / 2) * 17, i % 2 ? 90 : 78, 16);
    ++i;
  }
  opper1.setChecked(true);
  gpsituacao.setBounds(186, 46, 84, 56);
  const std::pair<forms::RadioButton*, const char*> situations[] = {
      {&opsit1, "Pendentes"}, {&opsit2, "Quitados"}, {&opsit3, "Geral"}};
  int top = 2;
  for (const auto& [radio, text] : situations) {
    radio->setCaption(text);
    radio->setBounds(4, top, 78, 16);
    top += 17;
  }
  opsit3.setChecked(true);
  llistaordem.setCaption("Ordem");
  llistaordem.setBounds(4, 132, 40, kCaption);
  listaordem.setBounds(44, 128, 226, kEdit);
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  for (const std::string& c : receivablesOrderCaptions()) listaordem.items().add(c);
  listaordem.setItemIndex(0);
  button(BitBtn7, "Filtro", 204, 20, 62);
  button(BitBtn29, "Selecionar", 186, 102, 84);
  BitBtn29.setHeight(19);
  button(BitBtn1, "Sel.Geral", 186, 0, 84);
  BitBtn1.setHeight(18);

  lookup(dbccucta, &d.ds_codigos, "GRUPOCTA", d.ds_grupocta, "CODIGO", "NOME");
  lookup(dbnatcta, &d.ds_codigos, "CONTAGPO", d.ds_ctagrupo, "CODIGO", "NOME");
  lookup(dbaplcta, &d.ds_codigos, "SUBCTAGPO", d.ds_subctagrupo, "CODIGO", "NOME");
  labelled(ldbccucta, dbccucta, 4, 2, 260, "Centro de Custo");
  labelled(ldbnatcta, dbnatcta, 4, 38, 260, "Natureza");
  labelled(ldbaplcta, dbaplcta, 4, 74, 260, "Aplicação");
  lookup(dbbcocta, &d.ds_codigos, "BANCO", dlistabanco, "CODIGO", "NOME");
  lookup(dbcarcta, &d.ds_codigos, "CARTEIRA", dlistacart, "CODIGO", "NOME");
  lookup(dbempcta, &d.ds_codigos, "MARCA", dctaempresa, "CODIGO", "NOME");
  lookup(dbcondpagto, nullptr, "", dcondpagto, "CODIGO", "NOME");
  labelled(ldbbcocta, dbbcocta, 4, 2, 128, "Banco");
  labelled(ldbcarcta, dbcarcta, 136, 2, 128, "Carteira");
  labelled(ldbempcta, dbempcta, 4, 38, 260, "Empresa");
  labelled(ldbcondpagto, dbcondpagto, 4, 74, 260, "Condição de pagamento");
  lookup(dbvendedor, &d.ds_codigos, "VENDEDOR", d.ds_colabora, "COD", "NOME");
  lookup(dbgerente, &d.ds_codigos, "STATUSOS1", d.ds_colabora, "COD", "NOME");
  lookup(dbnterminal, nullptr, "", dqnterminal, "NOME", "NOME");
  labelled(ldbvendedor, dbvendedor, 4, 2, 260, "Vendedor");
  labelled(ldbgerente, dbgerente, 4, 38, 260, "Supervisor");
  labelled(ldbnterminal, dbnterminal, 4, 74, 260, "Terminal");
  button(btncancelabol, "Cancelar Boletos", 4, 4, 120);
  button(BitBtn30, "Desmarcar Seleção", 128, 4, 130);
  opremessa.setCaption("Arq. Remessa");
  button(BitBtn8, "Listagem", 4, 4, 80, "Emite listagem com fone e endereço para cobrança");
  button(BitBtn6, "Boleto", 88, 4, 80);
  designBatchEdits();
}

void TFormctarec::designBatchEdits() {
  button(BitBtn3, "Sel.Geral", 190, 88, 80, "Seleciona os títulos listados e os itens para impressão");
  button(BitBtn42, "Vencto", 4, 32, 80, "Troca o vencimento de todos os pedidos listados");
  button(BitBtn44, "Restrição", 88, 32, 80, "Coloca restrição no cadastro do cliente");
  button(BitBtn45, "Bloquear", 172, 32, 80, "Coloca bloqueio no cadastro do cliente");
  button(BitBtn43, "Email", 4, 60, 80, "Envia email de cobrança");
  button(BitBtn46, "Atualizar", 88, 60, 80, "Atualiza valor com Juros e multa da carteira");
  lookup(bcoboleto, nullptr, "", dlistabanco, "CODIGO", "NOME");
  lookup(cartboleto, nullptr, "", dlistacart, "CODIGO", "NOME");
  BitBtn27.setCaption("Banco");
  BitBtn27.setHint("Define banco e carteira de todos os títulos listados");
  labelled(lEdit5, Edit5, 4, 110, 60, "Programa de pontos");
  Edit6.setBounds(68, 124, 130, kEdit);
  Edit6.setReadOnly(true);
  button(BitBtn17, "Clientes", 202, 122, 64);
  const std::vector<std::string> statuses{"Pendente", "Bloqueado", "Quitado"};
  for (forms::ComboBox* box : {&stat, &stad}) {
    box->setStyle(forms::ComboStyle::DropDownList);
    box->items().assign(statuses);
    box->setItemIndex(0);
  }
  labelled(lstat, stat, 4, 2, 110, "Situação atual");
  labelled(lstad, stad, 4, 40, 110, "Situação a definir");
  button(BitBtn13, "Pesquisar", 120, 16, 70);
  button(BitBtn31, "Definir", 120, 54, 70);
  button(BitBtn33, "Selecionar", 196, 16, 74);
  button(BitBtn32, "SelecTudo", 196, 54, 74);
  button(BitBtn18, "BitBtn18", 4, 86, 70);
  prog.setBounds(80, 92, 186, 12);
}

void TFormctarec::designButtons() {
  struct B {
    forms::Button* b;
    const char* caption;
    const char* hint;
  };
  const B row1[] = {{&BitBtn2, "Novo", ""},        {&bxind, "Baixar", ""},         {&bxgeral, "Baixa Geral", ""},
                    {&btnestrec, "Estorno", ""},   {&btnexcrec, "Excluir", ""},    {&BitBtn5, "Listagem", ""},
                    {&btnresumo, "Resumo", ""},    {&BitBtn12, "Sair", ""}};
  const B row2[] = {{&BitBtn14, "Renegociação", ""}, {&BitBtn22, "Recibo 1", "Recibo de pagamento"},
                    {&BitBtn39, "Cópia Ped", ""},    {&btnprogpto, "Redefinir", "Redefinir programa de pontos"},
                    {&BitBtn9, "Clientes", ""},      {&BitBtn11, "Promissória", ""}};
  int left = 2;
  for (const B& b : row1) {
    button(*b.b, b.caption, left, kButtonRow, 82, b.hint);
    left += 86;
  }
  left = 2;
  for (const B& b : row2) {
    button(*b.b, b.caption, left, kButtonRow + 28, 96, b.hint);
    left += 100;
  }
  lcbomargem.setCaption("Margem");
  lcbomargem.setBounds(604, kButtonRow + 32, 44, kCaption);
  cbomargem.setBounds(650, kButtonRow + 28, 50, kEdit);
  for (const char* margin : {"3", "6", "10", "15", "18", "20"}) cbomargem.items().add(margin);
  cbomargem.setText("10");
  tmotivo.setCaption("Motivo");
  tmotivo.setBounds(120, 80, 300, 110);
  lmotivo.setCaption("Motivo da exclusão do pedido de venda");
  lmotivo.setBounds(8, 16, 280, kCaption);
  dbmotivocancela.setBounds(8, 34, 280, kEdit);
  lookup(dbmotivocancela, nullptr, "", dmotivos, "CODIGO", "NOME");
  button(btnconf, "Confirma", 208, 70, 80);
  tmotivo.setVisible(false);
}

void TFormctarec::designEditPage() {
  core::Tconexao& d = dm();
  edtctarec1.setBounds(0, 0, 784, 142);
  edtctarec2.setBounds(0, 142, 784, 132);
  Label33.setCaption("Cod.Cliente");
  Label33.setBounds(8, 4, 80, kCaption);
  DBEdit28.setDataSource(&d.ds_contarec);
  DBEdit28.setDataField("CODCLI");
  DBEdit28.setBounds(8, 18, 80, kEdit);
  DBEdit28.setReadOnly(true);
  DBEdit2.setBounds(92, 18, 300, kEdit);
  DBEdit2.setReadOnly(true);
  core::FieldGrid top(edtctarec1, d.ds_contarec, 5, 154, 8, 44);
  top.edit("Pedido", "PEDIDO").OnExit = [this] { application().guarded([this] { dbpedidoExit(); }); };
  top.edit("Parcela", "PARCELA");
  top.edit("Cadastro", "EMISSAO");
  top.edit("Vencimento", "VENCTO");
  // The settlement date moves only with its money: "Baixar" and "Estorno".
  top.edit("Pagamento", "BAIXA").setReadOnly(true);
  top.lookup("Condição de pagamento", "CONDPAGTO", d.ds_condpagto, "CODIGO", "NOME", 2).OnExit = [this] {
    application().guarded([this] { lineFieldExit(LineField::Condition, "CONDPAGTO"); });
  };
  core::windowCaption(session, top.lastCaption(), &core::Session::SharedWindows::condpag, d.Condpagto);
  top.lookup("Empresa", "EMPRESA", dctaempresa, "CODIGO", "NOME", 2).OnExit = [this] {
    application().guarded([this] { lineFieldExit(LineField::Company, "EMPRESA"); });
  };
  // The number the bank gave a slip it numbered, as its returns keep it: the
  // one the payer sees when the title has none of the program's.
  top.edit("Nosso Número no banco", "NOSSONUMBANCO").setReadOnly(true);
  lvendedorrec.setCaption("Vendedor");
  lvendedorrec.setBounds(400, 4, 200, kCaption);
  core::windowCaption(session, &lvendedorrec, &core::Session::SharedWindows::colabora, d.colabora);
  DBLookupComboBox4.bind(&d.ds_contarec, "VENDEDOR", &d.ds_colabora, "COD", "NOME");
  DBLookupComboBox4.setBounds(400, 18, 250, kEdit);
  core::FieldGrid bottom(edtctarec2, d.ds_contarec, 5, 154, 8, 4);
  bottom.place("Valor", dbvalorrec);
  dbvalorrec.setDataSource(&d.ds_contarec);
  dbvalorrec.setDataField("VALOR");
  bottom.edit("Desconto", "DESCONTO");
  bottom.edit("N. Nota", "NOTA");
  bottom.edit("Nosso Numero", "NOSSONUMERO");
  bottom.edit("Cód.Lanç.", "CODIGO");
  bottom.lookup("Banco", "BANCOCART", dlistabanco, "CODIGO", "NOME");
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::banco, listabanco);
  bottom.lookup("Carteira", "CARTBANCO", dlistacart, "CODIGO", "NOME");
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::carteira, listacart);
  bottom.edit("Terminal", "PEDINTERNO");
  bottom.edit("Recebimento (Usuário)", "CODCAIXA").setReadOnly(true);
  bottom.edit("Carga", "CARGA").OnExit = [this] {
    application().guarded([this] { lineFieldExit(LineField::Load, "CARGA"); });
  };
  bottom.lookup("Transporte", "ENTREGA", d.ds_transportadora, "CODIGO", "NOME", 2).OnExit = [this] {
    application().guarded([this] { lineFieldExit(LineField::Carrier, "ENTREGA"); });
  };
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::transportadora, d.transportadora);
  bottom.lookup("Centro de custo", "GRUPOCTA", d.ds_grupocta, "CODIGO", "NOME");
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::gpocta, d.grupocta);
  bottom.lookup("Natureza", "CTAGRUPO", d.ds_ctagrupo, "CODIGO", "NOME");
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::ctagpo, d.ctagrupo);
  bottom.lookup("Aplicação", "SUBCTAGPO", d.ds_subctagrupo, "CODIGO", "NOME");
  core::windowCaption(session, bottom.lastCaption(), &core::Session::SharedWindows::gposub, d.subctagrupo);
  lstatuscomi.setCaption("Status Comissão");
  lstatuscomi.setBounds(8, 280, 120, kCaption);
  statuscomi.setBounds(8, 294, 120, kEdit);
  statuscomi.setStyle(forms::ComboStyle::DropDownList);
  statuscomi.items().assign({"Pendente", "Bloqueado", "Quitado"});
  llobs.setCaption("Obs");
  llobs.setBounds(140, 280, 300, kCaption);
  lobs.setDataSource(&d.ds_contarec);
  lobs.setDataField("OBS");
  lobs.setBounds(140, 294, 300, 60);
  labelled(lchnfe, chnfe, 450, 280, 330, "Chave NF-e");
  chnfe.setDataSource(&d.ds_contarec);
  chnfe.setDataField("CHAVENFE");
  lchnfe.setWidth(200);
  Label87.setCaption("NFe");
  Label87.setBounds(750, 280, 30, kCaption);
  Label87.setHint("Buscar a chave da NF-e do título");
  Label87.setFontColor(forms::clBlue);
  labelled(lchsat, chsat, 450, 318, 330, "Chave SAT");
  chsat.setDataSource(&d.ds_contarec);
  chsat.setDataField("CHAVESAT");
}

void TFormctarec::designOtherPages() {
  dbitens.setBounds(2, 2, 780, 300 + kTaller + kTabRow);
  dbitens.setDataSource(&dqitens);
  const std::tuple<const char*, const char*, int> lines[] = {
      {"NOME", "Produto", 220}, {"QTDE", "Qtde", 60},     {"UNITARIO", "Unitário", 70}, {"DESCONTO", "Desc", 50},
      {"TOTAL", "Total", 70},   {"VD", "VD", 30},         {"REE", "R/E", 30},            {"DTENTREGA", "Entrega", 70},
      {"NOTA", "NF", 50},       {"NEMP", "Empresa", 100}};
  for (const auto& [field, title, width] : lines) dbitens.addColumn(field, title, width);
  const std::pair<forms::Button*, const char*> itemButtons[] = {
      {&bt1, "Dividir"}, {&bt2, "Retira"},    {&bt3, "Entrega"}, {&bt5, "Troca"}, {&btnexc, "Excluir"},
      {&bt7, "Custo"},   {&bt10, "Transfere"}, {&bt11, "Somar"}, {&bt6, "Sair"}};
  int left = 2;
  for (const auto& [b, caption] : itemButtons) {
    button(*b, caption, left, kButtonRow, 82);
    left += 86;
  }

  dbdeletado.setBounds(2, 2, 780, 350);
  dbdeletado.setDataSource(&ddeletado);
  dbdeletado.addColumn("CADASTRO", "Data", 80);
  dbdeletado.addColumn("DESCRICAO", "Descrição", 380);
  dbdeletado.addColumn("NOME", "Motivo", 280);

  dbcheca.setBounds(2, 2, 780, 350);
  dbcheca.setDataSource(&dcheca);
  dbcheca.addColumn("PEDIDO", "Pedido", 100);
  dbcheca.addColumn("CODCLI", "Cliente", 100);
  dbcheca.addColumn("VENDEDOR", "Vendedor", 100);

  core::addDueDateLegend(tslegendas, 10);

  labelled(ledimagevda, edimagevda, 4, 4, 500, "Imagem");
  edimagevda.setDataSource(&dm().ds_contarec);
  edimagevda.setDataField("PASTAIMAGEM");
  edimagevda.setReadOnly(true);
  figuraprod.setBounds(4, 44, 500, 300);
  button(BitBtn4, "Imagem", 510, 18, 80, "Anexar uma imagem ao título");
  figuraprod.setProportional(true);

  ltotaltitulo.setCaption("Total dos pedidos consultados");
  ltotaltitulo.setBounds(10, 10, 300, 16);
  labeltot.setBounds(10, 30, 300, 24);
  labeltot.setFontSize(14);
  labeltot.setFontBold(true);
}

}  // namespace lumenar::finance
