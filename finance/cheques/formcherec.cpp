// The life of "Cheques recebidos" and what its buttons and keys do.
#include "finance/cheques/formcherec.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/staff/print_requests.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/cheques/cheque_operations.h"
#include "finance/receivables/user_steps.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Runs the cheque register window over the shared chequerec dataset, leaving the rules on cheques
// and titles to the operations it calls. A typical action first saves the cheque being typed, then
// runs one operation through inUnit, which commits on success, and last calls reopenRegister to
// show the result. searchSql_ and searchParams_ hold the register's current query, so that
// reopening and printing use the same one. The titles grid has its own dataset, pedidos, which
// switches between the two queries below: the terminal's marked titles, or those of one sale.
constexpr const char* kByMark =
    "select contarec.*,clientes.nome ncli,vendedor.nome nvend from contarec,clientes,vendedor where "
    "contarec.codcli=clientes.codigo and contarec.vendedor=vendedor.cod and contarec.seleciona=:vsel";
// Both queries use inner joins, so a title is listed only when its customer and its seller exist.
// They also share the parameter name vsel, which takes the terminal's name in the first and the
// sale's number here.
constexpr const char* kBySale =
    "select contarec.*,clientes.nome ncli,vendedor.nome nvend from contarec,clientes,vendedor where "
    "contarec.codcli=clientes.codigo and contarec.vendedor=vendedor.cod and contarec.pedido=:vsel";

}  // namespace

// The datasets get their SQL but stay closed until the window is activated. Handlers are attached
// last, so nothing design() sets can fire them.
TFormcherec::TFormcherec(core::Session& s)
    : Form(s.app, "TFormcherec"),
      session(s),
      pedidos(s.conexao.IB_TVKTAB, "pedidos"),
      vendedor(s.conexao.IB_TVKTAB, "vendedor") {
  vendedor.setSql("select * from vendedor order by vendedor.nome");
  pedidos.setSql(kByMark);
  design();
  connectHandlers();
}

core::Tconexao& TFormcherec::dm() { return session.conexao; }

