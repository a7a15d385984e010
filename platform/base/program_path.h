#pragma once
// Programs of the desktop the windows start by name (a calculator), found
// the way the shell finds them: the first executable file of that name in
// the folders of PATH.
#include <filesystem>
#include <optional>
#include <string_view>

namespace lumenar {

// Nothing for a name with a folder in it, an empty PATH or no such program.
std::optional<std::filesystem::path> findProgram(std::string_view name);

}  // namespace lumenar
