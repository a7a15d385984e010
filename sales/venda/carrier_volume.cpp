/*
 * Adds up a shipment's items, weights, cubic metres and volumes, one run of lines with the same
 * packaging type at a time. Packages are summed as fractions over the run and rounded up once, so
 * partly filled packages of different products can share a volume.
 */
#include "sales/venda/carrier_volume.h"

namespace lumenar::sales {
namespace {

constexpr int kPackageScale = 6;

// The whole part, plus 1 when a fraction remains.
Decimal roundedUp(const Decimal& d) {
  const Decimal whole = d.rescaled(0, Decimal::Rounding::Truncate);
  return whole < d ? whole + Decimal::fromInt(1) : whole;
}

}  // namespace

CarrierVolumes addUpVolumes(const std::vector<VolumeLine>& lines,
                            const std::function<std::optional<PackagingType>(std::int64_t)>& packagingType) {
  CarrierVolumes v;
  // The inner loop advances i. Lines must come grouped by tpembala, since a type that returns
  // later starts a new run with its own rounding.
  for (std::size_t i = 0; i < lines.size();) {
    const std::int64_t type = lines[i].tpembala;
    const PackagingType row = packagingType(type).value_or(PackagingType{});
    Decimal packages;
    for (; i < lines.size() && lines[i].tpembala == type; ++i) {
      const VolumeLine& l = lines[i];
      v.itens += l.qtde;
      // 30 units at 12 to a package are 2.5 packages; without a package size each unit counts as
      // one.
      packages += l.qtembalavda > Decimal() ? l.qtde.divide(l.qtembalavda, kPackageScale) : l.qtde;
      v.pesoBruto += l.pesob * l.qtde;
      v.pesoLiquido += l.peso * l.qtde;
    }
    // Those 2.5 packages count here as one volume with 2.5 times the cubic metres, and otherwise
    // as 3 volumes with 3 times.
    if (row.qtde == 1) {
      v.volumeM3 += row.qtdem3 * packages;
      v.volumes += Decimal::fromInt(1);
    } else {
      const Decimal typeVolumes = roundedUp(packages);
      v.volumeM3 += row.qtdem3 * typeVolumes;
      v.volumes += typeVolumes;
    }
  }
  for (Decimal* figure : {&v.pesoBruto, &v.pesoLiquido, &v.volumeM3}) *figure = figure->rescaled(3);
  return v;
}

std::string plainDecimal(const Decimal& value) {
  std::string s = value.formatBr(value.scale(), false);
  // Zeros are stripped only after a comma, so 12,500 becomes 12,5 while 100 stays whole.
  if (s.find(',') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == ',') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

}  // namespace lumenar::sales
