// The cash desk's construction: its pages, the places and captions of its
// controls, the data they show, the events and the hooks through which other
// windows reach it.
#include "finance/cash/formcaixa.h"

#include <iterator>

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/labelled_box.h"
#include "finance/titles/ledger_guard.h"
#include "platform/forms/application.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

struct Btn {
  forms::BitBtn* button;
  const char* caption;
  const char* hint;
};

// A column of buttons down the right of a page.
template <std::size_t N>
void placeButtons(forms::Panel& panel, const Btn (&buttons)[N]) {
  panel.setBounds(682, 0, 108, 388);
  for (std::size_t i = 0; i < N; ++i) {
    buttons[i].button->setCaption(buttons[i].caption);
    if (buttons[i].hint) buttons[i].button->setHint(buttons[i].hint);
    buttons[i].button->setBounds(4, 2 + static_cast<int>(i) * 27, 100, 25);
    buttons[i].button->setTabOrder(static_cast<int>(i));
  }
}

struct Col {
  const char* field;
  const char* title;
  int width;
  const char* format;
};

void setColumns(forms::DBGrid& grid, std::initializer_list<Col> columns) {
  for (const Col& c : columns) grid.addColumn(c.field, c.title, c.width).displayFormat = c.format;
}

}  // namespace

TFormcaixa::TFormcaixa(core::Session& s, CashDeskState& state)
    : Form(s.app, "TFormcaixa"),
      session(s),
      cash(state),
      qreceber(s.conexao.IB_TVKTAB, "qreceber"),
      qpagar(s.conexao.IB_TVKTAB, "qpagar"),
      qsomar(s.conexao.IB_TVKTAB, "qsomar"),
      qsoma(s.conexao.IB_TVKTAB, "qsoma"),
      qsomacx(s.conexao.IB_TVKTAB, "qsomacx"),
      saldoa(s.conexao.IB_TVKTAB, "saldoa"),
      qcaixa(s.conexao.IB_TVKTAB, "qcaixa"),
      qcomissao(s.conexao.IB_TVKTAB, "qcomissao"),
      ajuste(s.conexao.IB_TVKTAB, "ajuste"),
      qnterminal(s.conexao.IB_TVKTAB, "qnterminal"),
      qempresas(s.conexao.IB_TVKTAB, "qempresas"),
      sele(s.conexao.IB_TVKTAB, "sele"),
      via2(s.conexao.IB_TVKTAB, "via2"),
      qsomacopia(s.conexao.IB_TVKTAB, "qsomacopia"),
      itens(s.conexao.IB_TVKTAB, "itens"),
      qproduto(s.conexao.IB_TVKTAB, "qproduto") {
  setCaption("Controle de caixa");
  setKeyPreview(true);
  layout();
  layoutPayables();
  layoutLedger();
  layoutEntry();
  designReversals();
  designComanda();
  bindData();
  // The entry page's amounts and "Excluir" leave a title's entries alone.
  guardTitleCash(s.conexao.caixa);
  connectEvents();
  installHooks();
  installCopyHooks();
}

TFormcaixa::~TFormcaixa() {
  session.menuWindows.caixa = nullptr;
  session.finance.caixaVisible = nullptr;
  session.finance.caixaReceivable = nullptr;
  session.finance.caixaSelectedTotal = nullptr;
  session.finance.qvia2 = nullptr;
  session.finance.imprimeCopiaPedido = nullptr;
  session.finance.implibera = nullptr;
}

