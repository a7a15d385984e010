// The cost and prices of the product in the window: the click on the cost
// (atcusto and the prices of the margins), the price and margin boxes of
// the page "Valores", the barcode checks and the cost routine by code as the
// bulk update runs it here.
#include <memory>

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/atucusto.h"
#include "registrations/costs/cost_chain.h"
#include "registrations/costs/formindice.h"
#include "registrations/products/formproduto.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNoBarcode = "SEM GTIN";

// Runs handler when the box's field holds another value than when the focus entered it.
void onValueChanged(forms::DBEdit& box, std::function<void()> handler) {
  auto entered = std::make_shared<db::Value>();
  box.OnEnter = [&box, entered] { *entered = box.field() ? box.field()->value() : db::Value(); };
  box.OnExit = [&box, entered, handler = std::move(handler)] {
    if (box.field() && !(box.field()->value() == *entered)) handler();
  };
}

}  // namespace

void TFormproduto::connectPriceHandlers() {
  dbcusto.OnClick = [this] { dbcustoClick(); };
  for (int k = 1; k <= kPriceTables; ++k) {
    onValueChanged(*DBEdit4x[k - 1], [this, k] { DBEdit4xExit(k); });
    onValueChanged(*dbm0x[k - 1], [this, k] { dbm0xExit(k); });
  }
  dbcodbar1->OnExit = [this] { dbcodbar1Exit(*dbcodbar1); };
  DBEdit83->OnExit = [this] { dbcodbar1Exit(*DBEdit83); };
  BitBtn13.OnClick = [this] { BitBtn13Click(); };
  BitBtn15.OnClick = [this] { BitBtn15Click(); };
  BitBtn16.OnClick = [this] { BitBtn16Click(); };
}

// The cost and the six prices are computed first and posted together, so a
// row that cannot be written stays as it was.
bool TFormproduto::atcusto() {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty()) return false;
  const std::int64_t code = p.fieldByName("CODIGO").asInt64();
  bool computed = false;
  try {
    if (p.state() != db::DataSetState::Browse) p.post();
    const CostInputs in = CostInputs::read(p);
    const Decimal cost = atPlaces(productCost(in, in.precotabela, costSwitches(session), true), kMoneyPlaces);
    const std::int64_t decimals = p.fieldByName("DECIMAISV1").asInt64();
    p.edit();
    computed = true;
    p.fieldByName("ATUALIZA2").setAsDate(today());
    p.fieldByName("CUSTO").setAsDecimal(cost);
    for (int k = 1; k <= kPriceTables; ++k) {
      const std::string n = std::to_string(k);
      p.fieldByName("VALOR" + n)
          .setAsDecimal(priceFromMargin(cost, p.fieldByName("MARGEM" + n).asDecimal(), pricePlaces(k, decimals)));
    }
    p.post();
    p.edit();
    regbloq.setCaption("");
    return true;
  } catch (const db::DbError& e) {
    if (e.isConnectionLost()) throw;
    // What was typed before stays for the user to save; what was computed goes.
    if (computed && p.state() != db::DataSetState::Browse) p.cancel();
    const std::string c = std::to_string(code);
    regbloq.setCaption("Bloq. " + c);
    if (session.app.dialogs().confirm("Item n." + c + " com problema pra atualizar, tentar novamente ?"))
      session.app.dialogs().message("Prod. " + c);
    return false;
  }
}

Decimal TFormproduto::atucusto(std::int64_t code) {
  return registrations::atucusto(session, code, "n", CostWindow{&testeque, op11.checked(), &regbloq});
}

void TFormproduto::dbcustoClick() {
  if (!atcusto()) return;
  for (int k = 1; k <= kPriceTables; ++k)
    if (!dbm0x[k - 1]->text().empty()) dbm0xExit(k);
}

// The price-adjustment dialog on the product on screen, its table price
// proposed as the new one: the buyer types the new table price there and
// settles the six prices ("Alterar" or "Manter"); the product is then read
// again with what was written.
void TFormproduto::btajusteClick() {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty()) {
    session.app.dialogs().message("Escolha um produto");
    return;
  }
  // The product's prices by hand, as the Valores page's "Editar" opens them.
  if (!btnedpro2.enabled() || !mayEditPrices()) {
    session.app.dialogs().message("Não tem permissão para alterar preços, veja opção 43 do perfil");
    return;
  }
  if (!postProduct(PostFailure::Shown)) return;
  const std::int64_t code = p.fieldByName("CODIGO").asInt64();
  {
    auto dialog = forms::newForm<TFormindice>(session, state);
    dialog->lnprod.setCaption(std::to_string(code) + " " + p.fieldByName("NOME").asString());
    const PurchasePrice proposed{p.fieldByName("PRECOTABELA").asDecimal(), *dialog};
    registrations::atucusto(session, code, "s", CostWindow{&testeque, op11.checked(), &regbloq}, &proposed);
  }
  achapro(code);
}

void TFormproduto::DBEdit4xExit(int table) {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty()) return;
  const std::string n = std::to_string(table);
  const std::optional<Decimal> margin =
      marginFromPrice(p.fieldByName("VALOR" + n).asDecimal(), p.fieldByName("CUSTO").asDecimal());
  if (!margin) return;
  editing(p);
  p.fieldByName("MARGEM" + n).setAsDecimal(*margin);
}

void TFormproduto::dbm0xExit(int table) {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty()) return;
  const std::string n = std::to_string(table);
  const int places = pricePlaces(table, p.fieldByName("DECIMAISV1").asInt64());
  const Decimal price =
      priceFromMargin(p.fieldByName("CUSTO").asDecimal(), p.fieldByName("MARGEM" + n).asDecimal(), places);
  editing(p);
  p.fieldByName("VALOR" + n).setAsDecimal(price);
}

// "SEM GTIN" stands for a product without barcode: many carry it.
void TFormproduto::dbcodbar1Exit(forms::DBEdit& box) {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty() || !postProduct(PostFailure::Shown)) return;
  p.edit();
  const std::string typed = core::login::trimmed(box.text());
  if (typed.empty() || typed == kNoBarcode) return;
  const char* sql = &box == DBEdit83 ? "select count(*) from produtos where codbarra4=:vbar"
                                     : "select count(*) from produtos where codbarra1=:vbar";
  if (db::toInt64(db::selectValue(dm().IB_TVKTAB, sql, {{"vbar", box.text()}})) > 1)
    session.app.dialogs().message(
        "Código de barras já existe, Verifique os itens já cadastrado pesquisando o código de barras " + typed);
  if (!core::IsValidEan13(core::DigitsOnly(typed))) session.app.dialogs().message("Código de barras inválido");
}

}  // namespace lumenar::registrations
