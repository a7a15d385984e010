/*
 * Fills three session callbacks that other windows call later. Two build a new form on each call;
 * the third runs one select and opens no window. The lambdas hold session and state by reference,
 * so both must outlive the callbacks.
 */
#include "registrations/products/install.h"

#include "core/data/conexao.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "registrations/products/formproduto.h"
#include "registrations/state.h"

namespace lumenar::registrations {

void installProductWindows(core::Session& session) {
  RegistrationsState& state = *session.registrations;
  session.menuWindows.produtos = [&session, &state] { forms::newForm<TFormproduto>(session, state)->showModal(); };
  session.products.pickProduct = [&session, &state](const core::Session::ProductWindow::Pick& pick) {
    return forms::newForm<TFormproduto>(session, state)->pickProduct(pick);
  };
  session.products.findByCode = [&session](std::int64_t code) -> std::optional<core::Session::ProductWindow::Found> {
    db::Query q(session.conexao.IB_TVKTAB, "achaproduto");
    q.setSql("select codigo,nome,custo,valor1 from produtos where codigo=:vcod");
    q.paramByName("vcod").setAsInteger(code);
    q.open();
    // A code without a row gives an empty optional, which callers can tell apart from a product
    // whose cost or price is zero.
    if (q.isEmpty()) return std::nullopt;
    return core::Session::ProductWindow::Found{q["CODIGO"].asInt64(), q["NOME"].asString(), q["CUSTO"].asDecimal(),
                                               q["VALOR1"].asDecimal()};
  };
}

}  // namespace lumenar::registrations
