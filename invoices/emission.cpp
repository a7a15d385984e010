/*
 * Takes a draft through its issue as an invoice, and back when the issue does not stand.
 * readEmission gathers the data and emissionRefusal judges it without touching the database;
 * issueDraft then fixes the number, the access key and the extra charge in one unit under the
 * company's lock. Afterwards writeBack binds the receivables and order lines to the invoice,
 * keepKey stores just the key and protocol, or returnToDraft undoes the issue. The access key
 * stored on the receivables links issueDraft to writeBack and returnToDraft, and numbers are
 * counted separately for each company and environment.
 */
#include "invoices/emission.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "core/invoice_environment.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "core/routines/text_routines.h"
#include "finance/titles/coupon_sends.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/trimmed.h"
#include "invoices/draft_invoice.h"
#include "invoices/invoice_lines.h"
#include "invoices/issued_key.h"
#include "invoices/nfe_fill.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_source.h"
#include "invoices/state_clock.h"
#include "invoices/state_numbers.h"
#include "nfe_model/access_key.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// Empty text counts as blank, because the search finds nothing to stop at. Only spaces are
// skipped, so a tab is not blank.
bool blankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Empty text is not a number here, although all_of alone would accept it. The unsigned char keeps
// isdigit defined for bytes above 127.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string textOf(db::Query& q, const char* column) { return q.fieldByName(column).asString(); }
// A null amount counts as zero, so a draft not yet totalled shows up in the isZero checks of
// emissionRefusal.
Decimal moneyOf(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? Decimal() : q.fieldByName(column).asDecimal();
}

// A number is taken when numberHeld says so or when another row of the same company and
// environment has it and is not a draft. Cancelled invoices count too, since only CANCELADA "X" is
// left out. The except key keeps the invoice from colliding with itself.
bool issuedWithNumber(db::Transaction& tr, std::int64_t company, const std::string& tpAmb, std::int64_t number,
                      std::int64_t except) {
  return numberHeld(tr, company, tpAmb, number) ||
         !db::isNull(db::selectValue(tr,
                                     "select first 1 n.codigo from notas n where n.empresa=:e and n.nota=:n and "
                                     "n.codigo<>:k and coalesce(n.cancelada,'')<>'X' and " +
                                         core::numberedIn("n", ":t"),
                                     {{"e", company}, {"n", number}, {"k", except}, {"t", tpAmb}}));
}

// The key the invoice takes at issue under its final number: the code of a
// key an earlier emission of this draft stored when it still fits, so the
// same NF-e goes out under the same key.
std::optional<std::string> accessKeyAtIssue(db::Transaction& tr, std::int64_t draftKey, std::int64_t company,
                                            std::int64_t number) {
  db::Query q(tr, "issuekey");
  q.setSql(
      "select n.emissao,n.chave,e.orgao,e.cnpj,e.serie,e.estado,e.fonecontador from notas n join empresa e on "
      "e.codigo=n.empresa where n.codigo=:k and e.codigo=:e");
  q.setParam("k", draftKey);
  q.setParam("e", company);
  q.open();
  // Without a draft of this company or without an issue date no key can be built; issueDraft
  // answers NoAccessKey and rolls back.
  if (q.isEmpty() || q.fieldByName("EMISSAO").isNull()) return std::nullopt;
  KeyParts parts;
  // The year and month the NF-e will say it was issued in: the state's legal
  // time of the moment, as the generation a moment later writes it.
  const std::string zone = stateUtcOffset(nfefill::trim(textOf(q, "ESTADO")), nfefill::trim(textOf(q, "FONECONTADOR")));
  // A draft made on 31 January and issued on 1 February carries February in its key. The stored
  // date serves only when the state's offset is unknown.
  parts.emissao = zone.empty() ? q.fieldByName("EMISSAO").asDate() : wallClock(generationNow(), zone).date;
  parts.orgao = textOf(q, "ORGAO");
  parts.cnpj = textOf(q, "CNPJ");
  parts.serie = textOf(q, "SERIE");
  parts.nota = number;
  // The old CHAVE is read before issueDraft overwrites it, and the number passed is the final one,
  // which may differ from the draft's.
  return issuedKey(parts, numericCodeFor(textOf(q, "CHAVE"), number));
}

}  // namespace

