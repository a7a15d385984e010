#include "invoices/instalments.h"

#include "invoices/draft_invoice.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

const Decimal kNoAmount = Decimal::fromInt(0);


}  // namespace

InstalmentPlan receivablesPlan(db::Transaction& tr, int terminal) {
  InstalmentPlan plan;
  db::Query q(tr, "instalments");
  q.setSql(std::string("select contarec.vencto,contarec.valor") + kMarkedReceivables);
  q.setParam("vtermi", std::int64_t{terminal});
  q.open();
  for (int i = 0; i < kInstalments && !q.eof(); ++i, q.next()) {
    if (!q.fieldByName("VENCTO").isNull()) plan.entries[i].due = q.fieldByName("VENCTO").asDate();
    plan.entries[i].value = q.fieldByName("VALOR").asDecimal().rescaled(2);
  }
  return plan;
}

ParsedPlan parseInstalments(const TypedInstalments& typed) {
  ParsedPlan out;
  InstalmentPlan plan;
  for (int i = 0; i < kInstalments; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& v = typed.values[i];
    if (v.find_first_not_of(' ') == std::string::npos) {
      plan.entries[i].value = kNoAmount;
    } else if (const std::optional<Decimal> d = Decimal::parse(v)) {
      plan.entries[i].value = d->rescaled(2);
    } else {
      out.refusal = "Valor inválido na parcela " + n + ": digite um número.";
      return out;
    }
    const std::string& t = typed.dates[i];
    if (t.find_first_not_of(" /") == std::string::npos) continue;
    const std::optional<Date> due = parseBr(t);
    if (!due) {
      out.refusal = "Data inválida na parcela " + n + ": digite no formato dd/mm/aaaa.";
      return out;
    }
    plan.entries[i].due = due;
  }
  out.plan = plan;
  return out;
}

TypedInstalments typedFrom(const InstalmentPlan& plan) {
  TypedInstalments t;
  for (int i = 0; i < kInstalments; ++i) {
    const Instalment& s = plan.entries[i];
    if (s.due && *s.due > makeDate(1900, 1, 1)) t.dates[i] = toBr(*s.due);
    t.values[i] = s.value.formatBr(2, false);
  }
  return t;
}

Decimal adjustedFirst(const InstalmentPlan& plan, const Decimal& invoiceValue) {
  Decimal sum = kNoAmount;
  for (const Instalment& s : plan.entries) sum = sum + s.value;
  return (invoiceValue - sum + plan.entries[0].value).rescaled(2);
}

std::string adjustQuestion(const Decimal& difference) {
  return "Há uma diferença nas parcelas de R$ " + difference.formatBr(4) + " deseja ajustar?";
}

std::string venctosText(const InstalmentPlan& plan) {
  std::string text;
  for (int i = 0; i < kInstalments; ++i) {
    const Instalment& s = plan.entries[i];
    if (!(s.value > kNoAmount)) continue;
    if (i > 0) text += ' ';
    text += (s.due ? toBr(*s.due) : std::string()) + " R$" + s.value.formatBr(2);
  }
  return text;
}

}  // namespace lumenar::invoices
