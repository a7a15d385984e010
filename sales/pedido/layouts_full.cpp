// Handlers of the full orders: the half-page order "pedido" and the
// full-page order or quote "pedido3".
#include "platform/base/number_format.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/layouts.h"
#include "sales/state.h"

namespace lumenar::sales::pedido {
namespace {

// pedido3Description sends this message when O036 is blank and the item is not a catch-all
// product.
constexpr const char* kCheckDetailSetting = "Verifique a opção 36 da configuração do sistema";

std::optional<CopyLine> copyOf(const PrintContext& c) { return c.copy; }

// Both full orders take their heading from here, so quote, sale and declared copy are told apart
// by one rule for rlpedido and rlpedido3.
std::string caption(const PrintContext& c) {
  return documentCaption(c.vo(), integer(c.header(), "CODIGO"), c.order.pedido, copyOf(c));
}

// Rule 3 on a company block.
void companyBlock(report::Report& r, const PrintContext& c, std::initializer_list<const char*> names) {
  // Only the exact value "S" shows the block; a blank or any other value hides every listed
  // element.
  setVisible(r, names, c.config("O005") == "S");
}

// Makes the same test as productCode, but on a plain row, so the header can ask about the first
// item before an item band has run.
bool originalCode(const PrintContext& c, const PrintRow& item) {
  return c.config("O028") == "S" && !trimmed(text(item, "CODFABRICA")).empty();
}

// Rule 7 on pedido: the original code in place of the sector and internal code.
void productCode(report::Report& r, const report::PrintEvent& ev, const PrintContext& c) {
  // Either the original code shows, or the sector and internal code together. Both sides are set
  // on every item, so the choice made for the previous line never carries over.
  const bool original = c.config("O028") == "S" && !trimmed(itemText(ev, "CODFABRICA")).empty();
  r.element("dcfabrica1").visible = original;
  r.element("dcsetor1").visible = r.element("dcprod1").visible = !original;
}

// Rule 7 on pedido3, by CONFIGURA.O022.
std::string itemCode(const report::PrintEvent& ev, const PrintContext& c) {
  const std::string o022 = c.config("O022");
  // O022 "1" picks CODBARRA2, "2" CODBARRA3 and "3" CODFABRICA; any other value leaves no column.
  // PRODUTO also stands in when the picked column is blank: with O022 "2" and an empty CODBARRA3,
  // the line prints PRODUTO.
  const char* column = o022 == "1" ? "CODBARRA2" : o022 == "2" ? "CODBARRA3" : o022 == "3" ? "CODFABRICA" : nullptr;
  if (column) {
    const std::string code = trimmed(itemText(ev, column));
    if (!code.empty()) return code;
  }
  return itemText(ev, "PRODUTO");
}

void installPedidoHeader(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand5", [&r, &c](report::PrintEvent& ev) {
    ev["endped1"].text = street(c.salesCompany);
    ev["cidped1"].text = cityState(c.salesCompany, "/");
    companyBlock(r, c, {"emp1", "endped1", "cidped1", "nfon1", "nbai1", "cepped1", "cnpjped1", "ieped1"});
    validityLine(ev["validadeorcapedido0TXT"], ValidityStyle::Order, ev, c);
    ev["rlpedido"].text.clear();
    ev["rlpedido"].text = caption(c);
    // Without a carrier code in ENTREGADOR the transport band shrinks to height 0 and takes no
    // room on the half page. Both heights are written, so a band shrunk earlier opens again.
    r.band("bdtransp").height = integer(c.header(), "ENTREGADOR") != 0 ? 16 : 0;
    // The column titles print before the first item: their choices are made here too.
    icmsColumn(r, c, "icms1", "licms1", "nmarca1", "Emb.");
    // The test for items must come first, because front() on an empty vector is undefined. The
    // sector title follows the first item alone, while productCode chooses anew for each line.
    if (!c.order.items.empty()) r.element("lbsetor1").visible = !originalCode(c, c.order.items.front());
  });
  r.onBeforePrint("RLBand8",
                  [&c](report::PrintEvent& ev) { deliveryGroup(ev, c, "vngrupo", c.config("O001") == "S", false); });
}

