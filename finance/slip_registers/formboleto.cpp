/*
 * Runs the bank slip window over three queries of its own and the data module's boleto dataset,
 * which edits one slip. A search replaces the list in qboleto and keeps its statement and
 * parameters, so the reload after an action and the printed report repeat the same search. The row
 * under the list's cursor decides which slip the pages show and the buttons act on. Changing page
 * first posts a pending edit, then loads what the page reached needs. Settling, reversing and
 * cancelling each run in one registerUnit and reload the list when it succeeds.
 */
#include "finance/slip_registers/formboleto.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/staff/print_requests.h"
#include "core/window_place.h"
#include "finance/slip_registers/register_common.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Ends inside the WHERE, so a search adds its conditions with "and" and the ORDER BY must come
// last. Both joins are inner: a slip whose client or company row does not exist is not listed.
constexpr const char* kBoletoSelect =
    "select boleto.*,clientes.nome ncli,clientes.endereco,clientes.cidade,clientes.bairro,empresa.nome nemp from "
    "boleto,clientes,empresa where boleto.empresa=empresa.codigo and boleto.cliente=clientes.codigo";

// The order matters beyond display: the items page takes its sale from the first row, so changing
// the ORDER BY changes which order's lines are shown.
constexpr const char* kBolPedido =
    "select CONTAREC.*,clientes.nome \nfrom contarec,clientes \nwhere contarec.codcli=clientes.codigo and "
    "contarec.boleto=:vbol \norder by contarec.emissao desc";
constexpr const char* kBolItens =
    "select itenspedido.*,produtos.nome nprod \nfrom itenspedido,produtos \nwhere "
    "itenspedido.produto=produtos.codigo and itenspedido.pedido=:vped \norder by produtos.nome";

}  // namespace

// The statements are only set here; the list is first opened by FormActivate, and the other two
// queries when their pages are reached.
TFormboleto::TFormboleto(core::Session& s)
    : Form(s.app, "TFormboleto"),
      session(s),
      qboleto(s.conexao.IB_TVKTAB, "boleto"),
      bolpedido(s.conexao.IB_TVKTAB, "bolpedido"),
      bolitens(s.conexao.IB_TVKTAB, "bolitens"),
      search(tscontrole, s.conexao.IB_TVKTAB, "nome") {
  qboleto.setSql(std::string(kBoletoSelect) + " order by clientes.nome");
  bolpedido.setSql(kBolPedido);
  bolitens.setSql(kBolItens);
  design();
  connectHandlers();
}

core::Tconexao& TFormboleto::dm() { return session.conexao; }