// An invoice with no row or no environment counts as production, so callers always have one to
// number by.
std::string invoiceEnvironment(db::Transaction& tr, std::int64_t key) {
  const db::Value t =
      db::selectValue(tr, "select " + core::environmentOf("n") + " from notas n where n.codigo=:k", {{"k", key}});
  return db::isNull(t) ? std::string(core::kProduction) : db::toText(t);
}

// The higher of two sources: the numbers highestHeld knows and the NOTAS rows of this company and
// environment. With drafts true, proposals count as well, which suits a new draft. With false they
// do not, so an abandoned draft cannot push the final number up.
std::int64_t highestIssued(db::Transaction& tr, std::int64_t company, std::string_view tpAmb, bool drafts) {
  return std::max(highestHeld(tr, company, tpAmb),
                  db::toInt64(db::selectValue(tr,
                                              "select coalesce(max(n.nota),0) from notas n where n.empresa=:e and " +
                                                  core::numberedIn("n", ":t") +
                                                  (drafts ? "" : " and coalesce(n.cancelada,'')<>'X'"),
                                              {{"e", company}, {"t", std::string(tpAmb)}})));
}

// Collects in one struct what emissionRefusal and the desk need. The left joins keep the draft
// when its payment condition or company is missing; the empty fields are then judged by the checks
// instead of looking like a missing draft.
std::optional<EmissionData> readEmission(db::Transaction& tr, std::int64_t draftKey, std::int64_t client,
                                         int terminal) {
  db::Query q(tr, "emission");
  q.setSql(
      "select n.codigo,n.nota,n.empresa,n.cliente,n.cpf,n.emissao,n.nome,n.totalpro,n.icms,n.valoricmssub,n.valornota,n.saientr,"
      "n.pagtofrete,n.transporte,c.oppag11,c.sovaloricm,e.orgao,e.serie,e.nnf1,e.nnf2 from notas n left join "
      "condpagto c on c.codigo=n.nfop left join empresa e on e.codigo=n.empresa where n.codigo=:k");
  q.setParam("k", draftKey);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  EmissionData e;
  e.key = draftKey;
  e.nota = q.fieldByName("NOTA").asInt64();
  e.empresa = q.fieldByName("EMPRESA").asInt64();
  if (!q.fieldByName("EMISSAO").isNull()) e.emissao = q.fieldByName("EMISSAO").asDate();
  e.nome = textOf(q, "NOME");
  e.totalpro = moneyOf(q, "TOTALPRO");
  e.icms = moneyOf(q, "ICMS");
  e.valoricmssub = moneyOf(q, "VALORICMSSUB");
  e.valornota = moneyOf(q, "VALORNOTA");
  e.saientr = textOf(q, "SAIENTR");
  e.pagtofrete = textOf(q, "PAGTOFRETE");
  e.transporte = q.fieldByName("TRANSPORTE").asInt64();
  e.oppag11 = textOf(q, "OPPAG11");
  e.sovaloricm = textOf(q, "SOVALORICM");
  e.orgao = textOf(q, "ORGAO");
  e.serie = textOf(q, "SERIE");
  e.nnf1 = static_cast<int>(q.fieldByName("NNF1").asInt64());
  e.nnf2 = static_cast<int>(q.fieldByName("NNF2").asInt64());

  const SourceRow c = recipientRow(tr, e.saientr, q.fieldByName("CLIENTE").asInt64(), client);
  // For an invoice that goes to a supplier, the recipient found must have the same document number
  // as the draft. Only digits are compared, so "12.345/0001" and "123450001" are equal.
  e.returnWithoutSupplier = core::invoiceToSupplier(e.saientr) &&
                            (c.empty() || core::DigitsOnly(c.text("CPF")) != core::DigitsOnly(textOf(q, "CPF")));
  e.clientCpf = c.text("CPF");
  e.ibgecliend = c.text("IBGECLIEND");
  e.estado = c.text("ESTADO");
  e.ibgeclient = c.text("IBGECLIENT");
  e.enderecoent = c.text("ENDERECOENT");
  e.calciva = c.text("CALCIVA");

  // The same order as in the desk's list, so this is the receivable from which the draft took its
  // client and payment condition.
  const db::Value first = db::selectValue(tr, std::string("select first 1 contarec.codigo") + kMarkedReceivables,
                                          {{"vtermi", std::int64_t{terminal}}});
  if (!db::isNull(first)) e.firstReceivable = db::toInt64(first);
  // A settled instalment is history: only what the client still owes must
  // fall due from today on.
  const db::Value due = db::selectValue(
      tr, "select min(vencto) from contarec where selecionai=:vtermi and baixa is null", {{"vtermi", std::int64_t{terminal}}});
  // With no open receivable the minimum is null, the date stays unset and the due date check is
  // skipped.
  if (!db::isNull(due)) e.earliestOpenDue = db::toDate(due);
  return e;
}

