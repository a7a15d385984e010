// "Baixa Geral": the open titles of the list settled against one amount, the
// last one split when the money does not cover it, with its receipt and, when
// the cash desk is on screen, the cash entry of the money.
#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "finance/receipts/receipt_layouts.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/general_settlement.h"
#include "finance/state.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/preview/preview.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

// "Ped " + sale + " - Vencto: " + due + " Vl. " + what it took.
std::string generalReceiptLine(const GeneralSettlementResult::Line& l) {
  // A title without a due date leaves the place after "Vencto: " empty, and a split title ends in
  // "(parcial)", so the client can tell it is still owed in part.
  return "Ped " + std::to_string(l.pedido) + " - Vencto: " + (l.vencto ? toBr(*l.vencto) : std::string()) + " Vl. " +
         formatWithMask("#,###,##0.00;-#,###,##0.00;0.00", l.paid) + (l.split ? " (parcial)" : "");
}

}  // namespace

// Collects the CODIGO of each listed row in list order. A closed or empty list gives an empty
// vector, which bxgeralClick takes as nothing to do.
std::vector<std::int64_t> TFormctarec::listedTitles() {
  std::vector<std::int64_t> titles;
  if (!qrecebe.active() || qrecebe.isEmpty()) return titles;
  // The walk below moves the list's own cursor, so the row is kept here and put back afterwards;
  // without that the clerk would be left at the end of the list.
  const int row = qrecebe.recNo();
  for (qrecebe.first(); !qrecebe.eof(); qrecebe.next()) titles.push_back(qrecebe.fieldByName("CODIGO").asInt64());
  qrecebe.setRecNo(row);
  return titles;
}

