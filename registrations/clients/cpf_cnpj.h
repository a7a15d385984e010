#pragma once
// How a client's CPF or CNPJ is stored: its digits under the official mask,
// so the stored text never depends on how it was typed.
#include <string>
#include <string_view>

namespace lumenar::registrations {

// "12.345.678/0001-95" from the 14 digits of a CNPJ, "123.456.789-09" from the
// 11 of a CPF; empty digits give an empty text.
std::string formatCpfCnpj(std::string_view digits, bool cnpj);

}  // namespace lumenar::registrations