void TFormcaixa::installHooks() {
  session.menuWindows.caixa = [this] { showModal(); };
  session.finance.caixaVisible = [this] { return visible(); };
  session.finance.implibera = [this] { implibera(); };
  session.finance.caixaReceivable = [this]() -> std::optional<core::Session::FinanceWindows::CashDeskReceivable> {
    if (!listHasRow(qreceber)) return std::nullopt;
    core::Session::FinanceWindows::CashDeskReceivable r{
        .codigo = qreceber.fieldByName("CODIGO").asInt64(),
        .pedido = qreceber.fieldByName("PEDIDO").asInt64(),
        .codcli = qreceber.fieldByName("CODCLI").asInt64(),
        .valor = qreceber.fieldByName("VALOR").asDecimal(),
        .selecionai = qreceber.fieldByName("SELECIONAI").asInt64(),
        .nome = {},
        .vendedor = 0};
    // The list joins the client's columns too: name and seller read by key.
    db::Query q(session.conexao.IB_TVKTAB, "recebernome");
    q.setSql(
        "select clientes.nome, contarec.vendedor from contarec join clientes on contarec.codcli=clientes.codigo "
        "where contarec.codigo=:vcod");
    q.paramByName("vcod").setAsInteger(r.codigo);
    q.open();
    if (!q.isEmpty()) {
      r.nome = q.fieldByName("NOME").asString();
      r.vendedor = q.fieldByName("VENDEDOR").isNull() ? 0 : q.fieldByName("VENDEDOR").asInt64();
    }
    return r;
  };
  session.finance.caixaSelectedTotal = [this] {
    refreshSelectedTotal();
    return qsomar.fieldByName("VALORTOTAL").asDecimal();
  };
}

void TFormcaixa::layout() {
  core::placeBesideMenu(*this);
  PageCaixa.setBounds(0, 0, 800, 415);
  const char* captions[] = {"A Receber", "A Pagar", "Caixa", "Laç.do Caixa", "Itens", "Produtos"};
  for (int i = 0; i < PageCaixa.pageCount(); ++i) PageCaixa.page(i).setCaption(captions[i]);

  gbpesquisa.setCaption("Pesquisa");
  gbpesquisa.setBounds(2, 0, 676, 92);
  placeBox(lpesqcod, "Cód.Cliente", pesqcod, 6, 14, 70);
  placeBox(lpesquisa, "Nome", editpesquisa, 80, 14, 200);
  placeBox(lvpedido, "Pedido/Nota Fiscal/Boleto", vpedido, 284, 14, 140);
  qqparte.setCaption("Qualquer parte do nome");
  qqparte.setBounds(430, 14, 160, 17);
  op1.setCaption("Pendentes");
  op1.setBounds(430, 32, 80, 17);
  op1.setChecked(true);
  op2.setCaption("Geral");
  op2.setBounds(512, 32, 60, 17);
  validaper.setCaption("Período para consulta");
  validaper.setBounds(6, 66, 140, 17);
  peri.setBounds(150, 64, 90, 21);
  perf.setBounds(244, 64, 90, 21);
  cxordem.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"1-Cliente", "2-Pedidos", "3-Vencto"}) cxordem.items().add(item);
  cxordem.setItemIndex(0);
  cxordem.setBounds(340, 64, 120, 21);
  btnpesquisar.setCaption("Localizar");
  btnpesquisar.setBounds(590, 56, 80, 28);
  gridreceber.setBounds(2, 94, 676, 226);
  gridreceber.setRowSelect(true);
  gbfiltro.setCaption("Filtro SQL");
  gbfiltro.setBounds(2, 322, 676, 60);
  placeBox(ltotal, "Total geral", Edit1, 6, 14, 130);
  placeBox(lsele, "Total Selecionado", edsele, 146, 14, 130);
  placeBox(lselejur, "Total Selec. Corrigido", edselejur, 286, 14, 130);
  for (forms::Edit* e : {&Edit1, &edsele, &edselejur}) e->setReadOnly(true);
  for (forms::Label* l : {&ltotal, &lsele, &lselejur}) l->setHint("Duplo clique: selecionar ou desmarcar tudo");

  const Btn buttons[] = {{&BitBtn21, "Totalizar", "Soma a lista e os títulos selecionados"},
                         {&BitBtn15, "Selecionar", "Seleciona ou desmarca todos os títulos da lista"},
                         {&BitBtn18, "F2-Selec.", "Seleciona ou desmarca o título (F2)"},
                         {&BitBtn8, "Atualizar", "Lista todos os títulos em aberto"},
                         {&btnbaixa, "Baixar", nullptr},
                         {&btnrecibo, "Recibo", nullptr},
                         {&btnvia2, "2ª. Via", nullptr},
                         {&btnestorno, "Estorno", nullptr},
                         {&BitBtn23, "Cheques", nullptr},
                         {&BitBtn17, "Cta Receb", nullptr},
                         {&BitBtn19, "Clientes", nullptr},
                         {&btp2, "SAT", nullptr},
                         {&btnecf, "ECF", nullptr},
                         {&BitBtn28, "Sair", nullptr}};
  placeButtons(preceber, buttons);
  btnecf.setVisible(false);
  BitBtn28.setBounds(4, 2 + 12 * 27, 100, 25);
  btnbxitens.setCaption("Baixar");
  btnbxitens.setBounds(686, 2, 100, 25);
}

