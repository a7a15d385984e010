/*
 * Checks and converts digit-only texts: readDigits does the work, parseDigits turns its empty
 * result into the exception, and readTypedDigits trims spaces first.
 */
#include "platform/base/integer_text.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace lumenar {

void throwNotAnInteger(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' não é um número inteiro válido");
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::int64_t> readDigits(std::string_view text) {
  std::int64_t value = 0;
  // Needed first, as from_chars alone would take "-5" and read "12a" as 12.
  if (!isDigits(text)) return std::nullopt;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // With digits only, what fails here is a value above 9223372036854775807.
  if (res.ec != std::errc()) return std::nullopt;
  return value;
}

std::int64_t parseDigits(std::string_view text) {
  const std::optional<std::int64_t> value = readDigits(text);
  if (!value) throwNotAnInteger(text);
  return *value;
}

// Only spaces go; a tab stays and makes readTypedDigits give nothing.
std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<std::int64_t> readTypedDigits(std::string_view text) { return readDigits(withoutBlanksAround(text)); }

}  // namespace lumenar
