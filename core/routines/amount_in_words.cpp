#include <array>
#include <stdexcept>
#include <vector>

#include "core/routines/char_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"

namespace lumenar::core {
namespace {

constexpr std::array<std::string_view, 20> kUnits = {
    "",         "Um",     "Dois",      "Três",      "Quatro",  "Cinco",   "Seis",
    "Sete",     "Oito",   "Nove",      "Dez",       "Onze",    "Doze",    "Treze",
    "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
constexpr std::array<std::string_view, 10> kTens = {"",         "",          "Vinte",    "Trinta",
                                                    "Quarenta", "Cincoenta", "Sessenta", "Setenta",
                                                    "Oitenta",  "Noventa"};
constexpr std::array<std::string_view, 10> kHundreds = {
    "",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
    "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
// Index 0 the cents, 1 the reais, then one per group of three integer digits.
constexpr std::array<std::string_view, 6> kScaleSingular = {"centavo", "real",   "mil",
                                                            "milhão",  "bilhão", "trilhão"};
constexpr std::array<std::string_view, 6> kScalePlural = {"centavos", "reais",   "mil",
                                                          "milhões",  "bilhões", "trilhões"};

template <std::size_t N>
std::string_view word(const std::array<std::string_view, N>& table, int index, int first) {
  if (index < first || index >= static_cast<int>(N))
    throw std::invalid_argument("no words for " + std::to_string(index));
  return table[static_cast<std::size_t>(index)];
}

// Groups in the order cents, reais, thousands, millions...
std::vector<std::string> groupsOf(std::string_view amount, char decimalSeparator) {
  std::vector<std::string> groups;
  std::string integer(amount);
  if (const std::size_t sep = amount.find(decimalSeparator); sep != std::string_view::npos) {
    // One digit after the separator is tens of centavos, as on every receipt:
    // "12,3" is twelve reais and thirty centavos.
    std::string cents = utf8Substr(amount.substr(sep + 1), 0, 2);
    if (utf8Length(cents) == 1) cents += '0';
    groups.push_back("0" + cents);
    integer.resize(sep);
  } else {
    groups.push_back("000");
  }
  while (!integer.empty()) {
    const std::size_t length = utf8Length(integer);
    if (length <= 3) {
      groups.push_back(std::string(3 - length, '0') + integer);
      break;
    }
    groups.push_back(utf8Substr(integer, length - 3, 3));
    integer = utf8Substr(integer, 0, length - 3);
  }
  return groups;
}

}  // namespace

std::string NumberGroupInWords(std::string_view group) {
  const std::string hundreds = utf8Substr(group, 0, 1);
  std::string result;
  if (hundreds != "0" && hundreds != "-")
    result = word(kHundreds, detail::parseInteger(hundreds), 1);
  const int tail = detail::parseInteger(utf8Substr(group, 1, 2));
  if (tail == 0) return hundreds == "1" && utf8Length(group) == 3 ? "Cem" : result;
  if (!result.empty()) result += " e ";
  if (tail <= 19) {
    result += word(kUnits, tail, 1);
  } else {
    result += word(kTens, tail / 10, 2);
    if (tail % 10 != 0) result.append(" e ").append(kUnits[static_cast<std::size_t>(tail % 10)]);
  }
  return result;
}

std::string AmountInWords(std::string_view amount, const NumberSeparators& separators) {
  const std::vector<std::string> groups = groupsOf(amount, separators.decimal);
  std::string result;
  int joined = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Also skips "00" and "0": cents written with one zero digit or none ("12,0", "12,").
    if (groups[i].find_first_not_of('0') == std::string::npos) continue;
    const bool singular = groups[i] == "001" && !(i == 1 && groups.size() > 2);
    std::string words = NumberGroupInWords(groups[i]) + " " +
                        std::string(singular ? word(kScaleSingular, static_cast<int>(i), 0)
                                             : word(kScalePlural, static_cast<int>(i), 0));
    if (i == 2 && groups[1] == "000") words += " reais";
    if (i >= 3) {
      bool noneBelow = true;
      for (std::size_t j = 1; j < i; ++j) noneBelow = noneBelow && groups[j] == "000";
      if (noneBelow) words += " de reais";
    }
    if (joined == 0)
      result = std::move(words);
    else
      result = words + (joined == 1 ? " e " : ", ") + result;
    ++joined;
  }
  return result;
}

}  // namespace lumenar::core