void TFormcaixa::layoutPayables() {
  gbpesquisap.setCaption("Pesquisa");
  gbpesquisap.setBounds(2, 0, 676, 92);
  placeBox(lpesquisap, "Fornecedor/Descrição", editpesquisap, 6, 14, 220);
  placeBox(lvpedidop, "Pedido/Nota Fiscal", vpedidop, 232, 14, 120);
  qqpartepg.setCaption("Qualquer parte do nome");
  qqpartepg.setBounds(360, 14, 160, 17);
  op1p.setCaption("Pendentes");
  op1p.setBounds(360, 32, 80, 17);
  op1p.setChecked(true);
  op2p.setCaption("Geral");
  op2p.setBounds(442, 32, 60, 17);
  validaperpg.setCaption("Período para consulta");
  validaperpg.setBounds(6, 66, 140, 17);
  vperip.setBounds(150, 64, 90, 21);
  vperfp.setBounds(244, 64, 90, 21);
  BitBtn1.setCaption("Localizar");
  BitBtn1.setBounds(590, 56, 80, 28);
  gridpagar.setBounds(2, 94, 676, 226);
  gridpagar.setRowSelect(true);
  gbfiltrop.setCaption("Filtro SQL");
  gbfiltrop.setBounds(2, 322, 676, 60);
  placeBox(ltotalp, "Total Geral", Edit2, 6, 14, 130);
  placeBox(lselep, "Total Selecionado", edselepg, 146, 14, 130);
  for (forms::Edit* e : {&Edit2, &edselepg}) e->setReadOnly(true);
  const Btn buttons[] = {{&BitBtn4, "Totalizar", "Soma a lista e os títulos selecionados"},
                         {&btnbaixap, "Baixar", nullptr},
                         {&btnestornop, "Estorno", nullptr},
                         {&BitBtn3, "Atualizar", "Lista todas as contas a pagar"},
                         {&BitBtn7, "Bancário", nullptr},
                         {&BitBtn9, "Cta Pagar", nullptr},
                         {&BitBtn14, "Sair", nullptr}};
  placeButtons(ppagar, buttons);
}

void TFormcaixa::layoutLedger() {
  gbpesquisac.setCaption("Pesquisa");
  gbpesquisac.setBounds(2, 0, 676, 70);
  placeBox(lpesquisac, "Descrição", editpesquisac, 6, 14, 220);
  placeBox(lvpedidoc, "Lançamento", vpedidoc, 232, 14, 100);
  op1c.setCaption("Pendentes");
  op1c.setBounds(340, 16, 80, 17);
  op2c.setCaption("Geral");
  op2c.setBounds(340, 36, 60, 17);
  op2c.setChecked(true);
  vperic.setBounds(424, 29, 90, 21);
  vperfc.setBounds(518, 29, 90, 21);
  BitBtn2.setCaption("Localizar");
  BitBtn2.setBounds(612, 24, 60, 28);
  gridcaixa.setBounds(2, 72, 676, 248);
  gridcaixa.setRowSelect(true);
  gbfiltroc.setCaption("Filtro SQL");
  gbfiltroc.setBounds(2, 322, 676, 60);
  placeBox(lvdbco, "Portador", vdbco, 6, 14, 150);
  placeBox(lvdcar, "Carteira", vdcar, 162, 14, 150);
  placeBox(lnterminal, "Terminal", nterminal, 318, 14, 150);
  placeBox(ltotcx, "Total do período", edtotcx, 474, 14, 130);
  edtotcx.setReadOnly(true);
  const Btn buttons[] = {{&BitBtn26, "Novo", "Novo lançamento direto no caixa"},
                         {&BitBtn29, "Editar", nullptr},
                         {&BitBtn30, "Consultar", nullptr},
                         {&btnexccx, "Excluir", nullptr},
                         {&btntotcx, "Totalizar", nullptr},
                         {&btnbaixacx, "Baixar", nullptr},
                         {&btnfechar, "Fechar", nullptr},
                         {&btnajustes, "Ajustes Cx", nullptr},
                         {&BitBtn36, "Cheques", nullptr},
                         {&BitBtn32, "Bancário", nullptr},
                         {&BitBtn33, "Filtro", "Excluir filtro selecionado"},
                         {&BitBtn38, "Sair", nullptr}};
  placeButtons(pcaixa, buttons);
}

