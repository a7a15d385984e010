#pragma once
// "Acerta todos os itens que estão Orçamentos pra Vendas": lists in
// c:\txt1\veritens.txt (UTF-8 after its byte-order mark, CR LF) every product
// with a sale line still marked as a quote, then, when the user goes on,
// turns those lines into sales. The list stays whatever he answers.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

inline constexpr const char* kQuoteLinesList = "c:\\txt1\\veritens.txt";

void convertQuoteLines(Session& session);

}  // namespace lumenar::core::maintenance
