#pragma once
// The schema package of NF-e layout 4.00, descending from pl_008i2.
#include "nfe_model/datasets/packages_pl008.h"

namespace lumenar::nfe {

// Layout 4.00: new groups throughout.
class TqelDS_pl009 : public TqelDS_pl008i2 {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl009, TqelDS_pl008i2)
};

}  // namespace lumenar::nfe
