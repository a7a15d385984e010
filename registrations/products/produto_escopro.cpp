// escopro: the line the item dialog confirmed, written into the open sale,
// counter sale or purchase (ITENSORCA), as a new line or added to the line of
// the same product, and committed at once so other terminals see it.
//
// Quantities and prices are decimals, rounded half-even at their columns'
// places: the total at 2, the unit at 4 (the price times the quantity at 4
// places, divided back by the quantity written), the quantity at 3.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/login/formlogin.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/item_entry.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kFailed = "Problemas ao adicionar esse item escolhido. Tente novamente";
constexpr const char* kBadQuantity = "Quantidade inválida: digite um número maior que zero.";

constexpr const char* kInsert =
    "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,rcp,total,cc,nat,apl,vencto,qts,empresa,"
    "dtentrega,comissao) values  (:vproduto,:vqtde,:vdesconto,:vorcamento,:vunitario,:vree,:vvd,:vrcp,:vtotal,:vcc,"
    ":vnat,:vapl,:vvencto, :vqts,:vempre,:dtvent,:vcomi)";
constexpr const char* kUpdate =
    "update itensorca set produto=:vproduto,qtde=:vqtde,desconto=:vdesconto,orcamento=:vorcamento,"
    "unitario=:vunitario,ree=:vree,vd=:vvd,rcp=:vrcp,total=:vtotal,cc=:vcc,nat=:vnat,apl=:vapl,vencto=:vvencto, "
    "qts=:vqts,empresa=:vempre,dtentrega=:dtvent,comissao=:vcomi where itensorca.codigo=:vcoditens";

}  // namespace

bool TFormproduto::escopro(const ItemLine& line) {
  state.products.vqtdeitem = line.quantity;
  bool written = false;
  try {
    written = writeItem(line);
  } catch (const db::DbError&) {
    session.app.dialogs().message(kFailed);
  }
  afterItem();
  return written;
}

bool TFormproduto::writeItem(const ItemLine& line) {
  if (listedCode() == 0 || qproduto.fieldByName("NOME").asString().empty()) return false;
  achapro(line.linkedProduct);
  const core::Session::SalesWindows& s = session.sales;
  const bool venda = visible(s.vendaVisible);
  const bool compras = visible(s.comprasVisible);
  if ((!venda && !compras && !visible(s.balcaoVisible)) || product().isEmpty()) return false;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& p = product();
  db::DataSet& quote = dm().orcamento;

  std::string replacing = s.vescolheitem ? s.vescolheitem() : std::string();
  // The purchase window replaces no line's product: its picks are new lines.
  if (replacing.empty() || compras) replacing = "n";
  // A quantity of 0 only keeps the line's own quantity while its product is replaced.
  const std::optional<Decimal> typed = Decimal::parse(line.quantity);
  if (!typed || *typed < Decimal() || (typed->isZero() && replacing != "s")) {
    dialogs.message(kBadQuantity);
    return false;
  }
  const std::optional<Decimal> discount = Decimal::parse(line.edit4.empty() ? "0" : line.edit4);
  const std::optional<Decimal> package = Decimal::parse(line.edembala);
  std::optional<Decimal> price;
  if (line.deftab && line.edit3.empty()) {
    // The order's table: "1", "0" or none take table 1.
    const db::Field& table = quote.fieldByName("TABELA");
    const int n = table.isNull() ? 1 : table.asInteger();
    price = p.fieldByName("VALOR" + std::to_string(n >= 2 && n <= 6 ? n : 1)).asDecimal();
  } else if (line.deftab) {
    price = Decimal::parse(line.edit3);
  } else if (line.defpreco) {
    price = Decimal::parse(line.edit1);
  }
  if (!discount || !package || ((line.deftab || line.defpreco) && !price)) {
    dialogs.message(kFailed);
    return false;
  }

  const std::string vd = compras ? "C" : venda ? quote.fieldByName("VO").asString() : "V";
  achaitensorca.close();
  achaitensorca.paramByName("vpro").setAsInteger(replacing != "n" ? (s.currentItemProduct ? s.currentItemProduct() : 0)
                                                                  : p.fieldByName("CODIGO").asInt64());
  achaitensorca.paramByName("vorc").setAsInteger(quote.fieldByName("CODIGO").asInt64());
  achaitensorca.paramByName("vvd").setAsString(vd);
  achaitensorca.open();
  bool update = false;
  if (!achaitensorca.isEmpty() &&
      (replacing == "s" || (configSwitch("O026") == "S" && compras) || (configSwitch("O025") == "S" && venda)))
    update = replacing != "n" || dialogs.confirm("Produto já escolhido, adicionar a quantidade ?");
  const Decimal quantity = (*typed + (update ? achaitensorca.fieldByName("QTDE").asDecimal() : Decimal())).rescaled(3);
  if (quantity <= Decimal()) {
    dialogs.message(kBadQuantity);
    return false;
  }
  pesc.setCaption(p.fieldByName("NOME").asString());

  db::NamedValues params{
      {"vcomi", qproduto.fieldByName("COMGPO").asDecimal().rescaled(2)},
      {"vproduto", p.fieldByName("CODIGO").asInt64()},
      {"vqtde", quantity},
      {"vdesconto", discount->rescaled(2)},
      {"vrcp", quote.fieldByName("RCP").value()},
      {"dtvent", compras ? quote.fieldByName("ENTREGA").value() : db::Value{today()}},
      {"vorcamento", quote.fieldByName("CODIGO").asInt64()},
      {"vqts", package->rescaled(3)},
      {"vempre", quote.fieldByName("EMPRESA").value()},
      {"vcc", currentCode(dm().grupocta)},
      {"vnat", currentCode(dm().ctagrupo)},
      {"vapl", currentCode(dm().subctagrupo)},
      {"vvencto", makeDate(1899, 1, 1)},
      {"vtotal", price ? db::Value{(*price * quantity).rescaled(2)} : db::Value{}},
      {"vunitario", price ? db::Value{(*price * quantity).rescaled(4).divide(quantity, 4)} : db::Value{}},
      {"vree", std::string(compras                       ? "C"
                           : configSwitch("O061") == "S" ? "T"
                                                         : "R")},
      {"vvd", vd}};
  if (update) params.emplace_back("vcoditens", achaitensorca.fieldByName("CODIGO").asInt64());
  dm().sele.run(update ? kUpdate : kInsert, params);
  core::postPending(dm().itensorcamento);
  dm().IB_TVKTAB.commitRetaining();
  const auto& reopen = compras ? s.reopenComprasItems : venda ? s.reopenItems : std::function<void()>();
  if (reopen) reopen();
  return true;
}

// After every confirmation, written or not: the open quote's total, and the
// focus back where the next product is searched.
void TFormproduto::afterItem() {
  somaped.close();
  somaped.paramByName("vorca").setAsInteger(session.pendentes.currentCode ? session.pendentes.currentCode() : 0);
  somaped.open();
  if (session.Formlogin && session.Formlogin->config.active() && session.Formlogin->config.eof())
    session.Formlogin->config.reopen();
  if (configSwitch("O058") == "N")
    edpesqcod.setFocus();
  else
    editpesquisa.setFocus();
}

}  // namespace lumenar::registrations
