#pragma once
// The field dictionary the program ships for the NF-e layout it issues (4.00),
// where the NF-e window finds it: the program folder's
// nfe\Templates\vm60\Conversor\NFeDataSets.xml. A copy the shop keeps in the
// program folder wins over the installed one.
#include <filesystem>
#include <string_view>

namespace lumenar::nfe {

inline constexpr std::string_view kDicionarioNFe = "nfe/Templates/vm60/Conversor/NFeDataSets.xml";

std::filesystem::path CaminhoDicionarioNFe();

}  // namespace lumenar::nfe
