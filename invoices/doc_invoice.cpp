// The desk's draft invoice: "N.F." with its lines and number, the header's
// recipient, carrier, company and nature of operation, leaving the draft
// ("Sair") and the numbering repair ("Núm. N.F").
#include <string>

#include "core/billed_quantity.h"
#include "core/data/conexao.h"
#include "core/invoice_recipient.h"
#include "core/state.h"
#include "invoices/draft_invoice.h"
#include "invoices/emission.h"
#include "invoices/instalments.h"
#include "invoices/invoice_lines.h"
#include "invoices/formdoc.h"
#include "invoices/nfe_pending.h"
#include "invoices/order_marks.h"
#include "invoices/state.h"
#include "invoices/tax_run.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::invoices {
namespace {

// The user's O049: the order of the invoice lines.
std::string linesOrder(const std::string& flag) {
  // The chosen text is joined straight into an order by clause, so this must return fixed column
  // names and not the flag itself. Flag "5" gives the newest line codes first, and a flag outside
  // the listed ones, blank included, sorts by product name.
  if (flag == "2") return "p.codigo";
  if (flag == "4") return "i.codigo";
  if (flag == "5") return "i.codigo desc";
  if (flag == "6") return "p.codfabrica";
  return "p.nome";
}

// Insert counts as well as Edit: both hold values not yet posted, which have to be posted or
// cancelled before the draft row is rewritten or replaced.
bool editing(db::DataSet& d) {
  return d.state() == db::DataSetState::Edit || d.state() == db::DataSetState::Insert;
}

}  // namespace

// Turns the receivables marked by this terminal into a draft. The order of steps matters:
// docempresa must stand on the right company before proxnf reads it, and the new draft must be
// open before seleitens asks draftCompany whose lines to show.
void TFormdoc::BitBtn1Click() {
  const std::optional<int> me = markingTerminal();
  if (!me) return;
  qcontarec.close();
  qcontarec.setSql(
      "select contarec.*,clientes.nome ncli,clientes.cpf,vendedor.nome nvende,condpagto.nome npagto from contarec "
      "join vendedor on contarec.vendedor=vendedor.cod join clientes on contarec.codcli=clientes.codigo join "
      "condpagto on contarec.condpagto=condpagto.codigo where contarec.selecionai=:vtermi order by "
      "contarec.vencto,clientes.nome,contarec.pedido");
  qcontarec.setParam("vtermi", std::int64_t{*me});
  qcontarec.open();
  if (qcontarec.isEmpty()) {
    dialogs().message(kNoSelection);
    return;
  }
  // The first row by due date, client name and order supplies both the client and the company for
  // the whole draft, even when the marked receivables differ.
  dclientes.close();
  dclientes.setParam("vcod", qcontarec.fieldByName("CODCLI").asInt64());
  dclientes.open();
  docempresa.reopen();
  docempresa.locate("CODIGO", db::Value{qcontarec.fieldByName("EMPRESA").asInt64()});
  for (db::Query* q : {&qsoma, &qsomadev}) {
    q->close();
    q->setParam("vsel", std::int64_t{*me});
    q->open();
  }
  state.vclientealterado.clear();
  warnUnusedNumber();
  // On a refusal proxnf has already shown the reason; the instalments, the line list and the page
  // shown are left as they were.
  if (!proxnf()) return;
  resetDraftChoices();
  state.instalments = receivablesPlan(session.conexao.IB_TVKTAB, *me);
  seleitens(0);
  pgdoc.setActivePageIndex(kNfe);
  pgnfe.setActivePageIndex(0);
}

// Rebuilds the line query for this terminal's marks, leaving out lines that already carry an
// invoice number (null and 0 both mean none). The sort text is kept in state.vordemitensnf because
// nfeSource passes it on, so the NF-e is given the same line order.
void TFormdoc::seleitens(int filter) {
  state.vordemitensnf = linesOrder(userFlag("O049"));
  const bool ownCompany = configSwitch("O078") == "S";
  linesSql_ = "select i.*," + core::billedQuantityColumn("i") +
              ",p.nome nprod,p.unidade unidpro,p.codfabrica,p.tributo tributopro,m.nome nmarca,i.obs obsitem,"
              "i.tributo tributoitem,p.ptcp clfis,p.ipi ipipro,i.icms icmsitem from itenspedido i join produtos p on "
              "i.produto=p.codigo left join marca m on p.marca=m.codigo where i.selecionai=:vsel " +
              lineFilter(filter) + (ownCompany ? " and i.empresa=:vemp" : "") +
              " and (i.nota=0 or i.nota is null) order by " + state.vordemitensnf;
  qitensnf.close();
  qitensnf.setSql(linesSql_);
  qitensnf.setParam("vsel", std::int64_t{terminalNo()});
  // The vemp parameter exists in the SQL only under the same O078 test, so the two conditions must
  // change together.
  if (ownCompany) qitensnf.setParam("vemp", draftCompany());
  qitensnf.open();
}