// Looks for the word anywhere in the name after raising it to capitals, so "Consumidor Final"
// matches. A recipient in state "EX" is not asked for a CPF.
bool asksConsumerCpf(const EmissionData& e) {
  std::string upper = e.nome;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return upper.find("CONSUMIDOR") != std::string::npos && e.estado != "EX";
}

// Takes 11 bare digits; a CPF typed with dots and a dash is longer and fails. The first nine
// digits are completed with computed check digits, and the result must equal what was typed.
bool validCpf(std::string_view typed) {
  if (typed.size() != 11 || !allDigits(typed)) return false;
  return core::CpfCnpjCheckDigits(typed.substr(0, 9)) == typed;
}

// Empty text and "SEM REF" pass here as "no reference". Any other text must be 44 digits and pass
// the access key check. An empty key is still refused by emissionRefusal when the payment
// condition has oppag11 "S".
bool acceptableReferencedKey(std::string_view typed) {
  if (typed.empty() || typed == "SEM REF") return true;
  return typed.size() == 44 && allDigits(typed) && nfe::ValidarChaveNFe(typed, nfe::TVersaoManual::vm40);
}

// Works only on the data handed in, and the first failing check decides the message, so the order
// here is the order in which the user is led through corrections. An empty result means the
// emission may go on to issueDraft, which repeats the number check under the lock.
std::optional<Refusal> emissionRefusal(const EmissionData& e, const CheckInput& in) {
  const auto refuse = [](std::string m) { return std::optional<Refusal>(Refusal{std::move(m)}); };
  if (e.oppag11 == "S" && in.firstReferencedKey.empty()) return refuse("informe a chave da nfe referenciada");
  // A products total of zero means the invoice has not been totalled; a complementary invoice may
  // really have none.
  if (e.totalpro.isZero() && !in.complementar) return refuse(kTotalize);
  // When sovaloricm is "S", one of the two tax values must be other than zero; either is enough.
  if (e.icms.isZero() && e.valoricmssub.isZero() && e.sovaloricm == "S") return refuse(kTotalize);
  if (blankText(e.saientr)) return refuse("Defina o tipo de operação");
  if (e.returnWithoutSupplier) return refuse("Devolução: escolha o fornecedor em \"Fornecedor\"");
  if (e.transporte <= 0) return refuse("Defina a transportadora");
  if (blankText(e.pagtofrete)) return refuse("Defina o pagamento do frete");
  if (in.numberOnReceivables) return refuse(kNumberExists);
  if (blankText(e.orgao)) return refuse("Emitente sem código IBGE");
  // A recipient in state "EX" has no IBGE city code to give, so the check leaves it out.
  if (blankText(e.ibgecliend) && e.estado != "EX") return refuse("Destinatário sem código IBGE");
  if (blankText(e.serie)) return refuse("Informe o número de série da nota");
  // The delivery city's code is needed only when a delivery address is filled in.
  if (blankText(e.ibgeclient) && !blankText(e.enderecoent)) return refuse("Destinatário sem código IBGE na cidade de entrega");
  // A title due today passes; one due yesterday is refused, with both dates in the message.
  if (e.earliestOpenDue && *e.earliestOpenDue < in.today)
    return refuse("Data do vencimento menor que a data de hoje. Vcto " + toBr(*e.earliestOpenDue) + " Data " +
                  toBr(in.today) + kReprogramDue);
  return std::nullopt;
}

