// The product cost routine by code (atucusto), its retry loop and the
// switches of the cost chain.
#include "registrations/costs/atucusto.h"

#include <array>
#include <stdexcept>
#include <string>

#include "core/data/conexao.h"
#include "platform/base/datetime.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/label.h"
#include "registrations/costs/formindice.h"
#include "registrations/system_switch.h"

namespace lumenar::registrations {
namespace {

// The assignments both updates of atucusto share. There is no comma at either end, so each
// statement supplies its own, and each placeholder must match a name bound in parameters.
constexpr const char* kPrices =
    "valor1=:vvvalor1,valor2=:vvvalor2,valor3=:vvvalor3,valor4=:vvvalor4,valor5=:vvvalor5,valor6=:vvvalor6,"
    "margem1=:vmar1,margem2=:vmar2,margem3=:vmar3,margem4=:vmar4,margem5=:vmar5,margem6=:vmar6,etiqueta=9999,"
    "atualiza1=:vat";

// What is written: the cost, the six prices and margins at their columns' places.
struct Written {
  Decimal cost;
  std::array<Decimal, 6> prices;
  std::array<Decimal, 6> margins;
};

// The product as stored: its prices, margins, cost and places of table 1.
struct Stored {
  std::array<Decimal, 6> prices;
  std::array<Decimal, 6> margins;
  Decimal cost;
  std::int64_t decimaisv1 = 0;
};

Stored stored(db::Query& q) {
  Stored s;
  // k counts from 0 and the columns from 1, so VALOR1 and MARGEM1 land at index 0.
  for (int k = 0; k < kPriceTables; ++k) {
    const std::string n = std::to_string(k + 1);
    s.prices[k] = q.fieldByName("VALOR" + n).asDecimal();
    s.margins[k] = q.fieldByName("MARGEM" + n).asDecimal();
  }
  s.cost = q.fieldByName("CUSTO").asDecimal();
  s.decimaisv1 = q.fieldByName("DECIMAISV1").asInt64();
  return s;
}

// From the new cost: each price by its margin, or (op11) by its ratio to the
// stored cost, which a stored cost of 0 cannot give.
Written byMargins(const Decimal& newCost, const Stored& s, bool keepRatios) {
  Written w;
  // The prices build on the cost as it will be written: 12.345 becomes 12.34, and a margin of 50
  // then gives 18.51, where the unrounded cost would give 18.52.
  w.cost = atPlaces(newCost, kMoneyPlaces);
  for (int k = 0; k < kPriceTables; ++k) {
    const int places = pricePlaces(k + 1, s.decimaisv1);
    const std::optional<Decimal> kept =
        keepRatios ? priceKeepingRatio(w.cost, s.prices[k], s.cost, places) : std::nullopt;
    w.prices[k] = kept ? *kept : priceFromMargin(w.cost, s.margins[k], places);
    // With a kept ratio the margin is worked out from the stored price and cost: 15 over 10 with a
    // new cost of 12 gives a price of 18 and a margin of 50. The dereference relies on kept being
    // set only when s.cost is not 0, the same condition under which marginFromPrice gives a value.
    w.margins[k] = kept ? *marginFromPrice(s.prices[k], s.cost) : atPlaces(s.margins[k], kMoneyPlaces);
  }
  return w;
}

// Binds what both statements have in common; the caller appends the cost, and in mode "s" the
// table price, under the names its own SQL uses.
db::NamedValues parameters(std::int64_t code, const Written& w) {
  db::NamedValues p{{"vcod", code}, {"vat", today()}};
  for (int k = 0; k < kPriceTables; ++k) {
    const std::string n = std::to_string(k + 1);
    p.emplace_back("vvvalor" + n, w.prices[k]);
    p.emplace_back("vmar" + n, w.margins[k]);
  }
  return p;
}

// Mode "s": the dialog settles the prices. Whatever closed it ("Alterar",
// "Manter", "Sair" or the close box), the product takes what its boxes hold;
// "Sair" only asks the caller's loop to stop afterwards. A box left without a
// number writes nothing, and the user is told.
std::optional<Written> settled(core::Session& session, std::int64_t code, TFormindice& dialog, const CostInputs& in,
                               const CostSwitches& switches, const Decimal& unitario, const Stored& s,
                               Decimal& tablePrice) {
  TFormindice::Filling f;
  f.precotabela = in.precotabela;
  f.custo = s.cost;
  f.newTablePrice = unitario;
  f.margins = s.margins;
  f.prices = s.prices;
  f.decimaisv1 = s.decimaisv1;
  // Lets the dialog work out the cost for another table price by the same chain, without
  // commission. The inputs are captured by value, so the function does not depend on the lifetime
  // of the caller's locals.
  f.costOf = [in, switches](const Decimal& table) { return productCost(in, table, switches, false); };
  dialog.fill(f);
  dialog.showModal();
  const std::optional<TFormindice::Values> v = dialog.values();
  if (!v) {
    session.app.dialogs().message("O ajuste de preços tem um valor que não é número: o produto " +
                                  std::to_string(code) + " não foi alterado.");
    return std::nullopt;
  }
  // Prices and margins are taken from the boxes as they stand and only rounded; neither is derived
  // again from the other here. tablePrice is set on this path alone, so the caller may use it only
  // when a result comes back.
  Written w;
  w.cost = atPlaces(v->cost, kMoneyPlaces);
  for (int k = 0; k < kPriceTables; ++k) {
    w.prices[k] = atPlaces(v->prices[k], pricePlaces(k + 1, s.decimaisv1));
    w.margins[k] = atPlaces(v->margins[k], kMoneyPlaces);
  }
  tablePrice = atPlaces(v->tablePrice, kMoneyPlaces);
  return w;
}

}  // namespace

CostSwitches costSwitches(core::Session& session) {
  // The order follows the fields of CostSwitches, and any text other than exactly "S" leaves a
  // switch off.
  return {systemSwitch(session, "O055") == "S", systemSwitch(session, "O062") == "S"};
}

bool writeProduct(core::Session& session, std::int64_t code, forms::Label* regbloq,
                  const std::function<void()>& write) {
  const std::string c = std::to_string(code);
  for (;;) {
    try {
      // This may run several times, so write has to be repeatable with the same values.
      write();
      if (regbloq) regbloq->setCaption("");
      return true;
    } catch (const db::DbError& e) {
      // Tested before the caption and the question, so both appear only for errors other than a
      // lost connection. Exceptions that are not a DbError also leave the loop at once.
      if (e.isConnectionLost()) throw;
      if (regbloq) regbloq->setCaption("Bloq. " + c);
      if (!session.app.dialogs().confirm("Item n." + c + " com problema pra atualizar, tentar novamente ?"))
        return false;
    }
  }
}

Decimal atucusto(core::Session& session, std::int64_t code, std::string_view mode, const CostWindow& window,
                 const PurchasePrice* purchase) {
  const bool fromPurchase = mode == "s";
  // Checked before any query runs, because the code below dereferences purchase whenever the mode
  // is "s".
  if (fromPurchase && !purchase) throw std::invalid_argument("atucusto: mode \"s\" needs the purchase price");
  db::Query own(session.conexao.IB_TVKTAB, "qatucusto");
  // A query lent by the window is reused and left open on the product; otherwise the local one
  // ends with this call.
  db::Query& q = window.testeque ? *window.testeque : own;
  q.close();
  q.setSql("select * from produtos where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(code);
  q.open();
  // With no row the inputs are all zero, so the chain returns the table price unchanged: a unit
  // price of 8.50 comes back as 8.50, and outside mode "s" the result is 0.
  if (q.isEmpty()) return productCost({}, fromPurchase ? purchase->unitario : Decimal(), costSwitches(session), false);

  const CostInputs in = CostInputs::read(q);
  const CostSwitches switches = costSwitches(session);
  const Decimal cost = productCost(in, fromPurchase ? purchase->unitario : in.precotabela, switches, false);
  // Such a code still gets its cost computed when a row exists, but leaves before either update.
  if (code <= 0) return cost;
  const Stored s = stored(q);

  // Any mode other than "s" takes this branch and works from the product's own table price.
  if (!fromPurchase) {
    const Written w = byMargins(cost, s, window.op11);
    db::NamedValues p = parameters(code, w);
    p.emplace_back("vcus", w.cost);
    const std::string sql = std::string("update produtos set ") + kPrices + ",custo=:vcus where codigo=:vcod";
    if (window.inCallerUnit)
      db::execute(session.conexao.IB_TVKTAB, sql, p);
    else
      writeProduct(session, code, window.regbloq, [&] { session.conexao.sele.run(sql, p); });
    // This is the chain's cost at ten places, while the row received w.cost at two; mode "s"
    // returns the rounded cost instead.
    return cost;
  }

  Decimal tablePrice;
  const std::optional<Written> w =
      settled(session, code, purchase->dialog, in, switches, purchase->unitario, s, tablePrice);
  if (!w) return cost;
  db::NamedValues p = parameters(code, *w);
  p.emplace_back("vvcusto", w->cost);
  p.emplace_back("vtab", tablePrice);
  // The values are fixed in p before the loop starts, so a retry sends the same ones and does not
  // open the dialog again.
  writeProduct(session, code, window.regbloq, [&] {
    session.conexao.sele.run(
        std::string("update produtos set custo=:vvcusto,precotabela=:vtab,") + kPrices + " where codigo=:vcod", p);
  });
  return w->cost;
}

}  // namespace lumenar::registrations
