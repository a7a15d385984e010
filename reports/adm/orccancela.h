#pragma once
// The statistics of cancelled quotes and orders "orccancela": the
// cancellations of a period in groups (seller, dates, reason, client, user,
// quote), each group closed by its count and its share of all the rows, and
// the count of all at the end.
#include <string>

#include "reports/adm/requests.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

// Columns VALOR, DATAOS, DATACANCELA, MOTIVO, NMOTIVO, NUMORC, CODCLIENTE,
// CODVENDE, USUARIO, TERMINAL, TIPO. The group breaks on groupField; its
// closing line names the group by captionField (none when empty). analytic
// prints every cancellation and leaves the closing line unnamed; otherwise
// only the closing lines print.
struct OrccancelaRequest {
  AdmQuery rows;
  std::string title = "Estatistica de orçamentos cancelados";
  std::string subtitle;
  std::string groupField = "DATACANCELA";
  std::string captionField;
  bool analytic = false;
};

}  // namespace lumenar::reports

namespace lumenar::reports::adm {

// Lays the statistics out afresh and previews them; false when the statement
// failed (the user was shown the database's message).
bool previewOrccancela(core::Session& session, const OrccancelaRequest& request);

}  // namespace lumenar::reports::adm
