// The desk's emission button: the referenced keys and the consumer's CPF,
// the checks, the issue under the final number, the paper form or the NF-e
// window, and the write-back of number, date, key and protocol.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/titles/fiscal_hold.h"
#include "invoices/draft_invoice.h"
#include "invoices/emission.h"
#include "invoices/formdoc.h"
#include "invoices/nfe_pending.h"
#include "invoices/state.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
void consultPendingNfe(core::Session& session) {
  const auto& ask = session.invoiceWindows.consultarPendentes;
  if (!ask || session.state.vterminal.empty()) return;
  tellSettled(session.app.dialogs(), ask(draftMark(session.state.vterminal)));
}

void TFormdoc::warnUnusedNumber() {
  if (state.draftKey == 0) return;
  if (const std::optional<std::int64_t> n = unusedDraftNumber(session.conexao.IB_TVKTAB, state.draftKey))
    dialogs().message(unusedNumberWarning(*n));
}

bool TFormdoc::askReferencedKeys(const std::string& oppag11) {
  state.vchaveref1.clear();
  state.vchaveref2.clear();
  state.vchaveref3.clear();
  if (oppag11 != "S") return true;
  std::string* boxes[] = {&state.vchaveref1, &state.vchaveref2, &state.vchaveref3};
  for (int i = 0; i < 3; ++i) {
    std::string typed;
    for (;;) {
      typed.clear();
      if (!dialogs().inputQuery("Chave NFe Ref. ou digite SEM REF", "NFe.Ref.: " + std::to_string(i + 1), typed))
        typed.clear();
      if (acceptableReferencedKey(typed)) break;
      dialogs().message(kBadReferencedKey);
    }
    *boxes[i] = typed;
    if (typed.empty() || typed == "SEM REF") break;
  }
  return true;
}

bool TFormdoc::askConsumerCpf(const EmissionData& e, std::optional<std::string>& cpf) {
  cpf.reset();
  if (!asksConsumerCpf(e)) return true;
  for (;;) {
    std::string typed;
    if (!dialogs().inputQuery("Informe o CPF do Cliente (0=sair  9=SemCPF)", "CPF", typed)) typed = "0";
    if (typed == "0") return false;
    if (typed == "9") {
      cpf = std::string();
      return true;
    }
    if (validCpf(typed)) {
      cpf = typed;
      return true;
    }
    dialogs().message("CPF inválido");
  }
}

