#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "core/routines/char_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"

namespace lumenar::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool allowedInPlainText(char c) {
  static constexpr std::string_view kMarks = ",-$%\\/' ";
  const char upper = detail::asciiUpper(c);
  return (upper >= 'A' && upper <= 'Z') || isDigit(upper) ||
         kMarks.find(upper) != std::string_view::npos;
}

// Each WIN1252 byte's form in fiscal and bank files: the accented letters below
// lose their accent, '&' becomes 'e', the allowed characters stay, and everything
// else (marks such as ! @ # ( ) . ?, control characters, other accented letters)
// becomes a blank.
const std::array<char, 256>& plainForms() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) {
      const char c = static_cast<char>(b);
      t[b] = allowedInPlainText(c) ? c : ' ';
    }
    const std::string accented = utf8ToWin1252("çÇáàãâªÁÀÃÂéê&ÉÍíóõôºÓÕÔü");
    constexpr std::string_view kPlain = "cCaaaaaAAAAeeeEIiooooOOOu";
    for (std::size_t i = 0; i < kPlain.size(); ++i)
      t[static_cast<unsigned char>(accented[i])] = kPlain[i];
    return t;
  }();
  return table;
}

}  // namespace

std::string DigitsOnly(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), isDigit);
  return out;
}

std::string AlphaNumOnly(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](char c) { return isDigit(c) || isAsciiLetter(c); });
  return out;
}

std::string DotToComma(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

// Characters without a WIN1252 byte arrive as '?' and turn blank like the other marks.
std::string RemoveAccents(std::string_view text) {
  std::string out = utf8ToWin1252(text);
  const std::array<char, 256>& forms = plainForms();
  for (char& c : out) c = forms[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace lumenar::core
