// The operations of the payables window on one payable or the marked ones:
// new, edit, delete with the motive box, settle with the receipt, undo, the
// receipt, the supplier change and the exits of the edit page, and the
// copy, listing and supplier shortcuts.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "core/staff/print_requests.h"
#include "core/state.h"
#include "finance/payables/formctapag.h"
#include "finance/receivables/session_actor.h"
#include "finance/receivables/user_steps.h"
#include "finance/state.h"
#include "finance/titles/payable_movements.h"
#include "finance/titles/payable_writer.h"
#include "finance/titles/purchase_number.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// A snapshot holds 0 where there is no code, while Payable wants an empty optional: 0 gives
// nullopt, 7 gives 7.
std::optional<std::int64_t> codeOrNone(std::int64_t c) { return c ? std::optional<std::int64_t>(c) : std::nullopt; }

// The table name is joined into the SQL text, since a name cannot be bound as a parameter, so pass
// only literals, as the callers do. Code 0 and a null name both give an empty text.
std::string nameOf(db::Transaction& tr, const char* table, std::int64_t code) {
  if (code == 0) return {};
  const db::Value v =
      db::selectValue(tr, std::string("select nome from ") + table + " where codigo=:c", {{"c", code}});
  return db::isNull(v) ? std::string() : db::toText(v);
}

// Holds the payables for the rest of the unit: another workstation's
// uncommitted change to one of them is a lock conflict, and none changes
// under the unit's checks.
void lockPayables(db::Transaction& tr, std::span<const std::int64_t> codes) {
  // The selected value is dropped; the statement runs for its "with lock" clause alone. The lock
  // ends with the transaction, so this has to be called inside the unit that goes on to change the
  // rows.
  for (std::int64_t codigo : codes)
    db::selectValue(tr, "select codigo from contapag where codigo=:c with lock", {{"c", codigo}});
}

}  // namespace

