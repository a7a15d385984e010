// Picking a product: the Enter and double-click routing, the last price
// (ultimopre), defineprod filling the item dialog for the open sale, counter
// sale or purchase, the picker of other windows, the linked product the
// dialog switches to, and the open order's total and the stock recount.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/item_entry.h"
#include "registrations/products/product_search.h"
#include "registrations/products/short_decimal.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

// Routes a choice in the product grid either into the open sale or purchase, or back to the window
// that asked for a pick. defineprod lets saleEntry or purchaseEntry fill an ItemEntry from the
// current row of qproduto and the open document in dm().orcamento, then hands it to the item
// dialog with callbacks that write the line or change the product. ultimopre and reservedText
// close and refill the form's upre and reserva, so a result must be read before the next call.
// pickProduct runs the form modally under picking_ and takes the answer from state.products.
std::optional<Date> dateOf(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asDate();
}

// A null date gives an empty text, so a label built from it ends after its caption.
std::string brDate(const db::Field& f) { return f.isNull() ? std::string() : toBr(f.asDate()); }

// Reads the row the query stands on, so callers check listedCode() first: on an empty listing
// there is no product to copy.
ItemProduct productOf(db::Query& q) {
  ItemProduct p;
  p.codigo = q.fieldByName("CODIGO").asInt64();
  p.nome = q.fieldByName("NOME").asString();
  p.unidade = q.fieldByName("UNIDADE").asString();
  p.estoque = q.fieldByName("ESTOQUE").asDecimal();
  p.qtembala = q.fieldByName("QTEMBALA").asDecimal();
  p.qtminima = q.fieldByName("QTMINIMA").asDecimal();
  p.decimais = q.fieldByName("DECIMAIS").asInteger();
  p.ctr5 = q.fieldByName("CTR5").asString();
  p.ctr6 = q.fieldByName("CTR6").asString();
  p.ctr9 = q.fieldByName("CTR9").asString();
  p.pastaimagem = q.fieldByName("PASTAIMAGEM").asString();
  // The array is zero-based while the columns count from 1: valor[0] holds VALOR1 and valor[5]
  // holds VALOR6. saleEntry relies on this shift when it turns a table number into an index.
  for (int i = 0; i < 6; ++i) p.valor[i] = q.fieldByName("VALOR" + std::to_string(i + 1)).asDecimal();
  return p;
}

}  // namespace

void TFormproduto::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  if (key != forms::VK_RETURN) return;
  forms::Control* focused = activeControl();
  if (focused == &dbgrid1) {
    // Clearing the key marks Enter as used up. The grid still has the focus here, which defineprod
    // requires before it does anything.
    key = 0;
    dbgrid1DblClick();
    return;
  }
  // On "Controle" the focus moves to "Consultar", whose entry runs the search
  // (on the button itself, Enter clicks it).
  if (frameproduto.activePageIndex() != kControle || focused == &btnpesquisar) return;
  key = 0;
  btnpesquisar.setFocus();
}

// Into the open document; a caller that picks without one gets the product.
void TFormproduto::dbgrid1DblClick() {
  const core::Session::SalesWindows& s = session.sales;
  // An open sale or purchase wins over a pending pick: the product goes back to the caller only
  // when neither window is on screen.
  if (picking_ && !saleOnScreen() && !visible(s.comprasVisible))
    chooseForPicker();
  else
    defineprod();
}

void TFormproduto::chooseForPicker() {
  // Closing ends the showModal in pickProduct, which then reads the chosen product. With no
  // product listed the form stays open.
  if (listedCode() != 0) close();
}

std::optional<core::Session::ProductWindow::Picked> TFormproduto::pickProduct(
    const core::Session::ProductWindow::Pick& pick) {
  // A code takes precedence over a supplier code. With neither, no search is run and the form
  // opens on the listing it already has.
  if (pick.code > 0) {
    edpesqcod.setText(std::to_string(pick.code));
    pesqpro();
  } else if (!pick.supplierCode.empty()) {
    ProductSearchInput in;
    in.supplierCodePrefix = pick.supplierCode;
    in.onlyListed = userFlag("O028") != "S";
    in.order = 5;  // "Código Fornecedor"
    runSearch(buildProductSearch(in));
  }
  // The flag is up only while the form is modal. It is also lowered when showModal throws,
  // otherwise a later double-click outside a sale or purchase would close the form instead of
  // reaching defineprod.
  picking_ = true;
  try {
    showModal();
  } catch (...) {
    picking_ = false;
    throw;
  }
  picking_ = false;
  // Zero in the shared state means that nothing was chosen, and the caller gets an empty result.
  if (state.products.vprodescolhido == 0) return std::nullopt;
  return core::Session::ProductWindow::Picked{state.products.vprodescolhido, state.products.vnomeprodescolhido};
}

