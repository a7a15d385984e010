#pragma once
// What a confirmation hands to the order print, once its work is committed:
// the header and the lines as they stood (read before the consumed quote was
// removed), the sale number, and the choices the layouts follow. The print
// window (Session::sales.printOrder) prepares and previews the chosen layout
// from these alone, since the quote may no longer exist.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

// One row by column name (upper case), as the database gave it.
using PrintRow = std::map<std::string, db::Value, std::less<>>;

struct OrderPrint {
  std::int64_t orcamento = 0;
  std::int64_t pedido = 0;        // vultimavenda: the sale number; 0 for a quote
  int printType = 0;              // index of the print type list ("0-Laser" .. "A-C.Térmica2")
  int operation = 0;              // index of the operation: 0 sale, 1 quote, 2 return ...
  bool counter = false;           // confirmed by the counter sale
  std::string vimpvalores = "s";  // prices are shown
  std::string vdestacaicms;       // "s": the ICMS column is shown
  std::string condicao;           // the payment condition's name
  int quoteType = -1;             // index of the quote type (tporc): 3 "Com Margem", 4 "Sem Valor"
  std::string margem;             // the sales window's margin label (pvda), for the margin model
  // A reprint declared a copy of a sold order: the caption of the full orders
  // then names the cash window's copied sale (Session::finance.qvia2).
  bool copy = false;
  // The logo the full-page quote prints, named by the pending-quotes hub's
  // print (a Windows path, loaded only when it is a picture); empty: the
  // document's company logo, with its message when missing.
  std::string logo;
  PrintRow header;
  // The printed lines: every line but the suppressed ones, with their product,
  // brand, group, sub-group and control, in delivery and print order.
  std::vector<PrintRow> items;
};

// Reads the order's header and printed lines (in the given item order) into print.
void readOrderForPrint(db::Transaction& tr, std::int64_t orcamento, const std::string& itemOrder, OrderPrint& print);

}  // namespace lumenar::sales
