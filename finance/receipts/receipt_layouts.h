#pragma once
// The receipts of the finance windows (Tfrmrecibo): four banded layouts that
// travel inside the program, and what fills them. The printing window
// gathers the data, these functions lay the receipt out; only the account
// closing has band handlers of its own (its running total).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"

namespace lumenar::db {
class Transaction;
}
namespace lumenar::core {
struct ReceiptRequest;
}

namespace lumenar::finance {

report::Layout recfechaLayout();  // account closing, 210 x 148 mm, over "qitens"
report::Layout recibo2Layout();   // payment receipt, 210 x 148 mm
report::Layout recibocxLayout();  // receipt of received titles, A4
report::Layout consumoLayout();   // consumption card, A4, over "dcliente"

// The company block every receipt heads with.
struct CompanyBlock {
  std::string nome, logra, endereco, numero, bairro, cep, cidade, estado, fone, email;
};
CompanyBlock readCompanyBlock(db::Transaction& tr, std::int64_t empresa);

// What the receivables window's receipt (emiterecibo) prints.
struct TitlesReceipt {
  CompanyBlock company;
  std::string lnome, lende, lcpf, lrg, lobsrec, usuario;
  Decimal total;
  std::vector<std::string> titulo;  // one line per title
};
// "Ped " + sale + " NF " + invoice + " Dt.Venda: " + issue + " Vencto: " + due.
std::string receiptTitleLine(std::int64_t pedido, std::int64_t nota, const std::optional<Date>& emissao,
                             const std::optional<Date>& vencto);
// The amount in words of a receipt total, in brackets: "(doze reais e cinquenta centavos)".
std::string amountInWordsText(const Decimal& total);

// Each report keeps what it was filled with; run() lays it out.
report::Report recibocxReport(const TitlesReceipt& receipt);
report::Report recibo2Report(const core::ReceiptRequest& request, const CompanyBlock& company);

// The account closing: the caller binds "qitens" (QTDE, NOME, UNITARIO,
// TOTAL, NVENDE, VD, DATAVENDA), zeroes total and keeps it alive while the
// report runs. Sales ('V') add to it, every other letter subtracts.
struct AccountClosing {
  CompanyBlock company;
  std::string clientName;
  std::string picture;  // a readable picture file, or empty
  std::string llibera;  // "*** Liberado ***" when the account was released
  std::string V;
};
report::Report recfechaReport(const AccountClosing& closing, Decimal& total);
inline constexpr const char* kRecfechaTotalMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";

// The consumption card: the caller binds "dcliente" (CODIGO, NOME).
report::Report consumoReport(const std::string& companyName, const std::string& regulamento,
                             const std::string& picture);

}  // namespace lumenar::finance
