#pragma once
// The schema packages of NF-e layout 2.00 and before: pl_005a to pl_006v.
// pl_005f and pl_006t to pl_006v are side branches: pl_006e descends from
// pl_005d, the pl_008 packages from pl_006s.
#include "nfe_model/datasets/schema_package.h"

namespace lumenar::nfe {

LUMENAR_NFE_PACOTE(TqelDS_pl005a, TqelNFeCustomDataSet)
LUMENAR_NFE_PACOTE(TqelDS_pl005b, TqelDS_pl005a)

// Changes the ICMS groups and the fuel ICMS; until its writers land it writes
// what pl_005b writes.
class TqelDS_pl005c : public TqelDS_pl005b {
 public:
  using Parent = TqelDS_pl005b;
  static constexpr const char* kClassName = "TqelDS_pl005c";
  const char* ClassName() const override { return kClassName; }
};

LUMENAR_NFE_PACOTE(TqelDS_pl005d, TqelDS_pl005c)

// Changes the PIS and COFINS tables (not inherited by pl_006e).
class TqelDS_pl005f : public TqelDS_pl005d {
 public:
  using Parent = TqelDS_pl005d;
  static constexpr const char* kClassName = "TqelDS_pl005f";
  const char* ClassName() const override { return kClassName; }
};

// Layout 2.00: new groups throughout.
class TqelDS_pl006e : public TqelDS_pl005d {
 public:
  using Parent = TqelDS_pl005d;
  static constexpr const char* kClassName = "TqelDS_pl006e";
  const char* ClassName() const override { return kClassName; }
};

LUMENAR_NFE_PACOTE(TqelDS_pl006f, TqelDS_pl006e)

// Changes the PIS and COFINS tables.
class TqelDS_pl006g : public TqelDS_pl006f {
 public:
  using Parent = TqelDS_pl006f;
  static constexpr const char* kClassName = "TqelDS_pl006g";
  const char* ClassName() const override { return kClassName; }
};

LUMENAR_NFE_PACOTE(TqelDS_pl006i, TqelDS_pl006g)
LUMENAR_NFE_PACOTE(TqelDS_pl006j, TqelDS_pl006i)
LUMENAR_NFE_PACOTE(TqelDS_pl006m, TqelDS_pl006j)
LUMENAR_NFE_PACOTE(TqelDS_pl006n, TqelDS_pl006m)
LUMENAR_NFE_PACOTE(TqelDS_pl006p, TqelDS_pl006n)
LUMENAR_NFE_PACOTE(TqelDS_pl006q, TqelDS_pl006p)

// Changes the items and the totals.
class TqelDS_pl006r : public TqelDS_pl006q {
 public:
  using Parent = TqelDS_pl006q;
  static constexpr const char* kClassName = "TqelDS_pl006r";
  const char* ClassName() const override { return kClassName; }
};

// Changes the product group.
class TqelDS_pl006s : public TqelDS_pl006r {
 public:
  using Parent = TqelDS_pl006r;
  static constexpr const char* kClassName = "TqelDS_pl006s";
  const char* ClassName() const override { return kClassName; }
};

LUMENAR_NFE_PACOTE(TqelDS_pl006t, TqelDS_pl006s)
LUMENAR_NFE_PACOTE(TqelDS_pl006u, TqelDS_pl006t)
LUMENAR_NFE_PACOTE(TqelDS_pl006v, TqelDS_pl006u)

}  // namespace lumenar::nfe
