/*
 * Settles invoices whose NF-e still lacks a final answer, using what SEFAZ replied about their
 * keys. settlePending takes one invoice and one reply and tests the cases in a fixed order: no
 * reply, wrong environment, cancelled, authorised, denied, unknown to SEFAZ, and last the
 * inconclusive rest. Depending on the case it stores the protocol, finishes the interrupted
 * write-back, cancels the invoice or returns it to draft, and tells the user through the message.
 * The lookups by key serve callers that start from an access key, as cancelByEvent does here.
 */
#include "invoices/nfe_pending.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/invoice_environment.h"
#include "core/invoice_recipient.h"
#include "finance/titles/terminal_marks.h"
#include "invoices/draft_invoice.h"
#include "invoices/emission.h"
#include "invoices/nfe_fill.h"
#include "invoices/nfe_handback.h"
#include "invoices/register_actions.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"

namespace lumenar::invoices {
namespace {

// Falls back to 0 when the invoice's mark holds no terminal number.
int terminalOf(const PendingNfe& p) { return finance::terminalNumber(p.seleciona).value_or(0); }

std::string numberText(const PendingNfe& p) { return std::to_string(p.nota); }

bool among(std::string_view v, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set)
    if (v == s) return true;
  return false;
}

// The invoice goes back to its terminal's draft, its marks as they stand;
// the ICMS-ST its client's CALCIVA put on the first instalment comes off.
void backToDraft(db::Transaction& tr, const PendingNfe& p) {
  // The emission's record is rebuilt from the pending row, because returnToDraft takes an Issued.
  Issued issued;
  issued.key = p.codigo;
  issued.nota = p.nota;
  issued.chave = p.chave;
  issued.terminalNumber = terminalOf(p);
  db::Query n(tr, "pendingcharge");
  // A return to a supplier charged none: its recipient is no client.
  n.setSql("select cl.calciva,n.valoricmssub from notas n " + core::clientJoin("n", "cl") + " where n.codigo=:k");
  n.setParam("k", p.codigo);
  n.open();
  // The charge counts only when the client has CALCIVA "S" and the invoice has an ICMS-ST value;
  // otherwise the instalments are left out of the request.
  if (!n.isEmpty() && n.fieldByName("CALCIVA").asString() == "S" && !n.fieldByName("VALORICMSSUB").isNull()) {
    // kMarkedReceivables completes this select and takes the terminal number as :vtermi. With no
    // marked receivable there is nothing to take the charge off, so both charge fields keep their
    // defaults.
    const db::Value first = db::selectValue(tr, std::string("select first 1 contarec.codigo") + kMarkedReceivables,
                                            {{"vtermi", std::int64_t{issued.terminalNumber}}});
    if (!db::isNull(first)) {
      issued.chargedReceivable = db::toInt64(first);
      issued.charge = n.fieldByName("VALORICMSSUB").asDecimal();
    }
  }
  n.close();
  returnToDraft(tr, issued, p.seleciona);
}

// The write-back the desk did not finish, or the protocol alone.
std::string record(db::Transaction& tr, const PendingNfe& p, const std::string& protocolo, const Decimal& fcpst) {
  // Returns text to append to the caller's message: empty when there is nothing to add, otherwise
  // a leading space and the reason. An invoice awaiting its write-back gets the protocol as part
  // of it; any other needs just the protocol column.
  if (p.awaitingWriteBack) {
    WriteBackRequest back;
    back.key = p.codigo;
    back.terminal = terminalOf(p);
    back.chave = p.chave;
    back.protocolo = protocolo.substr(0, 30);
    back.fcpst = fcpst;
    const WriteBackOutcome done = writeBack(tr, back);
    // When the write-back reports Busy, the request is handed to keepKey, and the user is told so
    // instead of seeing an error.
    if (done == WriteBackOutcome::Busy) {
      keepKey(tr, back);
      return " " + keptKeyMessage(p.chave);
    }
    return {};
  }
  const std::string failed = db::runCommittedUnit(tr, [&] {
    // The condition on a blank protocolo keeps one already stored, so settling the same invoice
    // twice does not overwrite it. The value is cut to 30 characters, as in the write-back.
    db::execute(tr, "update notas set protocolo=:p where codigo=:k and coalesce(trim(protocolo),'')=''",
                {{"p", protocolo.substr(0, 30)}, {"k", p.codigo}});
  });
  return failed.empty() ? std::string() : " " + failed;
}

}  // namespace

