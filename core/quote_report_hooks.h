#pragma once
// What the pending-quotes hub hands the report windows for its listings and
// totals, aggregated by Session (Session::reports.listaorca, .Orcamentos,
// .relitenspend, .previcompra). Each request carries its query, bound, and
// the labels, bands and groups the layout is set to.
#include <array>
#include <cstdint>
#include <string>

#include "platform/db/statement.h"

namespace lumenar::forms {
class ProgressBar;
class Label;
}  // namespace lumenar::forms

namespace lumenar::core {

// The pending documents with client, seller, reservation letter, date,
// notes and the total of their lines (listaorca, Orcamentos). title is
// ttorcapend of Orcamentos ("Orçamentos Pendentes <from> / <to>").
struct QuoteListingPrint {
  std::string sql;
  db::NamedValues params;
  std::string title;
};

// The items of every open document of the kind (relitenspend), titled
// tititenspend. Detailed: linhasub and lorca shown, lun, lmarca and lnome
// hidden, RLBand24 15 high, RLBand25 19, grouped by DTENTREGA (gpoorcaitens).
// Else the opposite labels, RLBand24 0, RLBand26 15, grouped by "NOME;PRODUTO".
// The layout's two quantity totals start at 0.
struct QuoteItemsTotalsPrint {
  std::string sql;
  db::NamedValues params;
  bool detailed = false;
  std::string title;
  std::string groupField;
  int rlband24 = 0, rlband25 = 0, rlband26 = 0;
};

// The listed documents' value per month (previcompra), bound to the hub's
// list as searched: the month labels lmes1..lmes4 ("Mes 11" ...), the
// partner column previfornece and the title titpedcompra. The four month
// totals start at 0.
struct PendingByMonthPrint {
  std::string sql;
  db::NamedValues params;
  std::array<std::string, 4> months;
  std::string partnerCaption;
  std::string title;
};

// The hub's "Arq.Estoq" (purchase mode): the selected quote (0 when none)
// and the hub's progress bar and counter label, which the export drives.
struct StockExportRequest {
  std::int64_t quote = 0;
  forms::ProgressBar* prog1 = nullptr;
  forms::Label* nitempro = nullptr;
};

}  // namespace lumenar::core
