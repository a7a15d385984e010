#pragma once
// What the band handlers of the order layouts read during one print: the
// request, the rows bound to the layouts (as the data module's and the sales
// window's datasets held them), the switches and rights, and the texts the
// dispatch prepared. TFormpedido fills it before each print.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/report/data.h"
#include "sales/confirm/order_print.h"
#include "sales/pedido/band_rules.h"
#include "sales/pedido/due_texts.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::sales {
struct SalesState;
}

namespace lumenar::sales::pedido {

struct PrintContext {
  PrintContext(core::Session& s, SalesState& st) : session(s), sales(st) {}

  core::Session& session;
  SalesState& sales;
  OrderPrint order;
  Date today{};

  // Rows as the layouts' sources (see bindSources).
  PrintRow client;        // qvdacliente
  PrintRow company;       // ds_empresa: the data module's company
  PrintRow salesCompany;  // qempresa: the company of the document
  PrintRow seller;        // dqvend
  PrintRow condition;     // qachacta
  PrintRow carrier;       // qtransp
  report::MemoryTable qitensorca{{}};
  report::MemoryTable ds_orcamento{{}};
  report::MemoryTable qvdacliente{{}};
  report::MemoryTable ds_empresa{{}};
  report::MemoryTable qempresa{{}};
  report::MemoryTable ds_seqvenda{{}};
  report::MemoryTable qtransp{{}};
  report::MemoryTable dqvend{{}};
  report::MemoryTable qachacta{{}};

  // The other prints of the window, each filled by its own print before the
  // layout runs (sources named as the layouts know them).
  struct Copy {  // an order copy: the cash window's positioned data, as rows
    report::MemoryTable qvia2{{}};
    report::MemoryTable dreceber{{}};
    report::MemoryTable dsomar{{}};
    report::MemoryTable cliente{{}};
    PrintRow line;    // the first copied line
    PrintRow client;  // the order's client
    Decimal total;    // the copy total: VALORTOTAL - TOTDESC of the order's titles
    Decimal weight;   // QTDE x PESO of the copied lines
    bool prices = false;
    bool destacaIcms = false;
  } copyData;
  report::MemoryTable dspedido{{}};         // titles of the payment documents ("pedido")
  report::MemoryTable ds_assitenciatec{{}};  // the service order with its lookups' texts
  report::MemoryTable qestoque{{}};          // warehouse lines of a stock request
  report::MemoryTable dcontarec{{}};         // the stock request's title
  struct Label {  // the carrier volume label
    std::int64_t orcamento = 0;
    PrintRow client, company;
  } label;

  DueTexts due;
  std::optional<CopyLine> copy;  // a declared copy standing on the cash window's copied sale

  // Read once per print.
  bool salesShowing = false;
  bool counterShowing = false;
  std::string userName;

  const PrintRow& header() const { return order.header; }
  std::string vo() const { return text(order.header, "VO"); }
  bool semValor() const { return order.quoteType == 4; }
  std::string config(std::string_view column) const;
  std::string right(std::string_view column) const;
  void message(const std::string& text) const;
};

// Every source name the layouts bind to, on the context's tables.
void bindSources(report::Report& r, PrintContext& c);
// One table over rows that share their columns.
report::MemoryTable tableOf(const std::vector<PrintRow>& rows);

}  // namespace lumenar::sales::pedido
