/*
 * Settles receivable titles from a bank's return file and reports what became of each line.
 * settleFromReturn repeats settleOnce under a lock retry, with a savepoint for each attempt;
 * settleOnce matches lines to titles, books the payments through facabaixa and gathers counts and
 * text in a Run. The report file is written only after the commit, so a failure to write it cannot
 * undo a settlement. facabaixa also works by itself for one title, its date and the difference
 * paid.
 */
#include "finance/receivables/return_settlement.h"

#include <map>

#include "finance/receivables/general_settlement.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/title_settlement.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/return_titles.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/slip_parts.h"
#include "platform/base/capped_list.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/base/os_error.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {
namespace {

constexpr const char* kMoney = "#,###,##0.00;-#,###,##0.00;0.00";
constexpr int kReportsPerDay = 99;
// The report names this many unused lines and counts the rest.
constexpr std::size_t kListedUnusedLines = 200;

// Refuses the whole file, not a single line. Only this type is caught around settleOnce, so other
// exceptions, lock conflicts among them, travel on to the retry or the caller.
class RunRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one attempt gathers. The report stays in memory until the commit has succeeded.
struct Run {
  ReturnOutcome out;
  std::string report;
};

// The open rest of a slip an earlier payment settled in part: the title of
// the same slip still open, with its value.
std::optional<ReturnListed> openRestOf(db::Transaction& tr, std::int64_t title, std::int64_t& rest) {
  db::Query q(tr, "saldo");
  // A baixa of 1900-01-01 or earlier counts as open, just like null. With several open titles on
  // the slip the lowest code is taken. rest is written only when one is found, so the caller's
  // target is otherwise left alone.
  q.setSql(std::string("select first 1 r.codigo, r.valor ") + sameSlipFrom() +
           " and (r.baixa is null or r.baixa <= '1900-01-01') order by r.codigo");
  q.setParam("t", title);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  rest = q.fieldByName("CODIGO").asInt64();
  return ReturnListed{q.fieldByName("VALOR").asDecimal(), std::nullopt};
}

// A title of the same slip that this very payment settled already (the same
// amount on the same day: a line or a file read again), which the line would
// otherwise book a second time on the slip's rest.
std::optional<std::int64_t> paidBefore(db::Transaction& tr, std::int64_t title, const Decimal& paid, Date date) {
  // Both the day and the amount at cents must match a settled title's own baixa and valor. A
  // payment of 60.01 does not match a title settled at 60.00 and goes on to be booked.
  const db::Value found = db::selectValue(
      tr, std::string("select first 1 r.codigo ") + sameSlipFrom() + " and r.baixa=:d and r.valor=:v order by r.codigo",
      {{"t", title}, {"d", date}, {"v", paid.rescaled(2)}});
  if (db::isNull(found)) return std::nullopt;
  return db::toInt64(found);
}

std::string occurrenceOf(const slips::ReturnLine& l) {
  return l.occurrence.empty() ? std::string() : "ocorrência " + l.occurrence + " - " + l.meaning + ": ";
}

void settleOnce(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                std::string_view bytes, std::string_view fileName, std::optional<Date> typedDate,
                Decimal* difference, Run& run) {
  // An attempt after a lock conflict starts from nothing; otherwise counts and text of the
  // abandoned one would be added twice.
  run = {};
  // Assigning the column to itself changes no data but makes the transaction hold the rows, so
  // values and settlement dates read next cannot be altered by others before the commit.
  db::executeForKeys(tr, "update contarec set selecionai=selecionai where codigo in (:keys)", listed);  // locks
  std::map<std::int64_t, ReturnListed> titles;
  const ReturnIndex index = returnTitles(tr, listed, bank, slips::returnFileAccount(bytes, bank), titles);
  const slips::ReturnReading reading = slips::readReturnFile(bytes, bank, index.titles, fileName);
  // A refusal of the file itself is reported ahead of one from the title index, although the index
  // is built first. Both come before the first booking.
  if (!reading.refusal.empty()) throw RunRefused(reading.refusal);
  if (!index.refusal.empty()) throw RunRefused(index.refusal);

  std::string& r = run.report;
  r = "Arquivo retorno " + std::string(fileName) + " (" + reading.layout + ")\r\n";
  std::map<std::int64_t, int> settledBy;  // title -> line
  CappedList unusedListed(kListedUnusedLines);
  // Each line ends in exactly one of three ways: not paid, settled, or unused with a reason. The
  // first and last both raise unused, so settled plus unused equals the number of detail lines.
  for (const slips::ReturnLine& l : reading.details) {
    std::string line = "Linha " + std::to_string(l.line) + ": nosso número " +
                       (l.nossoNumero.empty() ? std::string("-") : l.nossoNumero) + keepBankNumber(tr, l) + ": " +
                       occurrenceOf(l);
    std::string problem = l.kind == slips::ReturnLine::Kind::Unusable ? l.reason : std::string();
    if (l.kind == slips::ReturnLine::Kind::NotPaid) {
      ++run.out.unused;
      const std::string title = l.title ? "título " + std::to_string(*l.title) : std::string();
      // The advice to correct the title and send it again is added only when the title is known
      // and the thing refused was "a entrada".
      if (!l.refused.empty())
        r += line + (title.empty() ? "o banco" : title + ": o banco") + " recusou " + l.refused + ", " +
             l.refusedBecause +
             (title.empty() || l.refused != "a entrada"
                  ? std::string()
                  : "; corrija o título e use \"Cancelar Remessa\" para mandá-lo de novo") +
             "\r\n";
      else
        r += line + (title.empty() ? std::string() : title + ", ") + "sem pagamento\r\n";
      continue;
    }
    if (problem.empty()) {
      // A date typed by the user replaces the date of every line in the file.
      const Date date = typedDate.value_or(l.date);
      std::int64_t target = *l.title;
      Decimal valor = titles.at(*l.title).valor;
      std::string title = "título " + std::to_string(target);
      // Lines of this run are looked up first because titles was filled before the loop: a title
      // settled a moment ago still looks open there.
      if (const auto by = settledBy.find(*l.title); by != settledBy.end())
        problem = title + " já baixado pela linha " + std::to_string(by->second);
      else if (isSettled(titles.at(*l.title).baixa))
        problem = title + " já estava baixado em " + toBr(*titles.at(*l.title).baixa);
      else if (l.paid && l.paid->rescaled(2).isZero())
        problem = "valor pago zero";
      // A slip paid in part left its rest open under the same number: the
      // bank's later payment of it (its balance) settles the rest; a line
      // repeating the payment that settled a part settles nothing.
      if (!problem.empty() && l.paid && !l.paid->rescaled(2).isZero())
        if (const std::optional<ReturnListed> rest = openRestOf(tr, *l.title, target)) {
          // The line now aims at the rest, and target already holds its code. If a slip of 100.00
          // was paid 60.00 earlier, a new line of 40.00 is measured against the open 40.00 and
          // leaves no difference.
          problem.clear();
          valor = rest->valor;
          line += title + " já pago em parte: o saldo, ";
          title = "título " + std::to_string(target);
        }
      // Runs for the original title as well as for a rest. A line without an amount has nothing to
      // compare and skips it.
      if (problem.empty() && l.paid)
        if (const std::optional<std::int64_t> earlier = paidBefore(tr, target, *l.paid, date))
          problem = "o pagamento repete o que baixou o título " + std::to_string(*earlier) + " em " + toBr(date) +
                    " (linha ou arquivo lido de novo)";
      if (problem.empty()) {
        // Positive when the bank paid more than the title, negative when less: 97.50 against
        // 100.00 gives -2.50. A line without an amount counts as paid in full.
        const Decimal dif = l.paid ? l.paid->rescaled(2) - valor.rescaled(2) : Decimal::fromScaled(0, 2);
        // The caller may pass null. With several settled lines it ends up holding the difference
        // of the last one.
        if (difference) *difference = dif;
        const std::optional<std::int64_t> other = facabaixa(tr, target, date, dif);
        // Recorded under both the title the line named and the title actually settled, which
        // differ when a rest was paid, so a later line naming either one is recognised.
        settledBy[*l.title] = l.line;
        settledBy[target] = l.line;
        ++run.out.settled;
        line += title + " baixado em " + toBr(date);
        if (l.paid) line += ", pago " + formatWithMask(kMoney, *l.paid);
        // The sign tells what the other title is: a surplus already settled, or a shortage still
        // open. A shortage without another title means the cash desk had received the money, and
        // nothing is left to collect.
        if (other && dif > Decimal())
          line += " (diferença de " + formatWithMask(kMoney, dif) + " no título " + std::to_string(*other) + ", baixado)";
        else if (other)
          line += " (falta de " + formatWithMask(kMoney, -dif) + " no título " + std::to_string(*other) + ", em aberto)";
        else if (dif < Decimal())
          line += " (recebido no caixa: a falta de " + formatWithMask(kMoney, -dif) + " não é cobrada de novo)";
        r += line + "\r\n";
        continue;
      }
    }
    ++run.out.unused;
    // The list serves only as a counter here, hence the empty entry: once it is full, add returns
    // false and the line is counted but not printed.
    if (unusedListed.add({})) r += line + "não usada: " + problem + "\r\n";
  }
  if (unusedListed.more() > 0)
    r += "... e mais " + std::to_string(unusedListed.more()) + " linhas não usadas, não listadas.\r\n";
  r += "Títulos baixados: " + std::to_string(run.out.settled) + ". Linhas não usadas: " +
       std::to_string(run.out.unused) + ".\r\n";
}

// The run's report, after its unit committed: it tells what the database now holds.
std::string publishReport(Run& run) {
  const std::filesystem::path folder = mapPath(kRemittanceFolder);
  std::error_code ec;
  createFolders(folder, ec);
  if (ec) return "Não foi possível criar a pasta " + folder.string() + ": " + folderErrorText(ec);
  const std::string ddmm = dayMonth(lumenar::today());
  try {
    // Names run from 01: index 0 gives "01", index 8 "09" and index 9 "10". An empty result means
    // no name was free. The text is converted to Windows-1252 before it is written.
    const std::optional<std::filesystem::path> taken = publishNewFile(
        folder, utf8ToWin1252(run.report),
        [&](int i) { return "Ret-" + ddmm + "-" + (i < 9 ? "0" : "") + std::to_string(i + 1) + ".TXT"; },
        kReportsPerDay);
    if (!taken) return "Não há nome livre para o relatório do retorno de hoje em " + folder.string() + ".";
    run.out.report = *taken;
  } catch (const FileWriteError& e) {
    // Returned as text, not thrown, because the titles are already committed and the user must
    // still hear that they were settled.
    return e.what();
  }
  return {};
}

}  // namespace

