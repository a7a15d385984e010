#pragma once
// The product search as data: what the filter controls of the products
// window hold, and the list select they give. Every typed value travels as a
// bound parameter; the order is one of fixed clauses chosen by index.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::registrations {

// The list's columns: every product column with the brand, group, group
// commission and supplier names. Products whose brand, group or supplier row
// is missing are not listed.
inline constexpr const char* kProductListBase =
    "select produtos.*,marca.nome nmarca,grupopro.nome ngpo,grupopro.comissao comgpo,fornecedor.nome nfor from "
    "produtos join fornecedor on produtos.fornecedor=fornecedor.codigo join marca on produtos.marca=marca.codigo "
    "join grupopro on produtos.grupo=grupopro.codigo where produtos.codigo>0 ";

enum class StockFilter { Any, Positive, Negative, Zero };

struct ProductSearchInput {
  std::string text;       // name, barcodes, supplier codes, sector 2, NCM, observations
  std::string code;       // a product code: when given, the text does not count
  bool anywhere = false;  // the text may stand anywhere, not only at the start
  std::optional<std::int64_t> brand, group, subgroup, supplier, company, control;
  bool onlyListed = false;                // the user may not see products left out of searches (CTR2)
  std::array<bool, 5> controls{};         // CTR1..CTR5 must be "S"
  std::optional<Date> updatedOn;          // ATUALIZA1
  std::optional<Date> lastSaleUntil;      // DTVENDA
  std::optional<Date> lastPurchaseUntil;  // DTCOMRA
  std::string observation;                // contained in OBS2
  std::string fiscalClass;                // contained in the NCM
  StockFilter stock = StockFilter::Any;
  std::string sector1, sector2;
  std::string supplierCodePrefix;  // CODBARRA2 begins with it
  int order = 0;                   // index of productOrderCaptions()
};

struct ProductSearch {
  std::string sql;
  db::NamedValues params;
  std::string error;        // a message for the user instead of a search
  std::string namePattern;  // the text's pattern on the name, when the search had one
};

ProductSearch buildProductSearch(const ProductSearchInput& in);

// The list alone on one product, whatever the filters hold.
ProductSearch productByCode(std::int64_t code);

inline constexpr int kProductOrderCount = 15;
const char* const* productOrderCaptions();

// The longest search text the boxes take, in characters.
inline constexpr int kMaxProductText = 60;

}  // namespace lumenar::registrations
