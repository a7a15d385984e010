#pragma once
// The two A4 layouts of a purchase: comprasconfere, the order (or quote) as
// the purchase window lists it, with or without prices, and comprascopia, the
// copy of an entered purchase from its purchase items and payables. The
// builders bind what the bands print from rows read beforehand and attach the
// band handlers; they read nothing from the database themselves, so a print
// is the same whatever the caller's datasets do meanwhile.
#include <string>

#include "platform/base/decimal.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "sales/confirm/order_print.h"

namespace lumenar::registrations {

// The system switches the purchase prints follow.
struct PurchasePrintSwitches {
  std::string o042;  // the code column: "1" internal, "2" original, "3" supplier's reference, "4" supplier's code
  std::string o057;  // "N": no brand column
  std::string o047;  // "S": closed packages, the unit column reads "Cx " + QTEMBALA
  std::string o041;  // "S": the IPI is left out of the grand total
  std::string o055;  // "S" (with O041 "N"): the IPI counts in the grand total
};

// What both layouts print in their header besides the lines.
struct PurchasePrintParties {
  sales::PrintRow company;   // EMPRESA
  sales::PrintRow supplier;  // FORNECEDOR
  std::string buyer;         // the buyer's name
  std::string fonesuporte;   // the maker's support phone
  std::string logo;          // a stored (Windows) picture path; empty: no logo
};

struct PurchaseOrderPrint {
  sales::PrintRow header;  // ORCAMENTO
  sales::PrintRow client;  // the direct-billing client (CLIENTES), empty without one
  PurchasePrintParties parties;
  PurchasePrintSwitches switches;
  // "Conferência" prints prices, IPI, instalments and totals; "Pedido" hides them.
  bool prices = true;
};

// The order over "dsitensorca" (the purchase window's lines: QTDE, NOME,
// UNITARIO, TOTAL, IPI, NMARCA, UNIDADE, QTS, CODFABRICA, CODBARRA2,
// CODBARRA3, PRODUTO, DEPOSITO, QTEMBALA). vipicompra is 0 (with prices) or
// -1 (without) when the run starts; the item band adds each line's IPI to it.
// The report reads print and vipicompra by reference while it runs.
report::Report comprasconfereReport(const PurchaseOrderPrint& print, Decimal& vipicompra);

struct PurchaseCopyPrint {
  std::int64_t pedido = 0;
  std::string obs;  // the payable's OBS
  PurchasePrintParties parties;
  // The payables of the purchase by due date (VENCTO, VALOR).
  std::vector<sales::PrintRow> payables;
};

// The copy over "dqitens" (ITENSCOMPRA with CODFABRICA, NOME, UNIDADE, NMARCA).
// It prints the first six instalments and says how many more there are;
// "Total Geral" is the sum of every payable and "Desconto/Acréscimo" the item
// sum less it. Without payables the instalments and totals stay blank.
report::Report comprascopiaReport(const PurchaseCopyPrint& print);

}  // namespace lumenar::registrations