// Makes a new payable from the current one: supplier, classification, condition and value are
// copied, number and dates are new. It is inserted and committed before the edit page opens, so
// leaving that page without typing still leaves a payable behind.
void TFormctapag::btnnovoClick() {
  if (!may("O004") || tmotivo.visible()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t model = currentPayable();
  db::Transaction& tr = dm().IB_TVKTAB;
  // The model is read from the table, not from the list row, and a payable that has since gone
  // ends in the same message as an empty list.
  const std::optional<PayableSnapshot> row = model ? readPayable(tr, model) : std::nullopt;
  if (!row) {
    dialogs.message("Não há conta na lista para servir de modelo: pesquise uma conta antes de usar Novo.");
    return;
  }
  // Edits waiting in the record are posted before another record takes its place; when they cannot
  // be, nothing is created.
  if (!postRecord()) return;
  Payable p;
  p.nome = row->nome;
  p.codcli = row->codcli;
  p.empresa = codeOrNone(row->empresa);
  p.vendedor = codeOrNone(row->vendedor);
  p.grupocta = row->grupocta;
  p.ctagrupo = row->ctagrupo;
  p.subctagpo = row->subctagpo;
  p.condpagto = row->condpagto;
  p.bancocart = codeOrNone(row->bancocart);
  p.cartbanco = codeOrNone(row->cartbanco);
  p.valor = row->valor;
  p.confirmaentrega = "S";
  p.emissao = today();
  // Thirty days after the model's due date, not one calendar month: 10 March gives 9 April. A
  // model without a due date counts from today.
  p.vencto = addDays(row->vencto.value_or(today()), 30);
  // The number and the payable are committed at once: another workstation
  // never takes the same number.
  p.pedido = newPurchaseNumber(tr);
  const std::int64_t codigo = insertPayable(tr, p);
  tr.commitRetaining();

  // Turned off so that the next search is not narrowed to this terminal's marked payables;
  // searchInput reads this flag.
  state.vfiltropag = false;
  showPayable(codigo);
  framepagar.setActivePageIndex(kEditar);
  loadRecord(codigo);
}

void TFormctapag::btneditarClick() {
  if (tmotivo.visible()) return;
  const std::int64_t codigo = currentPayable();
  // With no payable, or with edits that would not post, the page stays where it is.
  if (codigo == 0 || !postRecord()) return;
  framepagar.setActivePageIndex(kEditar);
  loadRecord(codigo);
}

// Deletes at once only when the purchase has no items. Otherwise the user chooses between the
// whole purchase, which waits for a motive and is finished by btnconfClick, and this instalment
// alone.
void TFormctapag::btnexcluirClick() {
  if (!may("O002") || tmotivo.visible()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = currentPayable();
  if (codigo == 0) return;
  const int row = qpagar.recNo();
  db::Transaction& tr = dm().IB_TVKTAB;
  const std::optional<PayableSnapshot> p = readPayable(tr, codigo);
  if (!p) {
    // The payable is in the list but no longer in the table, so the list is reloaded instead of
    // asking about a row that is gone.
    reopenList(row);
    return;
  }
  if (p->pedido == 1) {
    dialogs.message("Não é permitido excluir pedido número 1");
    return;
  }
  const std::int64_t one[] = {codigo};
  // A first check, made so that the user is not asked about a deletion that would be refused. It
  // holds no lock, which is why deleteUnpaid repeats it.
  if (const std::string refused = payablesDeletionRefusal(tr, one); !refused.empty()) {
    dialogs.message(refused);
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  if (!postRecord()) return;
  if (purchaseItemCount(tr, p->pedido) == 0) {
    if (deleteUnpaid(one)) reopenList(row);
    return;
  }
  dialogs.message("Atenção lançamento faz parte de um pedido de compra !");
  if (dialogs.confirm(
          "Este lançamento faz parte de um pedido de Compra. Deseja excluir todo o lançamento do pedido?")) {
    // Reopened on each request so that motives registered meanwhile appear. An empty list stops
    // here, before the controls are disabled, since the user would have nothing to choose.
    motivos.reopen();
    if (motivos.isEmpty()) {
      dialogs.message(
          "Não há motivos de cancelamento de pedido (tipo \"Ped\") cadastrados: cadastre um motivo na tabela de "
          "motivos antes de excluir o pedido.");
      return;
    }
    // The handler ends with the deletion still pending: the snapshot carries the purchase over to
    // btnconfClick. The motive box is emptied so that an earlier choice is not taken for this one.
    pendingDeletion_ = p;
    dbmotivocancela.setKeyValue(db::Value{});
    setWaitingForMotive(true);
    return;
  }
  // Reached only after the whole purchase was declined, so a second "no" leaves everything as it
  // was.
  if (!dialogs.confirm("Deseja excluir somente a parcela?")) return;
  // The only instalment cannot go alone, as the purchase's items would be left without a payable:
  // "01/01" is refused, while "01/03" goes on.
  if (core::login::trimmed(p->parcela) == "01/01") {
    dialogs.message("Só há 1 parcela, a exclusão só será possível se optar pela exclusão do pedido");
    return;
  }
  if (deleteUnpaid(one)) reopenList(row);
}

// The payables locked and checked again inside the unit that deletes them: a
// payment another workstation made since the question was asked keeps them.
bool TFormctapag::deleteUnpaid(std::span<const std::int64_t> codes, const std::function<void()>& deletion) {
  db::Transaction& tr = dm().IB_TVKTAB;
  std::string refused;
  // A refusal leaves the lambda early without an exception, so the unit may still end normally.
  // That is why the result needs both: the unit committed and no refusal text.
  const bool done = committed([&] {
    lockPayables(tr, codes);
    refused = payablesDeletionRefusal(tr, codes);
    if (!refused.empty()) return;
    // A given deletion replaces the loop over the codes, which then serve only for the lock and
    // the check. btnconfClick uses this to remove a purchase together with what belongs to it.
    if (deletion)
      deletion();
    else
      for (std::int64_t codigo : codes) deletePayable(tr, codigo);
  });
  // Shown after the unit has ended, so that no row stays locked while the message waits for the
  // user.
  if (!refused.empty()) session.app.dialogs().message(refused);
  return done && refused.empty();
}

void TFormctapag::btnconfClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  // Without a pending purchase there is nothing to confirm; the motive box is just closed and the
  // controls come back.
  if (!pendingDeletion_) {
    endMotiveWait();
    return;
  }
  if (dbmotivocancela.text().empty()) {
    dialogs.message("Escolha um motivo");
    return;
  }
  const std::int64_t motivo = db::toInt64(dbmotivocancela.keyValue());
  // Copied, not referenced: endMotiveWait below resets pendingDeletion_, and the deletion still
  // needs the purchase afterwards.
  const PayableSnapshot purchase = *pendingDeletion_;
  // Every payable of the purchase is gathered, not just the selected one, so that deleteUnpaid
  // locks and checks them all before any is removed.
  const std::vector<std::int64_t> codes = purchasePayables(dm().IB_TVKTAB, purchase.pedido);
  const int row = qpagar.recNo();
  // The wait ends before the deletion is tried, so the window is usable again even when the
  // deletion is refused or fails.
  endMotiveWait();
  if (!deleteUnpaid(codes,
                    [&] { deleteWholePurchase(dm().IB_TVKTAB, purchase, motivo, actor(), stockRecount(session)); }))
    return;
  dialogs.message("Pedido excluído !!");
  reopenList(row);
}

// Shows or hides the motive box and blocks the rest of the window meanwhile, so that the selected
// payable and the list cannot change under the pending deletion. A new button that acts on
// payables belongs in this list.
void TFormctapag::setWaitingForMotive(bool waiting) {
  tmotivo.setVisible(waiting);
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &dbpagar, &gppesquisa, &pgfiltro, &btnnovo, &btneditar, &btnexcluir, &btnbaixar, &btnrecibo, &btnestorno,
           &btncopia, &btnlistanf, &btnfornec, &btncheques, &tseditar, &tsitens, &tspendente})
    c->setEnabled(!waiting);
  // The loop has just enabled every control in the list, including those the user has no right to;
  // applyRights has to come after it to take these back.
  if (!waiting) applyRights();
  if (waiting && visible()) dbmotivocancela.setFocus();
}

