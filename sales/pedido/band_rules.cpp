/*
 * Turns printed rows and configuration letters into the captions, flags and dates that order
 * layouts show. The row readers share one lookup that treats an absent column like an empty one,
 * so callers can ask for a column without testing for it first. The caption rules are pure
 * functions of their arguments: they return the text together with its visibility, and the caller
 * applies both to its report. Only setVisible touches a report directly.
 */
#include "sales/pedido/band_rules.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/base/ascii.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"

namespace lumenar::sales::pedido {
namespace {

// The pointer refers into the row itself, so it holds only while the row lives and keeps that
// entry.
const db::Value* find(const PrintRow& row, std::string_view column) {
  const auto it = row.find(column);
  return it == row.end() ? nullptr : &it->second;
}

}  // namespace


std::string text(const PrintRow& row, std::string_view column) {
  const db::Value* v = find(row, column);
  return v ? db::toText(*v) : std::string();
}

Decimal number(const PrintRow& row, std::string_view column) {
  const db::Value* v = find(row, column);
  return v && !db::isNull(*v) ? db::toDecimal(*v, 4) : Decimal();
}

std::int64_t integer(const PrintRow& row, std::string_view column) {
  const db::Value* v = find(row, column);
  return v && !db::isNull(*v) ? db::toInt64(*v) : 0;
}

std::optional<Date> date(const PrintRow& row, std::string_view column) {
  const db::Value* v = find(row, column);
  if (!v || db::isNull(*v)) return std::nullopt;
  const Date d = db::toDate(*v);
  if (d <= makeDate(1900, 1, 1)) return std::nullopt;
  return d;
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

std::string documentCaption(std::string_view vo, std::int64_t orcamento, std::int64_t pedido,
                            const std::optional<CopyLine>& copy) {
  // A copy wins over the operation letter: sale 120 with invoice 45 reads "Cópia Pedido n. 120 NF
  // 45", whatever vo says.
  if (copy) {
    std::string caption = "Cópia Pedido n. " + std::to_string(copy->pedido);
    if (copy->nota > 0) caption += " NF " + std::to_string(copy->nota);
    return caption;
  }
  // Sale numbers print only when this print's confirmation obtained one.
  const std::string sale = pedido > 0 ? std::to_string(pedido) : std::string();
  // Without a sale number these captions end right after "n."; only the quote caption falls back
  // on the quote number.
  if (vo == "T") return "Troca n. " + sale;
  if (vo == "B") return "Bonificação n. " + sale;
  if (vo == "V") return "Pedido n." + sale;
  if (vo == "D") return "Devolução n." + sale;
  return "Orcamento n. " + std::to_string(orcamento);
}

// The test on length comes first, so an empty setting or "10" gives nothing instead of being read
// by its first character.
std::optional<int> validityDays(std::string_view o011) {
  if (o011.size() != 1 || o011[0] < '0' || o011[0] > '9') return std::nullopt;
  switch (o011[0]) {
    case '0':
      return 0;
    case '1':
      return 15;
    case '2':
      return 20;
    case '3':
      return 30;
    case '4':
      return 40;
    // From "5" up the digit is the number of days itself, so "4" means 40 days but "5" means 5.
    default:
      return o011[0] - '0';
  }
}

Validity validity(ValidityStyle style, std::string_view o011, std::string_view vo, Date today) {
  Validity v;
  std::optional<int> days = validityDays(o011);
  // Undefined and "0" are different cases: an undefined setting is flagged and continues with 10
  // days, while "0" leaves through the branch below without a date.
  if (!days) {
    v.undefinedSetting = true;
    days = 10;
  }
  const std::string prefix = style == ValidityStyle::Order ? "Validade do Orç.: " : "Validade da Proposta.: ";
  if (*days == 0) {
    v.visible = style == ValidityStyle::Proposal;
    v.caption = style == ValidityStyle::Proposal ? prefix + "Não definida " : std::string();
    return v;
  }
  v.caption = prefix + toBr(addDays(today, *days));
  // An order hides its validity once the letter marks one of these operations; a proposal shows it
  // regardless. The caption is filled in both cases, so visibility alone decides what prints.
  const bool sold = vo.size() == 1 && std::string_view("VBDTS").find(vo[0]) != std::string_view::npos;
  v.visible = style == ValidityStyle::Proposal || !sold;
  return v;
}

std::string logoPath(std::int64_t company) { return "c:\\txt1\\logo" + std::to_string(company) + ".jpg"; }

std::string missingLogoMessage(std::int64_t company) {
  return "Logotipo da empresa c:\\txt1\\logo" + std::to_string(company) + ".jpg não existe no arquivo c:\\txt1";
}

// Matches by prefix after trimming and upper-casing, so " diversos " and "Diverso azul" both
// count, while "Item diverso" does not.
bool catchAllProduct(std::string_view productName) {
  return toUpperAscii(trimmed(productName)).rfind("DIVERSO", 0) == 0;
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    const std::string t = trimmed(p);
    // Skipping blanks before adding the separator prevents double spaces: "A", "  " and " B " give
    // "A B".
    if (t.empty()) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

// A return is labelled but keeps its prices; exchanges and bonuses are labelled and hide them.
OperationLabel operationLabel(std::string_view vd) {
  if (vd == "D") return {true, "Devolução", false};
  if (vd == "T") return {true, "Troca", true};
  if (vd == "B") return {true, "Bonificação", true};
  return {false, {}, false};
}

// The date is appended even when absent, which leaves only a trailing blank; "E" ignores it
// altogether.
GroupTitle deliveryTitle(std::string_view ree, std::optional<Date> delivery, bool dateAfterRetirados) {
  const std::string when = delivery ? toBr(*delivery) : std::string();
  if (ree == "T") return {"Entregas " + when, 10};
  if (ree == "R") return {dateAfterRetirados ? "Retirados " + when : std::string("Retirados"), 12};
  if (ree == "F") return {"Aguardar Aviso " + when, 10};
  if (ree == "E") return {"Encomendas", 10};
  return {{}, 10};
}

// The two amounts are netted before the test: a desconto of -10 with freight of 4 gives -6, which
// is no surcharge.
bool surcharge(const ChargesInput& in) { return in.desconto + in.valorfrete > Decimal(); }

std::string chargesCaption(const ChargesInput& in) {
  std::string s;
  if (in.oppag02 == "S") s = "IPI R$ " + formatWithMask(kFullMoney, in.icms) + " ";
  if (in.withInterest && in.destacajuros == "S" && in.juros > Decimal()) s += " JUR. " + plainNumber(in.juros) + "% ";
  // The first discount opens the list and also decides the closing percent sign, so 5 and 3 read
  // "Desc 5+3%".
  if (!in.desc[0].isZero()) s += "Desc " + plainNumber(in.desc[0]);
  for (int n = 1; n < 6; ++n)
    if (!in.desc[n].isZero()) s += "+" + plainNumber(in.desc[n]);
  if (!in.desc[0].isZero()) s += "%";
  return s;
}

std::string compactChargesCaption(const Decimal& tested, std::string_view tipopr) {
  const bool percent = tipopr == "P";
  // Zero falls on the discount side, because only an amount above zero counts as an increase.
  if (tested > Decimal()) return percent ? "% Acres" : "$ Acres";
  return percent ? "% Desc." : "$ Desc.";
}

void setVisible(report::Report& r, std::initializer_list<const char*> names, bool visible) {
  for (const char* n : names) r.element(n).visible = visible;
}

}  // namespace lumenar::sales::pedido