// No message shows nothing, a single one is a plain dialog, and several become one list, so a
// batch does not raise a dialog per invoice.
void tellSettled(forms::Dialogs& dialogs, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  if (messages.size() == 1) {
    dialogs.message(messages.front());
    return;
  }
  forms::showList(dialogs,
                  forms::listedText(std::to_string(messages.size()) + " notas consultadas na SEFAZ:", messages));
}

// Finds the invoice by key among those not cancelled and cancels it in a committed unit of its
// own. The result is always a sentence for the user, also when no invoice matches or the unit
// fails.
std::string cancelByEvent(db::Transaction& tr, std::string_view chave, std::string_view tpAmb) {
  const std::optional<std::int64_t> codigo = invoiceOfKey(tr, chave, tpAmb);
  if (!codigo) return "Nenhuma nota válida tem a chave " + std::string(chave) + ": o arquivo de notas ficou como estava.";
  const db::Value nota = db::selectValue(tr, "select nota from notas where codigo=:k", {{"k", *codigo}});
  RegisterOutcome done = RegisterOutcome::Gone;
  const std::string failed = db::runCommittedUnit(tr, [&] { done = cancelInvoice(tr, *codigo); });
  if (!failed.empty()) return "A nota " + db::toText(nota) + " não foi marcada cancelada: " + failed;
  return "A nota " + db::toText(nota) + " foi cancelada no arquivo de notas.";
}

namespace {

// The condition on NOTAS n of the environment given, when it is one: the
// invoice's own, or none recorded (a row no version could tell yet).
std::string inEnvironment(std::string_view tpAmb, db::NamedValues& params) {
  // An unknown environment adds neither condition nor parameter. The two must go together, since
  // the returned text refers to :t.
  if (tpAmb != core::kProduction && tpAmb != core::kHomologation) return {};
  params.emplace_back("t", std::string(tpAmb));
  return " and " + core::numberedIn("n", ":t");
}

// `where` is pasted into the SQL as it stands, so callers must pass fixed text and never a value.
// When several invoices share the key, the lowest codigo wins.
std::optional<std::int64_t> firstInvoice(db::Transaction& tr, const std::string& where, std::string_view chave,
                                         std::string_view tpAmb) {
  db::NamedValues params{{"c", std::string(chave)}};
  const std::string environment = inEnvironment(tpAmb, params);
  const db::Value v = db::selectValue(
      tr, "select first 1 n.codigo from notas n where n.chave=:c and " + where + environment + " order by n.codigo",
      params);
  if (db::isNull(v)) return std::nullopt;
  return db::toInt64(v);
}

}  // namespace

// Skips both "S" and "X" in CANCELADA. The coalesce matters: a null there would make "not in"
// unknown and drop a valid invoice.
std::optional<std::int64_t> invoiceOfKey(db::Transaction& tr, std::string_view chave, std::string_view tpAmb) {
  return firstInvoice(tr, "coalesce(n.cancelada,'') not in ('S','X')", chave, tpAmb);
}

// Unlike invoiceOfKey, this also finds invoices marked "S"; only "X", a draft's mark, is left out.
std::optional<std::int64_t> invoiceOfKeyIn(db::Transaction& tr, std::string_view chave, std::string_view tpAmb) {
  return firstInvoice(tr, "coalesce(n.cancelada,'')<>'X'", chave, tpAmb);
}

std::string keyNotInDatabase(std::string_view chave, std::string_view tpAmb) {
  // The environment is named only when it is one of the two known codes, matching the lookup,
  // which does not filter by any other.
  const std::string environment = tpAmb == core::kProduction     ? " (de Produção)"
                                  : tpAmb == core::kHomologation ? " (de Homologação)"
                                                                 : "";
  return "A NF-e da chave " + std::string(chave) + environment +
         " não está no banco de dados (nenhuma nota tem essa chave nesse ambiente)";
}

