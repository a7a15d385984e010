// Settling, reversing and deleting titles from the receivables window, the
// deletion's motive box, and the receipts.
#include <algorithm>

#include "core/client_print_hooks.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "finance/receipts/receipt_layouts.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/receipt_mail.h"
#include "finance/receivables/session_actor.h"
#include "finance/state.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/sale_number.h"
#include "core/login/login_text.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/preview/preview.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
using core::login::trimmed;

namespace {

// Works on the terminal's marked titles or on the list's current one, through the shared
// transaction. Settlement commits first, then mails and prints the receipts, and clears the marks
// last because the sums are read through them. Deletion takes one of two paths: a title on its own
// goes at once, while one that belongs to a sale waits in pendingDeletion_ until a motive is
// confirmed. During that wait the motive box blocks further reversals and deletions, and the check
// for fiscal documents is repeated before the sale goes.
constexpr const char* kInvoiced =
    "Foi emitido N.F. desse pedido. A exclusão só será possível após o cancelamento da nota";
constexpr const char* kPartOfSale = "Atenção este lançamento faz parte de um pedido de venda !";

// After "Recibo 1": the order lines this terminal marked, when there are
// any, in the pending-items layout of the clients' prints.
void printPendingItems(db::Transaction& tr, int terminal, core::Session& session) {
  if (!session.reports.itenspedpend) return;
  db::Query items(tr, "penditens");
  items.setSql(
      "select itenspedido.*,produtos.nome npro,produtos.unidade,marca.nome nmarca,produtos.codfabrica from "
      "itenspedido,produtos,marca where itenspedido.produto=produtos.codigo and produtos.marca=marca.codigo and "
      "itenspedido.selecionai=:vtermi order by itenspedido.pedido,itenspedido.produto");
  items.paramByName("vtermi").setAsInteger(terminal);
  items.open();
  if (items.isEmpty()) return;
  db::DataSource source("qpendeitens", &items);
  // The print holds pointers to the local query and source, so they must not be used after this
  // function returns.
  core::ClientLayoutPrint print;
  print.query = &items;
  print.source = &source;
  print.labels["tititensped"] = "Itens dos pedidos de venda pendentes";
  session.reports.itenspedpend(print);
}

}  // namespace

