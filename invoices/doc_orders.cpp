// The desk's order tools: cancelling a marked order, its copy, the bank slip
// of the marked receivables, the duplicata of one, the collection run over
// the list and the rental invoice with its contract number.
#include <filesystem>
#include <set>
#include <string>

#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/cash/order_copy.h"
#include "invoices/collection_run.h"
#include "invoices/desk_slips.h"
#include "invoices/desk_tools.h"
#include "invoices/formdoc.h"
#include "invoices/order_cancel.h"
#include "invoices/order_marks.h"
#include "invoices/state.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
namespace {

// The text ends in "where", so openList can append a condition straight after it. The joins are
// inner ones: a receivable whose seller, client or payment term has no matching row drops out of
// the list.
constexpr const char* kListColumns =
    "select contarec.*,clientes.nome ncli,clientes.cpf,vendedor.nome nvende,condpagto.nome npagto from contarec "
    "join vendedor on contarec.vendedor=vendedor.cod join clientes on contarec.codcli=clientes.codigo join "
    "condpagto on contarec.condpagto=condpagto.codigo where ";

// Condition and order are pasted into the statement, so callers pass fixed fragments and send
// values through params, whose names must match the ":name" marks in the condition. The query is
// the desk's own list in these handlers, so whatever it showed before is replaced.
void openList(db::Query& q, const std::string& condition, const db::NamedValues& params, const char* order) {
  q.close();
  q.setSql(std::string(kListColumns) + condition + " order by " + order);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
}

constexpr const char* kNoCancelReasons =
    "Não há motivos de cancelamento de pedido (tipo \"Ped\") cadastrados: cadastre um motivo na tabela de motivos "
    "antes de excluir o pedido.";

// Whether the listed rows belong to more than one order.
bool severalOrders(db::Query& q) {
  // The set keeps distinct order numbers: rows of orders 10, 10 and 12 leave two entries and give
  // true. An empty list gives false, which is why callers test isEmpty first.
  std::set<std::int64_t> orders;
  for (q.first(); !q.eof(); q.next()) orders.insert(q.fieldByName("PEDIDO").asInt64());
  // The cursor goes back to the first row because BitBtn6Click reads PEDIDO from the current row
  // right after this check.
  q.first();
  return orders.size() > 1;
}

std::string companyLogo(std::int64_t company) {
  const std::string own = "c:\\txt1\\logo" + std::to_string(company) + ".jpg";
  // With an error code passed, a failing file system call counts as "no such file" and leads to
  // the fallback instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(mapPath(own), ec) ? own : std::string("c:\\txt1\\logo1.jpg");
}

}  // namespace

// Replaces the desk's list by the rows whose selecionai holds this terminal's number. Handlers
// call it before their checks so that these look at the marked rows and not at the last search.
void TFormdoc::listMarked() {
  openList(qcontarec, "contarec.selecionai=:vtermi", {{"vtermi", std::int64_t{terminalNo()}}},
           "clientes.nome,contarec.vencto");
}

// First half of a cancellation: it checks that there are reasons and exactly one marked order,
// then shows the panel. The order itself is left alone until BitBtn22Click. Reasons are tested
// before listMarked, so a desk without them keeps its current list.
void TFormdoc::BitBtn5Click() {
  if (!allowed("O008") || !markingTerminal()) return;
  vcancelamot.close();
  vcancelamot.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vtipo order by nome");
  vcancelamot.setParam("vtipo", std::string("Ped"));
  vcancelamot.open();
  if (vcancelamot.isEmpty()) {
    dialogs().message(kNoCancelReasons);
    return;
  }
  listMarked();
  if (qcontarec.isEmpty()) {
    dialogs().message(kNoOrderMarked);
    return;
  }
  if (severalOrders(qcontarec)) {
    dialogs().message(kSeveralOrders);
    return;
  }
  // Clears the reason left from an earlier cancellation; BitBtn22Click refuses a null key, so one
  // must be picked each time.
  dbmotivocancela.setKeyValue(db::Value{});
  gpcance.setVisible(true);
}

