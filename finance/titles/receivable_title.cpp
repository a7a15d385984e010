/*
 * Small rules about receivable titles that other code shares: whether one is settled or invoiced,
 * which commission letter it starts with, and how its instalment is written. Only the invoice test
 * reads the database; the others work on the values handed to them.
 */
#include "finance/titles/receivable_title.h"

#include "platform/base/codepage.h"
#include "platform/db/statement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

std::string twoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

bool isSettled(const std::optional<Date>& baixa) { return !isEmptyDate(baixa); }

bool invoiceIssued(db::Transaction& tr, std::int64_t title) {
  // Each side is coalesced to 0 because maxvalue gives null as soon as one argument is null.
  const db::Value nota = db::selectValue(tr,
                                         "select maxvalue(coalesce(t.nota, 0), coalesce((select first 1 i.nota from "
                                         "itenspedido i where i.pedido=t.pedido order by i.codigo), 0)) from contarec "
                                         "t where t.codigo=:vcod",
                                         {{"vcod", title}});
  return !db::isNull(nota) && db::toInt64(nota) > 0;
}

std::string newCommissionStatus(std::string_view o074) {
  const std::string letter = utf8Substr(o074, 0, 1);
  // A default that is empty or starts with a space falls back to "P".
  return letter.empty() || letter == " " ? std::string(comissao::kPendente) : letter;
}

std::string commissionLetter(std::string_view comboText) { return utf8Substr(comboText, 0, 1); }

std::string instalmentLabel(int instalment, int count) { return twoDigits(instalment) + "/" + twoDigits(count); }

}  // namespace lumenar::finance
