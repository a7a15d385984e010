#pragma once
// The block status of a client (CLIENTES.BLOQUEIO: 'A' active, 'R' restricted,
// 'N' negative, 'I' inactive) as every window that writes a client into a
// document tests it: a negative or inactive client never goes in; a restricted
// one goes in after the restriction's reason (OBS2) is shown.
#include <string_view>

namespace lumenar::registrations {

inline constexpr const char* kClientInactive = "Cliente inativo, refazer o cadastro para aprovação !";
inline constexpr const char* kClientNegative = "Cliente Negativado, contate a gerência !";
inline constexpr const char* kClientRestricted = "Cliente com restrição. Motivo: ";  // + OBS2

// The refusal shown for a block status; null when the client may go in.
constexpr const char* blockRefusal(std::string_view bloqueio) {
  return bloqueio == "I" ? kClientInactive : bloqueio == "N" ? kClientNegative : nullptr;
}

}  // namespace lumenar::registrations
