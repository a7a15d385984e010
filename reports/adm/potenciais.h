#pragma once
// The potential clients' ranking "potenciais": every client with its net
// sales of a period (value and quantity), in the order the panel chose, each
// line numbered by its position in the ranking.
#include <string>

#include "reports/adm/requests.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

// Columns CODIGO, NOME, FANTASIA, QTDETOTAL, VALORTOTAL. The subtitle is the
// period and the filters in use.
struct PotenciaisRequest {
  AdmQuery rows;
  std::string title = "Clientes potenciais";
  std::string subtitle;
};

}  // namespace lumenar::reports

namespace lumenar::reports::adm {

// Lays the ranking out afresh and previews it; false when its statement failed
// (the user was shown the database's message).
bool previewPotenciais(core::Session& session, const PotenciaisRequest& request);

}  // namespace lumenar::reports::adm
