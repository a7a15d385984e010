/*
 * Turns receivables into numbered bank documents, a boleto row for a terminal's marked titles or a
 * dupl row for a single one. issueSlip reads and locks its rows through lockCovered, goes through
 * its refusals, and only then draws a number, writes the boleto and points the titles at it.
 * issueDuplicata takes the same path for the one title it is given, locking it as it reads. Both
 * work inside a savepoint up to commitRetaining, and both take their number from drawWalletNumber,
 * which the collection run shares.
 */
#include "invoices/desk_slips.h"

#include <set>
#include <vector>

#include "core/routines/text_routines.h"
#include "finance/titles/desk_receipt.h"
#include "invoices/order_marks.h"
#include "invoices/order_cancel.h"
#include "platform/base/datetime.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// A marked receivable as read at the start of the issue. The two dates stay db::Value so that a
// null one reaches the boleto as null instead of some made-up date.
struct Covered {
  std::int64_t codigo = 0, pedido = 0, nota = 0, codcli = 0, empresa = 0, bancocart = 0, cartbanco = 0;
  Decimal valor;
  db::Value vencto, emissao;
  std::string obs;
};

// The sort order matters to issueSlip, which takes bank, wallet and company from the first row and
// dates, order and client from the last. With titles of orders 12 and 15 marked, the first is
// order 12's lowest codigo and the last is order 15's highest. The update that sets selecionai to
// itself changes no value; it is there for the row lock.
std::vector<Covered> lockCovered(db::Transaction& tr, int terminal) {
  db::Query q(tr, "slipmarked");
  q.setSql(
      "select codigo,pedido,nota,codcli,empresa,bancocart,cartbanco,valor,vencto,emissao,obs from contarec where "
      "selecionai=:t order by pedido,codigo");
  q.setParam("t", std::int64_t{terminal});
  q.open();
  std::vector<Covered> rows;
  for (q.first(); !q.eof(); q.next()) {
    Covered c;
    c.codigo = q.fieldByName("CODIGO").asInt64();
    c.pedido = q.fieldByName("PEDIDO").asInt64();
    c.nota = q.fieldByName("NOTA").asInt64();
    c.codcli = q.fieldByName("CODCLI").asInt64();
    c.empresa = q.fieldByName("EMPRESA").asInt64();
    c.bancocart = q.fieldByName("BANCOCART").asInt64();
    c.cartbanco = q.fieldByName("CARTBANCO").asInt64();
    // A null value counts as zero, so the title is still covered and the total stays a number.
    c.valor = q.fieldByName("VALOR").isNull() ? Decimal() : q.fieldByName("VALOR").asDecimal();
    c.vencto = q.fieldByName("VENCTO").value();
    c.emissao = q.fieldByName("EMISSAO").value();
    c.obs = q.fieldByName("OBS").asString();
    rows.push_back(std::move(c));
  }
  // Locked one by one: a row another workstation changes refuses the issue.
  for (const Covered& c : rows)
    db::execute(tr, "update contarec set selecionai=selecionai where codigo=:c", {{"c", c.codigo}});
  return rows;
}

// A company whose "Tipo de formulário" is "01-NFe Retrato" takes no slip from
// the desk: the user is told so, and where its slips are issued.
std::string slipFormRefusal(db::Transaction& tr, std::int64_t company) {
  const db::Value name = db::selectValue(tr, "select nome from empresa where codigo=:e", {{"e", company}});
  return "A empresa " + std::to_string(company) + (db::isNull(name) ? "" : " - " + db::toText(name)) +
         " tem o tipo de formulário 01-NFe Retrato (cadastro da empresa): com ele a mesa de documentos não emite "
         "boleto. Emita-o em Contas a receber, página Boletos. Nada foi numerado.";
}

// A title with an invoice is named by it, otherwise by its order: nota 501 followed by a title
// with nota 0 and pedido 77 gives "NF 501 Ped 77 ", with the trailing space kept.
std::string documentsText(const std::vector<Covered>& rows) {
  std::string text;
  for (const Covered& c : rows)
    text += c.nota > 0 ? "NF " + std::to_string(c.nota) + " " : "Ped " + std::to_string(c.pedido) + " ";
  return text;
}

}  // namespace

// Raising and reading the counter in one statement leaves no gap in which two draws could see the
// same value. A null counter counts as 0, so its first draw gives 1. The raise belongs to the
// caller's transaction: rolling back the caller's savepoint takes it back.
std::optional<std::int64_t> drawWalletNumber(db::Transaction& tr, std::int64_t wallet, bool duplicata) {
  const db::Value n = db::executeReturning(
      tr,
      duplicata ? "update carteira set seqdupl=coalesce(seqdupl,0)+1 where codigo=:c returning seqdupl"
                : "update carteira set nossonumero=coalesce(nossonumero,0)+1 where codigo=:c returning nossonumero",
      {{"c", wallet}});
  if (db::isNull(n)) return std::nullopt;
  return db::toInt64(n);
}

