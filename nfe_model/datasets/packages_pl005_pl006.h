#pragma once
// The schema packages of NF-e layout 2.00 and before: pl_005a to pl_006v.
// pl_005f and pl_006t to pl_006v are side branches: pl_006e descends from
// pl_005d, the pl_008 packages from pl_006s.
//
// A class declared in full belongs to a package that changed groups of the
// layout: its writers override the ones it inherits. A class that writes no
// group of its own writes exactly what its parent writes.
#include "nfe_model/datasets/schema_package.h"

namespace lumenar::nfe {

LUMENAR_NFE_PACOTE(TqelDS_pl005a, TqelNFeCustomDataSet)
LUMENAR_NFE_PACOTE(TqelDS_pl005b, TqelDS_pl005a)

// Changes the ICMS groups and the fuel ICMS.
class TqelDS_pl005c : public TqelDS_pl005b {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl005c, TqelDS_pl005b)
};

LUMENAR_NFE_PACOTE(TqelDS_pl005d, TqelDS_pl005c)

// Changes the PIS and COFINS tables (not inherited by pl_006e).
class TqelDS_pl005f : public TqelDS_pl005d {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl005f, TqelDS_pl005d)
};

// Layout 2.00: new groups throughout.
class TqelDS_pl006e : public TqelDS_pl005d {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006e, TqelDS_pl005d)
};

LUMENAR_NFE_PACOTE(TqelDS_pl006f, TqelDS_pl006e)

// Changes the PIS and COFINS tables.
class TqelDS_pl006g : public TqelDS_pl006f {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006g, TqelDS_pl006f)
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
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006r, TqelDS_pl006q)
};

// Changes the product group.
class TqelDS_pl006s : public TqelDS_pl006r {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006s, TqelDS_pl006r)
};

LUMENAR_NFE_PACOTE(TqelDS_pl006t, TqelDS_pl006s)
LUMENAR_NFE_PACOTE(TqelDS_pl006u, TqelDS_pl006t)
LUMENAR_NFE_PACOTE(TqelDS_pl006v, TqelDS_pl006u)

}  // namespace lumenar::nfe