void TFormboleto::design() {
  using namespace core::design;
  setCaption("Boletos Bancários");
  setBounds(18, 190, 800, 415);
  setKeyPreview(true);
  PageControl1.setBounds(0, 0, 792, 388);
  tscontrole.setCaption("Controle");
  tsboleto.setCaption("Boleto bancário");
  tspedidos.setCaption("Pedidos");
  tsitens.setCaption("Itens do boleto");
  DBGrid1.setBounds(2, 2, 560, 330);
  DBGrid1.setDataSource(&dqboleto);
  DBGrid1.setRowSelect(true);
  // The names must match the columns of kBoletoSelect: NCLI and NEMP are its aliases for the
  // client's and the company's names, so renaming one there means renaming it here.
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "N. Documento", 70}, {"NCLI", "Sacado", 160},       {"NOSSONUMERO", "Nosso Numero", 90},
      {"VENCIMENTO", "Vencimento", 70}, {"VALOR", "Valor", 70},      {"BAIXA", "Recebimento", 70},
      {"PEDIDO", "Pedido", 60},        {"NEMP", "Empresa", 100}};
  for (const auto& [field, title, width] : columns) DBGrid1.addColumn(field, title, width);
  search.design("Código Boleto", dm().ds_codigos);
  btnpesqbol.setCaption("Pesquisar");
  btnpesqbol.setBounds(692, 72, 90, kButton);
  const std::tuple<forms::BitBtn*, const char*, int, int> buttons[] = {
      {&BitBtn1, "Consultar", 2, 334},  {&BitBtn4, "Pedidos", 84, 334},   {&BitBtn3, "Itens", 166, 334},
      {&BitBtn9, "Baixa", 248, 334},    {&BitBtn10, "Estorno", 330, 334}, {&BitBtn2, "Cancelar", 412, 334},
      {&BitBtn6, "Imprimir", 494, 334}, {&BitBtn8, "Filtro", 576, 334},   {&BitBtn12, "Sair", 700, 334}};
  for (const auto& [b, caption, x, y] : buttons) button(*b, caption, x, y, 80);

  labelled(lnome, nome, 8, 8, 300, "Sacado");
  // Nome and valor are plain edits, not bound to the dataset: PageControl1Change fills them from
  // the list row, and being disabled they take no typing. The bound fields beside them write to
  // the data module's slip.
  nome.setEnabled(false);
  labelled(lnossonumero, dbnossonumero, 320, 8, 140, "Nosso Numero");
  dbnossonumero.setDataSource(&dm().ds_boleto);
  dbnossonumero.setDataField("NOSSONUMERO");
  labelled(lvencimento, dbvencimento, 8, 50, 100, "Vencimento");
  dbvencimento.setDataSource(&dm().ds_boleto);
  dbvencimento.setDataField("VENCIMENTO");
  labelled(lbaixa, dbbaixa, 120, 50, 100, "Recebimento");
  dbbaixa.setDataSource(&dm().ds_boleto);
  dbbaixa.setDataField("BAIXA");
  labelled(lvalor, valor, 232, 50, 100, "Valor documento");
  valor.setEnabled(false);
  labelled(lobs, dbobs, 8, 92, 450, "Instruções");
  dbobs.setDataSource(&dm().ds_boleto);
  dbobs.setDataField("OBS");
  DBGrid2.setBounds(2, 2, 780, 350);
  DBGrid2.setDataSource(&dbolpedido);
  for (const auto& [f, t, w] : std::initializer_list<std::tuple<const char*, const char*, int>>{
           {"CODIGO", "Cód.Lanç.", 70}, {"PEDIDO", "Pedido", 70}, {"PARCELA", "Parc.", 50}, {"VALOR", "Valor", 80},
           {"VENCTO", "Vencto", 80}, {"BAIXA", "Pagamento", 80}})
    DBGrid2.addColumn(f, t, w);
  DBGrid3.setBounds(2, 2, 780, 350);
  DBGrid3.setDataSource(&dbolitens);
  for (const auto& [f, t, w] : std::initializer_list<std::tuple<const char*, const char*, int>>{
           {"NPROD", "Produto", 250}, {"QTDE", "Qtde", 70}, {"UNITARIO", "Unitário", 80}, {"TOTAL", "Total", 80}})
    DBGrid3.addColumn(f, t, w);
}

