/*
 * Assembles the select statements of the hub's lists and opens them on a query. Each builder takes
 * a select with an open where clause and appends fragments from small helpers; a helper returns
 * its " and ..." text and pushes the matching value in the same call, or does neither when its
 * field is unset. openQuery later binds the values by name, so fragment and value must be added
 * together, and one statement can't use a name for two different values.
 */
#include "sales/pendentes/quote_search.h"

#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"
#include "sales/document/quote_document.h"

namespace lumenar::sales {

namespace {

// The heads join only the seller. Each builder must add the partner's codcli condition itself, or
// every document would pair with every partner. As these are inner joins, a document without a
// matching seller or partner is not listed.
constexpr const char* kSalesHead =
    "select orcamento.*,vendedor.nome nomevende,clientes.nome nomeclie,clientes.fantasia nfantasia "
    "from orcamento,vendedor,clientes where orcamento.vendedor=vendedor.cod ";
constexpr const char* kPurchaseHead =
    "select orcamento.*,vendedor.nome nomevende,fornecedor.nome nomeclie,fornecedor.fantasia nfantasia "
    "from orcamento,vendedor,fornecedor where orcamento.vendedor=vendedor.cod ";
// Purchases for a client of the supplier's web order system: the client's name
// stands where the trade name goes.
constexpr const char* kDirectBillingHead =
    "select orcamento.*,vendedor.nome nomevende,fornecedor.nome nomeclie,clientes.nome nfantasia "
    "from orcamento,vendedor,fornecedor,clientes where orcamento.vendedor=vendedor.cod ";

constexpr const char* kReservations[] = {"",
                                         " and orcamento.rcp='R'",
                                         " and orcamento.rcp='C'",
                                         " and orcamento.rcp='P'",
                                         " and orcamento.rcp='M'",
                                         " and orcamento.rcp='S'"};

constexpr std::size_t kMaxSearchText = 400;

const char* partnerTable(bool purchases) { return purchases ? "fornecedor" : "clientes"; }

std::string orderColumns(bool purchases, int order) {
  static constexpr const char* kColumns[] = {nullptr, "orcamento.codigo", "orcamento.dtorca desc",
                                             "orcamento.codigo desc", "vendedor.nome"};
  // Order 0 and anything out of range sort by partner name; this also keeps the null at index 0
  // from reaching std::string.
  if (order <= 0 || order >= static_cast<int>(std::size(kColumns)))
    return std::string(partnerTable(purchases)) + ".nome";
  return kColumns[order];
}

// Only the user's own documents, for users who may not see the others'.
std::string own(std::optional<std::int64_t> ownSeller, db::NamedValues& params) {
  if (!ownSeller) return {};
  params.emplace_back("vvend", *ownSeller);
  return " and orcamento.vendedor=:vvend";
}

// "from" alone is that exact date; "to" alone everything up to it; both a range.
std::string dates(const char* column, std::optional<Date> from, std::optional<Date> to, db::NamedValues& params) {
  // The parameter names stay the same whatever the column, so a statement can hold one date filter
  // only.
  const std::string c(column);
  if (from) params.emplace_back("vdtorca", *from);
  if (to) params.emplace_back("vdtorcaf", *to);
  if (from && to) return " and " + c + ">=:vdtorca and " + c + "<=:vdtorcaf ";
  if (from) return " and " + c + "=:vdtorca ";
  if (to) return " and " + c + "<=:vdtorcaf ";
  return {};
}

// Two columns give " and (upper(a) like ... or upper(b) like ...) "; the brackets keep the "or"
// from loosening the other filters. All columns share :vnome, and the cast gives it a length of
// its own instead of that of the column beside it.
std::string likeAny(std::initializer_list<const char*> columns, const std::string& text, db::NamedValues& params) {
  if (text.empty()) return {};
  params.emplace_back("vnome", likeContaining(text));
  std::string sql = " and (";
  const char* separator = "";
  for (const char* c : columns) {
    sql += separator + std::string("upper(") + c + ") like cast(:vnome as varchar(1000)) escape '\\'";
    separator = " or ";
  }
  return sql + ") ";
}

std::string number(const char* column, std::optional<std::int64_t> n, db::NamedValues& params) {
  if (!n) return {};
  params.emplace_back("vcod", *n);
  return " and " + std::string(column) + "=:vcod ";
}

}  // namespace

void openQuery(db::Query& q, const BuiltQuery& built) {
  q.close();
  q.setSql(built.sql);
  for (const auto& [name, value] : built.params) q.paramByName(name).setValue(value);
  q.open();
}

std::string likeContaining(std::string_view typed) { return db::likeParameter(typed, true, kMaxSearchText); }

BuiltQuery quoteSearch(const QuoteSearch& s) {
  BuiltQuery b;
  // Direct billing counts for purchases only; on a sales search the flag is ignored.
  const bool fatdir = s.purchases && s.directBilling;
  b.sql = fatdir ? kDirectBillingHead : s.purchases ? kPurchaseHead : kSalesHead;
  b.sql += own(s.ownSeller, b.params);
  b.sql +=
      "  and (orcamento.tipo=:vti1 or orcamento.tipo=:vti2 or orcamento.tipo=:vti3 or orcamento.tipo=:vti4) and "
      "(orcamento.vo=:vvo1 or orcamento.vo=:vvo2 or orcamento.vo=:vvo3 or orcamento.vo=:vvo4 or orcamento.vo=:vvo5 "
      "or orcamento.vo=:vvo6) and orcamento.codcli=";
  b.sql += partnerTable(s.purchases);
  b.sql += ".codigo ";
  // The six letters and four kinds, purchases repeating theirs to fill the slots.
  for (int i = 0; i < 6; ++i) {
    // For purchases vvo1 to vvo5 hold the first letter and vvo6 the second; below, vti1 holds the
    // first kind and vti2 to vti4 the second.
    std::string_view letter = s.purchases ? vo::kPurchaseLetters[i < 5 ? 0 : 1] : vo::kSalesLetters[i];
    b.params.emplace_back("vvo" + std::to_string(i + 1), std::string(letter));
  }
  for (int i = 0; i < 4; ++i) {
    std::string_view kind = s.purchases ? tipo::kPurchaseList[i == 0 ? 0 : 1] : tipo::kSalesList[i];
    b.params.emplace_back("vti" + std::to_string(i + 1), std::string(kind));
  }
  const std::string partnerName = std::string(partnerTable(s.purchases)) + ".nome";
  b.sql += likeAny({partnerName.c_str(), "orcamento.obs"}, s.text, b.params);
  b.sql += dates("orcamento.dtorca", s.from, s.to, b.params);
  b.sql += number("orcamento.codigo", s.number, b.params);
  // Ties in the clientes table that the direct billing head adds; without this each purchase would
  // repeat for every client.
  if (fatdir) b.sql += " and orcamento.fatdir=clientes.codant ";
  // Adds to own() rather than replacing it: :vvendedor and :vvend are separate names, so both
  // conditions can stand in one statement.
  if (s.seller) {
    b.sql += " and orcamento.vendedor=:vvendedor";
    b.params.emplace_back("vvendedor", *s.seller);
  }
  if (s.reservation > 0 && s.reservation < static_cast<int>(std::size(kReservations)))
    b.sql += kReservations[s.reservation];
  // Direct billing groups by client first: order 3 gives "order by clientes.nome,orcamento.codigo
  // desc".
  b.sql += fatdir ? " order by clientes.nome," : " order by ";
  b.sql += orderColumns(s.purchases, s.order);
  return b;
}

// Filters on a single tipo and leaves the vo letters unchecked, so it can list documents that the
// letters of quoteSearch exclude.
BuiltQuery typeFilter(bool purchases, std::string_view tipoValue, bool reservedOnly, int order,
                      std::optional<std::int64_t> ownSeller) {
  BuiltQuery b;
  b.sql = purchases ? kPurchaseHead : kSalesHead;
  b.sql += own(ownSeller, b.params);
  b.sql += "  and orcamento.codcli=" + std::string(partnerTable(purchases)) + ".codigo and orcamento.tipo=:vtipo ";
  b.params.emplace_back("vtipo", std::string(tipoValue));
  if (reservedOnly) b.sql += kReservations[1];
  b.sql += " order by " + orderColumns(purchases, order);
  return b;
}

// Built on the sales head, so a document whose codcli is not in clientes gives no row, as does
// another seller's when ownSeller is set.
BuiltQuery singleDocument(std::int64_t codigo, std::optional<std::int64_t> ownSeller) {
  BuiltQuery b;
  b.sql = kSalesHead;
  b.sql += own(ownSeller, b.params);
  b.sql += "  and orcamento.codcli=clientes.codigo and orcamento.codigo=:vcod order by clientes.nome";
  b.params.emplace_back("vcod", codigo);
  return b;
}

// Reuses the search helpers on assistencia, so its cadastro dates are bound under the vdtorca
// names. A service order needs both its client and its product on file to be listed.
BuiltQuery serviceOrderSearch(const ServiceOrderSearch& s) {
  BuiltQuery b;
  b.sql =
      "select assistencia.*,clientes.*,produtos.* from assistencia,clientes,produtos where "
      "assistencia.codcli=clientes.codigo and assistencia.produto=produtos.codigo";
  b.sql += likeAny({"clientes.nome", "produtos.nome", "assistencia.serie"}, s.text, b.params);
  b.sql += dates("assistencia.cadastro", s.from, s.to, b.params);
  b.sql += number("assistencia.codigo", s.number, b.params);
  b.sql += " order by clientes.nome";
  return b;
}

}  // namespace lumenar::sales
