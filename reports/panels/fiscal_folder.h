#pragma once
// Where the fiscal files go: a typed, chosen or fixed folder ("c:\txt1")
// mapped under the data root and created with its parents. A path that climbs
// out ("..") is refused: "Caminho inválido: <texto>".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::reports {

std::optional<std::filesystem::path> fiscalFolder(std::string_view typed);
// The message of a refused folder.
std::string invalidFolder(std::string_view typed);

}  // namespace lumenar::reports
