#pragma once
// What windows hand the order-print window (TFormpedido) for the prints that
// are not the order being confirmed: the payment documents of a sale, the
// carrier volume label, the service order and the stock request. Each request
// names its document; the print window reads the rest itself, bound.
#include <cstdint>
#include <string>

#include "sales/confirm/order_print.h"

namespace lumenar::sales {

// The promissory notes and then the payment booklet of sale `pedido`. The
// confirmation asks for the open titles only, by instalment; the receivables
// window for every title of the sale, by client, newest issue and value.
struct PaymentDocumentsRequest {
  std::int64_t pedido = 0;
  bool openOnly = true;
};
// Told when every title was asked for and the sale has none.
inline constexpr const char* kNoTitlesToPrint = "Não há parcelas deste pedido para imprimir.";

// The label of one quote's volumes: its addressee is the client, its sender
// the company; the five figures are printed as the sales window wrote them.
struct CarrierLabelRequest {
  std::int64_t orcamento = 0;
  std::int64_t cliente = 0;
  std::int64_t empresa = 0;
  std::string pesoBruto, pesoLiquido, volumeM3, volumes, itens;
};

// A service order as its window holds it: the ASSISTENCIA row and what its
// lookups show beside it.
struct ServiceOrderPrint {
  PrintRow os;  // the ASSISTENCIA row, columns in upper case
  std::string cliente, fone;
  std::string produto, codfabrica;
  std::string tecnico;
  std::int64_t pedido = 0;  // the sale number of the order's title; 0 when it has none
  std::string logo;         // a stored (Windows) path; empty: no logo
};

// The warehouse lines of sale `pedido`, to be fetched from the stock.
struct StockRequestPrint {
  std::int64_t pedido = 0;
};

}  // namespace lumenar::sales