// Rounds up to whole forms: with 10 lines per form, 100 lines need 10 forms and give no notice,
// while 101 lines need 11 and give one. A form size of zero or less returns early, which also
// avoids dividing by zero.
std::string formCountNotice(int lines, int linesPerForm) {
  if (linesPerForm <= 0) return {};
  const int forms = (lines + linesPerForm - 1) / linesPerForm;
  if (forms <= 10) return {};
  return "Serão necessários " + std::to_string(forms) + " Formulários de notas fiscais";
}

// Keeps the draft's number when it is free and leaves no gap, else takes the next one. With 100 as
// the highest issued: a draft at 101 stays; one at 103 becomes 101, because the drafts before it
// were not issued; one at 98 stays if nobody used 98 and becomes 101 otherwise. issueDraft calls
// this with the company locked, so the answer still holds when it is written.
std::int64_t finalNumber(db::Transaction& tr, std::int64_t company, std::int64_t draftKey, std::int64_t draftNumber) {
  const std::string tpAmb = invoiceEnvironment(tr, draftKey);
  const std::int64_t h = highestIssued(tr, company, tpAmb);
  if (draftNumber >= 1 && draftNumber <= h + 1 && !issuedWithNumber(tr, company, tpAmb, draftNumber, draftKey))
    return draftNumber;
  return h + 1;
}

// The parameter names vemp, vnota and vamb are those the condition from core::linkedTo expects.
bool numberOnReceivables(db::Transaction& tr, std::int64_t company, std::int64_t number, std::string_view tpAmb) {
  return !db::isNull(db::selectValue(tr, "select first 1 c.codigo from contarec c where " + core::linkedTo("c"),
                                     {{"vemp", company}, {"vnota", number}, {"vamb", std::string(tpAmb)}}));
}

// Tells whether dropping this draft would leave a hole in the numbering. With 100 as the highest
// issued number, a draft at 98 that no other row or held number shares gives 98. A draft at 101
// gives nothing, as the next draft can take that number again.
std::optional<std::int64_t> unusedDraftNumber(db::Transaction& tr, std::int64_t draftKey) {
  if (draftKey == 0) return std::nullopt;
  db::Query q(tr, "unused");
  q.setSql("select nota,empresa from notas where codigo=:k and cancelada='X'");
  q.setParam("k", draftKey);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  const std::int64_t n = q.fieldByName("NOTA").asInt64();
  const std::int64_t company = q.fieldByName("EMPRESA").asInt64();
  q.close();
  const std::string tpAmb = invoiceEnvironment(tr, draftKey);
  if (n <= 0 || n >= highestIssued(tr, company, tpAmb)) return std::nullopt;
  // Other drafts are counted here on purpose: if another one carries the same number, it can still
  // be issued with it.
  const db::Value other = db::selectValue(
      tr, "select first 1 n.codigo from notas n where n.empresa=:e and n.nota=:n and n.codigo<>:k and " +
              core::numberedIn("n", ":t"),
      {{"e", company}, {"n", n}, {"k", draftKey}, {"t", tpAmb}});
  if (!db::isNull(other) || numberHeld(tr, company, tpAmb, n)) return std::nullopt;
  return n;
}

