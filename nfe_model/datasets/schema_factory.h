#pragma once
// The schema-package object of each schema version: TqelDS_ followed by the
// version without its "_" (pl_008i1 -> TqelDS_pl008i1).
#include <memory>

#include "nfe_model/datasets/custom_dataset.h"
#include "nfe_model/enums.h"

namespace lumenar::nfe {

// A value outside the enumeration: EqelNFeVersaoEsquemaException.
std::unique_ptr<TqelNFeCustomDataSet> CriarDataSetEsquema(TVersaoEsquema versao);

}  // namespace lumenar::nfe