void TFormctarec::bxindClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  std::int64_t kept = 0;
  // Common ending: the marks go and the window returns to the title that was current. If the user
  // declines at the cash desk question, kept is still 0, so the register box is emptied and no
  // search runs.
  const auto finish = [&] {
    clearTerminalMarks(tr, *n);
    tr.commitRetaining();
    state.vfiltro.clear();
    edregistro.setText(kept ? std::to_string(kept) : std::string());
    if (kept) pesqcta();
    if (visible()) edregistro.setFocus();
  };

  // The hook may be unset, so it is tested before it is called.
  const bool cashDesk = session.finance.caixaVisible && session.finance.caixaVisible();
  if (cashDesk) {
    if (!dialogs.confirm("Sub-Sistema \"Caixa\" está aberto. Realmente deseja baixar pelo contas a receber ?")) {
      finish();
      return;
    }
    dialogs.message("Lançamento não estará disponível no caixa");
  }

  state.vfiltro.clear();
  // Narrows the list to this terminal's marks, so the current title taken below is one of them.
  state.vfiltro.terminalMark = *n;
  if (!pesqcta()) return;
  kept = currentTitle();
  // No value stands for every company, which only users with O050 at \"S\" get.
  const std::optional<std::int64_t> company =
      userFlag("O050") == "S" ? std::nullopt : std::optional<std::int64_t>(loginCompany());
  // vtodas switches the company test off: with O050 at \"S\" it is 1 and vempresa is 0, so each
  // open marked title counts; a user of company 3 gets 0 and 3, and only titles of company 3
  // count.
  const std::int64_t open = db::toInt64(db::selectValue(
      tr,
      "select count(*) from contarec where selecionai=:vtermi and " + emptyDateSql("baixa") +
          " and (:vtodas=1 or empresa=:vempresa)",
      {{"vtermi", std::int64_t{*n}}, {"vtodas", std::int64_t{company ? 0 : 1}}, {"vempresa", company.value_or(0)}}));
  if (open == 0) {
    dialogs.message("Não foi selecionado pedido para baixa");
    return;
  }

  std::string typed = toBr(today());
  // Cancelling here drops the marks, whereas an invalid date below keeps them for another try.
  if (!dialogs.inputQuery("Data de baixa", "Baixa", typed)) {
    const int row = qrecebe.recNo();
    clearTerminalMarks(tr, *n);
    tr.commitRetaining();
    reopenList(row);
    return;
  }
  Date date;
  try {
    date = db::toDate(db::Value{trimmed(typed)});
  } catch (const db::ConversionError&) {
    dialogs.message("'" + typed + "' não é uma data válida");
    return;
  }

  // If the title on screen cannot be saved, nothing is settled and the marks stay.
  if (!saveTitle()) return;
  // Every marked title or none, as the cash desk settles: a title another
  // workstation holds changes nothing, and the marks stay for a new try.
  std::vector<SettledTitle> settled;
  try {
    db::Savepoint unit(tr);
    settled = settleMarked(tr, *n, date, actor(), state.vordem, company);
    tr.commitRetaining();
    // Told only after the commit has succeeded; leaving the block earlier through an exception
    // still undoes the settlement.
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs.message("Registro em uso por outro usuário. Confirme novamente.");
    pesqcta();
    return;
  }

  // Mail goes out after the commit, so a message about a failed receipt leaves the settlement
  // standing.
  if (trimmed(configSwitch("O071")) == "S" && !settled.empty()) {
    mail::SmtpSettings base = session.Formlogin ? session.Formlogin->IdSMTP.settings() : mail::SmtpSettings{};
    const ReceiptMailReport report = sendReceipts(tr, settled, base);
    for (const std::string& m : report.messages) dialogs.message(m);
  }
  // Must come before finish, which clears the marks these sums are read by.
  state.qsomar = markedSums(tr, *n);
  if (userFlag("O058") == "S" && !settled.empty() && dialogs.confirm("Baixa efetuada. Deseja imprimir recibo ?"))
    emiterecibo(settled);
  finish();
}

void TFormctarec::receiptClient(TitlesReceipt& r, std::int64_t client) {
  db::Query c(dm().IB_TVKTAB, "clienterecibo");
  c.setSql("select * from clientes where clientes.codigo=:vcod");
  c.paramByName("vcod").setAsInteger(client);
  c.open();
  // An unknown client leaves the receipt's name, address and document fields as they were.
  if (c.isEmpty()) return;
  const auto text = [&](const char* column) { return c.fieldByName(column).asString(); };
  r.lnome = text("NOME");
  r.lende = text("LOGRA") + " " + text("ENDERECO") + " " + text("NUMERO") + " " + text("CIDADE") + " " +
            text("ESTADO") + " " + text("BAIRRO") + " " + text("CEP");
  r.lcpf = text("CPF");
  r.lrg = text("RG");
}

// Prints one receipt per client, in order of first appearance. Titles of clients 5, 8 and 5 worth
// 100, 40 and 60 give a receipt of 160 for client 5 and then one of 40 for client 8.
void TFormctarec::emiterecibo(const std::vector<SettledTitle>& titles) {
  db::Transaction& tr = dm().IB_TVKTAB;
  std::vector<std::int64_t> clients;
  for (const SettledTitle& t : titles)
    if (std::find(clients.begin(), clients.end(), t.codcli) == clients.end()) clients.push_back(t.codcli);
  for (std::int64_t client : clients) {
    TitlesReceipt r;
    bool first = true;
    for (const SettledTitle& t : titles) {
      if (t.codcli != client) continue;
      // The company block and the note come from the client's first title; later ones add only
      // their value and line.
      if (first) {
        r.company = readCompanyBlock(tr, t.empresa);
        r.lobsrec = t.obs;
        first = false;
      }
      r.total += t.valor;
      r.titulo.push_back(receiptTitleLine(t.pedido, t.nota, t.emissao, t.vencto));
    }
    receiptClient(r, client);
    r.usuario = actor().userName;
    report::Report receipt = recibocxReport(r);
    report::preview::preview(session.app, receipt, true, "Recibo");
  }
}

