#pragma once
// The search of the price consultation as data: what its boxes hold and the
// select they give. Typed texts travel as bound parameters; the order is one
// of five fixed clauses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/statement.h"

namespace lumenar::registrations {

// Every product column with the brand's and the group's names and the
// group's commission; a product whose brand or group row is missing is never
// listed.
inline constexpr const char* kPriceListBase =
    "select produtos.*,marca.nome nmarca,grupopro.nome ngpo,grupopro.comissao comgpo from produtos,marca,grupopro "
    "where produtos.grupo=grupopro.codigo and produtos.marca=marca.codigo ";

struct PriceSearchInput {
  std::string text;   // begins (or, anywhere, stands in) the name, factory code or a barcode
  std::string code;   // a product code: when given, nothing else counts
  std::string notes;  // begins (or stands in) OBS2
  bool anywhere = false;
  std::optional<std::int64_t> brand, group, subgroup;
  bool onlyListed = false;  // products left out of searches (CTR2 not "S") are hidden
  std::string order;        // one of priceOrderCaptions(); another text orders by the first
};

struct PriceSearch {
  std::string sql;
  db::NamedValues params;
  std::string error;  // a message for the user instead of a search
};

PriceSearch buildPriceSearch(const PriceSearchInput& in);

// "Produtos.Nome", "Produtos.CodBarra1", "Produtos.CodBarra2", "Produtos.CodBarra3", "Produtos.CodFabrica".
std::vector<std::string> priceOrderCaptions();

// The longest text the search boxes take, in characters.
inline constexpr int kMaxPriceText = 60;

}  // namespace lumenar::registrations