std::string unusedNumberWarning(std::int64_t number) {
  return "O número " + std::to_string(number) +
         " ficou sem uso entre as notas emitidas: emita esta nota ou inutilize o número na tela da NF-e.";
}

// Turns the draft into an issued invoice in one unit. Locks are taken in a fixed order: company,
// draft, marked sales. Each refusal rolls back to the savepoint, so the number, environment and
// key written on the way vanish together. The work that follows the commit needs the returned
// Issued, since returnToDraft undoes the issue from it.
IssueResult issueDraft(db::Transaction& tr, const IssueRequest& req) {
  IssueResult out;
  db::Savepoint unit(tr);
  // This first read takes no lock; it only finds which company to lock. The draft may go while
  // that lock is awaited, so lockDraft asks again afterwards.
  const db::Value company =
      db::selectValue(tr, "select empresa from notas where codigo=:k and cancelada='X'", {{"k", req.draftKey}});
  if (db::isNull(company)) {
    unit.rollback();
    out.outcome = IssueOutcome::Gone;
    return out;
  }
  const std::int64_t empresa = db::toInt64(company);
  if (!lockCompany(tr, empresa)) {
    unit.rollback();
    out.outcome = IssueOutcome::CompanyBusy;
    return out;
  }
  if (!lockDraft(tr, req.draftKey)) {
    unit.rollback();
    out.outcome = IssueOutcome::Gone;
    return out;
  }
  // The marked sales locked, then asked again: a SAT device that took one's
  // coupon since the desk asked, or a coupon written on one meanwhile.
  {
    const std::vector<finance::OrderTitle> titles = finance::titlesMarkedBy(tr, req.terminalNumber);
    finance::lockSales(tr, titles);
    const std::string cfop =
        db::toText(db::selectValue(tr, "select cfop from notas where codigo=:k", {{"k", req.draftKey}}));
    std::string held;
    // When several sales have a coupon on its way, the message of the last one is shown. The
    // coupons already written are looked at only when there is none.
    for (const finance::CouponSend& send : finance::couponSendsOf(tr, titles)) held = finance::couponSendMessage(send);
    if (held.empty()) held = finance::couponedSaleRefusal(tr, titles, cfop);
    if (!held.empty()) {
      unit.rollback();
      out.outcome = IssueOutcome::Held;
      out.held = std::move(held);
      return out;
    }
  }
  // The environment the settings name now numbers the invoice.
  recordEnvironment(tr, req.draftKey, req.nfe ? issueEnvironment(tr, empresa) : core::kProduction);
  const std::int64_t draftNumber =
      db::toInt64(db::selectValue(tr, "select coalesce(nota,0) from notas where codigo=:k", {{"k", req.draftKey}}));
  const std::int64_t number = finalNumber(tr, empresa, req.draftKey, draftNumber);
  // Asked again under the lock, for the number may have changed since emissionRefusal was given
  // its answer.
  if (numberOnReceivables(tr, empresa, number, invoiceEnvironment(tr, req.draftKey))) {
    unit.rollback();
    out.outcome = IssueOutcome::NumberTaken;
    return out;
  }
  std::string chave;
  if (req.nfe) {
    const std::optional<std::string> key = accessKeyAtIssue(tr, req.draftKey, empresa, number);
    if (!key) {
      unit.rollback();
      out.outcome = IssueOutcome::NoAccessKey;
      return out;
    }
    chave = *key;
    // The receivables the emission will bind carry the key from now on: they
    // belong to this invoice, and its write-back finds them by it, whatever
    // becomes of the marks. A title of an NF-e that stands keeps that NF-e.
    db::execute(tr,
                "update contarec c set c.chavenfe=:c where c.selecionai=:t and not exists (select 1 from notas n "
                "where n.chave=c.chavenfe and coalesce(n.cancelada,'') not in ('S','X') and "
                "coalesce(n.protocolo,'') not starting with :denied)",
                {{"c", chave}, {"t", std::int64_t{req.terminalNumber}}, {"denied", finance::deniedProtocol("")}});
  }
  // Clearing CANCELADA is what issues the invoice: from here on highestIssued counts it without
  // drafts and lockDraft no longer finds it. A paper invoice stores a null key, by which
  // writeBackOnce later tells it from an NF-e.
  db::execute(tr, "update notas set nota=:n,seleciona=:vterm,cancelada=null,chave=:c where codigo=:k",
              {{"n", number},
               {"vterm", draftMark(req.terminal)},
               {"c", chave.empty() ? db::Value{} : db::Value{chave}},
               {"k", req.draftKey}});
  // CPF and due dates are written only when the request brings them; otherwise the draft's own
  // values stay.
  if (req.cpf) db::execute(tr, "update notas set cpf=:c where codigo=:k", {{"c", *req.cpf}, {"k", req.draftKey}});
  if (req.venctos)
    db::execute(tr, "update notas set venctos=:v where codigo=:k", {{"v", *req.venctos}, {"k", req.draftKey}});
  Issued& issued = out.issued;
  issued.key = req.draftKey;
  issued.nota = number;
  // Tells the caller that the number shown on the draft is no longer the invoice's.
  issued.renumbered = number != draftNumber;
  issued.chave = chave;
  issued.terminalNumber = req.terminalNumber;
  // Adds the ICMS ST to the first receivable and remembers both amount and receivable. A title of
  // 500.00 with 12.50 of tax becomes 512.50, and returnToDraft takes off the same 12.50 even if
  // the invoice's tax has changed since.
  if (req.chargeSt && req.firstReceivable != 0) {
    const db::Value st =
        db::selectValue(tr, "select coalesce(valoricmssub,0) from notas where codigo=:k", {{"k", req.draftKey}});
    issued.charge = db::toDecimal(st, 2);
    issued.chargedReceivable = req.firstReceivable;
    db::execute(tr, "update contarec set contarec.valor=contarec.valor+:vvl where contarec.codigo=:vcod",
                {{"vvl", issued.charge}, {"vcod", req.firstReceivable}});
  }
  tr.commitRetaining();
  unit.endedByCommit();
  return out;
}

