#pragma once
// A reader of slip bar codes written from the interbank rules alone, so the
// tests never check the library with its own code: structure, general check
// digit, the three field digits of the line and the line's printed form.
#include <string>

namespace lumenar::finance::slips::test {

struct CheckedCode {
  std::string problem;  // empty when every rule holds
  std::string bank, factor, amount, freeField;
};

CheckedCode checkSlipCode(const std::string& barcode, const std::string& line);

}  // namespace lumenar::finance::slips::test