// The open draft wins over docempresa, and its field is read with any unposted edit. That is how
// vnempClick learns the company just chosen in the box. With neither dataset on a row the result
// is 0.
std::int64_t TFormdoc::draftCompany() {
  db::DataSet& nota = session.conexao.nota;
  if (nota.active() && !nota.isEmpty()) return nota.fieldByName("EMPRESA").asInt64();
  return docempresa.active() && !docempresa.isEmpty() ? docempresa.fieldByName("CODIGO").asInt64() : 0;
}

// The handlers update notas by SQL, past this dataset, so they call this afterwards to make the
// bound header show what was written.
void TFormdoc::openDraft() {
  db::DataSet& nota = session.conexao.nota;
  nota.close();
  nota.setSql("select * from notas where notas.codigo=:vcod");
  nota.paramByName("vcod").setAsInteger(state.draftKey);
  nota.open();
}

// Asks for a new draft for docempresa's current row, company 0 if there is none. An edit pending
// on the previous draft is cancelled first. On a refusal draftKey keeps its earlier value.
bool TFormdoc::proxnf() {
  db::DataSet& nota = session.conexao.nota;
  if (editing(nota)) nota.cancel();
  DraftRequest request;
  request.terminal = session.state.vterminal;
  request.terminalNumber = terminalNo();
  request.company = docempresa.active() && !docempresa.isEmpty() ? docempresa.fieldByName("CODIGO").asInt64() : 0;
  request.pagtofrete = configSwitch("O064");
  if (transp.active() && !transp.isEmpty()) request.defaultCarrier = transp.fieldByName("CODIGO").asInt64();
  // The qualified name is needed: inside the class a bare proxnf would mean this method.
  const DraftResult r = invoices::proxnf(session.conexao.IB_TVKTAB, request);
  if (r.outcome != DraftOutcome::Created) {
    dialogs().message(r.message);
    return false;
  }
  // The key must be set before openDraft, which selects by it. A new draft has had no tax run, so
  // computed goes back to false.
  state.draftKey = r.draft.key;
  state.computed = false;
  openDraft();
  return true;
}

// The gate to pass before writing to the draft: it locks the row, then posts what the user typed
// so that SQL updates see it. On false the user has already been told why, and the caller just
// returns. Since a post clears computed, a caller must not rely on an earlier tax run after this
// call.
bool TFormdoc::draftStillThere() {
  db::DataSet& nota = session.conexao.nota;
  bool there = false;
  try {
    there = lockDraft(session.conexao.IB_TVKTAB, state.draftKey);
  } catch (const db::DbError& e) {
    // A lock conflict means that somebody else holds the row, which the user can wait out; other
    // database errors go on to the caller.
    if (!e.isLockConflict()) throw;
    dialogs().message(kCompanyBusy);
    return false;
  }
  if (!there) {
    // The row behind the edit no longer exists, so the typed values are dropped rather than
    // posted.
    if (editing(nota)) nota.cancel();
    dialogs().message(kDraftGone);
    return false;
  }
  if (editing(nota)) {
    // Other windows edit the draft while the desk shows (the code table's
    // invoice messages append to OBS): a text its column cannot hold stops
    // the step before anything is written.
    try {
      for (const auto& f : nota.fields()) forms::checkStorable(*f, f->asString());
    } catch (const forms::TextNotStorable& e) {
      dialogs().message(e.what());
      return false;
    }
    nota.post();
    // Typed header values (insurance, import tax, a complementary invoice's
    // values) change what "Calcular" gives.
    state.computed = false;
  }
  return true;
}