void TFormdoc::btnnfeClick() {
  if (state.draftKey == 0) {
    dialogs().message(kNoSelection);
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const int me = terminalNo();
  const std::int64_t client = dclientes.active() && !dclientes.isEmpty()
                                  ? dclientes.fieldByName("CODIGO").asInt64()
                                  : session.conexao.nota.fieldByName("CLIENTE").asInt64();
  std::optional<EmissionData> e = readEmission(tr, state.draftKey, client, me);
  if (!e) {
    dialogs().message(kDraftGone);
    return;
  }
  const bool paper = e->nnf2 == kPaperForm;
  const core::InvoiceWindows& w = session.invoiceWindows;
  if (!core::windowAvailable(session, paper ? static_cast<bool>(w.printPaperInvoice) : static_cast<bool>(w.nfeWindow)))
    return;
  if (!draftStillThere()) return;
  if (!state.computed) {
    dialogs().message(kTotalize);
    return;
  }
  e = readEmission(tr, state.draftKey, client, me);
  if (!e) return;
  if (!e->emissao) {
    dialogs().message(kNoIssueDate);
    return;
  }
  askReferencedKeys(e->oppag11);
  std::optional<std::string> cpf;
  if (!askConsumerCpf(*e, cpf)) return;
  CheckInput in;
  in.complementar = topera.itemIndex() == 1;
  in.firstReferencedKey = state.vchaveref1;
  in.numberOnReceivables = numberOnReceivables(tr, e->empresa, finalNumber(tr, e->empresa, e->key, e->nota),
                                               invoiceEnvironment(tr, e->key));
  in.today = today();
  if (const std::optional<Refusal> refused = emissionRefusal(*e, in)) {
    dialogs().message(refused->message);
    return;
  }
  // The draft's orders may have gone to another terminal's NF-e since N.F.
  const std::vector<finance::OrderTitle> marked = finance::titlesMarkedBy(tr, me);
  if (const std::string held =
          finance::fiscalHoldRefusal(tr, session.state.vterminal, marked, finance::FiscalDocument::DeskInvoice);
      !held.empty()) {
    dialogs().message(held);
    return;
  }
  // A normal NF-e only: a complementary, adjusting or returning one refers to the sale's own.
  if (const std::string standing = topera.itemIndex() == 0 ? finance::standingInvoiceRefusal(tr, marked) : "";
      !standing.empty()) {
    dialogs().message(standing);
    return;
  }
  // The NF-e window would fail on the missing file after the number was taken.
  if (!paper && !std::filesystem::exists(companySettingsFile(e->empresa))) {
    dialogs().message(notConfiguredMessage(e->empresa));
    return;
  }
  if (const std::string notice = formCountNotice(state.vcontaitens, e->nnf1); !notice.empty())
    dialogs().message(notice);

  IssueRequest request;
  request.draftKey = state.draftKey;
  request.terminal = session.state.vterminal;
  request.terminalNumber = me;
  request.nfe = !paper;
  request.cpf = cpf;
  if (!state.instalments.confirmed) request.venctos = venctosText(state.instalments);
  request.chargeSt = e->calciva == "S";
  request.firstReceivable = e->firstReceivable;
  IssueResult issued;
  try {
    issued = issueDraft(tr, request);
  } catch (const db::DbError& err) {
    if (!err.isLockConflict()) throw;
    issued.outcome = IssueOutcome::CompanyBusy;
  }
  switch (issued.outcome) {
    case IssueOutcome::Gone:
      dialogs().message(kDraftGone);
      return;
    case IssueOutcome::CompanyBusy:
      dialogs().message(kCompanyBusy);
      return;
    case IssueOutcome::NumberTaken:
      dialogs().message(kNumberExists);
      return;
    case IssueOutcome::NoAccessKey:
      dialogs().message(kNoAccessKey);
      return;
    case IssueOutcome::Held:
      dialogs().message(issued.held);
      return;
    case IssueOutcome::Issued:
      break;
  }
  openDraft();
  if (issued.issued.renumbered)
    dialogs().message("A nota será emitida com o número " + std::to_string(issued.issued.nota) + ".");
  emittingRequest_ = std::make_unique<IssueRequest>(request);
  emitting_ = std::make_unique<Issued>(issued.issued);
  handOver(paper);
  emittingRequest_.reset();
  emitting_.reset();
}

bool TFormdoc::issueUnderNextNumber() {
  if (!emitting_ || !emittingRequest_) return false;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  returnToDraft(tr, *emitting_, session.state.vterminal);
  IssueResult again;
  try {
    again = issueDraft(tr, *emittingRequest_);
  } catch (const db::DbError& err) {
    if (!err.isLockConflict()) throw;
    again.outcome = IssueOutcome::CompanyBusy;
  }
  if (again.outcome != IssueOutcome::Issued) {
    // The draft stays as returnToDraft left it.
    emitting_.reset();
    dialogs().message(again.outcome == IssueOutcome::CompanyBusy ? std::string(kCompanyBusy)
                      : again.outcome == IssueOutcome::NumberTaken ? std::string(kNumberExists)
                      : again.outcome == IssueOutcome::NoAccessKey ? std::string(kNoAccessKey)
                      : again.outcome == IssueOutcome::Held        ? again.held
                                                                   : std::string(kDraftGone));
    return false;
  }
  *emitting_ = again.issued;
  state.issuedKey = again.issued.chave;
  state.vchavenfe.clear();
  state.vprotocolo.clear();
  return true;
}

void TFormdoc::handOver(bool paper) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  state.vchavenfe.clear();
  state.vprotocolo.clear();
  state.vtotfcpst = Decimal();
  state.issuedKey = emitting_->chave;
  if (paper) {
    session.invoiceWindows.printPaperInvoice(state.vcontaitens);
  } else {
    session.invoiceWindows.nfeWindow();
    // The window may have issued the invoice again under another number.
    // A stop on a number the state holds leaves the draft on the next one.
    if (!emitting_) {
      draftPastHeldNumber(tr, state.draftKey);
      openDraft();
      dialogs().message(kNoNfe);
      return;
    }
    if (state.vchavenfe.empty()) {
      returnToDraft(tr, *emitting_, session.state.vterminal);
      draftPastHeldNumber(tr, state.draftKey);
      openDraft();
      dialogs().message(kNoNfe);
      return;
    }
  }
  const Issued& issued = *emitting_;
  WriteBackRequest back;
  back.key = issued.key;
  back.terminal = terminalNo();
  back.lineFilter = comitens.itemIndex();
  back.chave = paper ? std::string() : state.vchavenfe.substr(0, 50);
  back.protocolo = paper ? std::string() : state.vprotocolo.substr(0, 30);
  back.fcpst = state.vtotfcpst;
  const WriteBackOutcome written = writeBack(tr, back);
  if (written == WriteBackOutcome::Gone) {
    dialogs().message(kDraftGone);
    return;
  }
  if (written == WriteBackOutcome::Busy) {
    keepKey(tr, back);
    dialogs().message(keptKeyMessage(back.chave));
    return;
  }
  state.draftKey = 0;
  state.computed = false;
  // Back on the list, its search in view for the next order (a reprogrammed
  // due date left the desk on "Novo Vencto").
  pgdoc.setActivePageIndex(kPedidos);
  pgpesq.setActivePageIndex(0);
  if (qcontarec.active()) reopenList(qcontarec.recNo());
  if (!paper && state.vprotocolo.empty()) dialogs().message(kNoProtocol);
}

}  // namespace lumenar::invoices
