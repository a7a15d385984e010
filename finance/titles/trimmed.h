#pragma once
// Text read from a CHAR column or typed in a box, without the blanks around
// it: how the fiscal hold compares keys and marks.
#include <string>

namespace lumenar::finance {

inline std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace lumenar::finance
