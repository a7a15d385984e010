#pragma once
// Values of the cash desk that its settlement, its classification dialog and
// the receivables window hand to each other while a settlement runs, kept in
// one place instead of unit-level globals.
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

struct CashDeskState {
  Decimal vvalorlanc;           // the amount lancacaixa writes into the next entry
  std::string voperacao;        // "rec" a receipt, "deb" a payment
  std::string vconfirma = "n";  // "s" once the classification dialog confirmed
  Decimal vjuros;               // interest charged on the settled titles
  Date dtabx = today();         // the classification dialog's settlement date
  // The classification dialog's running sums while it is up: what its
  // entries classified so far, and that less the total to settle.
  Decimal vrealizado;
  Decimal vdiferenca;
  // The print path (OBS) of the terminal the dialog's last settlement named;
  // the release slip writes there.
  std::string vimpterminal;
  // What the dialog's last completed receipt left for the release slip
  // (received and change); cleared once the slip of that settlement printed,
  // so a slip outside a settlement never shows them.
  struct Tender {
    Decimal received, change, serviceRate;
  };
  std::optional<Tender> tender;
  // The comanda: "i" after "Inc.Pedido", "a" after "Editar"; the cost of the
  // product last looked up by its code; the product-name prefix typed on
  // page "Produtos".
  std::string vmodoitem;
  Decimal vcustoitem;
  std::string vpesqproduto;
};

}  // namespace lumenar::finance