// Works out the CFOP from the nature of operation and from whether recipient and company share a
// state. The recipient's state is the draft's own for a return to a supplier, otherwise the
// client's delivery state when one is filled in.
void TFormdoc::calculaicm() {
  if (!draftStillThere()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::DataSet& nota = session.conexao.nota;
  std::string recipientState = nota.fieldByName("ESTADO").asString();
  if (!core::invoiceToSupplier(nota.fieldByName("SAIENTR").asString())) {
    // A blank delivery state becomes null and gives way to the registered one. With estado SP and
    // estadoent blank the result is SP; with estadoent RJ it is RJ, and a company in SP then
    // counts as being in another state. If no client is found, the draft's ESTADO stands.
    const db::Value ent = db::selectValue(tr, "select coalesce(nullif(trim(estadoent),''),estado) from clientes where codigo=:c",
                                          {{"c", nota.fieldByName("CLIENTE").asInt64()}});
    if (!db::isNull(ent)) recipientState = db::toText(ent);
  }
  db::Query company(tr, "company");
  company.setSql("select estado,definecfop from empresa where codigo=:e");
  company.setParam("e", nota.fieldByName("EMPRESA").asInt64());
  company.open();
  // A missing company gives an empty state, which matches no filled recipient state, so the
  // operation is treated as interstate.
  const std::string companyState = company.isEmpty() ? std::string() : company.fieldByName("ESTADO").asString();
  const std::int64_t definecfop = company.isEmpty() ? 0 : company.fieldByName("DEFINECFOP").asInt64();
  const std::string cfop =
      natureCfop(tr, nota.fieldByName("NFOP").asInt64(), recipientState == companyState, definecfop);
  db::execute(tr, "update notas set cfop=:c where codigo=:k", {{"c", cfop}, {"k", state.draftKey}});
  tr.commitRetaining();
  state.computed = false;
  openDraft();
}

void TFormdoc::dnaturezaopExit() {
  if (state.draftKey != 0) calculaicm();
}

void TFormdoc::vnempExit() {
  core::Tconexao& d = session.conexao;
  const std::int64_t company = draftCompany();
  if (d.codigos.active() && !d.codigos.isEmpty()) {
    d.codigos.edit();
    d.codigos.fieldByName("EMPRESA").setAsInteger(company);
  }
  const db::Value simples =
      db::selectValue(d.IB_TVKTAB, "select coalesce(icmssimples,'') from empresa where codigo=:e", {{"e", company}});
  const db::Value destaca =
      db::selectValue(d.IB_TVKTAB, "select coalesce(destacaicms,'') from empresa where codigo=:e", {{"e", company}});
  // The box is cleared only when icmssimples is not "N" and destacaicms is not "S". So "N" ticks
  // it whatever the other says, "S" with "S" ticks it, and "S" with a blank clears it. A blank
  // icmssimples counts as not "N".
  calcicms.setChecked(!(db::toText(simples) != "N" && db::toText(destaca) != "S"));
}

// A company chosen in the draft's company lookups renumbers the draft for it.
void TFormdoc::vnempClick() {
  if (state.draftKey == 0) return;
  const std::int64_t chosen = draftCompany();
  // The marked orders stay with their own company's invoice: the box goes
  // back to the draft's company before anything is written.
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (const std::string refusal = otherCompanyOrders(tr, terminalNo(), chosen); !refusal.empty()) {
    // While the choice is still an unposted edit, the table holds the earlier company, so the
    // value to go back to is read from there and not from the dataset.
    const db::Value stored = db::selectValue(tr, "select empresa from notas where codigo=:k", {{"k", state.draftKey}});
    if (editing(session.conexao.nota) && !db::isNull(stored))
      session.conexao.nota.fieldByName("EMPRESA").setAsInteger(db::toInt64(stored));
    dialogs().message(refusal);
    return;
  }
  if (!draftStillThere()) return;
  // proxnf takes the company from docempresa and not from the draft's field, so the chosen row has
  // to be found before the call. The lines are read again only if a new draft was created, under
  // the filter already picked in comitens.
  docempresa.reopen();
  docempresa.locate("CODIGO", db::Value{chosen});
  if (proxnf()) seleitens(comitens.itemIndex());
}

void TFormdoc::Label3Click() {
  if (core::openWindow(session, session.windows.condpag)) condpag.reopen();
}

void TFormdoc::Label38Click() {
  if (core::openWindow(session, session.windows.transportadora)) transp.reopen();
}

// draftStillThere has to run first: it posts the carrier just picked, and the update reads
// notas.transporte from the table. If no carrier matches, the subselect gives null and placa is
// emptied.
void TFormdoc::vntranspExit() {
  if (state.draftKey == 0 || !draftStillThere()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::execute(tr,
              "update notas set placa=(select t.placa from transportadora t where t.codigo=notas.transporte) where "
              "codigo=:k",
              {{"k", state.draftKey}});
  tr.commitRetaining();
  openDraft();
}

void TFormdoc::Label23Click() {
  if (state.draftKey == 0) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.clients.pickClient))) return;
  db::DataSet& nota = session.conexao.nota;
  core::Session::ClientWindow::Pick pick;
  pick.code = nota.fieldByName("CLIENTE").asInt64();
  const std::optional<core::Session::ClientWindow::Picked> picked = session.clients.pickClient(pick);
  if (!picked) return;
  // A client of the same code as the supplier of a return is another recipient.
  const bool fromReturn = core::invoiceToSupplier(nota.fieldByName("SAIENTR").asString());
  if (picked->codigo == nota.fieldByName("CLIENTE").asInt64() && !fromReturn) return;
  if (!dialogs().confirm("Nome será alterado, continua ?")) {
    dialogs().message("Cliente não será alterado em relação ao pedido emitido");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The client is read and judged before the draft is locked, so a refused recipient leaves the
  // draft untouched.
  const std::optional<Recipient> r = clientRecipient(tr, picked->codigo);
  if (!r) return;
  if (const std::string refusal = recipientRefusal(*r); !refusal.empty()) {
    dialogs().message(refusal);
    return;
  }
  // Asked after the dialogs, because the draft can disappear while they wait for an answer.
  if (!draftStillThere()) return;
  {
    // The recipient and saientr go into one commit: saientr decides whether CLIENTE is looked up
    // as a client or as a supplier, so one without the other would point at the wrong record.
    db::Savepoint unit(tr);
    writeRecipient(tr, state.draftKey, *r);
    // NOTAS.CLIENTE names a supplier only on a return: a client's invoice
    // leaves the return for an exit.
    if (fromReturn) db::execute(tr, "update notas set saientr='S' where codigo=:k", {{"k", state.draftKey}});
    tr.commitRetaining();
    unit.endedByCommit();
  }
  state.vclientealterado = "s";
  state.computed = false;
  // The tax run and the ICMS-ST test in vencimentos read the client from dclientes, so it has to
  // follow the new recipient.
  dclientes.close();
  dclientes.setParam("vcod", r->codigo);
  dclientes.open();
  openDraft();
  if (fromReturn) dialogs().message("Para clientes a operação será alterada para Saída");
}

