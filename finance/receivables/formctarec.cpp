// The receivables window's life: creation, activation with the user's rights,
// the page changes and the close.
#include "finance/receivables/formctarec.h"

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/invoice_link.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "core/staff/print_requests.h"
#include "core/window_place.h"
#include "finance/receipts/receipt_layouts.h"
#include "finance/receivables/order_operations.h"
#include "finance/receivables/session_actor.h"
#include "finance/receivables/user_steps.h"
#include "finance/state.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/fiscal_numbers.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/picture.h"
#include "platform/report/preview/preview.h"

namespace lumenar::finance {

// Runs the receivables window from creation to close. The constructor gives the queries their
// statements, wires the handlers and hangs entry points on the session for other windows. The list
// lives in the form's own qrecebe, while the title being edited sits on the shared contarec
// dataset; reloadTitle moves that dataset to a title, and saveTitle writes its pending edits along
// with related changes. Each showing resets the page once, and each page change applies the rights
// again before it loads or saves. All the form's queries share one transaction.
TFormctarec::TFormctarec(core::Session& s, FinanceState& st)
    : Form(s.app, "TFormctarec"),
      session(s),
      state(st),
      qrecebe(s.conexao.IB_TVKTAB, "qrecebe"),
      qitens(s.conexao.IB_TVKTAB, "qitens"),
      somacta(s.conexao.IB_TVKTAB, "somacta"),
      ctaempresa(s.conexao.IB_TVKTAB, "ctaempresa"),
      qnterminal(s.conexao.IB_TVKTAB, "qnterminal"),
      deletado(s.conexao.IB_TVKTAB, "deletado"),
      checa(s.conexao.IB_TVKTAB, "checa"),
      motivos(s.conexao.IB_TVKTAB, "motivos"),
      listabanco(s.conexao.IB_TVKTAB, "listabanco"),
      listacart(s.conexao.IB_TVKTAB, "listacart"),
      condpagto(s.conexao.IB_TVKTAB, "condpagto"),
      transempresa(s.conexao.IB_TVKTAB, "transempresa") {
  qrecebe.setSql(
      "SELECT * FROM contarec,clientes,vendedor,condpagto WHERE contarec.vendedor=vendedor.cod and "
      "contarec.codcli=clientes.codigo and contarec.condpagto=condpagto.codigo ORDER BY clientes.nome,contarec.vencto");
  // vped is bound when the items page opens, so the lines belong to the sale of the list's current
  // title.
  qitens.setSql(
      "select itenspedido.*,produtos.nome,produtos.estoque,produtos.classificacaofiscal,produtos.custo,"
      "produtos.valor1,produtos.setor,vendedor.nome,empresa.nome nemp,condpagto.nome npagto,produtos.vlcompra from "
      "itenspedido,produtos,vendedor,empresa,condpagto WHERE itenspedido.produto=produtos.codigo and "
      "itenspedido.codpagto=condpagto.codigo and itenspedido.vendedor=vendedor.cod and itenspedido.pedido=:vped and "
      "itenspedido.empresa=empresa.codigo order by produtos.nome,itenspedido.datavenda desc");
  ctaempresa.setSql("select * from empresa where nome is not null");
  qnterminal.setSql("select * from cancelamotivo where tipo='Ter' order by nome");
  deletado.setSql(kCancelledAll);
  // Finds sales numbered above 1 whose lines point to a missing title, client or seller. One
  // missing link is enough. The statement is only stored here and runs from the check page after a
  // confirmation.
  checa.setSql(
      "select distinct itenspedido.pedido, itenspedido.codcli, itenspedido.vendedor from itenspedido where "
      "itenspedido.pedido>1 and (not exists (select 1 from contarec where contarec.pedido=itenspedido.pedido) or "
      "not exists (select 1 from clientes where clientes.codigo=itenspedido.codcli) or not exists (select 1 from "
      "vendedor where vendedor.cod=itenspedido.vendedor)) order by itenspedido.pedido");
  motivos.setSql("select * from cancelamotivo where cancelamotivo.tipo='Ped' order by nome");
  listabanco.setSql("select * from banco where banco.codigo>0 order by banco.nome");
  listacart.setSql("select * from carteira where carteira.codigo>0 order by carteira.nome");
  condpagto.setSql("select * from condpagto order by nome");

  design();
  connectHandlers();
  installLineHooks();
  installOrderHooks();
  // The session functions set from here on capture this form, so it must exist for as long as
  // other windows may call them.
  session.menuWindows.receber = [this] { showModal(); };
  session.finance.renegocia = [this](std::int64_t condition) { return renegocia(condition); };
  session.finance.ctarecVisible = [this] { return visible(); };
  session.finance.ctarecCurrent = [this]() -> std::optional<core::Session::FinanceWindows::CurrentReceivable> {
    if (!qrecebe.active() || qrecebe.isEmpty()) return std::nullopt;
    // The list joins client and seller: their names share the column NOME, so the title is read by key.
    const std::int64_t title = currentTitle();
    db::Query q(dm().IB_TVKTAB, "titulo");
    q.setSql(
        "select clientes.nome, contarec.valor, contarec.pedido, contarec.vendedor from contarec join clientes on "
        "contarec.codcli=clientes.codigo where contarec.codigo=:vcod");
    q.paramByName("vcod").setAsInteger(title);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    // Null codes become 0, which callers see as no sale or no seller.
    const auto code = [&q](const char* c) { return q.fieldByName(c).isNull() ? 0 : q.fieldByName(c).asInt64(); };
    return core::Session::FinanceWindows::CurrentReceivable{
        q.fieldByName("NOME").asString(), q.fieldByName("VALOR").asDecimal(), code("PEDIDO"), code("VENDEDOR")};
  };
  session.finance.showReceivablesOfSale = [this](std::int64_t pedido) {
    // The filters are emptied before the sale number goes in, so the search runs on that sale
    // alone. It also runs before showModal: activation resets boxes and dates but does not clear
    // this filter.
    filtra();
    state.vfiltro.clear();
    state.vfiltro.pedido = pedido;
    edpedido.setText(std::to_string(pedido));
    pesqcta();
    showModal();
  };
  session.finance.printReceipt = [this](const core::ReceiptRequest& request) {
    // The company block is read for each receipt, so the header follows the company logged in at
    // that moment.
    report::Report receipt = recibo2Report(request, readCompanyBlock(dm().IB_TVKTAB, loginCompany()));
    report::preview::preview(session.app, receipt, true, "Recibo");
  };
}

void TFormctarec::connectHandlers() {
  // Rearms FormActivate. OnActivate can fire many times during one showing, and the flag lets only
  // the first one reset the page.
  OnShow = [this] { activated_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  OnKeyPress = [this](char32_t& key) { FormKeyPress(key); };
  framereceber.OnChange = [this] { application().guarded([this] { framereceberChange(); }); };
  // Wraps a handler so that its exceptions end in application().guarded. Handlers here can
  // therefore rethrow what they do not treat themselves.
  const auto guarded = [this](void (TFormctarec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnpesq.OnClick = guarded(&TFormctarec::btnpesqClick);
  BtnSelecionados.OnClick = guarded(&TFormctarec::BtnSelecionadosClick);
  BitBtn7.OnClick = guarded(&TFormctarec::filtra);
  BitBtn2.OnClick = guarded(&TFormctarec::BitBtn2Click);
  dbreceber.OnDblClick = guarded(&TFormctarec::dbreceberDblClick);
  Label33.OnClick = guarded(&TFormctarec::Label33Click);
  DBLookupComboBox4.OnClick = guarded(&TFormctarec::DBLookupComboBox4Click);
  statuscomi.OnExit = guarded(&TFormctarec::statuscomiExit);
  BitBtn5.OnClick = guarded(&TFormctarec::BitBtn5Click);
  // Two buttons share this handler, as BitBtn33 and BitBtn29 do further down, so a change in it
  // reaches both.
  BitBtn8.OnClick = guarded(&TFormctarec::BitBtn5Click);
  btnresumo.OnClick = guarded(&TFormctarec::btnresumoClick);
  bxind.OnClick = guarded(&TFormctarec::bxindClick);
  btnestrec.OnClick = guarded(&TFormctarec::btnestrecClick);
  btnexcrec.OnClick = guarded(&TFormctarec::btnexcrecClick);
  btnconf.OnClick = guarded(&TFormctarec::btnconfClick);
  BitBtn12.OnClick = guarded(&TFormctarec::BitBtn12Click);
  BitBtn22.OnClick = guarded(&TFormctarec::BitBtn22Click);
  BitBtn4.OnClick = guarded(&TFormctarec::BitBtn4Click);
  Label87.OnClick = guarded(&TFormctarec::Label87Click);
  BitBtn29.OnClick = guarded(&TFormctarec::BitBtn29Click);
  BitBtn1.OnClick = guarded(&TFormctarec::BitBtn1Click);
  BitBtn30.OnClick = guarded(&TFormctarec::BitBtn30Click);
  bt6.OnClick = [this] { framereceber.setActivePageIndex(kControles); };
  // Keeps a pointer to the member and not a copy of the function, so a hook filled in after this
  // form was built is still found at the click.
  const auto notYet = [this](std::function<void()> LaterParts::*hook) {
    return [this, hook] { core::openWindow(session, later.*hook); };
  };
  BitBtn6.OnClick = notYet(&LaterParts::boleto);
  bxgeral.OnClick = guarded(&TFormctarec::bxgeralClick);
  btnprogpto.OnClick = guarded(&TFormctarec::btnprogptoClick);
  btncancelabol.OnClick = guarded(&TFormctarec::btncancelabolClick);
  pgfiltro.OnChange = guarded(&TFormctarec::pgfiltroChange);
  BitBtn17.OnClick = guarded(&TFormctarec::BitBtn17Click);
  BitBtn3.OnClick = guarded(&TFormctarec::BitBtn3Click);
  BitBtn32.OnClick = guarded(&TFormctarec::BitBtn32Click);
  BitBtn33.OnClick = guarded(&TFormctarec::BitBtn29Click);
  BitBtn13.OnClick = guarded(&TFormctarec::BitBtn13Click);
  BitBtn31.OnClick = guarded(&TFormctarec::BitBtn31Click);
  BitBtn27.OnClick = guarded(&TFormctarec::BitBtn27Click);
  BitBtn42.OnClick = guarded(&TFormctarec::BitBtn42Click);
  BitBtn44.OnClick = guarded(&TFormctarec::BitBtn44Click);
  BitBtn45.OnClick = guarded(&TFormctarec::BitBtn45Click);
  BitBtn46.OnClick = guarded(&TFormctarec::BitBtn46Click);
  BitBtn43.OnClick = guarded(&TFormctarec::BitBtn43Click);
  BitBtn18.OnClick = guarded(&TFormctarec::BitBtn18Click);
  BitBtn39.OnClick = guarded(&TFormctarec::BitBtn39Click);
}

core::Tconexao& TFormctarec::dm() { return session.conexao; }

std::string TFormctarec::userFlag(std::string_view column) const {
  // Without the functions window the flag is empty, which is neither "S" nor "N". Tests for "S"
  // then refuse and tests against "N" let through, so the choice of test decides what a missing
  // flag means.
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

std::string TFormctarec::configSwitch(std::string_view column) const {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  // A closed or empty configuration, or a column it does not have, ends as an empty string rather
  // than an error.
  const db::Field* f = config.active() && !config.isEmpty() ? config.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

std::int64_t TFormctarec::loginCompany() const { return session.state.loginCompanyCode; }

std::optional<int> TFormctarec::terminalOrRefuse() {
  // The number comes from the terminal's name. Without one the user is told here, so callers just
  // return.
  const std::optional<int> n = terminalNumber(session.state.vterminal);
  if (!n)
    session.app.dialogs().message("O nome do terminal \"" + session.state.vterminal +
                                  "\" não começa com o seu número: os títulos não podem ser marcados neste terminal.");
  return n;
}

// The gate before terminal marks change: it needs a terminal number and no fiscal hold on the
// titles. Either refusal shows its own message and returns nothing.
std::optional<int> TFormctarec::terminalForMarks(std::span<const std::int64_t> titles) {
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return n;
  db::Transaction& tr = dm().IB_TVKTAB;
  const std::string held = fiscalHoldRefusal(tr, session.state.vterminal, titlesOf(tr, titles));
  // An empty text means nothing is held. Otherwise the text is the message itself.
  if (held.empty()) return n;
  session.app.dialogs().message(held);
  return std::nullopt;
}

Actor TFormctarec::actor() const { return sessionActor(session); }

std::int64_t TFormctarec::currentTitle() {
  // 0 stands for no title, and callers test for it before they write.
  if (!qrecebe.active() || qrecebe.isEmpty()) return 0;
  return qrecebe.fieldByName("CODIGO").asInt64();
}

// Runs once per showing: coming back from a window this one opened keeps the
// user's page, list and filters.
void TFormctarec::FormActivate() {
  if (activated_) return;
  activated_ = true;
  core::Tconexao& d = dm();
  state.vemailboleto = "n";
  // Comes before the slip spacing is read below from the current row of d.empresa.
  core::gotoLoginCompany(d, session.state);
  PeriodoI.setDate(today());
  PeriodoF.setDate(today());
  core::placeBesideMenu(*this, width(), height());
  // The company's slip spacing when it has one; none (or 0) keeps the box's
  // default: a slip printed with no top margin is cut at the printer's edge.
  if (d.empresa.active() && !d.empresa.isEmpty() && d.empresa.fieldByName("ESPACOCUPOM").asInt64() > 0)
    cbomargem.setText(core::Tfrmfuncoes::PadLeftZeros(1, d.empresa.fieldByName("ESPACOCUPOM").asString()));

  // Shared datasets already open are left alone, so they keep their current row. The form's own
  // lookups below are read again at each showing.
  for (db::Query* q : std::initializer_list<db::Query*>{&d.itenspedido, &d.colabora, &d.grupocta, &d.ctagrupo,
                                                        &d.subctagrupo, &d.banco, &d.carteira, &d.cliente,
                                                        &d.Condpagto, &d.transportadora, &d.empresa})
    if (!q->active()) q->open();
  for (db::Query* q : {&listabanco, &listacart, &condpagto, &qnterminal, &ctaempresa}) q->reopen();
  db::DataSet& codes = d.codigos;
  if (codes.active() && !codes.isEmpty()) {
    codes.edit();
    // The row stays in edit mode and is not posted here. For a user without O050, applyRights then
    // writes the login company into the same field.
    codes.fieldByName("MARCA").clear();
  }
  d.contarec.close();
  // Other windows leave their own statement on the shared dataset.
  d.contarec.setSql("select * from CONTAREC where codigo=:vcod");
  // Gives the dataset a first row to open on. reloadTitle later binds the same parameter to the
  // chosen title, so the statement must keep the name vcod.
  d.contarec.paramByName("vcod").setAsInteger(1);
  d.contarec.open();
  // "N. Nota", "Chave NF-e" and "Chave SAT" edit the title on this data set.
  guardFiscalNumbers(d.contarec);

  framereceber.setActivePageIndex(kControles);
  applyRights();
  pgfiltro.setActivePageIndex(0);
  dbnterminal.setKeyValue(kAll);
  dbcondpagto.setKeyValue(kAll);
  editpesquisa.clear();
  // Focus can only go to a box on a window that is showing.
  if (visible()) editpesquisa.setFocus();
}

void TFormctarec::applyRights() {
  // The flags are read in two ways. yes needs an explicit "S", while notNo blocks only on an
  // explicit "N". With an empty flag, btnprogpto (O036) is disabled but statuscomi (O051) stays
  // enabled.
  const auto yes = [this](const char* flag) { return userFlag(flag) == "S"; };
  const auto notNo = [this](const char* flag) { return userFlag(flag) != "N"; };
  statuscomi.setEnabled(notNo("O051"));
  edtctarec1.setEnabled(notNo("O066"));
  edtctarec2.setEnabled(notNo("O066"));
  for (forms::Control* c : std::initializer_list<forms::Control*>{&btnprogpto, &btnresumo, &btncancelabol})
    c->setEnabled(yes("O036"));
  BitBtn18.setVisible(yes("O036"));
  // "Atualizar" raises the amounts of every listed title: the right to edit
  // titles, as the edit page's. The commission status of the listed titles
  // takes the right of the title's own status box.
  BitBtn46.setEnabled(notNo("O066"));
  BitBtn31.setEnabled(notNo("O051"));
  lobs.setReadOnly(!yes("O089"));
  dbvalorrec.setEnabled(notNo("O087"));
  BitBtn39.setEnabled(yes("O021"));
  const bool allCompanies = yes("O050");
  dbempcta.setEnabled(allCompanies);
  db::DataSet& codes = dm().codigos;
  // A user without O050 is tied to the login company: the lookup is disabled and its code is
  // posted here. The dataset then returns to edit mode, as FormActivate leaves it.
  if (!allCompanies && codes.active() && !codes.isEmpty()) {
    codes.edit();
    codes.fieldByName("MARCA").setAsInteger(loginCompany());
    codes.post();
    codes.edit();
  }
  // btnexc is set three times in this method and the last setting counts. The order of these
  // blocks must stay.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&btnestrec, &btnexc, &bxgeral, &bxind})
    c->setEnabled(yes("O067"));
  // Either of the two rights is enough for this button.
  btnexcrec.setEnabled(yes("O036") || yes("O002"));
  const bool items = yes("O029");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&bt5, &btnexc, &bt7, &bt10, &bt11})
    c->setEnabled(items);
  // The split, pick-up and delivery also need O068; "Excluir" of a line O067 too.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&bt1, &bt2, &bt3})
    c->setEnabled(items && yes("O068"));
  // Has to stay after the loops above. With O029 "S" and O067 "N", the items loop enables the
  // button and this line disables it again.
  btnexc.setEnabled(items && yes("O067"));
}

void TFormctarec::framereceberChange() {
  // Read before the steps below can move the list, so that a return to the controls page lands on
  // the same row.
  const int row = qrecebe.active() ? qrecebe.recNo() : 0;
  applyRights();
  const int page = framereceber.activePageIndex();
  core::Tconexao& d = dm();
  if (page != kControles) {
    for (db::Query* q : {&d.somavda, &d.somadev, &d.somacpa}) q->close();
    const std::int64_t title = currentTitle();
    // The edit page reads its title afresh each time. Other pages reload only when the dataset is
    // empty or holds another title, so moving between them does not repeat the query.
    if (title != 0 && (page == kEditar || d.contarec.isEmpty() || d.contarec.fieldByName("CODIGO").asInt64() != title))
      reloadTitle(title);
    const bool control = userFlag("O036") == "S";
    chnfe.setReadOnly(control);
    chsat.setReadOnly(control);
  }
  switch (page) {
    case kTotal:
      // When somactar returns false the label keeps its earlier caption.
      if (somactar())
        labeltot.setCaption(
            formatWithMask("###,###,##0.00;-###,###,##0.00;0.00", somacta.fieldByName("VALORT").asDecimal()));
      break;
    case kItens:
      // Closed before the parameter changes, so the query runs again for the current sale. Without
      // a current title it asks for sale 0.
      qitens.close();
      qitens.paramByName("vped").setAsInteger(qrecebe.active() && !qrecebe.isEmpty()
                                                  ? qrecebe.fieldByName("PEDIDO").asInt64()
                                                  : 0);
      qitens.open();
      break;
    case kControles:
      // Coming back to the controls page writes the pending edits first, so that the reopened list
      // can show them.
      saveTitle();
      if (qrecebe.active()) reopenList(row);
      break;
    case kCancelados:
      BitBtn34Click();
      break;
    case kImagem:
      showPicture();
      break;
    case kConferir:
      // Only an explicit "N" refuses. Others get a question first, because the check looks up
      // title, client and seller for the sale lines.
      if (userFlag("O036") == "N") {
        session.app.dialogs().message("Sem permissão.. verifique a opção 36 do usuário");
      } else if (session.app.dialogs().confirm("Deseja realmente verificar pedidos.. pode demorar ?")) {
        checa.reopen();
      }
      break;
    default:
      break;
  }
  // The work of the pages may have moved the shared company dataset, so it goes back to the login
  // company at the end.
  core::gotoLoginCompany(d, session.state);
}

void TFormctarec::reloadTitle(std::int64_t codigo) {
  db::DataSet& t = dm().contarec;
  // Edits pending on the old title are saved before the dataset closes, since closing would lose
  // them. If the save is refused, the old title stays open with what was typed.
  if (t.active() && t.state() != db::DataSetState::Browse && !saveTitle()) return;
  t.close();
  t.paramByName("vcod").setAsInteger(codigo);
  t.open();
  // The name comes from the list, because the title's own statement reads only CONTAREC. The list
  // must therefore stand on the same title when this is called.
  DBEdit2.setText(qrecebe.active() && !qrecebe.isEmpty() ? qrecebe.fieldByName("NOME").asString() : std::string());
  const std::string status = t.isEmpty() ? std::string() : t.fieldByName("QUITACOMISSAO").asString();
  // The index follows the order of the items in the box: P is 0, B is 1 and Q is 2. Any other
  // status, or no title, leaves nothing selected.
  statuscomi.setItemIndex(status == "B" ? 1 : status == "Q" ? 2 : status == "P" ? 0 : -1);
}

// The picture of the title: the stored Windows path through the data root; a
// missing or unreadable file hides it.
void TFormctarec::showPicture() {
  db::DataSet& t = dm().contarec;
  const std::string stored = t.active() && !t.isEmpty() ? t.fieldByName("PASTAIMAGEM").asString() : std::string();
  // Hidden first, so a title without a picture does not go on showing that of the one before.
  figuraprod.setVisible(false);
  if (stored.empty()) return;
  try {
    figuraprod.loadFromFile(mapPath(stored).string());
    figuraprod.setVisible(true);
  } catch (const std::exception&) {
    figuraprod.clear();
  }
}

// Attaches a picture file to the title; a file that cannot be shown leaves
// the page as it was.
void TFormctarec::BitBtn4Click() {
  if (!mayControl()) return;
  db::DataSet& t = dm().contarec;
  if (!t.active() || t.isEmpty()) return;
  const std::string path = session.app.dialogs().openFile("Imagens|*.jpg;*.bmp", programDir().string());
  if (path.empty()) return;
  // edit() is called only from browse mode. A title already being edited keeps its pending
  // changes, and they are saved together with the path.
  if (t.state() == db::DataSetState::Browse) t.edit();
  t.fieldByName("PASTAIMAGEM").setAsString(path);
  saveTitle();
  showPicture();
}

// The access key of the title's invoice, from the invoice register.
void TFormctarec::Label87Click() {
  db::DataSet& t = dm().contarec;
  if (!t.active() || t.isEmpty()) return;
  // The invoice of the title's number in the environment the title's NF-e went to.
  const db::Field* environment = t.findField(core::kLinkEnvironment);
  // Only the exact homologation value selects that environment. A missing field, an empty one or
  // another value counts as production.
  const std::string tpAmb = environment && environment->asString() == core::kHomologation ? core::kHomologation
                                                                                          : core::kProduction;
  const db::Value key = db::selectValue(dm().IB_TVKTAB,
                                        "select first 1 chave from notas where notas.nota=:vnota and "
                                        "notas.empresa=:vempresa and " + core::environmentOf("notas") + "=:vamb",
                                        {{"vnota", t.fieldByName("NOTA").value()},
                                         {"vempresa", t.fieldByName("EMPRESA").value()},
                                         {"vamb", tpAmb}});
  // No invoice with that number, company and environment: the title keeps the key it has.
  if (db::isNull(key)) {
    session.app.dialogs().message("NFe nao localizada");
    return;
  }
  if (t.state() == db::DataSetState::Browse) t.edit();
  t.fieldByName("CHAVENFE").setValue(key);
  // Saves through the common path, so other edits pending on the title are checked and written
  // along with the key.
  saveTitle();
}

void TFormctarec::reopenList(int recNo) {
  if (!qrecebe.active()) return;
  // Reopening loses the position, so it is restored by row number and not by title. If the order
  // changed meanwhile, another title may stand there. With 0 the list stays where the reopening
  // puts it.
  qrecebe.reopen();
  if (recNo > 0) qrecebe.setRecNo(recNo);
}

void TFormctarec::FormKeyPress(char32_t& key) {
  // Enter starts the search only on the controls page, and not while a reason for an exclusion is
  // awaited.
  if (key == U'\r' && framereceber.activePageIndex() == kControles && !tmotivo.visible()) {
    // Setting the key to 0 consumes it, so the focused control does not handle the same Enter
    // again.
    key = 0;
    btnpesq.setFocus();
    btnpesqClick();
  }
}

void TFormctarec::BitBtn12Click() {
  db::DataSet& t = dm().contarec;
  // A save is tried only when the list has a row and the title has left browse mode; otherwise the
  // window closes directly.
  if (qrecebe.active() && !qrecebe.isEmpty() && t.active() && t.state() != db::DataSetState::Browse) {
    try {
      // A refused save keeps the window open with the typed values. An exception does the same
      // after a message, so the user can correct the title and try again.
      if (!saveTitle()) return;
    } catch (const std::exception&) {
      session.app.dialogs().message("Erro ao gravar o documento !! tente novamente");
      return;
    }
  }
  close();
}

// The common way to write the current title. The optional function holds further writes that must
// stand or fall with the typed edits. True means saved or nothing to save; false means the value
// check refused or the unit did not complete, and callers then skip their follow-up steps.
bool TFormctarec::saveTitle(const std::function<void()>& with) {
  db::DataSet& t = dm().contarec;
  const bool editing = t.active() && t.state() != db::DataSetState::Browse;
  // The value typed counts before it is checked, whichever key posts it.
  if (editing) dbvalorrec.updateRecord();
  // Nothing typed and nothing else to write: there is nothing to commit.
  if (!with && !(editing && t.modified())) {
    // In edit mode but unchanged: the post only brings the dataset back to browse mode.
    if (editing) t.post();
    return true;
  }
  // The value is compared with the payments only when the title itself was changed. A call that
  // brings only its own writes skips this check.
  if (editing && t.modified() && !valueCoversPayments(session.app.dialogs(), t, TitleSide::Receivable)) return false;
  // Used after a failure. If the post went through but the unit was undone, the dataset is in
  // browse mode with values the database does not have, so the row is read again. If the post
  // itself failed, it is still in edit mode and the user's typing is kept.
  const auto showStored = [&] {
    if (editing && t.state() == db::DataSetState::Browse) t.refresh();
  };
  bool done = false;
  try {
    done = inUnit([&] {
      // The typed edits go first, so statements in the function that touch the same title work on
      // the row as just posted.
      if (editing) t.post();
      if (with) with();
    });
  } catch (...) {
    // The screen is put right before the exception goes on to the caller, who decides on the
    // message.
    showStored();
    throw;
  }
  if (!done) showStored();
  return done;
}

void TFormctarec::FormClose() {
  // Commits what is pending on the shared transaction without closing the datasets that use it.
  dm().IB_TVKTAB.commitRetaining();
  // Closing in the middle of an exclusion gives it up: the user is told that the reason is
  // missing, and the wait ends so that it does not carry over to the next showing.
  if (tmotivo.visible()) {
    session.app.dialogs().message("Não finalizou a exclusão do pedido. Forneça um motivo");
    endMotiveWait();
  }
}

}  // namespace lumenar::finance
