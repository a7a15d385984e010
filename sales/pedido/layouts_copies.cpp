// Handlers of the four copies of a sold order printed over the cash window's
// lines: "copiaped", "copiaped4" and the compact "pedido1" and "pedido5c".
// Prices and totals follow the copy's own choice (vimpvalores): without
// them the footers show "Continua..." in place of the totals.
#include "platform/base/number_format.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/layouts.h"
#include "sales/state.h"

namespace lumenar::sales::pedido {
namespace {

const PrintContext::Copy& copyBlock(const PrintContext& c) { return c.copyData; }

// The product name of a copied line comes from the product (NOME of qvia2).
// The catch-all product prints its note alone; otherwise the name, and the
// note when O036 asks for details on orders.
std::string copyDescription(const report::PrintEvent& ev, const PrintContext& c) {
  const std::string nome = itemText(ev, "NOME");
  const std::string obs2 = itemText(ev, "OBS2");
  if (catchAllProduct(nome)) return trimmed(obs2);
  const std::string o036 = c.config("O036");
  return o036 == "2" || o036 == "3" ? joined({nome, obs2}) : trimmed(nome);
}

// Rule 9 on a copy: only T, R and E have a caption; any other letter gets
// none rather than the previous group's.
void copyGroup(report::PrintEvent& ev, const PrintContext& c, const char* caption, bool dateAfterRetirados) {
  deliveryGroup(ev, c, caption, c.config("O001") == "S", dateAfterRetirados);
  const std::string ree = itemText(ev, "REE");
  if (ree != "T" && ree != "R" && ree != "E") ev[caption].text.clear();
}

// Rule 6 with the copy's prices: the label, and whether the line shows its prices.
bool operationAndPrices(report::PrintEvent& ev, const PrintContext& c, const char* label) {
  const OperationLabel op = operationLabel(itemText(ev, "VD"));
  ev[label].visible = op.visible;
  ev[label].text = op.caption;
  return copyBlock(c).prices && !op.hidesPrices;
}

std::string copyTotal(const PrintContext& c) { return formatWithMask(kCopyMoney, copyBlock(c).total); }

std::string deliveryAddress(const PrintRow& client) {
  return joined({street(client, "ENT"), text(client, "BAIRROENT"), cityState(client, "/", "ENT")});
}

// The totals or "Continua..." by the copy's prices.
void footerValues(report::Report& r, const PrintContext& c, const char* continues,
                  std::initializer_list<const char*> totals) {
  const bool prices = copyBlock(c).prices;
  r.element(continues).visible = !prices;
  setVisible(r, totals, prices);
}

// The seller caption and name by O017.
void sellerLine(report::PrintEvent& ev, const PrintContext& c, const char* caption, const char* name) {
  const bool shown = c.config("O017") == "S";
  ev[caption].visible = shown;
  ev[name].text = shown ? text(copyBlock(c).line, "NVENDE") : std::string();
}

void installCopiapedBands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand4", [&r, &c](report::PrintEvent& ev) {
    const PrintRow& e = c.company;
    ev["endempcop"].text = street(e);
    ev["cidempcop"].text = joined({text(e, "CIDADE"), text(e, "ESTADO")});
    setVisible(r, {"emp0", "endempcop", "cidempcop", "bairroempcop", "foneempcop", "cepempcop", "cepempcop2"},
               c.config("O005") == "S");
    setVisible(r, {"lunitcop", "ltotcop"}, copyBlock(c).prices);
  });
  r.onElementPrint("RLDraw16", [&c](report::PrintEvent& ev) {
    ev["nendcop"].text = street(copyBlock(c).client);
    ev["cidcop"].text = cityState(copyBlock(c).client, "/");
  });
  r.onBeforePrint("RLBand11", [&c](report::PrintEvent& ev) { copyGroup(ev, c, "vngrupo2", true); });
  r.onBeforePrint("RLBand10", [&c](report::PrintEvent& ev) {
    ev["nprodcopia"].text.clear();
    ev["nprodcopia"].text = copyDescription(ev, c);
    const bool prices = operationAndPrices(ev, c, "RLLabel12");
    ev["unitcop"].visible = ev["totalcop"].visible = prices;
  });
  r.onBeforePrint("RLBand9", [&r, &c](report::PrintEvent& ev) {
    ev["tot2"].text = copyTotal(c);
    sellerLine(ev, c, "lcopvende", "copvende");
    footerValues(r, c, "cont2", {"tot2", "desc2", "totl2", "ltot2", "ldesc2", "ltotl2"});
    ev["entregacop"].text = deliveryAddress(copyBlock(c).client);
    ev["usuariocop"].text = c.userName;
  });
}

// Rule 3 on copiaped4's company block (the header and its drawing).
void companyBlock4(report::Report& r, const PrintContext& c) {
  setVisible(r, {"emp4", "nlogemp4", "nend4", "nnumemp4", "ncid4", "nesta4", "nbai4", "nfon4", "ncepemp4", "ncepemp42"},
             c.config("O005") == "S");
}

bool originalCode(const PrintContext& c, std::string_view codfabrica) {
  return c.config("O028") == "S" && !trimmed(codfabrica).empty();
}

