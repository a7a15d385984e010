#pragma once
// The approximate tax burden per NCM from the text file c:\txt1\arqimp.imp:
// a line belongs to an NCM when its eight digits occur anywhere in it;
// characters 33-37 hold the rate of national goods and 41-45 that of imported
// goods, each "dd?dd" (two whole digits, any separator, two decimals). The
// file is read in UTF-8 or the shop's code page, decided once for the file
// (platform/base/text_lines.h), and its characters are counted as such.
// The file is read a line at a time; a product takes the first line holding
// its NCM, whatever the order of the file. Only the NCMs asked for are kept,
// so the work grows with the file and the memory with the products, whatever
// the file holds.
//
// The table lists one line per code of the NCM and NBS (some twenty thousand
// lines of a few hundred characters): a larger file, or one with lines of
// more than 1,000 characters, is no such table and is refused before any
// product is changed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

inline constexpr const char* kTaxBurdenFile = "c:\\txt1\\arqimp.imp";

inline constexpr std::uintmax_t kMaxTaxBurdenBytes = 8u * 1024 * 1024;
inline constexpr std::size_t kMaxTaxBurdenLine = 1000;

// The first line holding an NCM: its number (from 1) and its text.
struct TaxBurdenLine {
  std::size_t number = 0;
  std::string text;
};

class TaxBurdenFile {
 public:
  // Reads file (at most kMaxTaxBurdenBytes) keeping the first line of each
  // NCM of ncms. Throws FileReadError, naming the file.
  TaxBurdenFile(const std::filesystem::path& file, const std::unordered_set<std::string>& ncms);
  // Why the file's lines are no table's (the first long lines named, the
  // others counted); empty when it may be used.
  const std::string& problem() const { return problem_; }
  // The first line holding the eight digits, if any.
  const TaxBurdenLine* lineOf(std::string_view ncm) const;

 private:
  std::string problem_;
  std::unordered_map<std::string, TaxBurdenLine> first_;
};

// National origin: TRIBUTO begins with 0, 3, 4, 5 or 8.
bool nationalOrigin(std::string_view tributo);

// The rate of the line for that origin; nothing when either rate field is not "dd?dd".
std::optional<Decimal> burdenRate(std::string_view line, bool national);

}  // namespace lumenar::registrations