// Whether the party takes last prices is read from its own row: the client's
// "Usar último preço dos produtos", the supplier's ULTIMOPRECO. A party that
// does not leaves upre closed, so no earlier pick's price shows.
void TFormproduto::ultimopre(std::string_view kind, std::int64_t party, std::int64_t product) {
  upre.close();
  const bool sale = kind == "V";
  const std::string flag = db::toText(db::selectValue(
      dm().IB_TVKTAB,
      sale ? "select setor from clientes where codigo=:vcli" : "select ultimopreco from fornecedor where codigo=:vcli",
      {{"vcli", party}}));
  // The two tables spell a yes differently: "Sim" in clientes.setor, "S" in
  // fornecedor.ultimopreco. A missing or null flag matches neither text and counts as no.
  if (flag != (sale ? "Sim" : "S")) return;
  // Newest first, with the higher codigo breaking ties within a day, so callers read just the
  // first row. The purchase query renames datacompra to datavenda to let both kinds share the same
  // field names. Adding 0 to pedido makes it an expression, which keeps an index on that column
  // out of the plan.
  upre.setSql(sale
                  ? "select itenspedido.unitario,itenspedido.datavenda from itenspedido where itenspedido.codcli=:vcli "
                    "and itenspedido.produto=:vprod and itenspedido.vd=:vvd and itenspedido.pedido+0>1 and "
                    "itenspedido.datavenda>=:vdtvda order by itenspedido.datavenda desc,itenspedido.codigo desc"
                  : "select itenscompra.unitario,itenscompra.datacompra datavenda from itenscompra where "
                    "itenscompra.fornecedor=:vcli and itenscompra.produto=:vprod and itenscompra.vd=:vvd and "
                    "itenscompra.pedido+0>1 and itenscompra.datacompra>=:vdtvda order by itenscompra.datacompra "
                    "desc,itenscompra.codigo desc");
  upre.paramByName("vcli").setAsInteger(party);
  upre.paramByName("vprod").setAsInteger(product);
  upre.paramByName("vvd").setAsString(kind);
  // With 30 days and today 31 March, the window starts on 1 March, that day included.
  upre.paramByName("vdtvda").setAsDate(addDays(today(), -deliveryDays()));
  upre.open();
}

// EMPRESA.ENTREGA of the current company: how many days a last price holds.
int TFormproduto::deliveryDays() {
  db::DataSet& e = dm().empresa;
  // Without a loaded company the answer is 0, and ultimopre then accepts only prices dated today
  // or later.
  return e.active() && !e.isEmpty() ? e.fieldByName("ENTREGA").asInteger() : 0;
}

std::string TFormproduto::reservedText(std::int64_t code, Decimal& reserved) {
  reserva.close();
  reserva.paramByName("vprod").setAsInteger(code);
  reserva.open();
  // The amount is handed out even when it is zero, while the text is empty unless something is
  // reserved. The purchase and the product switch ignore the text and want only the amount.
  reserved = reserva.fieldByName("RESERVADO").asDecimal();
  return reserved > Decimal() ? " RESERVADO " + shortDecimal(reserved) : std::string();
}

void TFormproduto::defineprod() {
  // The grid must have the focus. A call made from elsewhere ends here without a message.
  if (activeControl() != &dbgrid1) return;
  ItemEntry entry;
  if (saleOnScreen()) {
    if (!saleEntry(entry)) return;
  } else if (visible(session.sales.comprasVisible)) {
    if (!purchaseEntry(entry)) return;
  } else {
    session.app.dialogs().message("Tela de vendas/Compras não foi iniciada");
    return;
  }
  // The dialog works through these two callbacks, which capture the form itself, so the form must
  // outlive the dialog.
  ItemWriter writer;
  writer.write = [this](const ItemLine& line) { return escopro(line); };
  writer.switchTo = [this](std::int64_t code) { return switchToProduct(code); };
  if (core::callWindow(session, session.sales.itemDialog, entry, writer)) state.products.vqtdeitem = "1";
}

