#pragma once
// The IPI group from layout 2.00 on: its head fields, then IPITrib (CST 00,
// 49, 50, 99) or IPINT (01 to 05, 51 to 55); any other code writes no IPI.
#include <initializer_list>
#include <string>
#include <string_view>

#include "nfe_model/datasets/custom_dataset.h"

namespace lumenar::nfe {

std::string GrupoIPI(TqelNFeCustomDataSet& ds, std::initializer_list<std::string_view> cabeca);

}  // namespace lumenar::nfe
