// Handlers of the proposal "cupomvb", the receipt-printer order
// "cupomvbtxt", the compact orders "pedido2" and "pedido5" and the
// fabrication order "pedido4".
#include "platform/base/number_format.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/layouts.h"
#include "sales/state.h"

namespace lumenar::sales::pedido {
namespace {

// Pads both parts to two digits, so 9 hours and 5 minutes give "09:05". The buffer holds those
// five characters and the terminator; snprintf cuts anything longer instead of overrunning it.
std::string hhmm(Time t) {
  char s[8];
  std::snprintf(s, sizeof s, "%02d:%02d", t.hour, t.minute);
  return s;
}

// The catch-all product prints its note alone; any other its name and note.
std::string shortDescription(const report::PrintEvent& ev) {
  const std::string nome = itemText(ev, kProductName);
  if (catchAllProduct(nome)) return trimmed(itemText(ev, "OBS"));
  return joined({nome, itemText(ev, "OBS")});
}

// The handlers capture the report and the context by reference, so both must outlive the printing.
// Values are read when a band prints, not at installation.
void installCupomvbBands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand2", [&r, &c](report::PrintEvent& ev) {
    const PrintRow& e = c.company;
    ev["lendempProposta"].text = street(e);
    ev["lcidaProposta"].text = cityState(e, "/");
    ev["lfoneProposta"].text = text(e, "FONE");
    // District first, then postal code; the client's label in RLBand1 uses the reverse order. The
    // hyphen stays even when either part is empty.
    ev["lcepbairroProposta"].text = text(e, "BAIRRO") + "-" + text(e, "CEP");
    companyLogo(ev["imageproposta"], integer(c.header(), "EMPRESA"), ev, c);
    // A quote prints its own code. Any other type prints the sale number, which leaves a bare
    // "No.: " when this print has none.
    ev["LabelNProposta"].text = "No.: " + (c.vo() == "O" ? text(c.header(), "CODIGO") : saleNumber(c));
    // The date comes from the context but the time is read as the band prints, so the two do not
    // come from the same reading of the clock.
    ev["LabelEmissaoProposta"].text = toBr(c.today) + " " + hhmm(timeNow());
    ev["LabelResponsavelProposta"].text = "Responsável.: " + text(c.seller, "NOME");
    ev["LabelEmailProposta"].text = text(c.seller, "CONTATO");
    // The texts above are filled whatever O005 says; this decides whether they show. The logo is
    // not in the list, so its visibility depends only on the picture having loaded.
    setVisible(r,
               {"empProposta", "lendempProposta", "lcidaProposta", "lfoneProposta", "lcepbairroProposta",
                "emailempProposta", "siteProposta"},
               c.config("O005") == "S");
  });
  r.onBeforePrint("RLBand1", [&c](report::PrintEvent& ev) {
    const PrintRow& k = c.client;
    ev["LabelEnderecoProposta"].text = street(k);
    ev["LabelCidadeUFProposta"].text = cityState(k, "-");
    ev["LabelCEPBairro"].text = text(k, "CEP") + "-" + text(k, "BAIRRO");
  });
  r.onBeforePrint("bdcupom", [](report::PrintEvent& ev) {
    ev["LabelItemProposta"].text = std::to_string(ev.recNo);
    const std::string short_ = trimmed(itemText(ev, "NOMERES"));
    // A NOMERES that is blank after trimming gives way to the product name.
    ev["LabelDescProposta"].text.clear();
    ev["LabelDescProposta"].text = short_.empty() ? itemText(ev, kProductName) : short_;
    // Stock must be above zero for "S"; zero, negative, null or missing stock gives "N".
    ev["LabelDisponivelProposta"].text = itemNumber(ev, "ESTOQUE") > Decimal() ? "S" : "N";
  });
  r.onBeforePrint("RLBand52", [&c](report::PrintEvent& ev) {
    validityLine(ev["LabelValidadeProposta"], ValidityStyle::Proposal, ev, c);
    ev["LabelPagamentoProposta"].text = "Prazo de pagamento...: " + text(c.condition, "NOME");
    ev["LabelFreteProposta"].text = "Tipo de frete........: " + text(c.header(), "TIPOFRETE");
    ev["LabelOBSProposta"].text = text(c.header(), "OBS");
    ev["LabeltextoAprova"].text =
        "Próximo passo: aprove esta proposta mediante envio de e-mail para " + text(c.seller, "CONTATO");
  });
}

void installCupomvbtxtBands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand31", [&r, &c](report::PrintEvent& ev) {
    ev["lempresacup"].text = street(c.company);
    ev["lcidafonetxt"].text = text(c.company, "CIDADE") + " " + text(c.company, "FONE");
    setVisible(r, {"empcup", "lempresacup", "lcidafonetxt", "emailcup", "sitecup"}, c.config("O005") == "S");
    const bool quote = c.vo() == "O";
    // The quote and order labels exclude each other, so one pair is visible whatever the type;
    // everything but "O" counts as an order.
    ev["lorcamcup"].visible = ev["norcacup"].visible = quote;
    ev["lpedcup"].visible = ev["npedcup"].visible = !quote;
  });
  r.onBeforePrint("bdcupontxt", [](report::PrintEvent& ev) { ev["nomeprocup"].text = shortDescription(ev); });
  r.onBeforePrint("RLBand32", [&c](report::PrintEvent& ev) {
    const PrintRow& h = c.header();
    // Only visibility depends on TOTALLIQ; the caption is filled even when the total is zero and
    // the element is hidden.
    ev["douecuptxt"].visible = !number(h, "TOTALLIQ").isZero();
    ev["douecuptxt"].text = compactChargesCaption(number(h, "DESCONTO"), text(h, "TIPOPR"));
  });
}

