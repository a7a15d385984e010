#include "registrations/clients/cpf_cnpj.h"

#include <initializer_list>
#include <utility>

namespace lumenar::registrations {

std::string formatCpfCnpj(std::string_view digits, bool cnpj) {
  // Each piece: where it starts in the digits, how many, and what follows it.
  using Piece = std::pair<std::size_t, std::size_t>;
  const std::initializer_list<std::pair<Piece, const char*>> cnpjMask = {
      {{0, 2}, "."}, {{2, 3}, "."}, {{5, 3}, "/"}, {{8, 4}, "-"}, {{12, 2}, ""}};
  const std::initializer_list<std::pair<Piece, const char*>> cpfMask = {
      {{0, 3}, "."}, {{3, 3}, "."}, {{6, 3}, "-"}, {{9, 2}, ""}};
  std::string out;
  if (digits.empty()) return out;
  for (const auto& [piece, separator] : cnpj ? cnpjMask : cpfMask) {
    if (piece.first < digits.size()) out += digits.substr(piece.first, piece.second);
    out += separator;
  }
  return out;
}

}  // namespace lumenar::registrations