Settled settlePending(db::Transaction& tr, const PendingNfe& p, const StateAnswer& a, std::string_view terminalMark) {
  Settled out;
  const std::string nota = "NF-e da nota " + numberText(p) + " (chave " + p.chave + ")";
  // Without a reply nothing is known of the key, so the database stays untouched and the failure
  // text is passed on.
  if (a.reply.empty()) {
    out.message = "A " + nota + " continua sem resposta da SEFAZ: " + a.failure;
    return out;
  }
  // An answer of the other environment says nothing of this NF-e: it never
  // records, cancels or frees anything.
  if (const std::string answered = firstElement(a.reply, "tpAmb");
      !p.tpAmb.empty() && !answered.empty() && answered != p.tpAmb) {
    out.message = "A " + nota + " continua sem resposta da SEFAZ: a resposta veio do ambiente de " +
                  (answered == core::kProduction ? "Produção" : "Homologação") + ", e não do da nota.";
    return out;
  }
  // The false marks this as a query: an error of the query itself then leaves the fate Silent
  // instead of counting as a refusal of the NF-e.
  const KeyAnswer k = answerForKey(a.reply, p.chave, false);
  // This is the first cStat of the reply, while k.cStat may come from the key's protocol. For a
  // cancelled NF-e the reply can say 101 while its protocol still says 100.
  const std::string cStat = firstElement(a.reply, "cStat");
  const std::string situacao = cStat + " - " + firstElement(a.reply, "xMotivo");
  // Has to come before the Authorised test: a cancelled NF-e may still carry its authorisation
  // protocol and would otherwise be recorded as valid.
  if (among(cStat, {"101", "151", "155"})) {
    RegisterOutcome done = RegisterOutcome::Gone;
    // Protocol and cancellation share one unit, so they are committed together; a protocol already
    // stored is kept.
    const std::string failed = db::runCommittedUnit(tr, [&] {
      if (k.fate == KeyFate::Authorised)
        db::execute(tr, "update notas set protocolo=:p where codigo=:c and coalesce(trim(protocolo),'')=''",
                    {{"p", k.protocolo.substr(0, 30)}, {"c", p.codigo}});
      done = cancelInvoice(tr, p.codigo);
    });
    out.outcome = PendingOutcome::Cancelled;
    out.message = "A " + nota + " está cancelada na SEFAZ (" + situacao + ")" +
                  (failed.empty() && done == RegisterOutcome::Done ? ": a nota foi cancelada." : ". " + failed);
    return out;
  }
  if (k.fate == KeyFate::Authorised) {
    out.outcome = PendingOutcome::Authorised;
    out.message = "A " + nota + " foi autorizada: protocolo " + k.protocolo + " gravado." +
                  record(tr, p, k.protocolo, a.fcpst);
    return out;
  }
  if (k.fate == KeyFate::Denied) {
    out.outcome = PendingOutcome::Denied;
    // A denied number stays used, so the invoice is recorded with the text deniedProtocol makes of
    // the protocol, and with a zero FCP-ST total.
    out.message = "A " + nota + " foi denegada (" + situationText(k) + "): o número fica usado." +
                  record(tr, p, deniedProtocol(k.protocolo), Decimal());
    return out;
  }
  if (cStat == "217") {
    using Sent = StateAnswer::Sent;
    // Never alone is not enough, because another station may have sent the NF-e. The invoice must
    // also await its write-back and carry this terminal's mark.
    const bool ownUnsent = a.sent == Sent::Never && p.awaitingWriteBack && p.seleciona == terminalMark;
    // Undoing the invoice is allowed only when the NF-e was sent long ago or never left this
    // terminal; a recent one may still turn up at SEFAZ.
    if (a.sent == Sent::LongAgo || ownUnsent) {
      // With the write-back unfinished, the invoice can return to its terminal's draft. Otherwise
      // it is cancelled below, and the user is asked to void the number.
      if (p.awaitingWriteBack) {
        backToDraft(tr, p);
        out.outcome = PendingOutcome::BackToDraft;
        out.message = "A SEFAZ não tem a " + nota +
                      ": a nota voltou a rascunho deste terminal com o pedido selecionado. Emita-a de novo.";
        return out;
      }
      RegisterOutcome done = RegisterOutcome::Gone;
      const std::string failed = db::runCommittedUnit(tr, [&] { done = cancelInvoice(tr, p.codigo); });
      out.outcome = PendingOutcome::Released;
      out.message = failed.empty() && done == RegisterOutcome::Done
                        ? "A SEFAZ não tem a " + nota + ": a nota foi cancelada e o pedido pode ser faturado de "
                          "novo. Inutilize o número " + numberText(p) + " na tela da NF-e."
                        : "A SEFAZ não tem a " + nota + ". " + failed;
      return out;
    }
    // Nothing is changed here. An NF-e sent lately is to be queried again, and one this station
    // did not send is to be settled where it was sent.
    out.message = "A " + nota + (a.sent == Sent::Lately
                                     ? " ainda não consta na SEFAZ: consulte de novo em alguns minutos."
                                     : " não consta na SEFAZ, mas foi enviada de outra estação: consulte-a lá.");
    return out;
  }
  // Remaining answers, such as a lot still in processing or a service error, prove nothing final:
  // the outcome keeps its default and the invoice stays as it is.
  out.message = "A " + nota + " continua sem resposta conclusiva da SEFAZ: " + situacao;
  return out;
}

}  // namespace lumenar::invoices