void TFormcaixa::layoutEntry() {
  placeBox(lcodigo, "Código", dbcodigo, 12, 8, 100);
  placeBox(lcadastro, "Cadastro", dbcadastro, 120, 8, 90);
  placeBox(lvencimento, "Vencimento", dbvencimento, 218, 8, 90);
  placeBox(lbaixa, "Baixa", dbbaixa, 316, 8, 90);
  placeBox(lcredito, "Crédito", dbcredito, 414, 8, 110);
  placeBox(ldebito, "Débito", dbdebito, 532, 8, 110);
  placeBox(ldesccx, "Descrição", dbdesccx, 12, 50, 400);
  placeBox(lterminal, "Terminal", dbterminal, 420, 50, 222);
  placeBox(lpagto, "Condição de Pagamento/Recebimento", DBLookupComboBox4, 12, 92, 300);
  placeBox(lempresa, "Empresa", dbempresa, 320, 92, 322);
  placeBox(lgrupo, "Centro de custo", dbgrupo, 12, 134, 200);
  placeBox(lconta, "Natureza", dbconta, 220, 134, 200);
  placeBox(lsubconta, "Aplicação", dbsubconta, 428, 134, 214);
  placeBox(lbanco, "Portador", dbbanco, 12, 176, 300);
  placeBox(lcarteira, "Carteira", dbcarteira, 320, 176, 322);
  lobs.setCaption("Observações");
  lobs.setBounds(12, 218, 200, 13);
  dbobs.setBounds(12, 233, 630, 120);
  dbcodigo.setReadOnly(true);
}