// The refusals come before the draw and the first insert, so the wallet row, which other terminals
// also need, is locked as late as possible in the unit.
SlipResult issueSlip(db::Transaction& tr, const SlipRequest& rq) {
  SlipResult result;
  try {
    db::Savepoint unit(tr);
    const std::vector<Covered> rows = lockCovered(tr, rq.terminal);
    // The way out for every refusal: it undoes the unit first, then hands back a copy of result
    // holding just the outcome and the message, since the document fields are filled later.
    const auto refuse = [&](SlipOutcome o, std::string message) {
      unit.rollback();
      result.outcome = o;
      result.message = std::move(message);
      return result;
    };
    // Has to stay ahead of rows.front() and rows.back(), which are undefined on an empty vector.
    if (rows.empty()) return refuse(SlipOutcome::NoSelection, kSlipNoSelection);
    std::vector<std::int64_t> codes;
    for (const Covered& c : rows) codes.push_back(c.codigo);
    // An empty text means nothing stands in the way; otherwise the slip is refused as a whole, not
    // just the title concerned.
    if (std::string received = finance::receivedAtDeskRefusal(finance::receivedAtDesk(tr, codes)); !received.empty())
      return refuse(SlipOutcome::ReceivedAtDesk, std::move(received));
    const Covered& first = rows.front();
    // The company asked about is the first row's, the one the boleto is written under. A null nnf2
    // does not refuse.
    const db::Value nnf2 =
        db::selectValue(tr, "select nnf2 from empresa where codigo=:e", {{"e", first.empresa}});
    if (!db::isNull(nnf2) && db::toInt64(nnf2) == 1)
      return refuse(SlipOutcome::CompanyWithoutSlips, slipFormRefusal(tr, first.empresa));
    // The set counts different clients, not titles: rows of clients 7, 7 and 9 give a size of 2
    // and need the user's acceptance.
    std::set<std::int64_t> clients;
    for (const Covered& c : rows) clients.insert(c.codcli);
    if (clients.size() > 1 && !rq.otherRecipientAccepted)
      return refuse(SlipOutcome::SeveralClients, kSlipSeveralClients);
    // A wallet code of 0 or less means none is set and skips the draw. A code without a wallet row
    // comes back empty too, so both cases end in the same refusal.
    const std::optional<std::int64_t> number =
        first.cartbanco > 0 ? drawWalletNumber(tr, first.cartbanco, false) : std::nullopt;
    if (!number) return refuse(SlipOutcome::NoWallet, kNoWallet);

    Decimal total;
    for (const Covered& c : rows) total += c.valor;
    // The dates, order and client are the last receivable's; the bank,
    // portfolio and company stay the first one's, those the nosso número was
    // drawn from, so the number is never written under a portfolio that did
    // not give it.
    const Covered& last = rows.back();
    // A generator stands outside transaction control: if a later step fails, this code is lost and
    // leaves a gap, while the wallet's counter goes back with the unit.
    result.boleto = db::toInt64(db::selectValue(tr, "select gen_id(GEN_BOLETO_ID,1) from rdb$database"));
    result.nossoNumero = std::to_string(*number);
    // Two dates are easy to mix up here: cadastro takes the title's own emissao, while the
    // boleto's emissao is today. An empty obs is stored as null.
    db::execute(tr,
                "insert into boleto (codigo,pedido,nota,valor,vencimento,cadastro,emissao,nossonumero,banco,carteira,"
                "empresa,cliente,obs) values (:k,:p,:n,:v,:venc,:cad,:emi,:nn,:b,:c,:e,:cli,:obs)",
                {{"k", result.boleto},
                 {"p", last.pedido},
                 {"n", last.nota},
                 {"v", total},
                 {"venc", last.vencto},
                 {"cad", last.emissao},
                 {"emi", today()},
                 {"nn", result.nossoNumero},
                 {"b", first.bancocart},
                 {"c", first.cartbanco},
                 {"e", first.empresa},
                 {"cli", last.codcli},
                 {"obs", last.obs.empty() ? db::Value{} : db::Value{last.obs}}});
    // The titles are linked by the boleto row's codigo, not by its nossonumero.
    for (const Covered& c : rows)
      db::execute(tr, "update contarec set boleto=:b where codigo=:c", {{"b", result.boleto}, {"c", c.codigo}});
    // Done before the commit, so the marks go together with the boleto or not at all.
    // documentsText below works from the rows in memory and does not need them.
    clearTerminalMarks(tr, rq.terminal);
    tr.commitRetaining();
    unit.endedByCommit();
    result.documentos = documentsText(rows);
    result.firstReceivable = first.codigo;
    result.client = first.codcli;
    result.valor = total;
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    // The conflict may come after boleto and nossoNumero were filled; starting afresh keeps the
    // caller from seeing numbers that were never committed.
    result = SlipResult{};
    result.outcome = SlipOutcome::InUse;
    result.message = kRowInUse;
    return result;
  }
  // Set only once the commit is through; up to here outcome still holds its default, NoSelection.
  result.outcome = SlipOutcome::Issued;
  return result;
}