// pedido2 and pedido5: the same handlers on their own labels.
struct CompactNames {
  // The installers fill these fields by position, so a change of order here must be repeated in
  // installPedido2 and installPedido5.
  const char *header, *detail, *footer;
  const char *dbnemp, *lbendereco, *lbcidabaiest, *lbfonecep, *lbcpfrg, *lbvende, *lbvdorc, *orc, *ped, *nomeprocupl,
      *douecup;
  // Left edge given to whichever number label is visible: 270 for pedido2, 195 for pedido5.
  double numberLeft;
};

void installCompactBands(report::Report& r, PrintContext& c, const CompactNames& n) {
  // The names are captured by value because the installers pass a temporary that is gone before
  // any band prints. The copied pointers stay valid since they point to string literals.
  r.onBeforePrint(n.header, [&c, n](report::PrintEvent& ev) {
    // Changes the column the element is bound to, not its text. An EMPFANTASIA made only of spaces
    // counts as blank and falls back to NOME.
    ev[n.dbnemp].field = trimmed(text(c.salesCompany, "EMPFANTASIA")).empty() ? "NOME" : "EMPFANTASIA";
    const PrintRow& k = c.client;
    ev[n.lbendereco].text = street(k);
    // The hyphens are fixed, so an empty district leaves two in a row between the postal code and
    // the city.
    ev[n.lbcidabaiest].text =
        text(k, "CEP") + "-" + text(k, "BAIRRO") + "-" + text(k, "CIDADE") + "-" + text(k, "ESTADO");
    ev[n.lbfonecep].text = text(k, "FONE");
    ev[n.lbcpfrg].text = text(k, "CPF") + " " + text(k, "RG");
    ev[n.lbvende].text = "Vd." + text(c.seller, "NOME");
    const bool quote = c.vo() == "O";
    ev[n.lbvdorc].text = quote ? "Orçamento" : "Pedido";
    ev[n.orc].visible = quote;
    ev[n.ped].visible = !quote;
    // Moves only the visible label, so a quote and an order print their number at the same place.
    ev[quote ? n.orc : n.ped].rect.x = n.numberLeft;
  });
  r.onBeforePrint(n.detail, [n](report::PrintEvent& ev) { ev[n.nomeprocupl].text = shortDescription(ev); });
  r.onBeforePrint(n.footer, [&c, n](report::PrintEvent& ev) {
    const PrintRow& h = c.header();
    ev[n.douecup].visible = !number(h, "TOTALLIQ").isZero();
    // ICMS is added to the discount before the caption is built, unlike in the cupomvbtxt footer:
    // a DESCONTO of 10 and an ICMS of 5 pass 15 here, but 10 there.
    ev[n.douecup].text = compactChargesCaption(number(h, "DESCONTO") + number(h, "ICMS"), text(h, "TIPOPR"));
  });
}

}  // namespace

void installCupomvb(report::Report& r, PrintContext& c) { installCupomvbBands(r, c); }

void installCupomvbtxt(report::Report& r, PrintContext& c) { installCupomvbtxtBands(r, c); }

void installPedido2(report::Report& r, PrintContext& c) {
  // The first three names are the header, detail and footer bands; the rest follow the field order
  // of CompactNames, with the quote's number label before the order's.
  installCompactBands(r, c,
                      {"RLBand36", "RLBand37", "RLBand39", "dbnemp", "lbendereco", "lbcidabaiest", "lbfonecep",
                       "lbcpfrg", "lbvende", "lbvdorc", "pedorc2", "pedcod2", "nomeprocupl", "douecup", 270});
}

void installPedido5(report::Report& r, PrintContext& c) {
  installCompactBands(r, c,
                      {"RLBand46", "RLBand47", "RLBand48", "dbnemp5", "lbendereco5", "lbcidabaiest5", "lbfonecep5",
                       "lbcpfrg5", "lbvende5", "lbvdorc5", "ped5orc", "ped5cod", "nomeprocupl5", "douecup5", 195});
}

void installPedido4(report::Report& r, PrintContext& c) {
  // The product picture is cleared on every item, so an item without one
  // never shows the previous item's.
  r.onBeforePrint("RLBand17", [](report::PrintEvent& ev) {
    // The result of the load becomes the visibility, so an item whose picture does not load prints
    // with the element hidden.
    ev["prodped4"].visible = loadPicture(ev["prodped4"], itemText(ev, "PASTAIMAGEM"));
  });
}

}  // namespace lumenar::sales::pedido