void TFormdoc::Label57Click() {
  if (state.draftKey == 0) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.suppliers.pickSupplier))) return;
  const std::optional<core::SupplierWindows::Picked> picked = session.suppliers.pickSupplier(0);
  if (!picked) return;
  if (!dialogs().confirm("Nome será alterado, continua ?")) {
    dialogs().message("Nome será conservado");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::optional<Recipient> r = supplierRecipient(tr, picked->codigo);
  if (!r) return;
  if (const std::string refusal = recipientRefusal(*r); !refusal.empty()) {
    dialogs().message(refusal);
    return;
  }
  if (!draftStillThere()) return;
  // Read before the update below sets "D", so the closing message appears only when the operation
  // really changes.
  const bool toReturn = session.conexao.nota.fieldByName("SAIENTR").asString() != "D";
  {
    db::Savepoint unit(tr);
    writeRecipient(tr, state.draftKey, *r);
    db::execute(tr, "update notas set saientr='D' where codigo=:k", {{"k", state.draftKey}});
    tr.commitRetaining();
    unit.endedByCommit();
  }
  state.computed = false;
  openDraft();
  if (toReturn) dialogs().message("Para fornecedores a operação será alterado para Devolução");
}

// Gives the draft up: releases this terminal's marks, deletes the draft row and returns to the
// list of orders. A pending NF-e stops it before anything is released.
void TFormdoc::BitBtn21Click() {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::DataSet& nota = session.conexao.nota;
  if (state.draftKey != 0 && !draftStillThere()) return;
  warnUnusedNumber();
  const int me = terminalNo();
  if (heldByPendingNfe()) return;
  // Taken now because the marks that produced this list are about to be cleared and pesqdoc will
  // replace the rows.
  const std::int64_t firstOrder =
      qcontarec.active() && !qcontarec.isEmpty() ? qcontarec.fieldByName("PEDIDO").asInt64() : 0;
  {
    db::Savepoint unit(tr);
    // Without a positive terminal number the where clause would match rows whose mark is merely 0.
    // Lines that already have an invoice number keep their values.
    if (me > 0) {
      db::execute(tr,
                  "update itenspedido set selecionai=null,imprime=null,itemcfop=null,ipi=0,ipib=0,ipivl=0,ipiun=0,"
                  "desconto=0 where selecionai=:vterm and (itenspedido.nota=0 or itenspedido.nota is null)",
                  {{"vterm", std::int64_t{me}}});
      db::execute(tr, "update contarec set selecionai=null where selecionai=:vterm", {{"vterm", std::int64_t{me}}});
    }
    // The test on cancelada keeps the delete to rows still marked as drafts; a row with the same
    // key and another value there stays.
    if (state.draftKey != 0)
      db::execute(tr, "delete from notas where codigo=:k and cancelada='X'", {{"k", state.draftKey}});
    tr.commitRetaining();
    unit.endedByCommit();
  }
  state.draftKey = 0;
  state.computed = false;
  nota.close();
  qitensnf.close();
  pgdoc.setActivePageIndex(kPedidos);
  edpedido.setText(firstOrder > 0 ? std::to_string(firstOrder) : std::string());
  radioPed.setChecked(true);
  // The marks are gone, so the search must go by order number; with onlySelected left on it would
  // look for this terminal's marks.
  state.onlySelected = false;
  pesqdoc();
}

