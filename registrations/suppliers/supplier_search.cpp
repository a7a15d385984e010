/*
 * Turns the search controls' values into a select with bound parameters, without touching the
 * database. A code leads to a lookup of that one supplier; otherwise name, city and buyer
 * conditions are joined, followed by the document match and the order. Typed text travels only as
 * parameters, and the order goes through a fixed table that also supplies the captions.
 */
#include "registrations/suppliers/supplier_search.h"

#include "core/layout/whole_number_edit.h"
#include "core/routines/text_routines.h"
#include "platform/db/sql_text.h"
#include "registrations/clients/cpf_cnpj.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kNameLength = 50;
constexpr std::size_t kCityLength = 30;

const db::OrderBy& supplierOrder() {
  static const db::OrderBy order{{"Nome", "fornecedor.nome"},
                                 {"Endereco", "fornecedor.endereco,fornecedor.nome"},
                                 {"CNPJ", "fornecedor.cnpj,fornecedor.nome"},
                                 {"Cidade", "fornecedor.cidade,fornecedor.nome"},
                                 {"Fone", "fornecedor.fone,fornecedor.nome"},
                                 {"Codigo", "fornecedor.codigo,fornecedor.nome"},
                                 {"Tipo", "fornecedor.tipo,fornecedor.nome"}};
  return order;
}

// The other way a typed CNPJ or CPF may be stored: masked for bare digits,
// bare for a masked text, so old bare rows and masked ones find each other.
std::string otherDocumentForm(const std::string& typed) {
  const std::string digits = core::DigitsOnly(typed);
  // Only 11 digits (CPF) or 14 (CNPJ) have a second form; for other lengths both bound values are
  // the same text.
  if (digits.size() != 11 && digits.size() != 14) return typed;
  return digits == typed ? formatCpfCnpj(digits, digits.size() == 14) : digits;
}

}  // namespace

std::vector<std::string> supplierOrderCaptions() { return supplierOrder().captions(); }

SupplierSearch buildSupplierSearch(const SupplierSearchInput& in) {
  SupplierSearch out;
  // A code takes precedence: text, city, buyer and order are then ignored.
  if (!in.code.empty()) {
    const std::optional<std::int64_t> code = core::wholeNumber(in.code);
    if (!code) {
      out.error = "Código do fornecedor inválido: digite somente números.";
      return out;
    }
    out.sql = "select * from fornecedor where fornecedor.codigo=:vcod";
    out.params.emplace_back("vcod", *code);
    return out;
  }
  std::string where =
      "(upper(nome) like cast(:vnome as varchar(60)) escape '\\' or upper(fantasia) like cast(:vnome as "
      "varchar(60)) escape '\\')";
  out.params.emplace_back("vnome", db::likeParameter(in.text, in.anywhere, kNameLength));
  if (!in.city.empty()) {
    where += " and cidade like cast(:vcid as varchar(40)) escape '\\'";
    out.params.emplace_back("vcid", db::likeParameter(in.city, true, kCityLength, false));
  }
  if (in.buyer) {
    where += " and comprador=:vcomp";
    out.params.emplace_back("vcomp", *in.buyer);
  }
  where += " or fornecedor.cnpj in (cast(:vcnpj as varchar(60)), cast(:vcnpj2 as varchar(60)))";
  // The CNPJ test stands after an "or", and "and" binds tighter, so the city and buyer conditions
  // do not restrict it. A new filter must be added to where before that "or"; after it, the filter
  // would apply to the CNPJ match alone.
  out.params.emplace_back("vcnpj", in.text);
  out.params.emplace_back("vcnpj2", otherDocumentForm(in.text));
  out.sql = "select * from fornecedor where " + where + supplierOrder().clause(in.order);
  return out;
}

}  // namespace lumenar::registrations
