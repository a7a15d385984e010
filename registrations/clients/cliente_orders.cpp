// The order pages: the sale lines of the loaded client (of one order, of all
// of them, or searched by product), their re-sort by a column title, the
// purchases of a line's product, and the product picker of the search.
#include "core/data/conexao.h"
#include "platform/base/codepage.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/client_search.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kAllOrders = " and itenspedido.pedido+0>1 and produtos.marca=marca.codigo ";

// The columns of "Itens do cliente" a title click sorts by; any other title
// sorts by product name.
const db::OrderBy kItemOrders{{"NOME", "produtos.nome,itenspedido.datavenda desc"},
                              {"DATAVENDA", "itenspedido.datavenda desc,produtos.nome"},
                              {"NMARCA", "marca.nome,produtos.nome"},
                              {"VD", "itenspedido.vd"},
                              {"PEDIDO", "itenspedido.pedido"},
                              {"NOTA", "itenspedido.nota"},
                              {"PRODUTO", "itenspedido.produto"},
                              {"DTENTREGA", "itenspedido.dtentrega"},
                              {"QTDE", "itenspedido.qtde"},
                              {"UNITARIO", "itenspedido.unitario"},
                              {"DESCONTO", "itenspedido.desconto"},
                              {"TOTAL", "itenspedido.total"},
                              {"CUSTO", "itenspedido.custo"},
                              {"OBS", "itenspedido.obs"},
                              {"CODIGO", "itenspedido.codigo"}};

}  // namespace

void TFormcliente::openClientItems(std::string_view condition, const db::NamedValues& params, std::string_view order) {
  itenspedido.close();
  itenspedido.setSql(
      "select itenspedido.*,produtos.nome,marca.nome nmarca FROM itenspedido,produtos,marca WHERE "
      "itenspedido.produto=produtos.codigo and itenspedido.codcli=:vcli" +
      std::string(condition) + " ORDER BY " + std::string(order));
  itenspedido.paramByName("vcli").setAsInteger(loadedCode_);
  for (const auto& [name, value] : params) itenspedido.paramByName(name).setValue(value);
  itenspedido.open();
}

void TFormcliente::openPurchasesOfLine() {
  itenscompras.close();
  if (!itenspedido.active() || itenspedido.isEmpty()) return;
  itenscompras.paramByName("vpro").setValue(itenspedido.fieldByName("PRODUTO").value());
  try {
    itenscompras.open();
  } catch (const db::DbError&) {
    itenscompras.close();
    session.app.dialogs().message("Problemas ao localizar registros");
  }
}

void TFormcliente::griditenspedCellClick() { openPurchasesOfLine(); }

void TFormcliente::BitBtn36Click() {
  constexpr const char* kOrder = "produtos.nome,itenspedido.datavenda";
  const std::string& code = iccodpro.text();
  if (code.find_first_not_of(' ') == std::string::npos) {
    constexpr std::size_t kNameChars = 50;  // PRODUTOS.NOME
    openClientItems(std::string(kAllOrders) + "and upper(produtos.nome)" + db::likeClause("vnome", kNameChars),
                    {{"vnome", db::likeParameter(icnomprod.text(), true, kNameChars)}}, kOrder);
  } else if (const std::optional<std::int64_t> product = wholeNumber(code)) {
    openClientItems(std::string(kAllOrders) + "and itenspedido.produto=:vpro", {{"vpro", *product}}, kOrder);
  } else {
    session.app.dialogs().message("Código do produto inválido: digite somente números.");
  }
}

void TFormcliente::griditenscliTitleClick(const forms::GridColumn& column) {
  std::string clause = kItemOrders.clause(column.fieldName);
  openClientItems(kAllOrders, {}, clause.substr(std::string_view(" order by ").size()));
}

void TFormcliente::productPickerClick() {
  const auto& pick = session.products.pickProduct;
  if (!pick) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  const auto product = pick({});
  if (!product) return;
  iccodpro.setText(std::to_string(product->codigo));
  icnomprod.setText(product->nome);
}

}  // namespace lumenar::registrations
