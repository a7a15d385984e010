#pragma once
// TFormpedido ("Pedidos"): the print-only window of the order layouts. Created
// at start-up and alive for the whole run, never shown. It holds the layouts
// (JSON files compiled into the program) as long-lived reports whose band
// handlers, written here in C++ and bound by name, decide per print what each
// band shows; every handler sets both sides of its choices, since a layout
// keeps its state from one print to the next.
//
// A print (Session::sales.printOrder) takes the request a confirmation or a
// reprint hands over: the header and lines as they stood when its work was
// committed, so a sale whose quote is already gone still prints every line
// it sold. The window reads the client, the companies, the seller, the
// condition and the carrier of that header, prepares the captions, the item
// count, the price-table labels and the due-date texts, and previews the
// layout of the print type modally; a sale may then print its promissory
// notes and booklet.
//
// The window's other prints are hooks it installs for their callers: the
// copy of a sold order (Session::finance.printOrderCopy), the payment
// documents of a sale, the carrier volume label, the service order and the
// stock request (Session::sales). Each reads what its request names, bound,
// into the layout's sources and previews the layout; none of them writes.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/forms/form.h"
#include "sales/confirm/order_print.h"
#include "sales/pedido/print_context.h"
#include "sales/print_requests.h"

namespace lumenar::report {
class Report;
}
namespace lumenar::finance {
struct OrderCopyPrint;
}

namespace lumenar::sales {

struct SalesState;

inline constexpr const char* kMarginRefused = "Sem permissão pra imprimir no modelo pra conferência com margens";

class TFormpedido : public forms::Form {
 public:
  TFormpedido(core::Session& session, SalesState& sales);
  ~TFormpedido() override;

  // Prepares and previews the layout the request's print type names.
  void print(const OrderPrint& order);
  // The copy of a sold order over the cash window's positioned data.
  void printCopy(const finance::OrderCopyPrint& copy);
  // The promissory notes, then the booklet, of a sale's titles.
  void printPaymentDocuments(const PaymentDocumentsRequest& request);
  void printCarrierLabel(const CarrierLabelRequest& request);
  void printServiceOrder(const ServiceOrderPrint& request);
  void printStockRequest(const StockRequestPrint& request);
  // The layout a print type prints on ("pedido3" for any type not listed).
  static std::string layoutFor(int printType);
  // Paper heights of the coupon layouts, in millimetres.
  static double cupomvbHeight(int espacocupom, int items);
  static double cupomvbtxtHeight(int espacocupom, int items);

  report::Report& layout(std::string_view name);
  void ensureLayouts();

  core::Session& session;

 private:
  void readSources();
  // The data module's current company (else the login company) and the user.
  void readCompany(std::int64_t fallback);
  void readUser();
  void show(report::Report& r);
  void installHooks();
  void prepareCommon();
  void prepareLayout(report::Report& r, const std::string& name);
  void voucherDate(report::Report& r);
  void paymentDocuments();
  std::int64_t espacocupom() const;

  SalesState& sales_;
  pedido::PrintContext context_;
  std::map<std::string, std::unique_ptr<report::Report>, std::less<>> layouts_;
};

}  // namespace lumenar::sales
