#pragma once
// The approximate tax burden per NCM from the text file c:\txt1\arqimp.imp:
// a line belongs to an NCM when its eight digits occur anywhere in it;
// characters 33-37 hold the rate of national goods and 41-45 that of imported
// goods, each "dd?dd" (two whole digits, any separator, two decimals).
// The file is read whole; a product takes the first line holding its NCM,
// whatever the order of the file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

inline constexpr const char* kTaxBurdenFile = "c:\\txt1\\arqimp.imp";

class TaxBurdenFile {
 public:
  explicit TaxBurdenFile(std::vector<std::string> lines);
  // The 0-based index of the first line holding the eight digits, if any.
  std::optional<std::size_t> lineOf(std::string_view ncm) const;
  const std::string& line(std::size_t index) const { return lines_[index]; }

 private:
  std::vector<std::string> lines_;
  std::unordered_map<std::string, std::size_t> first_;
};

// National origin: TRIBUTO begins with 0, 3, 4, 5 or 8.
bool nationalOrigin(std::string_view tributo);

// The rate of the line for that origin; nothing when either rate field is not "dd?dd".
std::optional<Decimal> burdenRate(std::string_view line, bool national);

}  // namespace lumenar::registrations
