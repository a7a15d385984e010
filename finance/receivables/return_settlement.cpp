#include "finance/receivables/return_settlement.h"

#include <map>

#include "finance/receivables/general_settlement.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/title_settlement.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/return_titles.h"
#include "finance/titles/receivable_title.h"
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

class RunRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Run {
  ReturnOutcome out;
  std::string report;
};

std::string occurrenceOf(const slips::ReturnLine& l) {
  return l.occurrence.empty() ? std::string() : "ocorrência " + l.occurrence + " - " + l.meaning + ": ";
}

void settleOnce(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                std::string_view bytes, std::string_view fileName, std::optional<Date> typedDate,
                Decimal* difference, Run& run) {
  run = {};
  db::executeForKeys(tr, "update contarec set selecionai=selecionai where codigo in (:keys)", listed);  // locks
  std::map<std::int64_t, ReturnListed> titles;
  const ReturnIndex index = returnTitles(tr, listed, bank, slips::returnFileAccount(bytes, bank), titles);
  const slips::ReturnReading reading = slips::readReturnFile(bytes, bank, index.titles, fileName);
  if (!reading.refusal.empty()) throw RunRefused(reading.refusal);
  if (!index.refusal.empty()) throw RunRefused(index.refusal);

  std::string& r = run.report;
  r = "Arquivo retorno " + std::string(fileName) + " (" + reading.layout + ")\r\n";
  std::map<std::int64_t, int> settledBy;  // title -> line
  CappedList unusedListed(kListedUnusedLines);
  for (const slips::ReturnLine& l : reading.details) {
    std::string line = "Linha " + std::to_string(l.line) + ": nosso número " +
                       (l.nossoNumero.empty() ? std::string("-") : l.nossoNumero) + keepBankNumber(tr, l) + ": " +
                       occurrenceOf(l);
    std::string problem = l.kind == slips::ReturnLine::Kind::Unusable ? l.reason : std::string();
    if (l.kind == slips::ReturnLine::Kind::NotPaid) {
      ++run.out.unused;
      const std::string title = l.title ? "título " + std::to_string(*l.title) : std::string();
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
      const ReturnListed& t = titles.at(*l.title);
      const std::string title = "título " + std::to_string(*l.title);
      if (const auto by = settledBy.find(*l.title); by != settledBy.end())
        problem = title + " já baixado pela linha " + std::to_string(by->second);
      else if (isSettled(t.baixa))
        problem = title + " já estava baixado em " + toBr(*t.baixa);
      else if (l.paid && l.paid->rescaled(2).isZero())
        problem = "valor pago zero";
      if (problem.empty()) {
        const Date date = typedDate.value_or(l.date);
        const Decimal dif = l.paid ? l.paid->rescaled(2) - t.valor.rescaled(2) : Decimal::fromScaled(0, 2);
        if (difference) *difference = dif;
        const std::optional<std::int64_t> other = facabaixa(tr, *l.title, date, dif);
        settledBy[*l.title] = l.line;
        ++run.out.settled;
        line += title + " baixado em " + toBr(date);
        if (l.paid) line += ", pago " + formatWithMask(kMoney, *l.paid);
        if (other && dif > Decimal())
          line += " (diferença de " + formatWithMask(kMoney, dif) + " no título " + std::to_string(*other) + ", baixado)";
        else if (other)
          line += " (falta de " + formatWithMask(kMoney, -dif) + " no título " + std::to_string(*other) + ", em aberto)";
        r += line + "\r\n";
        continue;
      }
    }
    ++run.out.unused;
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
    const std::optional<std::filesystem::path> taken = publishNewFile(
        folder, utf8ToWin1252(run.report),
        [&](int i) { return "Ret-" + ddmm + "-" + (i < 9 ? "0" : "") + std::to_string(i + 1) + ".TXT"; },
        kReportsPerDay);
    if (!taken) return "Não há nome livre para o relatório do retorno de hoje em " + folder.string() + ".";
    run.out.report = *taken;
  } catch (const FileWriteError& e) {
    return e.what();
  }
  return {};
}

}  // namespace

std::optional<std::int64_t> facabaixa(db::Transaction& tr, std::int64_t codigo, Date date, const Decimal& vdifpago) {
  if (vdifpago < Decimal()) {
    const Decimal value =
        db::toDecimal(db::selectValue(tr, "select valor from contarec where codigo=:c", {{"c", codigo}}), 2);
    // A title the desk already received (its money waits for the
    // portfolio's clearing) keeps a value that covers that money: the
    // bank's short line clears it whole instead of splitting it.
    if (titleValueRefusal(tr, TitleSide::Receivable, codigo, value + vdifpago).empty())
      return settleInPart(tr, codigo, value, value + vdifpago, date);
  }
  // The bank received the money: a title received at the desk is
  // compensated like any other.
  const std::int64_t title[] = {codigo};
  settleTitles(tr, TitleSide::Receivable, title, SettlingRoad::Compensation, SettleStamp{date});
  if (!(vdifpago > Decimal())) return std::nullopt;
  return addSettledDifference(tr, codigo, vdifpago, date);
}

ReturnOutcome settleFromReturn(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                               std::string_view bytes, std::string_view fileName, std::optional<Date> typedDate,
                               Decimal* difference) {
  Run run;
  std::string failure;
  const bool ran = db::runWithLockRetry({}, [&] {
    db::Savepoint unit(tr);
    try {
      settleOnce(tr, listed, bank, bytes, fileName, typedDate, difference, run);
      tr.commitRetaining();
      unit.endedByCommit();
    } catch (const RunRefused& e) {
      unit.rollback();
      failure = e.what();
    }
  });
  if (!ran) failure = "Registro em uso por outro usuário. Tente novamente.";
  if (!failure.empty()) return ReturnOutcome{failure, 0, 0, {}, {}};
  run.out.reportFailure = publishReport(run);
  return run.out;
}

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