void TFormcherec::connectHandlers() {
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  OnKeyPress = [this](char32_t& key) {
    // Enter searches on the first page alone; on the others it passes through untouched. Zeroing
    // the key consumes it, so the focused box does not handle it as well.
    if (key == U'\r' && framecherec.activePageIndex() == kControles) {
      key = 0;
      btnpesquisar.setFocus();
      pesqche();
    }
  };
  // The cheque being typed stays on its page until it is whole.
  framecherec.OnChanging = [this](bool& allow) {
    // While the page is changing, the active index is still that of the page being left. Leaving
    // the cheque's page therefore depends on saveCheque, and leaving any other page is allowed
    // without trying to save.
    application().guarded([&] { allow = framecherec.activePageIndex() != kCheques || saveCheque(); });
  };
  framecherec.OnChange = [this] { application().guarded([this] { framecherecChange(); }); };
  // Turns a member function into a click handler run under guarded(), so the handlers wired
  // through it need no wrapper of their own.
  const auto on = [this](void (TFormcherec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  Novo.OnClick = on(&TFormcherec::novoch);
  BitBtn13.OnClick = on(&TFormcherec::salva);
  // Goes through FormClose, which deals with a cheque still being typed.
  BitBtn12.OnClick = [this] { close(); };
  BitBtn5.OnClick = on(&TFormcherec::baixa);
  btnpesquisar.OnClick = on(&TFormcherec::pesqche);
  BitBtn15.OnClick = on(&TFormcherec::seleciona);
  DBGrid1.OnDblClick = on(&TFormcherec::seleciona);
  DBGrid2.OnDblClick = on(&TFormcherec::seleciona);
  BitBtn10.OnClick = on(&TFormcherec::baixalanca);
  BitBtn16.OnClick = [this] {
    framecherec.setActivePageIndex(kControles);
    editpesquisa.setFocus();
  };
  btnEDITAcheque.OnClick = [this] {
    framecherec.setActivePageIndex(kCheques);
    dbpedido.setFocus();
  };
  BitBtn2.OnClick = [this] { framecherec.setActivePageIndex(kCheques); };
  excCheque.OnClick = on(&TFormcherec::excChequeClick);
  BitBtn7.OnClick = on(&TFormcherec::BitBtn7Click);
  BitBtn11.OnClick = on(&TFormcherec::BitBtn11Click);
  BitBtn8.OnClick = on(&TFormcherec::BitBtn8Click);
  BitBtn9.OnClick = on(&TFormcherec::BitBtn9Click);
  BitBtn6.OnClick = on(&TFormcherec::BitBtn6Click);
  BitBtn4.OnClick = on(&TFormcherec::BitBtn4Click);
  BitBtn14.OnClick = on(&TFormcherec::BitBtn14Click);
  const std::pair<forms::Action*, forms::Button*> keys[] = {{&F2, &Novo},      {&F3, &BitBtn13}, {&F4, &BitBtn12},
                                                            {&F5, &BitBtn5},   {&F6, &btnpesquisar},
                                                            {&F7, &BitBtn15},  {&F8, &BitBtn10}, {&F9, &BitBtn16}};
  for (const auto& [action, button] : keys) {
    // The shortcut is taken from the action's own name, so these actions must stay named after
    // their keys; renaming F2 would change or lose its key.
    action->setShortCut(action->name());
    // A key does what its button does, and only while the button may.
    action->OnExecute = [button] { button->userClick(); };
  }
}

// Runs each time the window is activated, not only on opening. The dates and the search are reset
// only when no cheque is being typed, since pesqche would otherwise try to save an unfinished one.
void TFormcherec::FormActivate() {
  core::Tconexao& d = dm();
  d.QEmpresa.reopen();
  vendedor.reopen();
  core::placeBesideMenu(*this);
  if (!d.ocorrencia.active()) d.ocorrencia.open();
  // Back from a window shown over it, a cheque being typed stays as it is.
  if (!d.chequerec.active() || d.chequerec.state() == db::DataSetState::Browse) {
    framecherec.setActivePageIndex(kControles);
    // The default range is the last 30 days up to today: on 31 March it starts on 1 March.
    ini.setDate(addDays(today(), -30));
    fim.setDate(today());
    pesqche();
  }
  // If the functions window has not been created, the right counts as absent and both buttons stay
  // disabled.
  const bool control = session.frmfuncoes && session.frmfuncoes->UserFlag("O036") == "S";
  excCheque.setEnabled(control);
  btnEDITAcheque.setEnabled(control);
  // The receivables window on screen is modal below this one: it cannot be shown again.
  BitBtn4.setEnabled(!(session.finance.ctarecVisible && session.finance.ctarecVisible()));
  editpesquisa.setFocus();
}

// Checks the fields itself before calling saveCheque, because saveCheque would only refuse an
// incomplete cheque, while here the user may also drop it. Answering no, or a failed save, sets
// the action to None and keeps the window open.
void TFormcherec::FormClose(forms::CloseAction& action) {
  db::DataSet& c = dm().chequerec;
  if (c.active() && c.state() != db::DataSetState::Browse) {
    writeTyped();
    const std::string missing = missingChequeFields(c);
    if (!missing.empty()) {
      if (!session.app.dialogs().confirm("O cheque em edição está incompleto (falta: " + missing +
                                         "). Fechar sem salvá-lo ?")) {
        action = forms::CloseAction::None;
        return;
      }
      c.cancel();
    } else if (!saveCheque()) {
      action = forms::CloseAction::None;
      return;
    }
  }
  // Committing with retaining makes the work permanent while keeping the transaction's context, so
  // the other datasets on this connection can go on using it.
  dm().IB_TVKTAB.commitRetaining();
  vendedor.close();
}

// Gives 0 when the register is closed or empty. The callers read 0 as "no cheque" and stop there.
std::int64_t TFormcherec::currentCheque() {
  db::DataSet& c = dm().chequerec;
  if (!c.active() || c.isEmpty()) return 0;
  return c.fieldByName("CODIGO").asInt64();
}

// The box being typed in counts as typed.
void TFormcherec::writeTyped() {
  // A data-bound box normally hands its text over when it loses focus, but a shortcut such as F3
  // leaves the focus where it is. Without this step the last value typed would be missing from the
  // check and from the post. dbcodigo is left out because it is read-only.
  for (forms::DBEdit* box : {&dbpedido, &dbnome, &dbvalor, &dbcheque, &dbbanco, &dbconta, &dbvencimento, &dbcadastro,
                             &dborigem, &dbdestino, &dbbaixa, &dbdevolucao, &dbprotesto, &dbobs})
    box->updateRecord();
}

// True means that nothing is left unsaved, including when there was nothing to save, so callers
// can go on to reopen the dataset. False means the fields are incomplete or the post failed; for
// missing fields it also names them and brings the cheque's page forward.
bool TFormcherec::saveCheque() {
  db::DataSet& c = dm().chequerec;
  if (!c.active() || c.state() == db::DataSetState::Browse) return true;
  writeTyped();
  const std::string missing = missingChequeFields(c);
  if (!missing.empty()) {
    session.app.dialogs().message("Cheque não salvo: informe " + missing + ".");
    framecherec.setActivePageIndex(kCheques);
    return false;
  }
  // Read before the post, which ends the insert state.
  const bool inserted = c.state() == db::DataSetState::Insert;
  if (!inUnit([&] { c.post(); })) return false;
  if (inserted) {
    // The register shows the new cheque until the next search.
    searchSql_ = "select * from chequerec where codigo=:vcod";
    searchParams_ = {{"vcod", c.fieldByName("CODIGO").asInt64()}};
  }
  return true;
}

// Runs the work as one unit and commits it when runUnit reports success. True says only that the
// unit ran: a refusal by the operation, such as ChequeMark::Returned, also comes back as true and
// is told through the variable the lambda captured. Callers must therefore check both.
bool TFormcherec::inUnit(const std::function<void()>& work) {
  if (!runUnit(dm().IB_TVKTAB, session.app.dialogs(), work)) return false;
  dm().IB_TVKTAB.commitRetaining();
  return true;
}

// Runs the remembered query again and returns to a row by its position, not by its code. If the
// change took a cheque out of the list, as when one is settled under "Pendentes", the same
// position shows another cheque. Zero leaves the cursor where opening puts it. Closing drops
// whatever is not posted, so callers save or cancel first.
void TFormcherec::reopenRegister(int recNo) {
  db::DataSet& c = dm().chequerec;
  c.close();
  c.setSql(searchSql_);
  // Parameters belong to the statement, so they are set after the SQL and before opening.
  for (const auto& [name, value] : searchParams_) c.paramByName(name).setValue(value);
  c.open();
  if (recNo > 0 && !c.isEmpty()) c.setRecNo(recNo);
}

// Opening the titles page lists the terminal's marked titles afresh, so marks made on the first
// page show up there.
void TFormcherec::framecherecChange() {
  if (!saveCheque()) return;
  if (framecherec.activePageIndex() == kPedidos) listByMark();
}

void TFormcherec::listByMark() {
  pedidos.close();
  pedidos.setSql(kByMark);
  pedidos.paramByName("vsel").setAsString(session.state.vterminal);
  pedidos.open();
}

void TFormcherec::listBySale(std::int64_t pedido) {
  pedidos.close();
  pedidos.setSql(kBySale);
  pedidos.paramByName("vsel").setAsInteger(pedido);
  pedidos.open();
}

// Takes its starting values from the window the user came from. The receivables window is asked
// first; when it is visible and can be asked, the cash desk is not consulted, even if no title is
// current there. With neither, the cheque starts without a prefill.
void TFormcherec::novoch() {
  if (!saveCheque()) return;
  std::optional<ChequePrefill> prefill;
  const auto& f = session.finance;
  if (f.ctarecVisible && f.ctarecVisible() && f.ctarecCurrent) {
    if (const auto t = f.ctarecCurrent()) prefill = ChequePrefill{t->nome, t->valor, t->pedido, t->vendedor};
  } else if (f.caixaVisible && f.caixaVisible() && f.caixaReceivable) {
    if (const auto r = f.caixaReceivable()) prefill = ChequePrefill{r->nome, r->valor, r->pedido, r->vendedor};
  }
  searchSql_ = "select * from chequerec where codigo=:vcod";
  // Code 0 stands for "no cheque" throughout this window, so the query serves to open the register
  // for an insert without loading the previous search. Once the cheque is posted, saveCheque puts
  // its real code here.
  searchParams_ = {{"vcod", std::int64_t{0}}};
  reopenRegister(0);
  startCheque(dm().chequerec, today(), session.state.authenticatedUserCode, session.state.loginCompanyCode, prefill);
  framecherec.setActivePageIndex(kCheques);
  dbpedido.setFocus();
}

void TFormcherec::salva() {
  if (!saveCheque()) return;
  framecherec.setActivePageIndex(kControles);
}

void TFormcherec::pesqche() {
  ChequeSearchInput in;
  in.dateColumn = ComboBox1.itemIndex();
  in.ini = ini.date();
  in.fim = fim.date();
  in.returnedOnly = op4.checked();
  in.situation = op1.checked() ? 0 : op2.checked() ? 1 : 2;
  in.text = editpesquisa.text();
  // A filter needs both its box checked and a value chosen; otherwise the optional stays empty and
  // the search is not narrowed by it.
  if (chresponsavel.checked() && !db::isNull(dbresponsavel.keyValue())) in.vendedor = db::toInt64(dbresponsavel.keyValue());
  if (chempresa.checked() && !db::isNull(dbempresa.keyValue())) in.empresa = db::toInt64(dbempresa.keyValue());
  in.order = listaordem.itemIndex();
  // Must come before the new search is stored: saving a new cheque points searchSql_ at that
  // cheque alone, which would replace the search just asked for.
  if (!saveCheque()) return;
  const ChequeSearch s = buildChequeSearch(in);
  searchSql_ = s.sql;
  searchParams_ = s.params;
  reopenRegister(0);
  editpesquisa.setFocus();
}

void TFormcherec::seleciona() {
  const std::int64_t cheque = currentCheque();
  if (cheque == 0 || !saveCheque()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string& terminal = session.state.vterminal;
  // The position is taken before the register is closed and reopened, so that the user stays on
  // the same line while marking one cheque after another.
  const int row = dm().chequerec.recNo();
  ChequeMark outcome = ChequeMark::Missing;
  if (!inUnit([&] { outcome = toggleChequeMark(dm().IB_TVKTAB, cheque, terminal); })) return;
  if (outcome == ChequeMark::Returned) {
    dialogs.message("Este cheque foi devolvido a baixa só poderá ser feita pelo opção \"Pagto\"");
    return;
  }
  reopenRegister(row);
}

// Settles every cheque this terminal has marked, not just the current row or those the search
// shows. The order is save, count the marks, ask for the destination, then settle, so nothing is
// settled if the user cancels.
void TFormcherec::baixa() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!saveCheque()) return;
  db::DataSet& c = dm().chequerec;
  const std::string terminal = session.state.vterminal;
  // A destination typed for no cheque would be lost; with nothing marked
  // that is the one thing to say.
  if (db::toInt64(db::selectValue(dm().IB_TVKTAB, "select count(*) from chequerec where seleciona=:vtermi",
                                  {{"vtermi", terminal}})) == 0) {
    dialogs.message("Nenhum cheque marcado neste terminal: marque os cheques com duplo clique (F7) e baixe de novo.");
    return;
  }
  // The current row being unmarked is only a hint that the user may have forgotten some cheques.
  // It does not stop the settlement, since the count above has already found marks.
  if (c.active() && !c.isEmpty() && c.fieldByName("SELECIONA").asString().empty())
    dialogs.message("Já selecionou os cheques com duplo click ?");
  std::string destino;
  // Only cancelling stops here; an empty destination is a valid answer and is passed on.
  if (!dialogs.inputQuery("Informe o destino dos cheques", "Destino", destino)) return;
  const int row = c.active() ? c.recNo() : 0;
  MarkedChequesSettled done;
  if (!inUnit([&] { done = settleMarkedCheques(dm().IB_TVKTAB, terminal, destino, today()); })) return;
  reopenRegister(row);
  for (const std::string& bounced : done.bounced)
    dialogs.message("O cheque " + bounced + " foi devolvido: não é depositado. A sua baixa só pelo \"Pagto\".");
  const std::string switch049 = db::toText(db::selectValue(dm().IB_TVKTAB, "select first 1 o049 from configura"));
  if (switch049 == "S") {
    dialogs.message("Baixe, agora, os pedidos referentes aos cheques !");
    listByMark();
    framecherec.setActivePageIndex(kPedidos);
  } else {
    editpesquisa.setFocus();
  }
}

// Works on the title under the cursor, whichever of the two queries filled the list.
void TFormcherec::baixalanca() {
  if (!pedidos.active() || pedidos.isEmpty()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t title = pedidos.fieldByName("CODIGO").asInt64();
  const int row = pedidos.recNo();
  TitleSettlement outcome = TitleSettlement::Missing;
  const std::string terminal = session.state.vterminal;
  if (!inUnit([&] { outcome = settleChequeTitle(dm().IB_TVKTAB, title, terminal, today()); })) return;
  if (outcome == TitleSettlement::Settled) {
    dialogs.message("Este título já está baixado");
    return;
  }
  if (outcome == TitleSettlement::NoCheque) {
    dialogs.message("Nenhum cheque deste pedido está marcado neste terminal nem depositado: o título não é baixado "
                    "pelo cheque.");
    return;
  }
  // Repeats the query last set. Settling clears the terminal's title marks, so a list made by mark
  // can come back empty, hence the test before moving to the row.
  pedidos.reopen();
  if (row > 0 && !pedidos.isEmpty()) pedidos.setRecNo(row);
  dialogs.message("Baixa efetuada com sucesso !");
  framecherec.setActivePageIndex(kControles);
}

void TFormcherec::excChequeClick() {
  db::DataSet& c = dm().chequerec;
  // A cheque still in insert has no stored row to delete: cancelling is enough, and no code is
  // passed on.
  const bool unsaved = c.active() && c.state() == db::DataSetState::Insert;
  const std::int64_t cheque = unsaved ? 0 : currentCheque();
  if (cheque == 0 && !unsaved) return;
  if (!session.app.dialogs().confirm("Deseja realmente excluir esse item ?")) return;
  // What was typed into the cheque goes with it.
  if (c.state() != db::DataSetState::Browse) c.cancel();
  if (unsaved) {
    // The register was opened on code 0 for the insert, so a normal search is needed to fill it
    // again.
    pesqche();
    return;
  }
  const int row = dm().chequerec.recNo();
  std::string refused;
  if (!inUnit([&] { refused = deleteCheque(dm().IB_TVKTAB, cheque); })) return;
  if (!refused.empty()) {
    session.app.dialogs().message(refused);
    return;
  }
  // Moves to the line above the deleted one: from row 5 to row 4, and from row 1 to the start of
  // the list.
  reopenRegister(row > 1 ? row - 1 : 0);
}

// reverseCheque gives false for a cheque that is not settled; the register is then left as it is,
// since there is nothing new to show.
void TFormcherec::BitBtn7Click() {
  const std::int64_t cheque = currentCheque();
  if (cheque == 0 || !saveCheque()) return;
  const int row = dm().chequerec.recNo();
  bool reversed = false;
  if (!inUnit([&] { reversed = reverseCheque(dm().IB_TVKTAB, cheque); })) return;
  if (!reversed) {
    session.app.dialogs().message("Este cheque não está baixado");
    return;
  }
  reopenRegister(row);
}

void TFormcherec::BitBtn11Click() {
  if (!pedidos.active() || pedidos.isEmpty()) return;
  const std::int64_t title = pedidos.fieldByName("CODIGO").asInt64();
  const int row = pedidos.recNo();
  std::string refused;
  if (!inUnit([&] { refused = reverseChequeTitle(dm().IB_TVKTAB, title); })) return;
  // Goes back to the titles marked by this terminal, even if the list was showing a single sale.
  listByMark();
  if (row > 0 && !pedidos.isEmpty()) pedidos.setRecNo(row);
  session.app.dialogs().message(refused.empty() ? "Estorno efetuado !" : refused);
}

void TFormcherec::BitBtn8Click() { recordOccurrence(false); }
void TFormcherec::BitBtn9Click() { recordOccurrence(true); }

// A bounce ("Devolução") or its payment ("Pagto"): the date asked, the
// cheque's date and occurrence written in one unit, then the sale's titles on
// page 2 after a payment.
void TFormcherec::recordOccurrence(bool payment) {
  const std::int64_t cheque = currentCheque();
  if (cheque == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!saveCheque()) return;
  const std::optional<Date> date =
      askDate(dialogs, payment ? "Data da Baixa" : "Data da devolução", "Data", today());
  if (!date) return;
  const int row = dm().chequerec.recNo();
  const db::Field& sale = dm().chequerec.fieldByName("PEDIDO");
  // Copied out of the dataset before the operation runs, with 0 for a cheque that has no sale, so
  // that the titles can be listed afterwards.
  const std::int64_t pedido = sale.isNull() ? 0 : sale.asInt64();
  OccurrenceResult r;
  // Kept apart from the date the user gives: a bounce of 10 March entered on 12 March passes the
  // 10th as its date and the 12th as the moment of entry.
  const Timestamp now{today(), timeNow()};
  if (!inUnit([&] {
        r = payment ? recordBouncePayment(dm().IB_TVKTAB, cheque, *date, now)
                    : recordBounce(dm().IB_TVKTAB, cheque, *date, now);
      }))
    return;
  // The refusals return without reading the register again. NoTitle does refresh it and lists the
  // sale, though no occurrence number is shown.
  switch (r.outcome) {
    case Occurrence::AlreadyReturned:
      dialogs.message("Este cheque já foi devolvido");
      return;
    case Occurrence::NotReturned:
      dialogs.message("Este cheque não foi devolvido");
      return;
    case Occurrence::AlreadyPaid:
      dialogs.message("Este cheque já foi pago");
      return;
    case Occurrence::BeforeReturn:
      dialogs.message("A data do pagamento é anterior à devolução do cheque");
      return;
    case Occurrence::Missing:
      return;
    case Occurrence::NoTitle:
      listBySale(pedido);
      dialogs.message("Não encontrado o pedido deste cheque, não será feito o lançamento em ocorrências");
      reopenRegister(row);
      return;
    case Occurrence::Done:
      break;
  }
  listBySale(pedido);
  dialogs.message("Lançado em ocorrencias sob número " + std::to_string(r.entry));
  if (payment) {
    dialogs.message("Baixe o pedido referente ao cheque");
    framecherec.setActivePageIndex(kPedidos);
  }
  reopenRegister(row);
}

void TFormcherec::BitBtn6Click() {
  if (!session.reports.chequeform) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::FinanceReportRequest request;
  // The report gets the register's own query, so after a new cheque is saved it covers that cheque
  // alone until the next search.
  request.sql = searchSql_;
  request.params = searchParams_;
  // Joins the choices on screen: with op2 and op4 checked and "Vencimento" chosen, it names the
  // settled and the returned cheques, then the date column and the period.
  request.title = std::string(op1.checked() ? " Cheques pendentes " : op2.checked() ? " Cheques Quitados "
                                                                                    : " Cheques Geral ") +
                  (op4.checked() ? " Devolvidos " : "") + ComboBox1.text() + " Período " + toBr(ini.date()) + " a " +
                  toBr(fim.date());
  session.reports.chequeform(request);
}

void TFormcherec::BitBtn4Click() {
  const std::int64_t cheque = currentCheque();
  if (cheque == 0) return;
  if (!session.finance.showReceivablesOfSale) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  // Saving first makes the sale's number read below the one that was posted, not one still being
  // typed.
  if (!saveCheque()) return;
  const db::Field& pedido = dm().chequerec.fieldByName("PEDIDO");
  session.finance.showReceivablesOfSale(pedido.isNull() ? 0 : pedido.asInt64());
}

void TFormcherec::BitBtn14Click() {
  db::DataSet& codes = dm().codigos;
  if (!codes.active() || codes.isEmpty()) return;
  // A field can be changed only in edit or insert state; if the row is already in one of them,
  // that state is kept.
  if (codes.state() == db::DataSetState::Browse) codes.edit();
  codes.fieldByName("VENDEDOR").clear();
}

void installChequesWindow(core::Session& session) {
  // One opener serves all three entry points and builds a new window at each call. It holds the
  // session by reference, so the session must outlive these hooks.
  const auto open = [&session] { forms::newForm<TFormcherec>(session)->showModal(); };
  session.finance.cheques = open;
  session.counter.cheques = open;
  session.tableEntries["Chequesrecebidos1Click"] = open;
}

}  // namespace lumenar::finance
