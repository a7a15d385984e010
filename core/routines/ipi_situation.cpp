/*
 * Resolves a product's stored IPI value to a two-digit situation code. The trimmed value is tested
 * against the code list first; failing that, a short all-digit value becomes a key for the
 * caller's look-up, and the start of the name it returns is tested against the same list. A value
 * that fits neither way gives nullopt rather than an error.
 */
#include "core/routines/ipi_situation.h"

#include <algorithm>
#include <array>

namespace lumenar::core {
namespace {

std::string_view ipiTrimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool ipiAllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsIpiSituation(std::string_view code) {
  static constexpr std::array<std::string_view, 14> kCodes = {"00", "01", "02", "03", "04", "05", "49", "50", "51",
                                                              "52", "53", "54", "55", "99"};
  return code.size() == 2 && std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::optional<std::string> IpiSituationOfName(std::string_view name) {
  name = ipiTrimmed(name);
  if (name.size() < 2) return std::nullopt;
  const std::string_view code = name.substr(0, 2);
  // "501 ..." is not "50": the code must stand apart from what follows.
  if (name.size() > 2 && name[2] >= '0' && name[2] <= '9') return std::nullopt;
  if (!IsIpiSituation(code)) return std::nullopt;
  return std::string(code);
}

std::optional<std::string> IpiSituation(std::string_view codipi, const QipRowName& qipName) {
  const std::string_view v = ipiTrimmed(codipi);
  // The code list wins over the key: "50" is returned at once, while "06" is no situation and is
  // looked up as key 6.
  if (IsIpiSituation(v)) return std::string(v);
  // At most nine digits keeps stoll within range, and an empty callback must not be called.
  if (!ipiAllDigits(v) || v.size() > 9 || !qipName) return std::nullopt;
  const std::optional<std::string> name = qipName(std::stoll(std::string(v)));
  if (!name) return std::nullopt;
  return IpiSituationOfName(*name);
}

}  // namespace lumenar::core