void TFormcaixa::bindData() {
  core::Tconexao& d = session.conexao;
  qreceber.setSql(
      "select contarec.*,clientes.*,vendedor.nome,carteira.nome ncar,condpagto.nome npagto from CONTAREC "
      "join clientes on contarec.codcli=clientes.codigo left join vendedor on contarec.vendedor=vendedor.cod "
      "left join carteira on contarec.cartbanco=carteira.codigo left join condpagto on "
      "contarec.condpagto=condpagto.codigo where contarec.emissao>=:vperi and contarec.emissao<=:vperf and " +
      emptyDateSql("contarec.baixa") + " order by clientes.nome,contarec.vencto");
  qpagar.setSql(
      "select contapag.*,fornecedor.nome,vendedor.nome from CONTApag join fornecedor on "
      "contapag.codcli=fornecedor.codigo left join vendedor on contapag.vendedor=vendedor.cod where "
      "contapag.emissao>=:vperi and contapag.emissao<=:vperf and contapag.baixa is null order by "
      "fornecedor.nome,contapag.vencto");
  qsomar.setSql(
      "select sum(contarec.valor)  valortotal,sum(contarec.desconto) totdesc from contarec where selecionai=:vtermi");
  qsoma.setSql(
      "select sum(contapag.valor) valortotal,sum(contapag.desconto) totdesc from contapag where seleciona=:vtermi");
  qsomacx.setSql(
      "select sum(coalesce(caixa.credito,0))-sum(coalesce(caixa.debito,0)) valortotal from caixa where "
      "baixa>=:vini and baixa<=:vfim and caixa.banco=:vbco and caixa.carteira=:vcar");
  qnterminal.setSql("select * from cancelamotivo where tipo='Ter' order by nome");
  qempresas.setSql("select codigo, nome from empresa order by nome");

  gridreceber.setDataSource(&dreceber);
  setColumns(gridreceber, {{"SELECIONAI", "Sel.", 30, ""},
                           {"PEDIDO", "Pedido", 60, ""},
                           {"NOME", "Cliente", 180, ""},
                           {"VALOR", "Valor", 80, "#,###,##0.00"},
                           {"VENCTO", "Vencto", 70, ""},
                           {"BAIXA", "Baixa", 70, ""},
                           {"EMISSAO", "Dt.Emissão", 70, ""},
                           {"NOME1", "Vendedor", 100, ""},
                           {"NOTA", "NF", 60, ""},
                           {"NCAR", "Carteira", 100, ""},
                           {"CODCLI", "Cód.Cliente", 60, ""},
                           {"BOLETO", "Cod.Boleto", 60, ""},
                           {"NOSSONUMERO", "Nosso Número", 100, ""}});
  gridpagar.setDataSource(&dpagar);
  setColumns(gridpagar, {{"SELECIONA", "Sel", 60, ""},
                         {"PEDIDO", "Pedido", 60, ""},
                         {"NOME1", "Fornecedor", 160, ""},
                         {"VALOR", "Valor", 80, "#,###,##0.00"},
                         {"VENCTO", "Vencto", 70, ""},
                         {"BAIXA", "Baixa", 70, ""},
                         {"EMISSAO", "Emissão", 70, ""},
                         {"CODIGO", "Código", 60, ""},
                         {"NOME2", "Comprador", 100, ""},
                         {"NOTA", "NF", 60, ""},
                         {"NOME", "Descrição", 160, ""}});
  gridcaixa.setDataSource(&d.ds_caixa);
  setColumns(gridcaixa, {{"CODIGO", "Cod.Lançamento", 80, ""},
                         {"NPEDIDO", "Pedido", 60, ""},
                         {"DESCRICAO", "Descrição", 220, ""},
                         {"CREDITO", "Crédito", 80, "##,###,##0.00"},
                         {"DEBITO", "Débito", 80, "##,###,##0.00"},
                         {"BAIXA", "Baixa", 70, ""},
                         {"CADASTRO", "Cadastro", 70, ""}});

  vdbco.bind(&d.ds_codigos, "BANCO", &d.ds_banco, "CODIGO", "NOME");
  vdcar.bind(&d.ds_codigos, "CARTEIRA", &d.ds_carteira, "CODIGO", "NOME");
  nterminal.bind(&d.ds_codigos, "ENTREGADOR", &dqnterminal, "CODIGO", "NOME");

  struct Bound {
    forms::DBEdit* edit;
    const char* field;
  } const edits[] = {{&dbcodigo, "CODIGO"},    {&dbcredito, "CREDITO"},   {&dbdebito, "DEBITO"},
                     {&dbdesccx, "DESCRICAO"}, {&dbcadastro, "CADASTRO"}, {&dbvencimento, "VENCIMENTO"},
                     {&dbbaixa, "BAIXA"}};
  for (const Bound& b : edits) {
    b.edit->setDataSource(&d.ds_caixa);
    b.edit->setDataField(b.field);
  }
  dbobs.setDataSource(&d.ds_caixa);
  dbobs.setDataField("OBS");
  DBLookupComboBox4.bind(&d.ds_caixa, "PAGTO", &d.ds_condpagto, "CODIGO", "NOME");
  dbgrupo.bind(&d.ds_caixa, "GRUPO", &d.ds_grupocta, "CODIGO", "NOME");
  dbconta.bind(&d.ds_caixa, "CONTA", &d.ds_ctagrupo, "CODIGO", "NOME");
  dbsubconta.bind(&d.ds_caixa, "SUBCONTA", &d.ds_subctagrupo, "CODIGO", "NOME");
  dbbanco.bind(&d.ds_caixa, "BANCO", &d.ds_banco, "CODIGO", "NOME");
  dbcarteira.bind(&d.ds_caixa, "CARTEIRA", &d.ds_carteira, "CODIGO", "NOME");
  dbempresa.bind(&d.ds_caixa, "EMPRESA", &dqempresas, "CODIGO", "NOME");
  dbterminal.bind(&d.ds_caixa, "PEDINTERNO", &dqnterminal, "NOME", "NOME");
}

