#pragma once
// Values of the sales subsystem that its windows hand to each other, kept in
// one place beside core::CoreState. The hub's mode letters (vorigempendente,
// vmodopendente, vtipoorca) stay in CoreState, since the main menu sets them.
#include <cstdint>
#include <string>

#include "platform/base/decimal.h"
#include "sales/counter_state.h"
#include "sales/totals/lines_stamp.h"

namespace lumenar::sales {

struct SalesState {
  // "s" while the document in the data module's orcamento was just created by
  // the pending-quotes hub, "n" once an existing one was opened; the purchase
  // window and the sale confirmation read it.
  std::string vnovoorcamento = "n";
  // The hub's type filter lists only reserved documents (RCP "R"); toggled by "Reserva".
  bool vfiltroreserva = false;
  // The purchase search lists documents whose FATDIR is a client's CODANT,
  // ordered by that client ("Clientes").
  bool vfiltrofatdir = false;
  // Row number of the hub's list kept while a document is created or deleted.
  int vregorcamento = 0;

  // The sales order window's values between its handlers; its activation
  // resets those of one showing.
  // ORDER BY of the item lists and of the order prints, from the user's O047
  // or the "Ordem" tab; the counter sale sets it too.
  std::string vordemitens = "itensorca.codigo";
  int vregitem = 0;       // row of the items grid kept while an item is edited
  Decimal vunitanterior;  // unit price of the item when its editing began
  Decimal vmultqtde;      // quantity multiplier of code entry; 0 at activation
  // "s" while the clients window picks the client who earns the sale's points.
  std::string vclientepontos = "n";
  // "s" while the products window replaces the product of the current line.
  std::string vescolheitem = "n";
  // "s" while the payment condition was just chosen by a click in its box,
  // "n" after activation or entering the box: it lets the due dates ask for
  // their base date and the lines take the condition's interest.
  std::string vcondescolhida = "n";
  std::int64_t vultimacondicao = 0;  // the condition the due dates were last computed for; 0 none

  // Kept by the totals pass: the open order's weight and cost (sums of
  // quantity x PESO and quantity x CUSTO over all its lines), read by the
  // order prints and the margin check of the confirmation; and the stamp of
  // the lines it totalled, so a confirmation can tell a line changed since.
  Decimal vpesopedido;
  Decimal vcustopedido;
  LinesStamp totalsStamp;
  // The last sale number this workstation confirmed; the counter sale marks
  // that sale's rows for its coupon.
  std::int64_t vultimavenda = 0;
  CounterState balcao;
  // The external-sales window's device program, set by the tables hub's
  // entry that opens it: "p" PalmTop, "m" the order application.
  std::string vmodolocacao = "p";
  // The sold-items browser's price conference: the table compared (1 to 6)
  // and the running total of the differences its layout adds up.
  int vtabconferencia = 0;
  Decimal vdifconferencia;

  // The print choices the order layouts read ("s" or "n"): prices and totals
  // shown, the ICMS column shown (a copy of CONFIGURA.O045), and the hub
  // user's answer to printing values on a quote.
  std::string vimpvalores = "s";
  std::string vdestacaicms = "n";
  std::string vimpvaloresorc = "n";
  // Running total with IPI of the standard order, zero before each print of it.
  Decimal vtotalpadrao;
  // The printed lines of the coupon layouts (print types 4 and 5); 0 otherwise.
  int vnumitens = 0;
};

}  // namespace lumenar::sales