// Checks come first, then the two questions (date, amount), then one unit of work, and only after
// its commit the receipt. Each return before the unit leaves the titles as they were.
void TFormctarec::bxgeralClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::vector<std::int64_t> titles = listedTitles();
  if (titles.empty() || tmotivo.visible()) return;
  if (userFlag("O067") != "S") {
    dialogs.message("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
    return;
  }
  if (!dialogs.confirm("Deseja realmente baixar todos os lançamentos listados ?")) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  // This reading feeds the checks, the suggested amount and the upper limit. It also goes along as
  // how.shown, so settleGeneral knows the state the clerk agreed to.
  const std::vector<GeneralSettlementTitle> listed = readListedTitles(tr, titles);
  const std::vector<std::int64_t> clients = openTitlesClients(listed);
  if (clients.empty()) {
    dialogs.message("Não há títulos em aberto na lista");
    return;
  }
  // One receipt and one cash entry carry a single client's name, taken from clients.front(), so a
  // list with open titles of two clients is refused.
  if (clients.size() > 1) {
    dialogs.message("A baixa geral exige títulos de um só cliente: pesquise os títulos do cliente.");
    return;
  }
  // The helper returns the refusal as text, and an empty text means the settlement may go on.
  if (const std::string received = generalReceivedRefusal(openTitlesReceived(listed)); !received.empty()) {
    dialogs.message(received);
    return;
  }
  // Runs before the amount is asked, because a total of zero or less leaves no amount that could
  // be typed: it must be above zero and at most this total.
  if (const Decimal sum = openTitlesSum(listed); sum <= Decimal::fromScaled(0, 2)) {
    dialogs.message(generalNothingToReceive(sum));
    return;
  }

  std::string typedDate = toBr(today());
  if (!dialogs.inputQuery("Data de baixa", "Data", typedDate)) return;
  Date date;
  try {
    // The typed text is trimmed and converted by the database layer's own rule; only its
    // conversion error is turned into a message, with the text as typed.
    date = db::toDate(db::Value{trimmed(typedDate)});
  } catch (const db::ConversionError&) {
    dialogs.message("'" + typedDate + "' não é uma data válida");
    return;
  }
  std::string typedAmount = openTitlesSum(listed).formatBr(2, false);
  if (!dialogs.inputQuery("Valor recebido", "Valor", typedAmount)) return;
  // Text that can't be read as a number and an amount of zero or less end in the same message.
  const std::optional<Decimal> received = Decimal::parse(typedAmount);
  if (!received || *received <= Decimal::fromScaled(0, 2)) {
    dialogs.message("'" + typedAmount + "' não é um valor válido: informe um valor maior que zero");
    return;
  }
  // Money above what the listed titles owe would stand recorded as a title's
  // money beyond its value: the clerk types at most their total.
  if (const Decimal open = openTitlesSum(listed); received->rescaled(2) > open.rescaled(2)) {
    dialogs.message("O valor recebido (" + received->formatBr(2) + ") é maior que o total em aberto dos títulos "
                    "listados (" + open.formatBr(2) + "): informe no máximo esse total. Nada foi baixado.");
    return;
  }

  const Actor who = actor();
  GeneralSettlement how;
  how.date = date;
  how.received = *received;
  how.who = who;
  how.terminal = terminalNumber(session.state.vterminal);
  how.shown = listed;
  // The first open title in list order, or 0 when none is open. It lends its company to the
  // receipt and its data to the cash entry.
  const std::int64_t firstOpen = [&] {
    for (const GeneralSettlementTitle& t : listed)
      if (t.open) return t.codigo;
    return std::int64_t{0};
  }();
  // Read before the settlement, so the snapshot shows the title as it stood before the money was
  // booked.
  const std::optional<TitleSnapshot> first = readTitle(tr, firstOpen);
  const std::string clientName =
      db::toText(db::selectValue(tr, "select nome from clientes where codigo=:vcod", {{"vcod", clients.front()}}));
  // The hook may be unset, so it is tested before it is called. Without a cash desk on screen,
  // how.cashEntry stays empty and the settlement runs without one.
  if (session.finance.caixaVisible && session.finance.caixaVisible() && first) {
    CashEntry e = titleLogEntry(*first, who, 0);
    // The entry starts as the log entry of the first title, but it stands for the whole amount, so
    // the fields tying it to one record and sale are emptied and the full sum goes to credito.
    e.registro.reset();
    e.pedinterno.clear();
    e.credito = *received;
    e.debito = Decimal::fromScaled(0, 2);
    e.descricao = "Rec. Parc." + utf8Substr(trimmed(clientName), 0, 40);
    e.obs = " " + toBr(who.now.date) + " " + toIso(who.now.time) + " Usuário " + std::to_string(who.userCode);
    how.cashEntry = e;
  }

  GeneralSettlementResult done;
  try {
    // An exception leaves this block before commitRetaining, so no part of the settlement is
    // committed. endedByCommit comes last: the savepoint must stay in charge until the commit has
    // succeeded.
    db::Savepoint unit(tr);
    done = settleGeneral(tr, titles, how);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    // Only a lock conflict is explained to the clerk here; other database errors go on to the
    // caller.
    if (!e.isLockConflict()) throw;
    dialogs.message("Registro em uso por outro usuário. Nenhum título foi baixado.");
    return;
  }
  // The list is reopened on a refusal too, so the clerk goes on from the present state of the
  // titles and not from the stale rows.
  if (done.outcome != GeneralOutcome::Settled) {
    dialogs.message(done.outcome == GeneralOutcome::NothingOpen
                        ? "Os títulos listados já foram baixados em outro terminal. Nada foi baixado nem lançado no "
                          "caixa."
                        : "Os títulos listados foram alterados em outro terminal. Nada foi baixado nem lançado no "
                          "caixa: pesquise de novo.");
    reopenList(qrecebe.recNo());
    return;
  }

  TitlesReceipt r;
  r.company = readCompanyBlock(tr, first ? first->empresa : loginCompany());
  // The total is what the settlement booked, not the text typed, so it comes from the same result
  // as the lines below it.
  r.total = done.booked;
  for (const GeneralSettlementResult::Line& l : done.settled) r.titulo.push_back(generalReceiptLine(l));
  receiptClient(r, clients.front());
  r.usuario = who.userName;
  report::Report receipt = recibocxReport(r);
  // Shown only after the commit: a failure while previewing can't undo the settlement.
  report::preview::preview(session.app, receipt, true, "Recibo");
  if (done.cashEntry) dialogs.message("Lançamento no caixa número " + std::to_string(*done.cashEntry));
  reopenList(qrecebe.recNo());
}

}  // namespace lumenar::finance