// Second half of the cancellation, run from the panel's Ok. Permission and terminal are tested
// again, since time may pass between opening the panel and confirming it.
void TFormdoc::BitBtn22Click() {
  if (!allowed("O008")) return;
  const std::optional<int> me = markingTerminal();
  if (!me) return;
  const db::Value& chosen = dbmotivocancela.keyValue();
  // locate does two jobs: it confirms that the key is among the loaded reasons and leaves the
  // cursor on that row, where NOME is read below.
  if (db::isNull(chosen) || db::toInt64(chosen) <= 0 || !vcancelamot.locate("CODIGO", chosen)) {
    dialogs().message("Escolha um motivo");
    return;
  }
  CancelRequest rq;
  rq.terminal = *me;
  rq.terminalName = session.state.vterminal;
  rq.motivo = db::toInt64(chosen);
  rq.motivoNome = vcancelamot.fieldByName("NOME").asString();
  rq.usuario = session.state.authenticatedUserCode;
  if (session.frmfuncoes && session.frmfuncoes->fusuario.active() && !session.frmfuncoes->fusuario.isEmpty())
    rq.usuarioNome = session.frmfuncoes->fusuario.fieldByName("NOME").asString();
  // The callback works on this form's progress bar, with the total as its range; the bar is put
  // back to 0 after the call, whether or not the order was cancelled.
  rq.progress = [this](int done, int total) {
    prog2.setRange(0, total);
    prog2.setPosition(done);
  };
  const CancelResult result = cancelMarkedOrder(session.conexao.IB_TVKTAB, rq);
  prog2.setPosition(0);
  // A refused cancellation leaves the panel open with its reason, so the user can try again or
  // close it with BitBtn23.
  if (result.outcome != CancelOutcome::Cancelled) {
    dialogs().message(result.message);
    return;
  }
  reopenList(qcontarec.recNo());
  gpcance.setVisible(false);
  dialogs().message(result.message);
}

void TFormdoc::BitBtn23Click() { gpcance.setVisible(false); }

// Prints a copy of the one marked order. The marks survive a failed or declined print, so the same
// selection can be printed again; they are cleared and committed once the printer call returns
// true.
void TFormdoc::BitBtn6Click() {
  if (!allowed("O021") || !markingTerminal()) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.finance.imprimeCopiaPedido))) return;
  listMarked();
  if (qcontarec.isEmpty()) {
    dialogs().message("Nenhum título escolhido para a cópia");
    return;
  }
  if (severalOrders(qcontarec)) {
    dialogs().message(kSeveralOrders);
    return;
  }
  finance::OrderCopyRequest copy;
  copy.ree1 = "R";
  copy.ree2 = "T";
  copy.pedido = qcontarec.fieldByName("PEDIDO").asInt64();
  copy.ree3 = "F";
  copy.ree4 = "E";
  copy.values.prices = true;
  copy.values.dueDates = true;  // vimpvencto "s"
  bool printed = false;
  // A failed print becomes a message, and the return keeps the marks. Clearing them stays outside
  // this try, so a database error there is not reported as a printing failure.
  try {
    printed = session.finance.imprimeCopiaPedido(copy);
  } catch (const std::exception&) {
    dialogs().message("Não foi possível imprimir a cópia, tente novamente");
    return;
  }
  if (!printed) return;
  clearTerminalMarks(session.conexao.IB_TVKTAB, terminalNo());
  session.conexao.IB_TVKTAB.commitRetaining();
  reopenList(0);
}

// Issues one bank slip for the terminal's marked receivables and prints it. issueSlip makes the
// slip and returns its numbers; the rest loads the datasets that the print reads.
void TFormdoc::BitBtn4Click() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.boleto4))) return;
  const std::optional<int> me = markingTerminal();
  if (!me) return;
  SlipRequest rq;
  rq.terminal = *me;
  rq.otherRecipientAccepted = state.vclientealterado == "s";
  const SlipResult slip = issueSlip(session.conexao.IB_TVKTAB, rq);
  if (slip.outcome != SlipOutcome::Issued) {
    dialogs().message(slip.message);
    return;
  }
  // The list is narrowed to the slip's first receivable, because the print gets a pointer to
  // qcontarec and not a copy. Both datasets must therefore be open on the right rows before
  // boleto4 is called.
  openList(qcontarec, "contarec.codigo=:vped", {{"vped", slip.firstReceivable}}, "contarec.codigo");
  dclientes.close();
  dclientes.setParam("vcod", slip.client);
  dclientes.open();
  core::SlipPrint print;
  print.boleto = slip.boleto;
  print.nossoNumero = slip.nossoNumero;
  print.nnotas = slip.documentos;
  print.contarec = &qcontarec;
  print.cliente = &dclientes;
  session.reports.boleto4(print);
}

// A duplicata given up after a numbering conflict ends the terminal's
// selection as an issued one does: nothing is numbered, the marks go.
void TFormdoc::dropDuplicataMarks(int terminal) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    // The savepoint covers the clearing of the marks. Once commitRetaining has gone through,
    // endedByCommit tells the guard that its savepoint no longer exists, so the two calls must
    // stay in this order.
    db::Savepoint unit(tr);
    clearTerminalMarks(tr, terminal);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    // A row locked elsewhere gives a message and the list is still reopened; other database errors
    // go on to the caller.
    if (!e.isLockConflict()) throw;
    dialogs().message(kRowInUse);
  }
  reopenList(0);
}