// Undoes issueDraft for an invoice that is neither cancelled nor given a protocol. The row keeps
// its number and key, so a later issue can build on the same key code.
void returnToDraft(db::Transaction& tr, const Issued& issued, std::string_view terminal) {
  db::Savepoint unit(tr);
  const std::int64_t back = db::execute(
      tr,
      "update notas set cancelada='X',seleciona=:vterm where codigo=:k and coalesce(cancelada,'')='' and "
      "coalesce(protocolo,'')=''",
      {{"vterm", draftMark(terminal)}, {"k", issued.key}});
  // No row changed means the invoice was cancelled, has a protocol, or is already a draft.
  // Stopping here keeps a second call from taking the charge off the receivable twice.
  if (back == 0) {
    unit.rollback();
    return;
  }
  // Frees the receivables that issueDraft gave this key. A paper invoice has no key and skips
  // this.
  if (!issued.chave.empty()) db::execute(tr, "update contarec set chavenfe=null where chavenfe=:c", {{"c", issued.chave}});
  if (issued.chargedReceivable != 0)
    db::execute(tr, "update contarec set contarec.valor=contarec.valor-:vvl where contarec.codigo=:vcod",
                {{"vvl", issued.charge}, {"vcod", issued.chargedReceivable}});
  tr.commitRetaining();
  unit.endedByCommit();
}

