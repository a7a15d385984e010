#pragma once
// The schema packages of NF-e layout 3.10: pl_008a to pl_008i2, descending
// from pl_006s (classes declared in full change groups, as in layout 2.00).
#include "nfe_model/datasets/packages_pl005_pl006.h"

namespace lumenar::nfe {

// Layout 3.10: new groups throughout.
class TqelDS_pl008a : public TqelDS_pl006s {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl008a, TqelDS_pl006s)
};

LUMENAR_NFE_PACOTE(TqelDS_pl008b, TqelDS_pl008a)
LUMENAR_NFE_PACOTE(TqelDS_pl008c, TqelDS_pl008b)
LUMENAR_NFE_PACOTE(TqelDS_pl008d, TqelDS_pl008c)
LUMENAR_NFE_PACOTE(TqelDS_pl008e, TqelDS_pl008d)
LUMENAR_NFE_PACOTE(TqelDS_pl008f, TqelDS_pl008e)

// Changes the items, the fuel group, the product and the totals.
class TqelDS_pl008g : public TqelDS_pl008f {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl008g, TqelDS_pl008f)
};

LUMENAR_NFE_PACOTE(TqelDS_pl008h, TqelDS_pl008g)
LUMENAR_NFE_PACOTE(TqelDS_pl008i, TqelDS_pl008h)
LUMENAR_NFE_PACOTE(TqelDS_pl008i1, TqelDS_pl008i)
LUMENAR_NFE_PACOTE(TqelDS_pl008i2, TqelDS_pl008i1)

}  // namespace lumenar::nfe
