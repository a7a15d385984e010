/*
 * Finds the approximate tax rates of the products' NCMs in a text file. The constructor scans the
 * file once and keeps the first line of each NCM asked for; lineOf then answers from memory, and
 * burdenRate cuts the rate out of that line. Callers look at problem() first, because lines may
 * have been kept even when the file is refused.
 */
#include "registrations/products/tax_burden.h"

#include <cctype>

#include "platform/base/capped_list.h"
#include "platform/base/codepage.h"
#include "platform/base/text_lines.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kNcmDigits = 8;
constexpr std::size_t kNationalField = 32;  // 0-based start of characters 33-37
constexpr std::size_t kImportedField = 40;  // 41-45

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Five characters from start (0-based), counted in characters.
std::optional<Decimal> field(std::string_view line, std::size_t start) {
  const std::string f = utf8Substr(line, start, 5);
  // The size is in bytes, so a short line or a separator outside ASCII is refused here. "12,34"
  // gives 1234 at scale 2, that is 12.34.
  if (f.size() != 5) return std::nullopt;
  if (!digit(f[0]) || !digit(f[1]) || !digit(f[3]) || !digit(f[4])) return std::nullopt;
  return Decimal::fromScaled((f[0] - '0') * 1000 + (f[1] - '0') * 100 + (f[3] - '0') * 10 + (f[4] - '0'), 2);
}

}  // namespace

TaxBurdenFile::TaxBurdenFile(const std::filesystem::path& file, const std::unordered_set<std::string>& ncms) {
  CappedList longLines(10);
  TextLineReader reader(file, kMaxTaxBurdenBytes);
  std::string window;
  for (std::string l; reader.next(l);) {
    if (utf8Length(l) > kMaxTaxBurdenLine) {
      longLines.add(std::to_string(reader.number()));
      continue;
    }
    std::size_t run = 0;
    for (std::size_t k = 0; k < l.size(); ++k) {
      run = digit(l[k]) ? run + 1 : 0;
      // Each further digit of a longer run ends another window: "123456789" is tried as "12345678"
      // and as "23456789".
      if (run < kNcmDigits) continue;
      window.assign(l, k + 1 - kNcmDigits, kNcmDigits);
      if (ncms.count(window) && !first_.contains(window)) first_.emplace(window, TaxBurdenLine{reader.number(), l});
    }
  }
  if (longLines.count() > 0)
    problem_ = "Arquivo arqimp.imp: linhas com mais de " + std::to_string(kMaxTaxBurdenLine) +
               " caracteres não são da tabela de impostos aproximados (linhas " + longLines.joined() +
               "). Nada foi alterado.";
}

const TaxBurdenLine* TaxBurdenFile::lineOf(std::string_view ncm) const {
  const auto it = first_.find(std::string(ncm));
  return it == first_.end() ? nullptr : &it->second;
}

// An empty text counts as not national, so burdenRate gives the imported rate.
bool nationalOrigin(std::string_view tributo) {
  return !tributo.empty() && std::string_view("03458").find(tributo.front()) != std::string_view::npos;
}

std::optional<Decimal> burdenRate(std::string_view line, bool national) {
  const std::optional<Decimal> home = field(line, kNationalField);
  const std::optional<Decimal> abroad = field(line, kImportedField);
  if (!home || !abroad) return std::nullopt;
  return national ? home : abroad;
}

}  // namespace lumenar::registrations
