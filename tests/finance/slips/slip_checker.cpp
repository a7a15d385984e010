#include "tests/finance/slips/slip_checker.h"

#include <algorithm>

namespace lumenar::finance::slips::test {
namespace {

int digit(char c) { return c - '0'; }

// Weights 2, 1, 2, ... from the right; digits of the products added.
char fieldDigit(const std::string& s) {
  int sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int weight = i % 2 == 0 ? 2 : 1;
    const int p = digit(s[s.size() - 1 - i]) * weight;
    sum += p >= 10 ? 1 + p - 10 : p;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

char generalDigit(const std::string& b) {
  const std::string others = b.substr(0, 4) + b.substr(5);
  int sum = 0;
  for (std::size_t i = 0; i < others.size(); ++i) sum += digit(others[others.size() - 1 - i]) * int(2 + i % 8);
  const int d = 11 - sum % 11;
  return static_cast<char>('0' + (d == 0 || d > 9 ? 1 : d));
}

}  // namespace

CheckedCode checkSlipCode(const std::string& b, const std::string& line) {
  CheckedCode c;
  if (b.size() != 44 || !std::all_of(b.begin(), b.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    c.problem = "not 44 digits";
    return c;
  }
  c.bank = b.substr(0, 3);
  c.factor = b.substr(5, 4);
  c.amount = b.substr(9, 10);
  c.freeField = b.substr(19, 25);
  if (b[3] != '9') c.problem += "currency; ";
  if (b[4] != generalDigit(b)) c.problem += "general digit; ";
  const std::string f1 = b.substr(0, 4) + b.substr(19, 5), f2 = b.substr(24, 10), f3 = b.substr(34, 10);
  const std::string expected = f1.substr(0, 5) + "." + f1.substr(5) + fieldDigit(f1) + " " + f2.substr(0, 5) + "." +
                               f2.substr(5) + fieldDigit(f2) + " " + f3.substr(0, 5) + "." + f3.substr(5) +
                               fieldDigit(f3) + " " + b[4] + " " + b.substr(5, 14);
  if (line != expected) c.problem += "line " + line + " instead of " + expected;
  return c;
}

}  // namespace lumenar::finance::slips::test
