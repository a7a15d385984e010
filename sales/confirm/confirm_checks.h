#pragma once
// The checks that may refuse an order before it is confirmed, as a table read
// top to bottom: the first row that applies refuses with its message (the
// window then marks the order "Bloqueado"). Everything the rows look at is
// gathered by the window into CheckInput first, so the table itself reads no
// database and asks nothing; the seller's password (the last row) is asked by
// the window when passwordRequired() says so.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::sales {

// The operation's name by its index in the operation radio group ("" for none).
std::string operationName(int index);
inline constexpr int kQuoteOperation = 1;  // "Orçamento": checked and printed, never posted

// Sums over the order's lines: UNITARIO x QTDE by kind, and quantities by letter.
struct ItemSums {
  Decimal vendas;                           // lines V and O
  Decimal orcamentos;                       // lines O
  Decimal margem;                           // lines flagged below the minimum margin (QT1 1)
  Decimal estoque;                          // lines flagged short of stock (QT1 2)
  Decimal fracao;                           // lines whose quantity has more places than allowed (QT1 3)
  Decimal qtdDevolve, qtdTroca, qtdBrinde;  // quantities of the D, T and B lines
  Decimal semQuantidade;                    // lines whose quantity is zero, negative or missing
};

struct CheckInput {
  // The header.
  std::int64_t codigo = 0, codcli = 0, vendedor = 0, codpagto = 0, empresa = 0, banco = 0;
  std::string vo, obs, fatura, liberado, tipofrete;
  Decimal total, totalliq;
  Decimal instalments;       // VL01 + ... + VL25
  int operation = -1;        // index of the operation radio group
  bool counter = false;      // the counter sale drives the window
  bool newDocument = false;  // the hub created the document in this opening
  // The payment condition.
  int parcelas = 0;
  std::string bloqueado;
  Decimal valormaximo;
  // The order's seller, the current user and the system switches.
  std::string sellerO019;
  std::string userO019, userO046;
  std::string o010, o016, o075, o079;
  // Limits: the order's company's maximum discount, the current company's
  // minimum order margin (whole percents).
  int descmaximo = 0, cancelaped = 0;
  std::string tabela;  // the price-table box
  // The client and what the debt query found.
  std::string bloqueio;
  Decimal creditLimit;  // CREDITO, 0 for none
  bool creditExcess = false;
  bool overdue = false;
  ItemSums sums;
  bool discountExcess = false;
  Decimal costTotal;  // the order's cost as the totals pass summed it
  // The lines differ from the last totals pass, or a line was opened since
  // and the net value dropped: the header's figures are not the lines'.
  bool totalsStale = false;
};

// An instalment difference over totals that no longer describe the lines.
inline constexpr const char* kTotalsStale =
    "Os itens ou o total do pedido mudaram depois do último total. Tecle F5 e confirme novamente.";

struct CheckOutcome {
  enum class Kind {
    Pass,
    Refused,
    // The instalments differ from the net value by at most 0.02: VL01 takes
    // the difference and the user confirms again, with no message and no mark.
    Rounded,
  };
  Kind kind = Kind::Pass;
  int row = 0;
  std::string message;
  Decimal difference;  // instalments less TOTALLIQ, for Rounded
  // A refusal marks the order "Bloqueado" (an approver's release goes with
  // it) but the stale-totals notice, which asks for F5 and another F6 and
  // says nothing of the order itself.
  bool blocks = true;
};

inline constexpr int kMaxInstalments = 25;  // the header holds 25 due dates

CheckOutcome runChecks(const CheckInput& in);

// The order's seller must type his password: he has O044 "S" and the order is
// not a quote, or it returns goods and he has O038 "S".
bool passwordRequired(std::string_view sellerO044, std::string_view sellerO038, std::string_view vo,
                      const Decimal& qtdDevolve);

// A quote with CONFIGURA.O075 "N" skips the credit, overdue, discount and margin rows.
bool restrictionChecksApply(std::string_view vo, std::string_view o075);

// The client's credit limit holds for this order: it has one, the order is
// checked for it, and no release lets it pass. The posting checks it again
// under the client's lock (sale_posting.h).
bool creditLimitHolds(const CheckInput& in);
std::string creditExcessMessage(std::int64_t orcamento);

// The discount excess: an order whose net value is below what the company's
// maximum discount allows (any discount when that is 0), or one of whose sale
// or quote lines is sold further below its table price (UNITARIO2) than the
// maximum. Looked at only for an order of positive total and net value.
struct PricedLine {
  std::string vd;
  Decimal unitario, unitario2;
};
bool discountExcess(const Decimal& total, const Decimal& totalliq, int descmaximo,
                    const std::vector<PricedLine>& lines);

// Amounts in refusals: "#,###,##0.00;-#,###,##0.00;0.00".
std::string refusalAmount(const Decimal& value);

}  // namespace lumenar::sales