void TFormboleto::connectHandlers() {
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  // With key preview on, the form handles Enter whichever control has the focus. The key is
  // swallowed, and moving the focus to the search button starts the search through that button's
  // OnEnter.
  OnKeyPress = [this](char32_t& key) {
    if (key == U'\r') {
      key = 0;
      btnpesqbol.setFocus();
    }
  };
  PageControl1.OnChange = [this] { application().guarded([this] { PageControl1Change(); }); };
  // Wraps a member function in the application's guarded call, so the buttons need not each repeat
  // the lambda. It captures the window itself, so the handlers must not outlive it.
  const auto on = [this](void (TFormboleto::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnpesqbol.OnClick = on(&TFormboleto::pesqbol);
  btnpesqbol.OnEnter = on(&TFormboleto::pesqbol);
  BitBtn1.OnClick = [this] { application().guarded([this] { showPage(kBoleto); }); };
  BitBtn4.OnClick = [this] { application().guarded([this] { showPage(kPedidos); }); };
  BitBtn3.OnClick = [this] { application().guarded([this] { showPage(kItens); }); };
  BitBtn9.OnClick = on(&TFormboleto::BitBtn9Click);
  BitBtn10.OnClick = on(&TFormboleto::BitBtn10Click);
  BitBtn2.OnClick = on(&TFormboleto::BitBtn2Click);
  BitBtn6.OnClick = on(&TFormboleto::BitBtn6Click);
  BitBtn8.OnClick = on(&TFormboleto::BitBtn8Click);
  BitBtn12.OnClick = [this] { close(); };
}

void TFormboleto::FormActivate() {
  core::Tconexao& d = dm();
  // The period offered covers the last 30 days: on 31 March it starts on 1 March. These dates do
  // not narrow the first list, which is the constructor's statement over all slips.
  search.PeriodoI.setDate(addDays(today(), -30));
  search.PeriodoF.setDate(today());
  // This is the date "Baixa" writes as the payment date, today unless the user changes it.
  search.dtbx.setDate(today());
  search.reopenLists();
  if (!d.codigos.active()) d.codigos.open();
  core::placeBesideMenu(*this);
  PageControl1.setActivePageIndex(kControle);
  qboleto.reopen();
  search.Edit1.setFocus();
}

void TFormboleto::FormClose() {
  db::DataSet& b = dm().boleto;
  // An edit still pending on the slip's page would miss the commit below, so it is posted first.
  // The commit runs even when nothing was being edited.
  if (b.active() && b.state() != db::DataSetState::Browse) b.post();
  dm().IB_TVKTAB.commitRetaining();
}

std::int64_t TFormboleto::currentSlip() {
  // Zero stands for "no slip" throughout the window, for a closed list as for an empty one;
  // callers test for it before acting on a row.
  if (!qboleto.active() || qboleto.isEmpty()) return 0;
  return qboleto.fieldByName("CODIGO").asInt64();
}

void TFormboleto::pesqbol() {
  std::optional<std::int64_t> n;
  // On false the list and the remembered search stay as they were. On true, an empty n means no
  // number was given and the panel's filter is used instead.
  if (!search.typedNumber(session, qboleto, n)) return;
  if (n) {
    // The nosso número as typed (its leading zeros matter), the code as a number.
    const std::string typed = search.Edit1.text();
    const std::size_t b = typed.find_first_not_of(' ');
    searchSql_ = std::string(kBoletoSelect) +
                 " and (boleto.nossonumero=:vnnumtxt or boleto.codigo=:vnnum) order by clientes.nome";
    // Typing " 00123 " searches for the nosso número "00123" and the code 123, so either one finds
    // the slip. Statement and parameters are always replaced together, since reopenList and the
    // report use them as a pair.
    searchParams_ = {{"vnnumtxt", typed.substr(b, typed.find_last_not_of(' ') - b + 1)}, {"vnnum", *n}};
  } else {
    const RegisterSql s = registerClauses("boleto", search.filter(session));
    searchSql_ = std::string(kBoletoSelect) + s.where + " order by clientes.nome";
    searchParams_ = s.params;
  }
  openWith(qboleto, searchSql_, searchParams_);
}

void TFormboleto::reopenList() {
  // Read before the reload, which loses the cursor's place. After a cancellation the slip is no
  // longer in the list, so locate has nothing to find.
  const std::int64_t at = currentSlip();
  if (searchSql_.empty())
    qboleto.reopen();
  else
    openWith(qboleto, searchSql_, searchParams_);
  if (at != 0) qboleto.locate("CODIGO", db::Value{at});
}

// The page-change steps run for the tabs and for "Consultar", "Pedidos" and "Itens" alike.
void TFormboleto::showPage(Page page) {
  PageControl1.setActivePageIndex(page);
  PageControl1Change();
}

void TFormboleto::PageControl1Change() {
  core::Tconexao& d = dm();
  // Comes before the early return, so going back to "Controle" also keeps the edit, and before the
  // close further down, which reuses this same dataset for another slip. Posting does not commit;
  // FormClose does.
  if (d.boleto.active() && d.boleto.state() != db::DataSetState::Browse) d.boleto.post();
  const int page = PageControl1.activePageIndex();
  if (page == kControle) return;
  // Only the slip's own page edits it; the orders and items it covers are
  // shown to whoever reaches the register.
  if (page == kBoleto && !receivablesAccess(session)) {
    // The user is sent back to the list before the slip's dataset is touched, so no row is opened
    // for editing.
    PageControl1.setActivePageIndex(kControle);
    return;
  }
  const std::int64_t slip = currentSlip();
  d.boleto.close();
  d.boleto.setSql("select * from boleto where codigo=:vcod");
  d.boleto.paramByName("vcod").setAsInteger(slip);
  d.boleto.open();
  if (page == kBoleto) {
    // The slip's own row has no client name, so it comes from the joined list. Without a slip both
    // boxes are blanked, so that the previous slip's values do not linger.
    nome.setText(slip ? qboleto.fieldByName("NCLI").asString() : "");
    valor.setText(slip && !qboleto.fieldByName("VALOR").isNull() ? qboleto.fieldByName("VALOR").asString() : "");
  } else {
    // Loaded for the items page too, because the order whose lines it shows is found through these
    // receivables.
    openWith(bolpedido, kBolPedido, {{"vbol", slip}});
    if (page == kItens) {
      // The first receivable, the one issued last, gives the order. With receivables of order 480
      // issued on 2 May and of order 500 issued on 10 May, the lines of order 500 are shown.
      const std::int64_t order =
          bolpedido.isEmpty() || bolpedido.fieldByName("PEDIDO").isNull() ? 0 : bolpedido.fieldByName("PEDIDO").asInt64();
      openWith(bolitens, kBolItens, {{"vped", order}});
    }
  }
}

// "Baixa", "Estorno" and "Cancelar" touch the slip's own row alone: its
// receivables stay as they are.
bool TFormboleto::slipChosen() { return currentSlip() != 0; }

void TFormboleto::BitBtn9Click() {
  if (!slipChosen()) return;
  // BAIXA is tested as the list last read it, which is why each action ends by reloading the list.
  if (!qboleto.fieldByName("BAIXA").isNull()) {
    session.app.dialogs().message("Documento já baixado !");
    return;
  }
  const std::int64_t slip = currentSlip();
  const Date day = search.dtbx.date();
  // When the unit is not kept, the handler leaves without reloading or announcing anything, so the
  // closing message appears only after the update went through.
  if (!registerUnit(session, [&](db::Transaction& tr) {
        db::execute(tr, "update boleto set baixa=:vbaixa where codigo=:vcod", {{"vbaixa", day}, {"vcod", slip}});
      }))
    return;
  reopenList();
  session.app.dialogs().message("Documento baixado !");
}

void TFormboleto::BitBtn10Click() {
  if (!slipChosen()) return;
  // The mirror of the test in "Baixa": only a filled BAIXA can be reversed. Once it is null again,
  // the slip can be settled anew or cancelled.
  if (qboleto.fieldByName("BAIXA").isNull()) {
    session.app.dialogs().message("Documento em aberto: não há baixa a estornar.");
    return;
  }
  const std::int64_t slip = currentSlip();
  if (!registerUnit(session, [&](db::Transaction& tr) {
        db::execute(tr, "update boleto set baixa=null where codigo=:vcod", {{"vcod", slip}});
      }))
    return;
  reopenList();
  session.app.dialogs().message("Documento estornado !");
}

void TFormboleto::BitBtn2Click() {
  if (!slipChosen()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qboleto.fieldByName("BAIXA").isNull()) {
    dialogs.message(kSettledFirst);
    return;
  }
  // Taken before the question, so the slip named to the user is the one deleted.
  const std::int64_t slip = currentSlip();
  if (!dialogs.confirm("Deseja cancelar o boleto " + std::to_string(slip) + " ?")) return;
  if (!registerUnit(session, [&](db::Transaction& tr) {
        // Zero marks a receivable as having no slip. Both statements belong in the same unit: a
        // deletion kept alone would leave receivables pointing at a slip that no longer exists.
        db::execute(tr, "update contarec set boleto=0 where boleto=:vbol", {{"vbol", slip}});
        db::execute(tr, "delete from boleto where codigo=:vcod", {{"vcod", slip}});
      }))
    return;
  reopenList();
  dialogs.message("Documento cancelado !");
}

void TFormboleto::BitBtn6Click() {
  // The report is an optional hook of the session; calling it while unset would throw, so the user
  // is told instead.
  if (!session.reports.relboleto) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::FinanceReportRequest request;
  // Before any search searchSql_ and searchParams_ are both empty, and the report gets the opening
  // list's statement with no parameters. It receives the query, not the rows on screen.
  request.sql = searchSql_.empty() ? std::string(kBoletoSelect) + " order by clientes.nome" : searchSql_;
  request.params = searchParams_;
  request.title = "Relação dos boletos cadastrados";
  session.reports.relboleto(request);
}

// The list is not reloaded here; the rows on screen stay until the next search or reload.
void TFormboleto::BitBtn8Click() { clearChosenCodes(session); }

}  // namespace lumenar::finance
