/*
 * Splits what was typed at the counter into a quantity and a code, and words the message for a box
 * that holds no number.
 */
#include "sales/balcao/entry_line.h"

#include "core/login/login_text.h"
#include "platform/base/codepage.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kCodeLength = 20;

}  // namespace

std::optional<EntryLine> readEntryLine(std::string_view text) {
  const std::size_t star = text.find('*');
  if (star == std::string_view::npos) return EntryLine{Decimal::fromInt(1), std::string(text)};
  const std::optional<Decimal> quantity = Decimal::parse(text.substr(0, star));
  if (!quantity || !(*quantity > Decimal())) return std::nullopt;
  // The cut comes before the trim, so leading spaces use up part of the 20 characters.
  return EntryLine{*quantity, core::login::trimmed(utf8Substr(std::string(text.substr(star + 1)), 0, kCodeLength))};
}

std::string notANumber(std::string_view text) { return "'" + std::string(text) + "' não é um número válido"; }

}  // namespace lumenar::sales
