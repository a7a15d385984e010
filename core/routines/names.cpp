#include <array>

#include "core/routines/char_text.h"
#include "core/routines/text_routines.h"

namespace lumenar::core {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsNotNameParticle(std::string_view word) {
  static constexpr std::array<std::string_view, 5> kParticles = {"das", "dos", "de", "do", "da"};
  const std::string_view w = trimmed(word);
  for (std::string_view p : kParticles)
    if (w == p) return false;
  return true;
}

// Only looks at the name as given: a word is raised when a blank precedes it
// (from the second character on), it does not start with "e" and its first
// three characters are not a particle ("dasdores" stays as typed).
std::string CapitalizeName(std::string_view name) {
  const std::vector<std::string_view> chars = detail::splitChars(name);
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    bool raise = i == 0;
    if (i >= 2 && chars[i - 1] == " " && chars[i] != "e") {
      std::string next;
      for (std::size_t j = i; j < i + 3 && j < chars.size(); ++j) next += chars[j];
      raise = IsNotNameParticle(next);
    }
    if (raise && chars[i].size() == 1)
      out += detail::asciiUpper(chars[i][0]);
    else
      out += chars[i];
  }
  return out;
}

std::string MonthName(std::string_view month) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  if (month.size() == 2 && month[0] >= '0' && month[0] <= '1' && month[1] >= '0' &&
      month[1] <= '9') {
    const int m = (month[0] - '0') * 10 + (month[1] - '0');
    if (m >= 1 && m <= 12) return std::string(kMonths[static_cast<std::size_t>(m - 1)]);
  }
  return "Nao definido";
}

}  // namespace lumenar::core