std::string copyCaption(const PrintContext& c) {
  const PrintRow& line = copyBlock(c).line;
  std::string caption = "Cópia Pedido n. " + text(line, "PEDIDO");
  if (integer(line, "NOTA") > 0) caption += " NF " + text(line, "NOTA");
  return caption;
}

void installCopiaped4Bands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand19", [&r, &c](report::PrintEvent& ev) {
    const PrintContext::Copy& d = copyBlock(c);
    ev["linhadividec"].visible = c.config("O052") == "S";
    companyBlock4(r, c);
    sellerLine(ev, c, "comvende04", "lnvendedor04");
    ev["rlpedido4"].text = copyCaption(c);
    ev["endcli4"].text = street(d.client);
    ev["cidcli4"].text = cityState(d.client, "/");
    setVisible(r, {"lunit4", "ltotit4"}, d.prices);
    ev["licms4"].visible = d.destacaIcms;
    ev["lbsetor4"].visible = !originalCode(c, text(d.line, "CODFABRICA"));
  });
  r.onElementPrint("RLDraw30", [&r, &c](report::PrintEvent&) { companyBlock4(r, c); });
  r.onBeforePrint("RLBand20", [&c](report::PrintEvent& ev) { copyGroup(ev, c, "vngrupo4", false); });
  r.onBeforePrint("RLBand21", [&c](report::PrintEvent& ev) {
    const bool original = originalCode(c, itemText(ev, "CODFABRICA"));
    ev["dcfabrica4"].visible = original;
    ev["dcsetor4"].visible = ev["dcprod4"].visible = !original;
    ev["nprodcopia4"].text.clear();
    ev["nprodcopia4"].text = copyDescription(ev, c);
    const bool prices = operationAndPrices(ev, c, "RLLabel68");
    ev["unitcop4"].visible = ev["totcop4"].visible = prices;
    ev["icmscop4"].visible = copyBlock(c).destacaIcms;
  });
  r.onBeforePrint("RLBand22", [&r, &c](report::PrintEvent& ev) {
    ev["lpesocopia"].text = formatWithMask(kWeight, copyBlock(c).weight);
    ev["TOT4"].text = copyTotal(c);
    footerValues(r, c, "cont4", {"TOT4", "desc4", "totl4", "ltot4", "ldesc4f", "ltotl4"});
    ev["entrega4"].text = deliveryAddress(copyBlock(c).client);
  });
}

// pedido1 and pedido5c: the same handlers on their own labels; a label
// named prefix + "1".."5" for the client lines, prefix + "emp" for the company.
struct CompactCopyNames {
  const char *header, *detail, *footer, *prefix, *description, *total;
};

std::string label(const CompactCopyNames& n, const char* suffix) { return std::string(n.prefix) + suffix; }

void installCompactCopyBands(report::Report& r, PrintContext& c, const CompactCopyNames& n) {
  r.onBeforePrint(n.header, [&c, n](report::PrintEvent& ev) {
    ev[label(n, "emp")].field = trimmed(text(c.company, "EMPFANTASIA")).empty() ? "NOME" : "EMPFANTASIA";
    const PrintRow& k = copyBlock(c).client;
    ev[label(n, "1")].text = street(k);
    std::string place;
    for (const char* column : {"CEP", "BAIRRO", "CIDADE", "ESTADO"})
      place += (place.empty() ? "" : "-") + text(k, column);
    ev[label(n, "2")].text = place;
    ev[label(n, "3")].text = text(k, "FONE");
    ev[label(n, "4")].text = text(k, "CPF") + " " + text(k, "RG");
    ev[label(n, "5")].text = "Vd." + text(copyBlock(c).line, "NVENDE");
  });
  r.onBeforePrint(n.detail, [&c, n](report::PrintEvent& ev) {
    ev[n.description].text.clear();
    ev[n.description].text = copyDescription(ev, c);
    const OperationLabel op = operationLabel(itemText(ev, "VD"));
    ev[label(n, "tot")].visible = copyBlock(c).prices && !op.hidesPrices;
  });
  r.onBeforePrint(n.footer, [&r, &c, n](report::PrintEvent& ev) {
    ev[n.total].text = copyTotal(c);
    const bool prices = copyBlock(c).prices;
    r.element(label(n, "cont")).visible = !prices;
    for (const char* e : {"valor", "desc", "lvalor", "ldesc", "ltotal"}) r.element(label(n, e)).visible = prices;
    ev[n.total].visible = prices;
  });
}

}  // namespace

void installCopiaped(report::Report& r, PrintContext& c) { installCopiapedBands(r, c); }

void installCopiaped4(report::Report& r, PrintContext& c) { installCopiaped4Bands(r, c); }

void installPedido1(report::Report& r, PrintContext& c) {
  installCompactCopyBands(r, c, {"RLBand41", "RLBand43", "RLBand44", "vcope", "nomeprodcup1", "vtotcop1"});
}

void installPedido5c(report::Report& r, PrintContext& c) {
  installCompactCopyBands(r, c, {"RLBand49", "RLBand50", "RLBand51", "vcopp5c", "nomeprodcup5c", "vtotcop5c"});
}

}  // namespace lumenar::sales::pedido