// vdifpago is the amount paid minus the title's value. The result is the code of the title that
// took the difference, or empty when none was needed.
std::optional<std::int64_t> facabaixa(db::Transaction& tr, std::int64_t codigo, Date date, const Decimal& vdifpago) {
  const std::int64_t title[] = {codigo};
  // A title the cash desk already received was paid whole there: what the
  // bank pays short is no debt of the client's to collect again, so it is
  // compensated as it stands, its value and its money kept.
  if (vdifpago < Decimal() && receivedAtDesk(tr, title).empty()) {
    // The value is read afresh to work out the part paid: 100.00 with a difference of -2.50
    // settles 97.50.
    const Decimal value =
        db::toDecimal(db::selectValue(tr, "select valor from contarec where codigo=:c", {{"c", codigo}}), 2);
    return settleInPart(tr, codigo, value, value + vdifpago, date);
  }
  // The bank received the money: a title received at the desk is
  // compensated like any other.
  settleTitles(tr, TitleSide::Receivable, title, SettlingRoad::Compensation, SettleStamp{date});
  // Reached with zero, with a surplus, or with a shortage on a title received at the desk; only
  // the surplus goes on to get a settled title of its own.
  if (!(vdifpago > Decimal())) return std::nullopt;
  return addSettledDifference(tr, codigo, vdifpago, date);
}

