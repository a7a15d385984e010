#pragma once
// SHA-256 of a text, for fingerprints computed on the way to the first
// window: the cryptographic library's first use loads its providers and
// configuration, which the login window does not need.
#include <array>
#include <cstdint>
#include <string_view>

namespace lumenar {

std::array<unsigned char, 32> sha256(std::string_view data);

}  // namespace lumenar