bool TFormproduto::saleEntry(ItemEntry& entry) {
  if (listedCode() == 0 || qproduto.fieldByName("NOME").asString().empty()) {
    session.app.dialogs().message("Escolha um produto");
    return false;
  }
  const std::string obs = qproduto.fieldByName("OBS").asString();
  // The product's note is only shown; the entry goes on after it.
  if (configSwitch("O089") == "S" && !obs.empty()) session.app.dialogs().message(obs);
  RegistrationsState::Products& values = state.products;
  values.vqtdeitem = "1";
  entry.product = productOf(qproduto);
  const std::string reserved = reservedText(entry.product.codigo, entry.product.reservado);
  entry.lnprod = entry.product.nome + "  Estoque " + shortDecimal(entry.product.estoque) + "  Embalagem " +
                 shortDecimal(entry.product.qtembala) + " " + reserved + " " + entry.product.unidade;
  entry.edit2 = "1";

  db::DataSet& quote = dm().orcamento;
  const std::int64_t client = quote.fieldByName("CODCLI").asInt64();
  ultimopre("V", client, entry.product.codigo);
  // upre stays closed when the client does not take last prices, so active() has to be tested
  // before isEmpty().
  const bool found = upre.active() && !upre.isEmpty();
  values.vultimopreco = found ? upre.fieldByName("UNITARIO").asDecimal() : Decimal();
  entry.lastPrice = values.vultimopreco;
  entry.edit1 = shortDecimal(values.vultimopreco);
  const std::optional<Date> lastSale = found ? dateOf(upre.fieldByName("DATAVENDA")) : std::nullopt;
  entry.lbpreco = found ? "Dta.Vda.: " + brDate(upre.fieldByName("DATAVENDA")) : "1a.Cotação";
  entry.lbdtatualiza = "Atualiz....: " + brDate(qproduto.fieldByName("ATUALIZA2"));

  // The last price is offered while it is recent and the price has not been
  // updated since.
  const bool lastPrices = db::toText(db::selectValue(dm().IB_TVKTAB, "select setor from clientes where codigo=:vcli",
                                                     {{"vcli", client}})) == "Sim";
  const std::optional<Date> updated = dateOf(qproduto.fieldByName("ATUALIZA2"));
  // With 30 days and today 31 March, a sale of 2 March is offered if the price was last updated on
  // 2 March or before, or has no update date. An update on 3 March withdraws it.
  const bool offer =
      lastPrices && lastSale && *lastSale > addDays(today(), -deliveryDays()) && (!updated || *updated <= *lastSale);
  entry.defprecoEnabled = offer;
  entry.defpreco = offer;
  entry.deftab = !offer;
  entry.label4Enabled = offer;
  // The last price field is also open for a client who does not take last prices. It is locked for
  // one who does but has no offer at present.
  entry.edit1Enabled = offer || !lastPrices;

  const std::string table = quote.fieldByName("TABELA").isNull() ? "" : quote.fieldByName("TABELA").asString();
  entry.lbtabela = "Tab " + table;
  // Moves only the preselected choice to the table price; the last price stays enabled if it was
  // offered.
  if (configSwitch("O020") == "N") {
    entry.deftab = true;
    entry.defpreco = false;
  }
  const bool returned = quote.fieldByName("VO").asString() == "D";
  // This case comes before the tables, so a return under both settings is priced at cost whatever
  // table the order has.
  if (returned && configSwitch("O013") == "S" && userFlag("O030") == "S") {
    entry.edit3 = shortDecimal(qproduto.fieldByName("CUSTO").asDecimal());
  } else if (table == "1" || table == "0") {
    entry.edit3 = shortDecimal(entry.product.valor[0]);
  } else if (table == "2" || table == "3" || table == "4" || table == "5") {
    // Table "3" gives '3' - '1' = 2, which is valor[2], the column VALOR3.
    entry.edit3 = shortDecimal(entry.product.valor[table[0] - '1']);
  } else if (table == "6") {
    // Table 6 holds until its validity day begins, unless the order was released.
    const std::optional<Date> validity = dateOf(qproduto.fieldByName("VALIDADE"));
    if (validity && *validity <= today() && quote.fieldByName("LIBERADO").asString().empty()) {
      session.app.dialogs().message(
          "Validade da tabela 6 expirada, solicite liberação (produto será adicionado com tabela 1)");
      entry.edit3 = shortDecimal(entry.product.valor[0]);
      entry.lbtabela = "Tab 1";
    } else {
      entry.edit3 = shortDecimal(entry.product.valor[5]);
    }
  }
  // The price is read back from the text, so the stored value equals what the dialog shows. A text
  // that does not parse counts as zero.
  values.vprecoitem = Decimal::parse(entry.edit3).value_or(Decimal());
  entry.tablePrice = values.vprecoitem;
  return true;
}

