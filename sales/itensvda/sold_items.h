#pragma once
// The rules of the sold-items browser that need no window: its search
// statement (every value bound, the seller by code) and the reading of the
// numbers typed into its boxes and input dialogs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::sales {

// The entries of the kind box tiporeg, in its order; anything past "Não Gerou
// receita" lists every kind.
inline constexpr const char* kSoldItemKinds[] = {"Venda",         "Devolução",      "Brinde",
                                                 "Troca",         "Sem Mov. Estoque", "Gerou Receita",
                                                 "Não Gerou receita", "Geral"};

struct SoldItemsSearch {
  int kind = 7;      // index into kSoldItemKinds
  std::string text;  // product or client name, as typed
  bool anywhere = false;  // "Selecionar toda a descrição"
  std::optional<std::int64_t> vendedor;
  std::optional<std::pair<Date, Date>> period;  // "Período"
  std::optional<std::int64_t> produto;
  std::optional<std::int64_t> pedido;
};

struct SoldItemsSql {
  std::string sql;
  db::NamedValues params;
};
SoldItemsSql soldItemsSql(const SoldItemsSearch& search);

// A box's whole number: nothing when it is blank, an error text
// ("'12a' não é um valor inteiro válido") when it holds anything else.
struct TypedNumber {
  std::optional<std::int64_t> value;
  std::string error;
};
TypedNumber typedWholeNumber(std::string_view typed);

// A quantity typed in Brazilian form ("2", "1,5", "1.234,5"), at three places
// half-even; nothing for anything else.
std::optional<Decimal> typedQuantity(std::string_view typed);

// "Parcial": what settling x more of a line of QTDE already settled up to
// DEVOLUCAO gives: the new DEVOLUCAO, or the refusal.
struct Settlement {
  std::optional<Decimal> devolucao;
  const char* refusal = nullptr;
};
Settlement partialSettlement(const Decimal& qtde, const Decimal& devolucao, const Decimal& x);

// Why a sold line's goods (its product, quantity, kind, values or sale) stay
// as they are: an NF-e of its sale awaits the state or stands, a SAT device
// has its coupon, its sale's titles or lines carry a coupon or an NF-e key
// (the document stands for the whole sale as sold), or the line carries an
// invoice number of its own. Empty when they may change.
std::string soldGoodsRefusal(db::Transaction& tr, std::int64_t pedido, std::int64_t nota, std::int64_t cupom);

// Why a quantity stored on a sold line's record is refused: none, zero or
// below (a return is a line of its own kind), or more places than its
// product is sold in. Empty when it may be stored.
std::string soldQuantityRefusal(db::Transaction& tr, std::int64_t produto, const std::optional<Decimal>& qtde);

}  // namespace lumenar::sales
