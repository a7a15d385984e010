/*
 * Reduces an order's lines to one 64-bit number: the lines are sorted by codigo and their fields
 * fed in turn into one running hash, so the sequence of the add calls is part of the result.
 */
#include "sales/totals/lines_stamp.h"

#include <algorithm>

namespace lumenar::sales {
namespace {

// FNV-1a over the bytes of each value.
struct Fnv {
  std::uint64_t h = 14695981039346656037ull;
  void add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add(std::int64_t v) { add(&v, sizeof v); }
  void add(const std::string& s) {
    // The length goes in first, so the end of a text cannot blend into the value after it.
    add(static_cast<std::int64_t>(s.size()));
    add(s.data(), s.size());
  }
  // At three places 1.5 and 1.500 both enter as 1500.
  void add(const Decimal& d, int places) { add(d.rescaled(places).raw()); }
};

}  // namespace

std::uint64_t linesFingerprint(std::vector<LineKey> lines) {
  std::sort(lines.begin(), lines.end(), [](const LineKey& a, const LineKey& b) { return a.codigo < b.codigo; });
  Fnv f;
  for (const LineKey& l : lines) {
    f.add(l.codigo);
    f.add(l.produto);
    f.add(l.vd);
    f.add(l.qtde, 3);
    f.add(l.unitario, 4);
    f.add(l.desconto, 2);
  }
  return f.h;
}

}  // namespace lumenar::sales
