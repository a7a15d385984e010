#include "sales/balcao/entry_line.h"

#include "platform/base/codepage.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kCodeLength = 20;

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

std::optional<EntryLine> readEntryLine(std::string_view text) {
  const std::size_t star = text.find('*');
  if (star == std::string_view::npos) return EntryLine{Decimal::fromInt(1), std::string(text)};
  const std::optional<Decimal> quantity = Decimal::parse(text.substr(0, star));
  if (!quantity || !(*quantity > Decimal())) return std::nullopt;
  return EntryLine{*quantity, trimmed(utf8Substr(std::string(text.substr(star + 1)), 0, kCodeLength))};
}

std::string notANumber(std::string_view text) { return "'" + std::string(text) + "' não é um número válido"; }

}  // namespace lumenar::sales