// "Recibo 1": the receipt of the titles this terminal marked, settled or not.
void TFormctarec::BitBtn22Click() {
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  // Before any search has set an order, the list's order number 0 is used.
  const std::vector<SettledTitle> marked =
      markedTitles(tr, *n, state.vordem.empty() ? receivablesOrder(0) : state.vordem, false,
                   userFlag("O050") == "S" ? std::nullopt : std::optional<std::int64_t>(loginCompany()));
  if (marked.empty()) {
    session.app.dialogs().message("Não há documentos selecionados");
    return;
  }
  state.qsomar = markedSums(tr, *n);
  emiterecibo(marked);
  printPendingItems(tr, *n, session);
  // Declining keeps the marks, so the same titles can be printed or settled next.
  if (!session.app.dialogs().confirm("Desmarcar a seleção dos pedidos ?")) return;
  clearTerminalMarks(tr, *n);
  tr.commitRetaining();
  state.vfiltro.clear();
  state.vfiltro.terminalMark = *n;
  pesqcta();
}

void TFormctarec::btnestrecClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t title = currentTitle();
  // A visible motive box means a sale's deletion is pending, so no reversal may start.
  if (title == 0 || tmotivo.visible()) {
    dialogs.message("Nenhum título escolhido para o estorno");
    return;
  }
  const int row = qrecebe.recNo();
  Reversal reversal = Reversal::Missing;
  // The outcome is read only if the unit went through; otherwise the handler leaves with the list
  // untouched.
  if (!inUnit([&] { reversal = reverseSettlement(dm().IB_TVKTAB, title, actor()); })) return;
  switch (reversal) {
    case Reversal::Missing:
      dialogs.message("Nenhum título escolhido para o estorno");
      return;
    case Reversal::Open:
      dialogs.message("Este título não está baixado");
      return;
    case Reversal::Done:
      break;
  }
  dialogs.message("Baixa cancelada");
  reopenList(row);
}

void TFormctarec::btnexcrecClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t title = currentTitle();
  if (title == 0 || tmotivo.visible()) return;
  const int row = qrecebe.recNo();
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  if (refusedForFiscalDocument(title)) return;
  // This plan only picks the path; deleteAlone makes its own again under lock.
  switch (planDeletion(tr, title)) {
    case DeletionPlan::Missing:
      reopenList(row);
      return;
    case DeletionPlan::Invoiced:
      dialogs.message(kInvoiced);
      return;
    case DeletionPlan::Alone:
      deleteAlone(title);
      reopenList(row);
      return;
    case DeletionPlan::WholeSale:
      break;
  }
  dialogs.message(kPartOfSale);
  if (!dialogs.confirm(
          "Este lançamento faz parte de um pedido de Venda. Será excluído todo o lançamento do pedido ?"))
    return;
  // Confirming demands a motive, so with none registered the window would wait for a choice nobody
  // can make.
  if (!hasSaleMotives(tr)) {
    dialogs.message(
        "Não há motivos de cancelamento de pedido (tipo \"Ped\") cadastrados: cadastre um motivo na tabela de "
        "motivos antes de excluir o pedido.");
    return;
  }
  // Keeps the title itself, so the confirmation does not depend on the list's current row.
  pendingDeletion_ = readTitle(tr, title);
  motivos.reopen();
  // Clears the motive of an earlier deletion, so that one must be picked afresh.
  dbmotivocancela.setKeyValue(db::Value{});
  setWaitingForMotive(true);
}