bool TFormproduto::purchaseEntry(ItemEntry& entry) {
  if (listedCode() == 0) {
    session.app.dialogs().message("Escolha um produto");
    return false;
  }
  entry.purchase = true;
  entry.product = productOf(qproduto);
  // Called for the amount it stores in the entry; a purchase does not show the reserved text in
  // its product line.
  reservedText(entry.product.codigo, entry.product.reservado);
  // The open purchase keeps its supplier in CODCLI.
  ultimopre("C", dm().orcamento.fieldByName("CODCLI").asInt64(), entry.product.codigo);
  const bool found = upre.active() && !upre.isEmpty();
  entry.lastPrice = found ? upre.fieldByName("UNITARIO").asDecimal() : Decimal();
  entry.edit1 = shortDecimal(entry.lastPrice);
  entry.lbpreco = found ? brDate(upre.fieldByName("DATAVENDA")) : "1a.Cotação";
  state.products.vqtdeitem = "1";
  entry.lnprod = entry.product.nome + "  Estoque " + shortDecimal(entry.product.estoque) + "  Embalagem " +
                 shortDecimal(entry.product.qtembala) + " " + entry.product.unidade;
  entry.edit2 = "1";

  const Decimal cost = qproduto.fieldByName("CUSTO").asDecimal();
  // Starts from the cost. O003 replaces it with the list price and is tested first, so O041 and
  // O055 have no effect while it is on. The box multiplication comes last and applies to whichever
  // price was chosen: 2.50 with 12 to the box gives 30.00.
  Decimal price = cost;
  if (configSwitch("O003") == "S") {
    price = qproduto.fieldByName("PRECOTABELA").asDecimal();
  } else if (configSwitch("O041") == "S" && configSwitch("O055") == "S") {
    // The cost without its IPI.
    const Decimal ipi = qproduto.fieldByName("IPI").asDecimal();
    price = (cost * (Decimal::fromInt(1) - ipi.divide(Decimal::fromInt(100), 6))).rescaled(2);
  }
  // Closed boxes are bought at the box's price.
  if (configSwitch("O047") == "S" && !entry.product.qtembala.isZero()) price = price * entry.product.qtembala;
  entry.edit3 = shortDecimal(price);
  entry.tablePrice = price;
  return true;
}

std::optional<ItemProduct> TFormproduto::switchToProduct(std::int64_t code) {
  // The search replaces the form's own listing, so after a switch qproduto stands on the new
  // product. A code that finds nothing returns empty, but the earlier listing is gone by then.
  runSearch(productByCode(code));
  if (listedCode() == 0) return std::nullopt;
  ItemProduct p = productOf(qproduto);
  reservedText(code, p.reservado);
  return p;
}

// "Total Pedido": the open order's totals recomputed by the sales window.
void TFormproduto::lbvda2Click() { core::callWindow(session, session.sales.vtotvda); }

void TFormproduto::BitBtn4Click() {
  if (listedCode() == 0) return;
  achapro();
  // Read after achapro, as is loadedCode_. A product that was not found gives a minimum of zero.
  const Decimal minimum = product().isEmpty() ? Decimal() : product().fieldByName("QTMINIMA").asDecimal();
  core::callWindow(session, session.sales.reconta, loadedCode_, minimum);
}

}  // namespace lumenar::registrations