// The title comes from the request, not from the terminal's marks. "with lock" takes the row lock
// in the select itself, so the values copied into dupl cannot be changed by another transaction
// before the commit.
DuplicataResult issueDuplicata(db::Transaction& tr, const DuplicataRequest& rq) {
  DuplicataResult result;
  try {
    db::Savepoint unit(tr);
    db::Query q(tr, "duplreceivable");
    q.setSql(
        "select codigo,pedido,nota,valor,vencto,emissao,baixa,bancocart,cartbanco,empresa,codcli,vendedor,obs from "
        "contarec where codigo=:c with lock");
    q.setParam("c", rq.receivable);
    q.open();
    if (q.isEmpty()) {
      unit.rollback();
      result.outcome = DuplicataOutcome::NotFound;
      result.message = kSlipNoSelection;
      return result;
    }
    const std::int64_t wallet = q.fieldByName("CARTBANCO").asInt64();
    // true picks the seqdupl counter, so duplicatas and slips of one wallet are numbered apart.
    const std::optional<std::int64_t> number = wallet > 0 ? drawWalletNumber(tr, wallet, true) : std::nullopt;
    if (!number) {
      unit.rollback();
      result.outcome = DuplicataOutcome::NoWallet;
      result.message = kNoWallet;
      return result;
    }
    db::Value baixa = q.fieldByName("BAIXA").value();
    // A settlement date up to 1 January 1900 is taken as no date and written as null; from 2
    // January 1900 on it is copied as it stands.
    if (!db::isNull(baixa) && db::toDate(baixa) <= makeDate(1900, 1, 1)) baixa = db::Value{};
    result.valor = q.fieldByName("VALOR").isNull() ? Decimal() : q.fieldByName("VALOR").asDecimal();
    // Two numbers go into the row: dupl, its key, from the generator, and nformulario, from the
    // wallet. The title is linked by the first.
    result.dupl = db::toInt64(db::selectValue(tr, "select gen_id(DUPL,1) from rdb$database"));
    result.nformulario = *number;
    db::execute(tr,
                "insert into dupl (codigo,pedido,nota,valor,vencimento,cadastro,baixa,banco,carteira,empresa,cliente,"
                "emissao,vendedor,obs,nformulario) values (:k,:p,:n,:v,:venc,:cad,:bx,:b,:c,:e,:cli,:emi,:vend,:obs,"
                ":nf)",
                {{"k", result.dupl},
                 {"p", q.fieldByName("PEDIDO").value()},
                 {"n", q.fieldByName("NOTA").value()},
                 {"v", result.valor},
                 {"venc", q.fieldByName("VENCTO").value()},
                 {"cad", q.fieldByName("EMISSAO").value()},
                 {"bx", baixa},
                 {"b", q.fieldByName("BANCOCART").value()},
                 {"c", wallet},
                 {"e", q.fieldByName("EMPRESA").value()},
                 {"cli", q.fieldByName("CODCLI").value()},
                 {"emi", today()},
                 {"vend", q.fieldByName("VENDEDOR").value()},
                 {"obs", q.fieldByName("OBS").value()},
                 {"nf", result.nformulario}});
    db::execute(tr, "update contarec set dupl=:d where codigo=:c", {{"d", result.dupl}, {"c", rq.receivable}});
    clearTerminalMarks(tr, rq.terminal);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    // Drops the value and numbers filled before the conflict, as issueSlip does.
    result = DuplicataResult{};
    result.outcome = DuplicataOutcome::InUse;
    result.message = kDuplicataConflict;
    return result;
  }
  result.outcome = DuplicataOutcome::Issued;
  return result;
}

std::string duplicataWords(const Decimal& value) { return core::AmountInWords(value.formatBr(2, false)); }

}  // namespace lumenar::invoices