void TFormctapag::endMotiveWait() {
  // Dropping the purchase and hiding the box go together: a purchase left pending could be deleted
  // by a later confirmation.
  pendingDeletion_.reset();
  setWaitingForMotive(false);
}

void TFormctapag::btnbaixarClick() {
  if (!may("O032") || tmotivo.visible()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // Posted before the payables are read, so that the settlement works with the values on the
  // screen.
  if (!postRecord()) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  const std::string& terminal = session.state.vterminal;
  const std::int64_t current = currentPayable();
  const std::vector<std::int64_t> codes =
      payablesToSettle(tr, terminal, current ? std::optional<std::int64_t>(current) : std::nullopt);
  if (codes.empty()) {
    dialogs.message("Não foi selecionado contas para baixa");
    return;
  }
  // Today is only the suggestion: the user may type another day, and cancelling the box settles
  // nothing.
  std::string typed = toBr(today());
  if (!dialogs.inputQuery("Data de baixa", "Baixa", typed)) return;
  Date date;
  try {
    // Blanks around the date are accepted; a text that is no date is shown back as typed and
    // nothing has been written yet.
    date = db::toDate(db::Value{core::login::trimmed(typed)});
  } catch (const db::ConversionError&) {
    dialogs.message("'" + typed + "' não é uma data válida");
    return;
  }
  std::vector<PayableSnapshot> settled;
  // The unit gives back the payables it really settled, which can be fewer than the codes asked
  // for; the messages below go by this result.
  if (!committed([&] { settled = settlePayables(tr, codes, date, actor()); })) return;

  state.vfiltropag = false;
  // Shows the payables marked by this terminal without going through the search filters. An empty
  // terminal name is bound as null, and in SQL "=" with null matches no row, so the list comes up
  // empty.
  openList(std::string(kPayablesSelect) + " and contapag.seleciona=:vterm" + kPayablesOrder,
           {{"vterm", terminal.empty() ? db::Value{} : db::Value{terminal}}});
  if (settled.empty()) {
    dialogs.message("As contas escolhidas já estavam baixadas: nenhuma conta foi baixada.");
    return;
  }
  if (dialogs.confirm("Baixa efetuada. Deseja imprimir recibo ?")) {
    // One receipt is offered however many payables were settled, and it is made from the first of
    // them.
    const PayableSnapshot& p = settled.front();
    printReceipt(p, nameOf(tr, "grupocta", p.grupocta), nameOf(tr, "contagpo", p.ctagrupo),
                 nameOf(tr, "contasub", p.subctagpo));
    framepagar.setActivePageIndex(kControles);
  }
}

void TFormctapag::printReceipt(const PayableSnapshot& p, const std::string& group, const std::string& account,
                               const std::string& subAccount) {
  core::ReceiptRequest r;
  r.lref1 = group;
  r.lref2 = account;
  r.lref3 = subAccount;
  r.lref4 = p.obs;
  r.value = p.valor;
  // The words are built from the absolute amount with two decimals, while r.value keeps the sign:
  // -150 is written out as 150.00.
  r.lvalor1 = core::AmountInWords(formatWithMask("0.00", p.valor.abs()));
  // The description names whom the money went to; left empty, the supplier does.
  r.name = core::login::trimmed(p.nome).empty() ? nameOf(dm().IB_TVKTAB, "fornecedor", p.codcli) : p.nome;
  const auto& print = session.finance.printReceipt;
  // When no receipt printer is registered an empty function is passed, so that openWindow handles
  // the missing window in one place. The request is captured by reference and lives only until
  // this method returns.
  core::openWindow(session, print ? std::function<void()>([&] { print(r); }) : std::function<void()>());
}

void TFormctapag::btnestornoClick() {
  if (!may("O032") || tmotivo.visible()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = currentPayable();
  if (codigo == 0) return;
  const int row = qpagar.recNo();
  PayableReverted reverted;
  if (!committed([&] { reverted = reversePayable(dm().IB_TVKTAB, codigo, actor()); })) return;
  // The unit can commit without having reversed anything. Missing means the list is out of date
  // and is reloaded; Open changes nothing and is only told; Done alone goes on to say what was
  // given back.
  switch (reverted.outcome) {
    case PayableReversal::Missing:
      reopenList(row);
      return;
    case PayableReversal::Open:
      dialogs.message("Esta conta não está baixada");
      return;
    case PayableReversal::Done:
      break;
  }
  postRecord();
  dialogs.message(payableReversalText(reverted.givenBack));
  reopenList(row);
}

void TFormctapag::btnreciboClick() {
  if (tmotivo.visible()) return;
  const std::int64_t codigo = currentPayable();
  // Edits are posted first because the receipt is printed from the payable read back from the
  // table just below.
  if (codigo == 0 || !postRecord()) return;
  const std::optional<PayableSnapshot> p = readPayable(dm().IB_TVKTAB, codigo);
  if (!p) return;
  showPayable(codigo);
  db::Transaction& tr = dm().IB_TVKTAB;
  printReceipt(*p, nameOf(tr, "grupocta", p->grupocta), nameOf(tr, "contagpo", p->ctagrupo),
               nameOf(tr, "contasub", p->subctagpo));
}

void TFormctapag::lcodcliClick() {
  if (!may("O004")) return;
  // Works on the record loaded in the edit page, not on the list's selected row.
  db::DataSet& t = dm().contapag;
  if (!t.active() || t.isEmpty()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  std::optional<core::SupplierWindows::Picked> picked;
  const auto& pick = session.suppliers.pickSupplier;
  if (!core::openWindow(session, pick ? std::function<void()>([&] { picked = pick(0); })
                                      : std::function<void()>()))
    return;
  const std::int64_t current = t.fieldByName("CODCLI").isNull() ? 0 : t.fieldByName("CODCLI").asInt64();
  // Closing the picker without a choice, a code that is not positive and the supplier already set
  // all end here without a question.
  if (!picked || picked->codigo <= 0 || picked->codigo == current) return;
  if (!dialogs.confirm("Fornecedor escolhido é diferente do atual. Deseja Alterar ?")) return;
  // The pending edits are saved before the unit writes the supplier to the table, and the record
  // is loaded again afterwards; otherwise the old supplier could stay on the screen.
  if (!postRecord()) return;
  const std::int64_t codigo = t.fieldByName("CODIGO").asInt64();
  const std::int64_t pedido = t.fieldByName("PEDIDO").isNull() ? 0 : t.fieldByName("PEDIDO").asInt64();
  if (!committed([&] { changePayableSupplier(dm().IB_TVKTAB, codigo, pedido, picked->codigo); })) return;
  const int row = qpagar.active() ? qpagar.recNo() : 0;
  reopenList(row);
  loadRecord(codigo);
  nomefor.setText(picked->nome);
}

void TFormctapag::dbvalorExit() {
  db::DataSet& t = dm().contapag;
  // Fields can be set only while the record is being edited or inserted, so in Browse nothing is
  // filled in.
  if (!t.active() || t.isEmpty() || t.state() == db::DataSetState::Browse) return;
  if (core::login::trimmed(t.fieldByName("NOME").asString()).empty())
    t.fieldByName("NOME").setAsString(nomefor.text());
}

// Leaving the payment condition copies it to the purchase's items. An empty condition leaves the
// items alone, so clearing the field here does not clear theirs.
void TFormctapag::cpExit() {
  if (!may("O004")) return;
  db::DataSet& t = dm().contapag;
  if (!t.active() || t.isEmpty() || t.fieldByName("CONDPAGTO").isNull()) return;
  const std::int64_t pedido = t.fieldByName("PEDIDO").isNull() ? 0 : t.fieldByName("PEDIDO").asInt64();
  const std::int64_t condition = t.fieldByName("CONDPAGTO").asInt64();
  committed([&] { copyConditionToItems(dm().IB_TVKTAB, pedido, condition); });
}

void TFormctapag::btncopiaClick() {
  if (!qpagar.active() || qpagar.isEmpty() || tmotivo.visible()) return;
  const auto code = [this](const char* column) {
    const db::Field& f = qpagar.fieldByName(column);
    return f.isNull() ? std::int64_t{0} : f.asInt64();
  };
  // Read before openList, which replaces the rows these codes come from. Null columns go as 0.
  core::PurchaseWindows::CopyRequest request{code("PEDIDO"), code("CODCLI"), code("EMPRESA"), code("VENDEDOR")};
  const auto& print = session.purchases.printCopy;
  // Tested before the list is changed, so that without a copy printer the user keeps the search on
  // the screen.
  if (!print) {
    core::openWindow(session, nullptr);
    return;
  }
  // The list shows the purchase's instalments, which the copy prints.
  openList(std::string(kPayablesSelect) + " and contapag.pedido=:vcod" + kPayablesOrder, {{"vcod", request.pedido}});
  print(request);
}

void TFormctapag::btnlistanfClick() {
  if (tmotivo.visible()) return;
  core::FinanceReportRequest request;
  request.title = "Relação de notas de entrada " + toBr(PeriodoI.date()) + " a " + toBr(PeriodoF.date());
  // The list as it stands: the last search, or the purchase or payable shown since.
  request.sql = listShown_.sql;
  // SQL and parameters are taken together from what openList last stored, so changing the filter
  // controls without searching does not alter the report's rows. The title does follow the period
  // boxes.
  request.params = listShown_.params;
  const auto& print = session.reports.relnotaspg;
  core::openWindow(session, print ? std::function<void()>([&] { print(request); }) : std::function<void()>());
}

void TFormctapag::btnfornecClick() {
  if (tmotivo.visible()) return;
  // Opens the supplier window on the current row's supplier, or with 0 when there is none. What is
  // picked is ignored here; lcodcliClick is the one that changes a payable's supplier.
  std::int64_t preset = 0;
  if (qpagar.active() && !qpagar.isEmpty() && !qpagar.fieldByName("CODCLI").isNull())
    preset = qpagar.fieldByName("CODCLI").asInt64();
  const auto& pick = session.suppliers.pickSupplier;
  core::openWindow(session, pick ? std::function<void()>([&] { pick(preset); }) : std::function<void()>());
}

}  // namespace lumenar::finance
