#pragma once
// Return-file lines built column by column (columns from 1), as the banks'
// layouts place the fields, for the return-file tests.
#include <string>

namespace lumenar::finance::test {

class ReturnLine {
 public:
  explicit ReturnLine(char type) { text_[0] = type; }
  ReturnLine& at(std::size_t column, const std::string& value) {
    text_.replace(column - 1, value.size(), value);
    return *this;
  }
  std::string str() const { return text_; }

 private:
  std::string text_ = std::string(400, ' ');
};

// Bank 237: nosso número in 71-81 with its digit at 82, occurrence 109-110,
// date 111-116, paid amount in cents 254-266.
inline std::string bradescoHeader() { return ReturnLine('0').at(2, "2RETORNO01COBRANCA").at(77, "237BRADESCO").str(); }
inline std::string bradescoPaid(const std::string& nosso11, const std::string& ddmmyy, const std::string& cents13,
                                const std::string& occurrence = "06") {
  return ReturnLine('1').at(71, nosso11).at(82, "0").at(109, occurrence).at(111, ddmmyy).at(254, cents13).str();
}
inline std::string trailer() { return ReturnLine('9').str(); }

// Banco do Brasil: the date in 64-65 (day), 66-67 (month), 70-71 (year), the
// number somewhere else in the line.
inline std::string bbPaid(const std::string& number, const std::string& ddmm, const std::string& yy,
                          std::size_t numberColumn = 38) {
  return ReturnLine('7').at(numberColumn, number).at(64, ddmm).at(70, yy).at(109, "06").str();
}

inline std::string returnBytes(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace lumenar::finance::test
