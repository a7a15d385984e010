#pragma once
// A product's cost and prices, the one computation every window that
// re-prices a product uses. The cost starts at the supplier's table price
// and runs through a fixed chain of discounts, taxes and charges; each sale
// price is the cost marked up by its margin. Percentages are plain numbers
// (10 is 10 %).
//
// Arithmetic is exact decimal: the chain keeps ten places (ties to even)
// and multiplies before it divides; what is written takes its column's
// places, ties to even, so the database never rounds again.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::registrations {

inline constexpr int kPriceTables = 6;
// Places of the chain's intermediate values.
inline constexpr int kChainScale = 10;
// Places of CUSTO, VALOR2..VALOR6 and MARGEM1..MARGEM6.
inline constexpr int kMoneyPlaces = 2;

// The columns of PRODUTOS the chain reads; a null reads as 0.
struct CostInputs {
  Decimal precotabela;
  Decimal desc5;                     // a factor (exchange rate, index); 0 leaves the base alone
  std::array<Decimal, 6> discounts;  // DESC1, DESC2, DESC3, DESC4, DESC6, DESC7, in chain order
  Decimal ipi;
  bool ipiReal = false;  // IPIREAL "R": IPI is an amount per unit, not a percentage
  Decimal icmret, frete, financeirope, financeirors;
  std::int64_t enccomissao = 0;
  Decimal ivasb, icmsnf, icmsnfe;
  bool ctr8 = false;  // the ICMS bases of the tax substitution are reduced by VALORBASERN
  Decimal valorbasern;

  // The product on the current row of a query over PRODUTOS.
  static CostInputs read(db::Query& product);
};

// System switches the chain obeys: O055 (IPI in the cost) and O062 (the
// tax substitution in the cost).
struct CostSwitches {
  bool ipiInCost = false;
  bool ivaInCost = false;
};

// The cost of the product from a table price (the product's own, or a new
// purchase price), at ten places. The commission charges (ENCCOMISSAO) enter
// only the cost of the product being edited, not the one written by code.
// The tax substitution always reads the product's own PRECOTABELA.
Decimal productCost(const CostInputs& product, const Decimal& tablePrice, const CostSwitches& switches,
                    bool withCommission);

// Places of VALOR1 from DECIMAISV1: above 4 counts as 4, below 1 (0, null,
// negative) as 2.
int valor1Places(std::int64_t decimaisv1);
// Places of price table k (1..6).
int pricePlaces(int table, std::int64_t decimaisv1);

// Rounded half-even to places.
Decimal atPlaces(const Decimal& value, int places);

// cost × (1 + margin/100) at places.
Decimal priceFromMargin(const Decimal& cost, const Decimal& margin, int places);
// (price / cost − 1) × 100 at two places; nothing when the cost is 0.
std::optional<Decimal> marginFromPrice(const Decimal& price, const Decimal& cost);
// newCost × price / oldCost at places (a price keeping its ratio to the
// cost); nothing when the old cost is 0.
std::optional<Decimal> priceKeepingRatio(const Decimal& newCost, const Decimal& price, const Decimal& oldCost,
                                         int places);

}  // namespace lumenar::registrations
