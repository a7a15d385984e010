#pragma once
// The cost-centre apportionment as data: receivables and payables of a
// period with their account tree, each written as scratch rows of this
// terminal (reports/scratch.h): a title without sale or purchase lines as one
// row, a title of an order with lines as one row per line carrying its cost
// centre, nature and its share of what the order paid. Payables enter with
// their sign reversed. Every code and date is bound; each radio picks a fixed
// fragment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"
#include "reports/panels/forecast_query.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports {

// "Créditos", "Débitos", "Geral".
enum class ApportionDocuments { Creditos, Debitos, Geral };

struct ApportionInput {
  Date from{}, to{};
  std::optional<std::int64_t> bank, centre, nature, application, company;
  DateBasis basis = DateBasis::Baixa;  // "Competência", "Vencimento", "Regime de caixa"
  TitleStatus status = TitleStatus::Quitados;
  ApportionDocuments documents = ApportionDocuments::Geral;
};

// contascc (receivables) or contaspcc (payables).
LayoutQuery apportionTitles(const ApportionInput& in, bool payables);

// Replaces the terminal's scratch rows with the apportioned lines, one unit
// committed at its end; gives the rows written. progress hears (row, rows)
// of the titles walked.
int buildApportionment(db::Transaction& tr, const std::string& terminal, const ApportionInput& in,
                       const std::function<void(int, int)>& progress = {});

// selegraf: the terminal's rows with their cost centre's and nature's names.
LayoutQuery apportionedRows(const std::string& terminal);

}  // namespace lumenar::reports
