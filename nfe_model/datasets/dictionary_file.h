#pragma once
// The field dictionary the program ships for the NF-e layout it issues (4.00),
// where the NF-e window finds it: the program folder's
// nfe\Templates\vm60\Conversor\NFeDataSets.xml. A copy the shop keeps in the
// program folder wins over the installed one. The dictionaries of the older
// layouts lie beside it, one per integration manual (vm30, vm40, vm50, vm50a).
#include <filesystem>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

inline constexpr std::string_view kDicionarioNFe = "nfe/Templates/vm60/Conversor/NFeDataSets.xml";

std::filesystem::path CaminhoDicionarioNFe();
// The dictionary of the manual of a schema version
// (nfe/Templates/<manual>/Conversor/NFeDataSets.xml).
std::filesystem::path CaminhoDicionarioNFe(TVersaoEsquema versao);

}  // namespace lumenar::nfe
