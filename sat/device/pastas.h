#pragma once
// The folders the SAT settings name, on this machine. Every folder lies inside
// the data root: a Windows drive path maps under it, a relative text or one
// opening with a backslash lies under the program folder, an absolute path is
// taken as it is (a shop mounts a shared folder inside the data root). A text
// with ".." or a place outside the data root is refused, so a settings file
// cannot send logs, coupons or integrator files elsewhere.
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::sat {

// The folder a setting names; EqelCFeSatParamsException "A pasta ‹valor› da
// configuração ‹chave› fica fora da pasta de dados do sistema." when refused.
// Empty text gives the program folder.
std::filesystem::path MapearPastaCFe(std::string_view chave, std::string_view valor);

// The folder as the component reads it back: the mapped path, with a final "/"
// when it is an existing folder, cut after its last "/" (so a name whose folder
// does not exist yet reads as its parent).
std::string LerPastaCFe(std::string_view chave, std::string_view valor);

// MapearPastaCFe, and the folder created with its parents when missing.
std::filesystem::path CriarPastaCFe(std::string_view chave, std::string_view valor);

}  // namespace lumenar::sat
