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

// Layout 2.00: new groups throughout. Its emit, transp and infAdic writers,
// the cana group and the part CANA stay in force up to layout 4.00.
class TqelDS_pl006e : public TqelDS_pl005d {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006e, TqelDS_pl005d)

  // The parent's parts, with CANA added at the end of the NF-e part list.
  void CriarListaDataSets() override;
  // emit with the issuer's CPF and tax regime (CRT).
  std::string ConvPartC() override;
  // transp with the wagon and ferry identifications after the trailers.
  std::string ConvPartX() override;
  // infAdic, exporta and compra as the parent writes them, then cana.
  std::string ConvPartZ() override;
  // The sugar-cane group from parts CANA, FORDIA and DEDUC, or nothing.
  std::string ConvPartZC();
};

LUMENAR_NFE_PACOTE(TqelDS_pl006f, TqelDS_pl006e)

// Changes the PIS and COFINS tables: 33 codes choose the form. The wrapper is
// always written, also when no form was chosen.
class TqelDS_pl006g : public TqelDS_pl006f {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006g, TqelDS_pl006f)

  std::string ConvPartQ() override;
  std::string ConvPartS() override;
};

LUMENAR_NFE_PACOTE(TqelDS_pl006i, TqelDS_pl006g)
LUMENAR_NFE_PACOTE(TqelDS_pl006j, TqelDS_pl006i)
LUMENAR_NFE_PACOTE(TqelDS_pl006m, TqelDS_pl006j)
LUMENAR_NFE_PACOTE(TqelDS_pl006n, TqelDS_pl006m)
LUMENAR_NFE_PACOTE(TqelDS_pl006p, TqelDS_pl006n)
LUMENAR_NFE_PACOTE(TqelDS_pl006q, TqelDS_pl006p)

// Changes the items and the totals; adds the item's total of taxes.
class TqelDS_pl006r : public TqelDS_pl006q {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006r, TqelDS_pl006q)

  // vTotTrib of the item's part M, bare (the first member of imposto).
  std::string ConvPartM();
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