void TFormctarec::btnconfClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!pendingDeletion_) {
    endMotiveWait();
    return;
  }
  // The wait goes on after this message, and the user can still choose.
  if (dbmotivocancela.text().empty()) {
    dialogs.message("Escolha um motivo");
    return;
  }
  const std::int64_t motivo = db::toInt64(dbmotivocancela.keyValue());
  db::Transaction& tr = dm().IB_TVKTAB;
  const int row = qrecebe.active() ? qrecebe.recNo() : 0;
  // An NF-e may have gone out for the sale while the motive was chosen.
  if (refusedForFiscalDocument(pendingDeletion_->codigo)) {
    endMotiveWait();
    return;
  }
  // Lines, titles, cash entries, stock and the log go together or not at all.
  db::Savepoint unit(tr);
  // Reads pendingDeletion_, so endMotiveWait, which empties it, has to come later.
  deleteWholeSale(tr, *pendingDeletion_, motivo, actor(), stockRecount(session));
  tr.commitRetaining();
  unit.endedByCommit();
  endMotiveWait();
  dialogs.message("Pedido excluído !!");
  reopenList(row);
}

// The title is locked and its plan read again in the unit that deletes it: a
// sale line or an invoice another workstation added since keeps it.
void TFormctarec::deleteAlone(std::int64_t title) {
  db::Transaction& tr = dm().IB_TVKTAB;
  DeletionPlan plan = DeletionPlan::Missing;
  if (!inUnit([&] {
        // The lock comes before the plan, so other workstations cannot change this row between the
        // plan and the deletion.
        db::selectValue(tr, "select codigo from contarec where codigo=:vcod with lock", {{"vcod", title}});
        plan = planDeletion(tr, title);
        if (plan == DeletionPlan::Alone) deleteTitle(tr, title, actor());
      }))
    return;
  // A title already gone gets no message; the caller's reopened list shows the change.
  if (plan == DeletionPlan::Invoiced)
    session.app.dialogs().message(kInvoiced);
  else if (plan == DeletionPlan::WholeSale)
    session.app.dialogs().message(kPartOfSale);
}

// True means the refusal has already been shown, so callers just stop. The title's own refusal
// takes precedence, and the sale's coupon is looked up only when there is none.
bool TFormctarec::refusedForFiscalDocument(std::int64_t title) {
  db::Transaction& tr = dm().IB_TVKTAB;
  const std::vector<OrderTitle> titles = titlesOf(tr, {&title, 1});
  std::string refused = fiscalDeletionRefusal(tr, titles);
  // A coupon recorded on another title or line of the sale holds this title
  // too: the coupon covers the whole sale. (An invoiced sale has its own
  // message below.)
  for (const OrderTitle& t : titles)
    if (refused.empty() && t.pedido > kStockAdjustmentOrder && saleDocuments(tr, t.pedido).cupom > 0)
      refused = documentedSaleRefusal(tr, t.pedido);
  if (!refused.empty()) session.app.dialogs().message(refused);
  return !refused.empty();
}

void TFormctarec::setWaitingForMotive(bool waiting) {
  tmotivo.setVisible(waiting);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&dbreceber, &gppesquisa, &pgfiltro, &BitBtn2,
                                                                   &bxind, &bxgeral, &btnestrec, &btnexcrec, &BitBtn5,
                                                                   &btnresumo, &BitBtn14, &BitBtn22, &BitBtn39,
                                                                   &btnprogpto, &BitBtn9, &BitBtn11})
    c->setEnabled(!waiting);
  // The loop has just enabled the buttons regardless of the user's rights, so these are applied
  // again afterwards.
  if (!waiting) applyRights();
  if (waiting && visible()) dbmotivocancela.setFocus();
}

// The pending title and the visible box go together: clearing one without the other would leave a
// box with nothing to confirm, or a title waiting unseen.
void TFormctarec::endMotiveWait() {
  pendingDeletion_.reset();
  setWaitingForMotive(false);
}

}  // namespace lumenar::finance
