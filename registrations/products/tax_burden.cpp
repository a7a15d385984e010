#include "registrations/products/tax_burden.h"

#include <cctype>

#include "platform/base/capped_list.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kNcmDigits = 8;
constexpr std::size_t kNationalField = 32;  // 0-based start of characters 33-37
constexpr std::size_t kImportedField = 40;  // 41-45

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::optional<Decimal> field(std::string_view line, std::size_t start) {
  if (line.size() < start + 5) return std::nullopt;
  const std::string_view f = line.substr(start, 5);
  if (!digit(f[0]) || !digit(f[1]) || !digit(f[3]) || !digit(f[4])) return std::nullopt;
  return Decimal::fromScaled((f[0] - '0') * 1000 + (f[1] - '0') * 100 + (f[3] - '0') * 10 + (f[4] - '0'), 2);
}

}  // namespace

std::string taxBurdenLinesProblem(const std::vector<std::string>& lines) {
  CappedList longLines(10);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > kMaxTaxBurdenLine) longLines.add(std::to_string(i + 1));
  if (longLines.count() == 0) return {};
  return "Arquivo arqimp.imp: linhas com mais de " + std::to_string(kMaxTaxBurdenLine) +
         " caracteres não são da tabela de impostos aproximados (linhas " + longLines.joined() +
         "). Nada foi alterado.";
}

TaxBurdenFile::TaxBurdenFile(std::vector<std::string> lines, const std::unordered_set<std::string>& ncms)
    : lines_(std::move(lines)) {
  std::string window;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    std::size_t run = 0;
    for (std::size_t k = 0; k < l.size(); ++k) {
      run = digit(l[k]) ? run + 1 : 0;
      if (run < kNcmDigits) continue;
      window.assign(l, k + 1 - kNcmDigits, kNcmDigits);
      if (ncms.count(window)) first_.try_emplace(window, i);
    }
  }
}

std::optional<std::size_t> TaxBurdenFile::lineOf(std::string_view ncm) const {
  const auto it = first_.find(std::string(ncm));
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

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