ReturnOutcome settleFromReturn(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                               std::string_view bytes, std::string_view fileName, std::optional<Date> typedDate,
                               Decimal* difference) {
  Run run;
  std::string failure;
  // Every attempt opens its own savepoint. A refusal is caught inside the attempt, which then ends
  // normally and is not repeated.
  const bool ran = db::runWithLockRetry({}, [&] {
    db::Savepoint unit(tr);
    try {
      settleOnce(tr, listed, bank, bytes, fileName, typedDate, difference, run);
      // This commits the caller's whole transaction, including work done before the call. The
      // savepoint no longer exists afterwards and has to be told, so that it does not try to roll
      // back.
      tr.commitRetaining();
      unit.endedByCommit();
    } catch (const RunRefused& e) {
      unit.rollback();
      failure = e.what();
    }
  });
  if (!ran) failure = "Registro em uso por outro usuário. Tente novamente.";
  // A refused or locked-out run reports zero counts and writes no report file, whatever the last
  // attempt had gathered.
  if (!failure.empty()) return ReturnOutcome{failure, 0, 0, {}, {}};
  run.out.reportFailure = publishReport(run);
  return run.out;
}

// Builds its text from the counts and the state of the report alone, not from a run's refusal.
// When every line was settled and the report was written, the short message leaves out both the
// count and the path.
std::string returnOutcomeMessage(const ReturnOutcome& r) {
  const std::string report = r.reportFailure.empty()
                                 ? "; veja " + r.report.string() + "."
                                 : ". O relatório não pôde ser gravado: " + r.reportFailure;
  if (r.settled == 0 && r.unused == 0)
    return "O arquivo retorno não tem nenhuma linha de título: nenhum título foi baixado" + report;
  if (r.settled == 0)
    return "Nenhum título foi baixado. Linhas não usadas: " + std::to_string(r.unused) + report;
  if (r.unused == 0) return r.reportFailure.empty() ? "Titulos baixados, confira!" : "Titulos baixados, confira" + report;
  return "Títulos baixados: " + std::to_string(r.settled) + ". Linhas não usadas: " + std::to_string(r.unused) + report;
}

}  // namespace lumenar::finance
