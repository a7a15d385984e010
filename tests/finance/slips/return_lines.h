#pragma once
// Return-file lines built column by column (columns from 1), as the banks'
// layouts place the fields, for the return-file tests.
#include <string>

namespace lumenar::finance::test {

class ReturnLine {
 public:
  explicit ReturnLine(char type, std::size_t width = 400) : text_(width, ' ') { text_[0] = type; }
  ReturnLine& at(std::size_t column, const std::string& value) {
    text_.replace(column - 1, value.size(), value);
    return *this;
  }
  std::string str() const { return text_; }

 private:
  std::string text_;
};

// CNAB 400: a header naming the bank at 77-79; a detail of `type` with the
// number at `column`, the occurrence at 109-110, its date at 111-116 and the
// amount paid in cents at 254-266.
inline std::string header400(const std::string& bank, const std::string& name) {
  return ReturnLine('0').at(2, "2RETORNO01COBRANCA").at(77, bank + name).str();
}
inline std::string detail400(char type, std::size_t column, const std::string& number, const std::string& occurrence,
                             const std::string& ddmmyy, const std::string& cents13) {
  return ReturnLine(type).at(column, number).at(109, occurrence).at(111, ddmmyy).at(254, cents13).str();
}
inline std::string trailer() { return ReturnLine('9').str(); }

// Bank 237: nosso número in 71-81 with its digit at 82.
inline std::string bradescoHeader() { return header400("237", "BRADESCO"); }
inline std::string bradescoPaid(const std::string& nosso11, const std::string& ddmmyy, const std::string& cents13,
                                const std::string& occurrence = "06") {
  return ReturnLine('1').at(71, nosso11).at(82, "0").at(109, occurrence).at(111, ddmmyy).at(254, cents13).str();
}

// CNAB 240: the bank in 1-3, record type in 8, segment in 14; T with the
// movement in 16-17 and the number at `column`; U with the amount paid in
// 78-92 and the day of the payment in 138-145.
inline std::string record240(const std::string& bank, char type, char segment = ' ') {
  return ReturnLine(' ', 240).at(1, bank).at(4, type == '0' ? "0000" : type == '9' ? "9999" : "0001").at(8, std::string(1, type))
      .at(14, std::string(1, segment)).str();
}
inline std::string segmentT(const std::string& bank, std::size_t column, const std::string& number,
                            const std::string& movement) {
  return ReturnLine(' ', 240).at(1, record240(bank, '3', 'T')).at(16, movement).at(column, number).str();
}
inline std::string segmentU(const std::string& bank, const std::string& ddmmyyyy, const std::string& cents15) {
  return ReturnLine(' ', 240).at(1, record240(bank, '3', 'U')).at(78, cents15).at(138, ddmmyyyy).str();
}

inline std::string returnBytes(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace lumenar::finance::test