void TFormdoc::BitBtn16Click() {
  if (state.draftKey == 0) {
    dialogs().message("Defina a empresa");
    return;
  }
  // Cleared before the checks, so an early return or a refused run leaves the draft needing a new
  // calculation.
  state.computed = false;
  if (!draftStillThere()) return;
  TaxRunRequest request;
  request.draftKey = state.draftKey;
  request.terminal = terminalNo();
  request.client = dclientes.active() && !dclientes.isEmpty() ? dclientes.fieldByName("CODIGO").asInt64()
                                                              : session.conexao.nota.fieldByName("CLIENTE").asInt64();
  // The entries follow the positions in topera: index 3 gives Devolucao, while -1, with nothing
  // chosen, falls back to Normal. A change in the box's items has to be repeated here.
  constexpr OperationType kTypes[] = {OperationType::Normal, OperationType::Complementar, OperationType::Ajuste,
                                      OperationType::Devolucao};
  const int type = topera.itemIndex();
  request.type = type >= 0 && type < 4 ? kTypes[type] : OperationType::Normal;
  request.oDesp = ODesp.checked();
  request.definedIcms = defVLICMS.checked();
  request.definedIcmsSt = defVLICMSST.checked();
  request.o077 = configSwitch("O077") == "S";
  request.ownCompanyLines = configSwitch("O078") == "S";
  request.linesOrder = linesOrder(userFlag("O049"));
  TaxRunOutcome done;
  try {
    done = runTaxes(session.conexao.IB_TVKTAB, request);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kCompanyBusy);
    return;
  }
  // Notices are shown whether or not the run wrote anything, and come before the refusal.
  for (const std::string& notice : done.notices) dialogs().message(notice);
  if (!done.written) {
    dialogs().message(done.refusal);
    return;
  }
  // Set only once the results are written. Changed lines, a posted header edit or a new recipient
  // clear it again.
  state.computed = true;
  state.vdescnfe = Decimal();
  state.vpardifal = done.difal;
  state.vcontaitens = done.lineCount;
  openDraft();
  seleitens(comitens.itemIndex());
}

void TFormdoc::BitBtn29Click() {
  if (!dialogs().confirm("Nenhum terminal deve estar emitindo Notas. Confirma ?")) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // Deletes the drafts of all terminals, hence the question. A desk whose draft goes with them
  // finds out at its next draftStillThere.
  db::execute(tr, "delete from notas where notas.cancelada='X'");
  tr.commitRetaining();
  dialogs().message(
      "Numeração ok, se o problema persistir, consulte a nf anterior da sequencia e analise se pode cancelar");
}

}  // namespace lumenar::invoices
