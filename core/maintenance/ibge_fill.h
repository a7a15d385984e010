#pragma once
// "Definir IBGE no cadastro do cliente", a utility of the tables hub (whose
// Criarcampos1Click calls this): fills the IBGE city codes of clients and
// suppliers from the city list of the code table, and classifies the cash
// entries of renegotiated orders.
//
// Works through the data module's datasets cancelamotivo, cliente and
// fornecedor and its statement sele, which stay open on the texts used here.
// It commits nothing: the rows it posts become durable with the next
// commit-retaining of the shared transaction. A server error (a client row
// locked by another workstation) ends it in the error box; rows posted before
// stay posted.
#include "core/session.h"

namespace lumenar::core {

// The name and type of the reason given to cash entries of renegotiated orders.
inline constexpr const char* kRenegotiationReason = "Renegociação";

void fillIbgeCodes(Session& session);

}  // namespace lumenar::core