// Moves a draft on when its number is among the held ones; otherwise nothing is written. As
// finalNumber treats a held number as taken, the draft goes to the highest issued plus one: a
// draft at 101 with 101 held and nothing above it becomes 102.
void draftPastHeldNumber(db::Transaction& tr, std::int64_t draftKey) {
  db::Query q(tr, "draftheld");
  q.setSql("select nota,empresa from notas where codigo=:k and cancelada='X'");
  q.setParam("k", draftKey);
  q.open();
  if (q.isEmpty()) return;
  const std::int64_t nota = q.fieldByName("NOTA").asInt64(), empresa = q.fieldByName("EMPRESA").asInt64();
  q.close();
  if (!numberHeld(tr, empresa, invoiceEnvironment(tr, draftKey), nota)) return;
  db::Savepoint unit(tr);
  db::execute(tr, "update notas set nota=:n where codigo=:k and cancelada='X'",
              {{"n", finalNumber(tr, empresa, draftKey, nota)}, {"k", draftKey}});
  tr.commitRetaining();
  unit.endedByCommit();
}

namespace {

// Does the whole write-back in one unit, with the invoice's row locked from the first read. False
// means that the row no longer exists.
bool writeBackOnce(db::Transaction& tr, const WriteBackRequest& req) {
  db::Savepoint unit(tr);
  db::Query n(tr, "writeback");
  n.setSql("select nota,emissao,empresa,valornota,chave," + core::environmentOf("notas") +
           " tpamb from notas where codigo=:k with lock");
  n.setParam("k", req.key);
  n.open();
  if (n.isEmpty()) {
    unit.rollback();
    return false;
  }
  // The values are copied out before the query closes, because the updates below bind them.
  const db::Value nota = n.fieldByName("NOTA").value();
  const db::Value emissao = n.fieldByName("EMISSAO").value();
  const db::Value empresa = n.fieldByName("EMPRESA").value();
  const db::Value environment = n.fieldByName("TPAMB").value();
  // The FCP ST is not in the stored total and is added here: 1000.00 with 20.00 becomes 1020.00 on
  // the invoice.
  const Decimal valor = moneyOf(n, "VALORNOTA") + req.fcpst;
  const std::string issuedKey = finance::trimmed(n.fieldByName("CHAVE").asString());
  n.close();
  const std::int64_t me = req.terminal;
  // An NF-e's sale is the receivables carrying the key the emission stored
  // and the lines the terminal marked in their orders, which no road
  // releases before this write-back; a paper invoice's, the terminal's marks.
  const bool byKey = !issuedKey.empty();
  // Only the texts built for an NF-e contain :vkey, so the parameter is added only then.
  const db::NamedValues keyParam = byKey ? db::NamedValues{{"vkey", issuedKey}} : db::NamedValues{};
  // Takes the first list by value and appends the second, leaving keyParam unchanged for the next
  // statement.
  const auto plus = [](db::NamedValues values, const db::NamedValues& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
  };
  // The where clause of the receivables; its parameter, :vkey or :vter, is chosen by the same
  // byKey in the update below.
  const std::string titles = byKey ? "contarec.chavenfe=:vkey" : "contarec.selecionai=:vter";
  // The lines first: the titles' key becomes the state's answer's.
  const std::string lines = byKey ? " and i.pedido in (select c.pedido from contarec c where c.chavenfe=:vkey)" : "";
  // Links to the invoice the marked lines that have none yet, are flagged to print and pass the
  // request's filter. Lines already on another invoice keep it.
  db::execute(tr,
              "update itenspedido i set i.empresa=:vemp,i.nota=:vnf,i.baixa=:vbx," +
                  core::linkEnvironmentSet("i", ":vamb") + " where i.selecionai=:vsel" + lines +
                  lineFilter(req.lineFilter) + " and (i.nota=0 or i.nota is null) and i.imprime=:vim1",
              plus({{"vemp", empresa},
                    {"vnf", nota},
                    {"vbx", emissao},
                    {"vamb", environment},
                    {"vsel", me},
                    {"vim1", std::string("S")}},
                   keyParam));
  // Releases the marked lines, including those the filter above left out, so it has to run after
  // the linking, which needs both selecionai and imprime "S".
  db::execute(tr, "update itenspedido i set i.selecionai=null,i.imprime=:vimp where i.selecionai=:vsel2" + lines,
              plus({{"vimp", std::string("N")}, {"vsel2", me}}, keyParam));
  // Replaces the key stored at issue with the one in the request and clears the mark. Both
  // conditions that find the sale are used up here, so no statement that relies on them may
  // follow.
  db::execute(tr,
              "update contarec set contarec.nota=:vnot,contarec.dtnota=:vdtnf,contarec.chavenfe=:vchave,"
              "contarec.empresa=:vemp," + core::linkEnvironmentSet("contarec", ":vamb") +
                  ",contarec.selecionai=null where " + titles,
              plus({{"vnot", nota}, {"vdtnf", emissao}, {"vchave", req.chave}, {"vemp", empresa}, {"vamb", environment}},
                   byKey ? keyParam : db::NamedValues{{"vter", me}}));
  // Key, protocol and total are stored in the same unit as the links, so readers never see an
  // invoice with its protocol but without its titles.
  db::execute(tr, "update notas set notas.chave=:vchave,notas.protocolo=:vprot,notas.valornota=:vlnfe where notas.codigo=:vcod",
              {{"vchave", req.chave}, {"vprot", req.protocolo}, {"vlnfe", valor}, {"vcod", req.key}});
  tr.commitRetaining();
  unit.endedByCommit();
  return true;
}

}  // namespace