void TFormcaixa::connectEvents() {
  OnShow = [this] { FormActivate(); };
  // However the window is left, the ledger entry being typed is posted
  // first, or the cashier goes back to it.
  OnCloseQuery = [this](bool& canClose) { canClose = postLedger(); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  PageCaixa.OnChange = [this] { PageCaixaChange(); };

  btnpesquisar.OnClick = [this] { btnpesquisarClick(); };
  BitBtn8.OnClick = [this] { BitBtn8Click(); };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  BitBtn3.OnClick = [this] { BitBtn3Click(); };
  BitBtn2.OnClick = [this] { BitBtn2Click(); };
  BitBtn33.OnClick = [this] { BitBtn33Click(); };

  BitBtn18.OnClick = [this] { seleped(); };
  gridreceber.OnDblClick = [this] { seleped(); };
  F2.setShortCut("F2");
  F2.OnExecute = [this] {
    if (PageCaixa.activePageIndex() == 0) seleped();
  };
  BitBtn15.OnClick = [this] { BitBtn15Click(); };
  for (forms::Label* l : {&ltotal, &lsele, &lselejur}) l->OnDblClick = [this] { BitBtn15Click(); };
  gridpagar.OnDblClick = [this] { gridpagarDblClick(); };
  BitBtn21.OnClick = [this] { BitBtn21Click(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };

  BitBtn26.OnClick = [this] { BitBtn26Click(); };
  BitBtn29.OnClick = [this] { BitBtn29Click(); };
  BitBtn30.OnClick = [this] { BitBtn30Click(); };
  btnexccx.OnClick = [this] { btnexccxClick(); };
  gridcaixa.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
    if (key != forms::VK_DELETE) return;
    key = 0;
    btnexccxClick();
  };
  DBLookupComboBox4.OnClick = [this] { DBLookupComboBox4Click(); };

  for (forms::BitBtn* b : {&BitBtn28, &BitBtn14, &BitBtn38}) b->OnClick = [this] { sair(); };

  // Windows of other subsystems and the work of later issues.
  const auto opens = [this](forms::BitBtn& b, std::function<void()>& hook) {
    b.OnClick = [this, &hook] { core::openWindow(session, hook); };
  };
  opens(BitBtn17, session.menuWindows.receber);
  opens(BitBtn19, session.menuWindows.clientes);
  opens(btp2, session.menuWindows.sat);
  for (forms::BitBtn* b : {&BitBtn23, &BitBtn36}) opens(*b, session.finance.cheques);
  for (forms::BitBtn* b : {&BitBtn7, &BitBtn32}) opens(*b, session.finance.bancario);
  BitBtn9.OnClick = [this] {
    core::openWindowOr(session, session.menuWindows.pagar, "Não foi possível criar o Form. Tente novamente");
  };
  btnbaixa.OnClick = [this] { baixar(); };
  btnbxitens.OnClick = [this] { baixar(); };
  btnestorno.OnClick = [this] { btnestornoClick(); };
  btnrecibo.OnClick = [this] { application().guarded([this] { btnreciboClick(); }); };
  btnvia2.OnClick = [this] { btnvia2Click(); };
  btnbaixap.OnClick = [this] { baixarPagar(); };
  btnestornop.OnClick = [this] { btnestornopClick(); };
  btnbaixacx.OnClick = [this] { baixarCaixa(); };
  btnfechar.OnClick = [this] { btnfecharClick(); };
  btntotcx.OnClick = [this] { btntotcxClick(); };
  btnajustes.OnClick = [this] { btnajustesClick(); };
  connectComanda();
}

}  // namespace lumenar::finance