void installPedidoItems(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand6", [&r, &c](report::PrintEvent& ev) {
    // Switches the field the element is bound to instead of writing text: a line with an
    // observation prints OBS in place of the product name. The other branch binds the name again
    // for the next line.
    ev["nomepro"].field = trimmed(itemText(ev, "OBS")).empty() ? kProductName : "OBS";
    const OperationLabel op = operationLabel(itemText(ev, "VD"));
    ev["lbopera1"].visible = op.visible;
    ev["lbopera1"].text = op.caption;
    // Unit price and total need both an operation that does not hide prices and a print with
    // values; quoteType 4 makes semValor true and hides them on every line.
    const bool prices = !op.hidesPrices && !c.semValor();
    ev["unit1"].visible = ev["totalpro1"].visible = prices;
    productCode(r, ev, c);
    icmsColumn(r, c, "icms1", "licms1", "nmarca1", "Emb.");
  });
}

void installPedidoFooter(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand7", [&c](report::PrintEvent& ev) {
    ev["lpesopedido"].text = formatWithMask(kWeight, c.sales.vpesopedido);
    ev["entrega1"].text =
        joined({street(c.client, "ENT"), text(c.client, "BAIRROENT"), cityState(c.client, "/", "ENT")});
    ev["usuario1"].text = c.userName;
    const bool seller = c.config("O017") == "S";
    ev["comvende01"].visible = ev["nvende01"].visible = seller;
    // Totals belong to the last page; earlier pages show "cont" instead. A print without values
    // shows neither on its last page, since "cont" goes by the page alone.
    const bool last = ev.lastPage;
    ev["cont"].visible = !last;
    const bool totals = last && !c.semValor();
    for (const char* e : {"tot", "vldesc", "totl", "ltot7", "ltotl7", "doue"}) ev[e].visible = totals;
    // The charges caption is worked out only where "doue" can be visible, so earlier pages stop
    // here.
    if (!last) return;
    // The word depends on two choices, surcharge or discount and percent or money. For example,
    // tipopr "P" with no surcharge puts "Desc %" after the charges caption, and any other tipopr
    // puts "Desc R$".
    const ChargesInput in = chargesOf(c);
    const bool percent = in.tipopr == "P";
    const char* word = surcharge(in) ? (percent ? "Acres R$" : "Acres/Frete R$") : (percent ? "Desc %" : "Desc R$");
    ev["doue"].text = chargesCaption(in) + word;
  });
}

void installPedido3Header(report::Report& r, PrintContext& c) {
  r.onBeforePrint("bdped31", [&r, &c](report::PrintEvent& ev) {
    ev["nend3cli"].text = street(c.client);
    ev["ncid3cli"].text = cityState(c.client, "/");
    ev["nend3"].text = street(c.salesCompany);
    ev["ncid3"].text = cityState(c.salesCompany, "/");
    companyBlock(r, c, {"emp3", "nend3", "ncid3", "nfon3", "nbai3", "cep3", "ncnpj3", "nie3"});
    ev["rlpedido3"].text = caption(c);
    validityLine(ev["validadeorcaPedido3TXT"], ValidityStyle::Order, ev, c);
    r.element("linha3").visible = c.config("O052") == "S";
    icmsColumn(r, c, "icms3", "licms3", "nmarca3", "Emb/Crt");
    // A logo named by the order itself comes before the company's. If that picture cannot be
    // loaded the element is hidden, with no second try at the company's logo.
    if (c.order.logo.empty())
      companyLogo(ev["logoped3"], integer(c.header(), "EMPRESA"), ev, c);
    else
      ev["logoped3"].visible = loadPicture(ev["logoped3"], c.order.logo);
  });
  // Unlike on pedido, the delivery group also needs a document that is not a quote: with O001 "S",
  // VO "O" still passes false.
  r.onBeforePrint("RLBand16", [&c](report::PrintEvent& ev) {
    deliveryGroup(ev, c, "vngrupo3", c.config("O001") == "S" && c.vo() != "O", true);
  });
}

