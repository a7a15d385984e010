/*
 * Answers questions on the constant layout tables: whether an ICMS situation exists, whether a
 * field takes a code, and which version covers a period.
 */
#include "reports/fiscal_files/efd_records.h"

#include <algorithm>
#include <array>

namespace lumenar::reports::fiscal::efd {

bool validCstIcms(std::string_view code) {
  static constexpr std::array<std::string_view, 15> kTaxation = {"00", "02", "10", "15", "20", "30", "40", "41",
                                                                 "50", "51", "53", "60", "61", "70", "90"};
  static constexpr std::array<std::string_view, 10> kSimples = {"101", "102", "103", "201", "202",
                                                                "203", "300", "400", "500", "900"};
  if (code.size() != 3) return false;
  if (std::find(kSimples.begin(), kSimples.end(), code) != kSimples.end()) return true;
  // "020" is origin 0 with taxation 20. "900" passes only as a CSOSN above, since 9 is no origin.
  return code[0] >= '0' && code[0] <= '8' &&
         std::find(kTaxation.begin(), kTaxation.end(), code.substr(1)) != kTaxation.end();
}

bool Layout::takes(std::string_view code, std::string_view field, std::string_view value) const {
  for (const FieldDef& f : record(code).fields) {
    if (f.name != field) continue;
    for (std::size_t at = 0; at < f.codes.size();) {
      // Whole words are compared, so "0" does not match "00"; min turns the npos after the last
      // word into the end of the list.
      const std::size_t end = std::min(f.codes.find(' ', at), f.codes.size());
      if (f.codes.substr(at, end - at) == value) return true;
      at = end + 1;
    }
    return false;
  }
  return false;
}

const Layout& layoutInForce(Date periodStart) {
  const Layout* inForce = &kLayouts[0];
  // Relies on kLayouts ascending by date, as the last match wins: 30 June 2012 gives 005, the next
  // day 006.
  for (const Layout& l : kLayouts)
    if (l.from <= periodStart) inForce = &l;
  return *inForce;
}

}  // namespace lumenar::reports::fiscal::efd
