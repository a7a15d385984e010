#pragma once
// The figures of the carrier's volume label: weights, cubic metres, volumes
// and pieces of one quote, added up one packaging type at a time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::sales {

// One line of the quote with what its product says of packing.
struct VolumeLine {
  std::int64_t tpembala = 0;  // the packaging type (code of an "Emb" row); 0 when none
  Decimal qtde;
  Decimal qtembalavda;  // units per sale package; 0 or less: every unit is a package
  Decimal pesob;        // kg per unit
  Decimal peso;
};

// An "Emb" row of the code table: QTDE 1 means the type travels as one volume.
struct PackagingType {
  std::int64_t qtde = 0;
  Decimal qtdem3;  // cubic metres per package
};

struct CarrierVolumes {
  Decimal pesoBruto, pesoLiquido, volumeM3, volumes, itens;
};

// Lines come grouped by packaging type (the query orders them so). Packages
// are counted per type; the volumes are those of all types added up. A type
// without its row counts QTDE and QTDEM3 as 0.
CarrierVolumes addUpVolumes(const std::vector<VolumeLine>& lines,
                            const std::function<std::optional<PackagingType>(std::int64_t)>& packagingType);

// A figure as a plain decimal: comma, no grouping, no trailing zeros ("2,5", "3", "0").
std::string plainDecimal(const Decimal& value);

}  // namespace lumenar::sales