std::string pedido3Description(const report::PrintEvent& ev, const PrintContext& c) {
  const std::string nome = itemText(ev, kProductName);
  const std::string obs = itemText(ev, "OBS");
  // A catch-all product's name says nothing about the item, so its observation alone is the
  // description. This is decided before O036 is read, so such a line prints even when that setting
  // is blank.
  if (catchAllProduct(nome)) return trimmed(obs);
  const std::string o036 = trimmed(c.config("O036"));
  if (o036.empty()) {
    c.message(kCheckDetailSetting);
    return {};
  }
  // O036 "2", "3" and "5" add DESCRICAO whenever they are set, "4" only while the sales window is
  // not showing. Any other filled value, such as "1", prints name and observation alone.
  const bool details = o036 == "2" || o036 == "3" || o036 == "5" || (o036 == "4" && !c.salesShowing);
  return details ? joined({nome, obs, itemText(ev, "DESCRICAO")}) : joined({nome, obs});
}

void installPedido3Items(report::Report& r, PrintContext& c) {
  r.onBeforePrint("bd3itens", [&r, &c](report::PrintEvent& ev) {
    ev["nomeprol"].text = pedido3Description(ev, c);
    icmsColumn(r, c, "icms3", "licms3", "nmarca3", "Emb/Crt");
    ev["coditemped3"].text = itemCode(ev, c);
    const std::string vd = itemText(ev, "VD");
    const OperationLabel op = operationLabel(vd);
    ev["lbbonifica"].visible = op.visible;
    ev["lbbonifica"].text = op.caption;
    // Prices start from the print's own rule and the later tests can only turn them off. The last
    // one concerns lines with no operation label when neither window is showing: there
    // vimpvaloresorc must be exactly "s" for the prices to stay.
    bool prices = !c.semValor();
    if (op.hidesPrices) prices = false;
    if (!op.visible && !c.salesShowing && !c.counterShowing && c.sales.vimpvaloresorc != "s") prices = false;
    ev["unit3"].visible = ev["totalpro3"].visible = prices;
  });
}

void installPedido3Footer(report::Report& r, PrintContext& c) {
  r.onBeforePrint("bdped33", [&c](report::PrintEvent& ev) {
    const std::string picture = text(c.header(), "PASTAIMAGEM");
    // The picture comes from the path in the header's PASTAIMAGEM; loadPicture's result decides
    // visibility, so a failed load hides the element.
    ev["imgorc"].visible = loadPicture(ev["imgorc"], picture);
    ev["lpesoped3"].text = formatWithMask(kWeight, c.sales.vpesopedido);
    ev["entrega3"].text =
        joined({street(c.client, "ENT"), text(c.client, "BAIRROENT"), cityState(c.client, "/", "ENT")});
    ev["usuario3"].text = c.userName;
    const bool last = ev.lastPage;
    ev["cont3"].visible = !last;
    const bool seller = c.config("O017") == "S";
    ev["comvende03"].visible = ev["nvende03"].visible = last && seller;
    ev["nvende03"].text = text(c.seller, "NOME");
    // Beyond the last page and a print with values, these totals need the sales or counter window
    // showing. The vimpvaloresorc switch that can keep item prices has no part here.
    bool totals = last && (c.salesShowing || c.counterShowing) && !c.semValor();
    for (const char* e : {"tot3", "vldoue3", "totl3", "ltot33", "ltotl33", "doue3", "vcto03"}) ev[e].visible = totals;
    if (!last) return;
    // The lambda lets the input stay const after withInterest is set on a local copy. The
    // half-page order uses chargesOf as it comes, so the two captions may differ for the same
    // order.
    const ChargesInput in = [&] {
      ChargesInput i = chargesOf(c);
      i.withInterest = true;
      return i;
    }();
    std::string doue = chargesCaption(in);
    const bool percent = in.tipopr == "P";
    // A money surcharge prints the fixed "Acres/Frete R$" without the charges caption in front.
    // The other three cases keep the caption and add their word, as in the caption followed by
    // "Acres %".
    if (surcharge(in))
      doue = percent ? doue + "Acres %" : std::string("Acres/Frete R$");
    else
      doue += percent ? "Desc %" : "Desc R$";
    ev["doue3"].text = doue;
  });
}

}  // namespace

// The handlers keep references to the report and the context, so both must outlive the print. Each
// part hooks its own bands; no handler runs during installation.
void installPedido(report::Report& r, PrintContext& c) {
  installPedidoHeader(r, c);
  installPedidoItems(r, c);
  installPedidoFooter(r, c);
}

void installPedido3(report::Report& r, PrintContext& c) {
  installPedido3Header(r, c);
  installPedido3Items(r, c);
  installPedido3Footer(r, c);
}

}  // namespace lumenar::sales::pedido
