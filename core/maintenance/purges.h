#pragma once
// The purges of old movement. Each is one unit: every deletion and every
// balancing row it writes commit together, or nothing does. The two that
// delete sale and purchase lines put in their place, per product and
// company, one balancing line dated at the cut-off, so every stock count up
// to the cut-off or later gives what it gave before.
// Old movement goes whole: a sale or purchase whose titles stay keeps its
// lines, and a row another row still names (a payable its bank movement, a
// purchase its entered supplier document) stays with it.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

// "Excluir orçamentos não concluídos": abandoned quotes and orphan rows.
void purgeUnfinishedQuotes(Session& session, Progress& progress);
// "Organizar tabelas": lines and settled titles up to a date.
void organizeTables(Session& session, Progress& progress);
// "Excluir histórico de vendas ": lines and settled titles up to one date,
// documents up to another.
void purgeSalesHistory(Session& session, Progress& progress);

}  // namespace lumenar::core::maintenance
