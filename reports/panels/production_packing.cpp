#include "reports/panels/production_packing.h"

#include <algorithm>

namespace lumenar::reports {

namespace production_packing {

__extension__ typedef __int128 Wide;  // products of two 64-bit terms

Wide gcd(Wide a, Wide b) {
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a < 0 ? -a : a;
}

// An exact share of one package, num/den, kept reduced: a product's
// QTEMBALAVDA of 2,5 makes each unit take 2/5 of it, which no binary
// fraction holds, and a package must be full at exactly its last unit.
struct Share {
  Wide num = 0, den = 1;

  static Share of(Wide n, Wide d) {
    const Wide g = gcd(n, d);
    return {n / g, d / g};
  }
  bool full() const { return num >= den; }
  Share plus(Wide times, const Share& s) const { return of(num * s.den + times * s.num * den, den * s.den); }
};

// What one unit of the line takes of a package.
Share unitShare(const PackLine& line, std::int64_t volume) {
  const Decimal& q = line.unitsPerPackage;
  if (q.raw() <= 0) return Share::of(1, volume);
  Wide scale = 1;
  for (int i = 0; i < q.scale(); ++i) scale *= 10;
  return Share::of(scale, q.raw());
}

// The units of the line that count: its whole units, none when it is below 1.
std::int64_t wholeUnits(const Decimal& quantity) {
  if (quantity.raw() <= 0) return 0;
  return quantity.rescaled(0, Decimal::Rounding::Truncate).raw();
}

// How many more units go into a package of which `used` is taken: a unit is
// added while the package is not full, so the last one may overfill it.
Wide unitsUntilFull(const Share& used, const Share& unit) {
  const Wide room = (used.den - used.num) * unit.den;
  const Wide per = used.den * unit.num;
  return (room + per - 1) / per;
}

}  // namespace production_packing

std::vector<PackedPart> packLabels(std::span<const PackLine> lines, std::int64_t volume, std::int64_t maxLines) {
  using namespace production_packing;
  std::vector<PackedPart> out;
  int label = 1;
  std::int64_t onLabel = 0;  // lines on the current label
  Share used;                // of the current package
  std::int64_t placed = 0;   // units of the current line already on labels
  for (std::size_t i = 0; i < lines.size();) {
    const PackLine& line = lines[i];
    ++onLabel;
    const std::int64_t left = wholeUnits(line.quantity) - placed;
    const Share unit = unitShare(line, volume);
    const std::int64_t units = left <= 0 ? 0 : static_cast<std::int64_t>(std::min<Wide>(left, unitsUntilFull(used, unit)));
    used = used.plus(units, unit);
    placed += units;
    out.push_back({i, label, units});
    const bool lineLimited = line.kind == "V" || line.kind == "T";
    if (used.full() || (onLabel >= maxLines && lineLimited)) {
      ++label;
      used = {};
      onLabel = 0;
    }
    if (units < left) continue;  // the package is full: the line goes on over the next label
    ++i;
    placed = 0;
    if (i < lines.size()) {
      const PackLine& next = lines[i];
      if (next.order != line.order) onLabel = 0;
      if (next.order != line.order || next.kind != line.kind) used = {};
    }
  }
  return out;
}

}  // namespace lumenar::reports
