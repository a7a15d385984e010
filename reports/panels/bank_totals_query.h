#pragma once
// The statements of the panel bcogpo as data. Totals mode: the cash entries
// of a period by bank, wallet, cost centre, nature and application. Credit/
// debit mode: the sums before the period and the seven passes whose rows the
// statement places side by side (credit_debit.h). Every date and code is
// bound; the fragments are fixed texts chosen by the options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"
#include "reports/panels/forecast_query.h"

namespace lumenar::reports {

// "Competência" (emission or registration), "Regime de caixa" (settlement),
// "Vencimento" (due date): the same three bases as the forecast's.
struct BankTotalsInput {
  DateBasis basis = DateBasis::Baixa;
  Date from{}, to{};
};

struct BankTotalsQuery {
  LayoutQuery query;   // qbcogpo
  std::string title;   // titbcogpo
};

BankTotalsQuery buildBankTotalsQuery(const BankTotalsInput& in);

struct CreditDebitInput {
  DateBasis basis = DateBasis::Baixa;
  TitleStatus status = TitleStatus::Quitados;
  Date from{}, to{};
  std::optional<std::int64_t> bank, wallet, company;  // only when their lookups show a name
  bool previousBalance = false;  // oplfx03
  bool cheques = false;          // opflx01: cheques received and the bank register
  bool purchases = false;        // opflx02: the open purchase orders' three instalments
};

// Which side of a scratch row a pass fills, and how it names the row.
enum class PassKind { Receivable, Payable, ChequeReceived, BankRegister, PurchaseForecast };

struct CreditDebitPass {
  PassKind kind;
  std::string sql;  // columns codigo, codcli, valor, pedido, vencto, ncli, nome, receita
  db::NamedValues params;
};

// The passes in the order they run (receivables, payables, then the optional ones).
std::vector<CreditDebitPass> creditDebitPasses(const CreditDebitInput& in);
// The receivables' and payables' sums before the period (ignoring the company).
struct BalanceStatements {
  LayoutQuery receivables, payables;
};
BalanceStatements previousBalanceStatements(const CreditDebitInput& in);

}  // namespace lumenar::reports