// Works on the list's current row, not on the marked ones, although the terminal number goes along
// in the request. The receivable's code is taken into rq first, since the list is replaced before
// printing.
void TFormdoc::BitBtn2Click() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.dppadrao))) return;
  if (!listHasRow()) {
    dialogs().message(kSlipNoSelection);
    return;
  }
  DuplicataRequest rq;
  rq.receivable = qcontarec.fieldByName("CODIGO").asInt64();
  rq.terminal = terminalNo();
  DuplicataResult dupl = issueDuplicata(session.conexao.IB_TVKTAB, rq);
  // While the number is in use, a yes sends the same request again and a no gives up and drops the
  // marks. Other outcomes leave the loop and are sorted out below it.
  while (dupl.outcome == DuplicataOutcome::InUse) {
    if (!dialogs().confirm(kDuplicataConflict)) {
      dialogs().message(kDuplicataDropped);
      dropDuplicataMarks(rq.terminal);
      return;
    }
    dupl = issueDuplicata(session.conexao.IB_TVKTAB, rq);
  }
  if (dupl.outcome != DuplicataOutcome::Issued) {
    dialogs().message(dupl.message);
    return;
  }
  // From here the list holds just this receivable, so CODCLI and EMPRESA below are read from its
  // row.
  openList(qcontarec, "contarec.codigo=:vcod", {{"vcod", rq.receivable}}, "contarec.codigo");
  dclientes.close();
  dclientes.setParam("vcod", qcontarec.fieldByName("CODCLI").asInt64());
  dclientes.open();
  const std::int64_t company = qcontarec.fieldByName("EMPRESA").asInt64();
  docempresa.reopen();
  docempresa.locate("CODIGO", db::Value{company});
  core::DuplicataPrint print;
  print.dupl = dupl.dupl;
  print.nformulario = dupl.nformulario;
  print.extdppad = duplicataWords(dupl.valor);
  const std::string logo = "c:\\txt1\\logo" + std::to_string(company) + ".jpg";
  std::error_code ec;
  // Unlike companyLogo there is no fallback: without a file for this company, print.logo keeps its
  // default.
  if (std::filesystem::is_regular_file(mapPath(logo), ec)) print.logo = logo;
  print.contarec = &qcontarec;
  print.empresa = &docempresa;
  print.cliente = &dclientes;
  session.reports.dppadrao(print);
}

// Runs collection for the whole list as it stands, marked or not, under the chosen bank and
// wallet. The rows are copied into the request first, the run is written, and then the report is
// printed.
void TFormdoc::BitBtn9Click() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.cobranca))) return;
  const std::optional<int> me = markingTerminal();
  if (!me) return;
  const db::Value& bank = cobbco.keyValue();
  const db::Value& wallet = cobcar.keyValue();
  if (db::isNull(bank) || db::isNull(wallet) || db::toInt64(bank) <= 0 || db::toInt64(wallet) <= 0) {
    dialogs().message(kChooseBankWallet);
    return;
  }
  if (!qcontarec.active() || qcontarec.isEmpty()) {
    dialogs().message(kNothingListed);
    return;
  }
  CollectionRequest rq;
  rq.banco = db::toInt64(bank);
  rq.carteira = db::toInt64(wallet);
  rq.collection = cobfecha.date();
  rq.terminal = *me;
  for (qcontarec.first(); !qcontarec.eof(); qcontarec.next()) {
    CollectionRow r;
    r.codigo = qcontarec.fieldByName("CODIGO").asInt64();
    r.codcli = qcontarec.fieldByName("CODCLI").asInt64();
    // A null amount enters the run as zero, and a null due date on the next line takes the
    // collection date, so no row is skipped for a missing value.
    r.valor = qcontarec.fieldByName("VALOR").isNull() ? Decimal() : qcontarec.fieldByName("VALOR").asDecimal();
    r.vencto = qcontarec.fieldByName("VENCTO").isNull() ? rq.collection : qcontarec.fieldByName("VENCTO").asDate();
    rq.rows.push_back(r);
  }
  const bool address = dialogs().confirm("Imprimir endereço ?");
  const CollectionResult run = runCollection(session.conexao.IB_TVKTAB, rq);
  if (run.outcome != CollectionOutcome::Written) {
    dialogs().message(run.message);
    return;
  }
  // The search is repeated so that the desk shows the rows as the run left them.
  pesqdoc();
  const int order = listaordem.itemIndex();
  core::CollectionPrint print;
  print.sql = collectionSql(*me, docOrder(order));
  print.address = address;
  // The grouping comes from the same order index as the ORDER BY above; change one without the
  // other and groups may be split across the report.
  print.groupField = collectionGroupField(order);
  print.title = "Cobrança direta - Pendências " + toBr(dperi.date()) + " a " + toBr(dperf.date());
  session.reports.cobranca(print);
  // The marks go after the report call has returned, so an exception from it leaves them in place.
  db::execute(session.conexao.IB_TVKTAB, "update contarec set selecionai=null where selecionai=:t",
              {{"t", std::int64_t{*me}}});
  session.conexao.IB_TVKTAB.commitRetaining();
}

