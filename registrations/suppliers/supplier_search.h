#pragma once
// The supplier search as data: the typed search controls in, the select and
// its bound values out. A name search lists the suppliers whose name or trade
// name begins with (or contains) the text, within the city and buyer filters;
// a supplier whose CNPJ equals the typed text is listed whatever the filters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/statement.h"

namespace lumenar::registrations {

struct SupplierSearchInput {
  std::string text;  // editpesquisa
  std::string code;  // vedcod: when given, the supplier of that code alone
  bool anywhere = false;
  std::string city;                   // contained in CIDADE, as typed
  std::optional<std::int64_t> buyer;  // COMPRADOR
  std::string order;                  // a caption of supplierOrderCaptions()
};

struct SupplierSearch {
  std::string sql;
  db::NamedValues params;
  std::string error;  // set (and sql empty) when the input is refused
};

SupplierSearch buildSupplierSearch(const SupplierSearchInput& in);
std::vector<std::string> supplierOrderCaptions();

}  // namespace lumenar::registrations