// Runs the write-back up to five times, 400 ms apart, starting over from the read of the invoice
// on each try. Busy means the fifth try met a lock too, and Gone that the invoice's row is
// missing. Other database errors go to the caller.
WriteBackOutcome writeBack(db::Transaction& tr, const WriteBackRequest& req) {
  constexpr int kTries = 5;
  for (int attempt = 1;; ++attempt) {
    try {
      return writeBackOnce(tr, req) ? WriteBackOutcome::Written : WriteBackOutcome::Gone;
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      if (attempt == kTries) return WriteBackOutcome::Busy;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
}

// Writes to the invoice's row alone, so locks on titles or lines do not stop it. They stay without
// the invoice number, and the total is not raised by the FCP ST, which writeBack does.
void keepKey(db::Transaction& tr, const WriteBackRequest& req) {
  db::Savepoint unit(tr);
  db::execute(tr, "update notas set chave=:vchave,protocolo=:vprot where codigo=:vcod",
              {{"vchave", req.chave}, {"vprot", req.protocolo}, {"vcod", req.key}});
  tr.commitRetaining();
  unit.endedByCommit();
}

std::string keptKeyMessage(std::string_view key) {
  return "A chave " + std::string(key) +
         " foi gravada na nota, mas títulos e itens estão em uso por outro usuário e ficaram sem o número da nota.";
}

// Each company has its own file in the program's folder; company 3 uses nfeconfig3.ini.
std::filesystem::path companySettingsFile(std::int64_t company) {
  return programDir() / ("nfeconfig" + std::to_string(company) + ".ini");
}

std::string notConfiguredMessage(std::int64_t company) {
  // The desk is modal: reaching the menu closes it, which drops the draft;
  // the orders stay selected for this terminal.
  return "A empresa " + std::to_string(company) +
         " ainda não tem as configurações da NF-e. Saia de Documentos (a nota em rascunho é desfeita; os pedidos "
         "continuam selecionados neste terminal), abra NFe no menu e, na página Emissão, clique Configurar INI e "
         "grave as Configurações da NF-e da empresa. Depois, em Documentos, Selec. mostra os pedidos: faça de novo "
         "N.F., Calcular e Emitir NF-e.";
}

}  // namespace lumenar::invoices
