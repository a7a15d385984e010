#pragma once
// The cash desk's three reports: the cash closing fechacx, the sales per
// seller fechacomissao (also the receivables window's summary) and the
// comanda adjustments Ajustes. The layouts travel inside the program; these
// functions bind what they print, set their captions and attach the band
// handlers that keep the totals an engine sum cannot give. Each returned
// report reads the values it was handed by reference while it runs.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct FinanceState;

report::Layout fechacxLayout();        // over "dqcaixa"
report::Layout fechacomissaoLayout();  // over "dqcomissao"
report::Layout ajustesLayout();        // over "qajuste"

// The common header of the financial layouts: the company's name and its
// support telephone.
struct ReportHeading {
  std::string empresa;
  std::string fonesuporte;
};
ReportHeading readReportHeading(db::Transaction& tr, std::int64_t empresa);

inline constexpr const char* kSaldoMask = "###,###,##0.00;-###,###,##0.00;0.00";

// What the cash closing prints besides its entries (CODIGO, NPEDIDO, BAIXA,
// DESCRICAO, CREDITO, DEBITO, NSUB, BANCO, CARTEIRA, NBCO, NCAR).
struct CashClosingPrint {
  ReportHeading heading;
  std::string vlsaldoa;  // "Saldo ant. " + the balance, or empty
  Date tperi, tperf;
  bool relacionar = true;  // the entry band bdcx: 15 high (every entry), or 0 (totals only)
  Decimal vsaldoanterior;  // the opening balance of the report total
  // Each bank and portfolio's own balance before the period; a group missing
  // here opens at 0.
  std::map<std::pair<std::int64_t, std::int64_t>, Decimal> saldoGrupo;
};
report::Report fechacxReport(const CashClosingPrint& print);

// Sales per seller over "dqcomissao" (VENDEDOR, NOME, CODIGO, VALOR, BAIXA):
// a title settled on or after 01/01/1900 counts as settled, any other as
// pending. The four running totals live in the finance state; the report
// zeroes them as each run starts, so two previews print the same totals.
report::Report fechacomissaoReport(const ReportHeading& heading, const std::string& title, Date ini, Date fim,
                                   FinanceState& totals);

// The comanda adjustments over "qajuste" (TIPO, NOME, DATA, VALOR, NVENDE,
// OBS), one line per item: its first row's date, seller and sector, and the
// quantity summed.
report::Report ajustesReport(const ReportHeading& heading, const std::string& titajuste);

// The receivables window's summary (Session::reports.fechacomissao): the
// request runs on a query of its own and prints with the period the finance
// state holds.
void installCashReports(core::Session& session, FinanceState& state);

}  // namespace lumenar::finance