// Prints the rental invoice of the current row's order, in one to four copies. Missing items bring
// a message but do not stop it; a missing company or contract number does.
void TFormdoc::btncertificadoClick() {
  if (!core::windowAvailable(session, static_cast<bool>(session.invoiceWindows.printRentalInvoice))) return;
  if (!listHasRow()) {
    dialogs().message("Não foi selecionado o pedido");
    return;
  }
  // These values are copied out of the row now, because openList further down replaces the rows
  // they come from.
  const std::int64_t pedido = qcontarec.fieldByName("PEDIDO").asInt64();
  const std::int64_t company = qcontarec.fieldByName("EMPRESA").asInt64();
  const std::int64_t client = qcontarec.fieldByName("CODCLI").asInt64();
  const std::string obs = qcontarec.fieldByName("OBS").asString();
  docempresa.reopen();
  if (!docempresa.locate("CODIGO", db::Value{company})) {
    dialogs().message("Não selecionou a empresa");
    return;
  }
  qitens.close();
  qitens.setParam("vcod", pedido);
  qitens.open();
  if (qitens.isEmpty()) dialogs().message("Sem registro");
  dclientes.close();
  dclientes.setParam("vcod", client);
  dclientes.open();
  const std::optional<std::int64_t> contract = rentalContract(session.conexao.IB_TVKTAB, pedido);
  if (!contract) return;
  // The list now holds the order's receivables in code order, and that order decides which
  // instalment fills which labels.
  openList(qcontarec, "contarec.pedido=:vcodigo", {{"vcodigo", pedido}}, "contarec.pedido,contarec.codigo");
  core::RentalInvoicePrint print;
  print.aviso2 = "É devido pela locação dos bens, constantes nessa fatura, a importância acima pagável à " +
                 docempresa.fieldByName("NOME").asString() +
                 ", ou a sua ordem na praça de pagamento e vencimento indicados acima";
  print.obs1 = obs;
  print.imageFatura = companyLogo(company);
  print.lnpedido = "No. " + std::to_string(*contract);
  // The labels form a flat array, three for each instalment: order 512 with PARCELA 1 puts "512-1"
  // in fat[0], its due date in fat[1] and its amount in fat[2]; the next starts at fat[3].
  // Instalments left over when the array is full are not listed.
  std::size_t label = 0;
  for (qcontarec.first(); !qcontarec.eof() && label < print.fat.size(); qcontarec.next()) {
    print.fat[label++] = std::to_string(pedido) + "-" + qcontarec.fieldByName("PARCELA").asString();
    print.fat[label++] =
        qcontarec.fieldByName("VENCTO").isNull() ? std::string() : toBr(qcontarec.fieldByName("VENCTO").asDate());
    print.fat[label++] = qcontarec.fieldByName("VALOR").isNull()
                             ? std::string("0,00")
                             : qcontarec.fieldByName("VALOR").asDecimal().formatBr(2);
  }
  qcontarec.first();
  print.itens = &qitens;
  print.cliente = &dclientes;
  print.contarec = &qcontarec;
  print.empresa = &docempresa;
  print.transp = &transp;
  static const char* const kCopies[] = {"1a. Via - Cliente", "2a. Via - Remetente", "3a. Via - Transporte",
                                        "4a. Via - Arquivo"};
  const std::string chosen = nvias.text();
  // The combo's text starts with its number, so "3 Vias" gives '3' - '0' = 3. An empty text or a
  // result outside 1 to 4 becomes 2, which also keeps kCopies[k - 1] within its four entries.
  int copies = chosen.empty() ? 2 : chosen.front() - '0';
  if (copies < 1 || copies > 4) copies = 2;
  for (int k = 1; k <= copies; ++k) {
    print.copy = k;
    print.nvias2 = kCopies[k - 1];
    session.invoiceWindows.printRentalInvoice(print);
  }
}

}  // namespace lumenar::invoices
