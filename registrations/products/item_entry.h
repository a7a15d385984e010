#pragma once
// The hand-off between the products window and the sale item dialog
// (TFrmitemvda, a sales window reached through Session::sales.itemDialog):
// what defineprod writes into the dialog for the picked product, and what the
// dialog hands back on its confirmation to have escopro write the line into
// the open sale, counter sale or purchase. Plain values both sides share.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

// The product as the dialog reads it: its stock checks, packaging, measures
// and picture, and the prices of a linked product it switches to.
struct ItemProduct {
  std::int64_t codigo = 0;
  std::string nome;
  std::string unidade;
  Decimal estoque;
  Decimal qtembala;
  Decimal qtminima;
  int decimais = 0;
  std::string ctr5;  // "S" blocks sales and quotes without stock, "N" only sales
  std::string ctr6;  // "S": sold by area or volume
  std::string ctr9;  // "S": the packaging box is a percentage of the price
  std::string pastaimagem;
  std::array<Decimal, 6> valor{};  // VALOR1..VALOR6
  Decimal reservado;               // quantity reserved in open quotes (RESERVADO)
};

// What defineprod writes into the dialog before showing it.
struct ItemEntry {
  ItemProduct product;
  bool purchase = false;    // the purchase window is the document
  std::string lnprod;       // the product line
  std::string edit1;        // last price, "Último Preço"
  std::string edit2 = "1";  // quantity
  std::string edit3;        // price, "Valor R$"
  std::string lbpreco;      // date of the last price, or "1a.Cotação"
  std::string lbtabela;     // "Tab " + the order's price table (sales)
  std::string lbdtatualiza;
  bool deftab = true;  // the table price is selected
  bool defpreco = false;
  bool defprecoEnabled = false;
  bool label4Enabled = false;
  bool edit1Enabled = true;
  Decimal tablePrice;  // the price first placed in edit3 (Pt)
  Decimal lastPrice;   // the last price found, 0 when none (Pl)
};

// What escopro reads from the dialog when it confirms.
struct ItemLine {
  std::string quantity;        // the quantity typed (Edit2)
  std::string edit1;           // last price
  std::string edit3;           // price
  std::string edit4 = "0";     // discount or surcharge, "Desc/Ac"
  std::string edembala = "1";  // package or cut quantity, "Emb/Corte"
  bool deftab = true;
  bool defpreco = false;
  // Above 0 while a product chosen in the dialog's linked-products grid is
  // being added (vitemvinculado "s", vinculoSECUNDARIO): that product is written.
  std::int64_t linkedProduct = 0;
};

// The products window's side of the hand-off.
struct ItemWriter {
  // escopro: writes the line; false when nothing was written (the user was told why).
  std::function<bool(const ItemLine&)> write;
  // The linked-products grid chose a product: the products window lists it
  // alone and gives it; nothing for a code it does not find.
  std::function<std::optional<ItemProduct>(std::int64_t code)> switchTo;
};

}  // namespace lumenar::registrations
