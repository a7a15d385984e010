// Handlers of the standard commercial order "pedpadrao", the order with
// delivery address and supply terms "pedpadrao23" and the proforma invoice
// "pedpadrao24".
#include "core/session.h"
#include "core/state.h"
#include "platform/base/number_format.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/layouts.h"
#include "sales/state.h"

namespace lumenar::sales::pedido {
namespace {

// Titles and values of the IPI columns, shown or hidden together by the item band. An element left
// out of this list would stay visible when the others are hidden.
constexpr const char* kIpiColumns[] = {"lipipadrao", "lipivpadrao", "lipipadraop",
                                       "lipivltot",  "lipipadraov", "lipivltotv"};

// A blank-free piece after a separator, left out when empty.
void append(std::string& line, std::string_view sep, std::string_view piece) {
  line += std::string(sep) + trimmed(piece);
}

void installPedpadraoHeader(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand12", [&c](report::PrintEvent& ev) {
    // Only VO "V" counts as a sale; any other value, blank included, shows the quote number and
    // "Orç.".
    const bool sale = c.vo() == "V";
    ev["nped2"].visible = sale;
    ev["norca2"].visible = !sale;
    ev["orcvda"].text = sale ? "Ped." : "Orç.";
    companyLogo(ev["imagepadrao"], integer(c.header(), "EMPRESA"), ev, c);
    // Company data comes from the document's own company (qempresa), unlike the layouts 23 and 24
    // below, which read the data module's company.
    const PrintRow& e = c.salesCompany;
    ev["empresapadrao"].text =
        joined({text(e, "LOGRA"), text(e, "ENDERECO"), text(e, "NUMERO"), text(e, "BAIRRO"), text(e, "CIDADE")}) + "-" +
        text(e, "ESTADO") + " CEP:" + text(e, "CEP") + " Fone:" + text(e, "FONE");
    ev["endemppadrao"].text = "CNPJ:" + text(e, "CNPJ") + " I.E." + text(e, "IE") + " WebSite:" + text(e, "WEBSITE") +
                              " Email:" + text(e, "EMAIL2");
    const PrintRow& k = c.client;
    ev["endclipadrao"].text = street(k) + " Bairro:" + text(k, "BAIRRO");
    ev["cidapadrao"].text = text(k, "CIDADE") + "-" + text(k, "ESTADO") + " CEP:" + text(k, "CEP");
    ev["contatopadrao"].text = text(k, "CONTATO") + " / " + text(k, "EMAIL");
  });
}

void installPedpadraoItems(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand13", [&r, &c](report::PrintEvent& ev) {
    ev["descprod"].text = joined({itemText(ev, kProductName), itemText(ev, "DESCRICAO"), itemText(ev, "OBS")});
    // Only an exact "N" in the payment condition hides the columns, so a blank OPPAG09, or no
    // condition row, leaves them visible.
    const bool ipi = text(c.condition, "OPPAG09") != "N";
    for (const char* col : kIpiColumns) r.element(col).visible = ipi;
    const Decimal total = itemNumber(ev, "TOTAL");
    // IPI is a percentage of the line total, kept to two decimals. With TOTAL 200.00 and IPI 5 the
    // value is 1000 / 100 = 10.00, and the line prints 210.00 with tax.
    const Decimal ipiValue = (itemNumber(ev, "IPI") * total).divide(Decimal::fromInt(100), 2);
    ev["lipipadraov"].text = formatWithMask(kStandardMoney, ipiValue);
    ev["lipivltotv"].text = formatWithMask(kStandardMoney, total + ipiValue);
    // The running total lives in SalesState and is only added to here, so it must be zero before
    // the first item of a print. Running this handler twice for one line would count that line
    // twice.
    c.sales.vtotalpadrao += total + ipiValue;
    // The first item with a delivery date fills this single text, and later items leave it alone
    // because it is no longer empty. It must therefore be empty when the print starts.
    report::Element& delivery = r.element("dtaentregapad");
    if (delivery.text.empty())
      if (const std::optional<Date> d = itemDate(ev, "DTENTREGA")) delivery.text = toBr(*d);
    // Same rule as the delivery date: the first ICMS rate above zero wins. Items with 0, 18 and 12
    // give a text made from 18, and the 12 is ignored.
    report::Element& icms = r.element("icmspad");
    if (icms.text.empty() && itemNumber(ev, "ICMSNF") > Decimal())
      icms.text = plainNumber(itemNumber(ev, "ICMSNF")) + " Já incluso no preço";
  });
  r.onBeforePrint("RLBand14", [&c](report::PrintEvent& ev) {
    ev["condpad"].text = c.order.condicao;
    // rfind with position 0 tests only the first character: "1" or "12" shows the line, "21" or a
    // blank hides it.
    ev["lnormapadrao"].visible = text(c.salesCompany, "TIPOEMPRESA").rfind('1', 0) == 0;
  });
  // Reads the sum built up by the item band, so this band has to print after the last item.
  r.onBeforePrint("RLBand29", [&c](report::PrintEvent& ev) {
    ev["lbtotalpad"].text = formatWithMask(kStandardMoney, c.sales.vtotalpadrao);
  });
}

void installPedpadrao23Bands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand28", [&c](report::PrintEvent& ev) {
    loadPicture(ev["logoped23"], c.session.state.vlogo);
    // The heading uses the data module's company (ds_empresa), not the company of the document
    // held in salesCompany.
    const PrintRow& e = c.company;
    std::string address = joined({text(e, "LOGRA"), trimmed(text(e, "ENDERECO")), text(e, "NUMERO")});
    for (const char* col : {"BAIRRO", "CIDADE", "ESTADO", "CEP"}) append(address, " - ", text(e, col));
    ev["endped23"].text = address;
    std::string phones = trimmed(text(e, "FONE"));
    append(phones, " - ", text(e, "EMAIL2"));
    append(phones, " - ", text(e, "WEBSITE"));
    ev["fonped23"].text = phones;
    const PrintRow& k = c.client;
    // The delivery address takes the client's columns ending in "ENT" and is set on two lines,
    // street first, then district, city and state.
    ev["Endent"].text.clear();
    ev["Endent"].text =
        street(k, "ENT") + "\n" + joined({text(k, "BAIRROENT"), text(k, "CIDADEENT"), text(k, "ESTADOENT")});
    // A quote is numbered by its own CODIGO. Any VO other than "O" is titled "Pedido" and takes
    // the sale number instead.
    const bool quote = c.vo() == "O";
    ev["pedorca23"].text = quote ? "Orçamento" : "Pedido";
    ev["nped23"].text = quote ? text(c.header(), "CODIGO") : saleNumber(c);
  });
  r.onBeforePrint("bdpadrao23", [&c](report::PrintEvent& ev) {
    ev["descitempad"].text = joined({itemText(ev, kProductName), itemText(ev, "DESCRICAO"), itemText(ev, "OBS")});
    ev["linha23"].visible = c.config("O052") == "S";
  });
  r.onBeforePrint("RLBand30", [&c](report::PrintEvent& ev) {
    ev["condpagto23"].text = c.order.condicao;
    // find gives a null pointer when the items table has no such column, and the label then prints
    // alone. The values are those of the row the table stands on when this closing band prints.
    const db::Value* serie = c.qitensorca.find("SERIE");
    const db::Value* lote = c.qitensorca.find("LOTE");
    ev["serie23"].text = "Série: " + (serie ? db::toText(*serie) : std::string());
    ev["lote23"].text = "Lote: " + (lote ? db::toText(*lote) : std::string());
  });
}

void installPedpadrao24Bands(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand38", [&c](report::PrintEvent& ev) {
    const PrintRow& e = c.company;
    ev["padempresa"].text.clear();
    // The company block is one text with line breaks: name, street, postcode and city, phone, web
    // site. "/Brasil" is fixed text, not taken from the company row.
    ev["padempresa"].text = text(e, "NOME") + "\n" + street(e) + "\n" + "Cep " + text(e, "CEP") + " " +
                            text(e, "CIDADE") + "/Brasil\n" + text(e, "FONE") + "\n" + text(e, "WEBSITE");
    // Built here from the client of this print, so no earlier print's address stays.
    ev["ende24"].text = street(c.client);
    ev["cida24"].text = cityState(c.client, "/");
  });
  r.onBeforePrint("RLBand40", [&c](report::PrintEvent& ev) {
    ev["descricao24"].text = joined({itemText(ev, kProductName), itemText(ev, "OBS")});
    // The address elements are reached through the report by name and get the same values as in
    // RLBand38. Both places build the text from the same client, so a change to one needs the same
    // change to the other.
    ev.report.element("ende24").text = street(c.client);
    ev.report.element("cida24").text = cityState(c.client, "/");
  });
  r.onBeforePrint("RLBand42", [&c](report::PrintEvent& ev) { ev["condpagto24"].text = c.order.condicao; });
}

}  // namespace

// The item band feeds the total that RLBand29 prints, so those handlers are kept together in
// installPedpadraoItems. As with the other layouts, the report and context must live until the
// print ends.
void installPedpadrao(report::Report& r, PrintContext& c) {
  installPedpadraoHeader(r, c);
  installPedpadraoItems(r, c);
}

void installPedpadrao23(report::Report& r, PrintContext& c) { installPedpadrao23Bands(r, c); }

void installPedpadrao24(report::Report& r, PrintContext& c) { installPedpadrao24Bands(r, c); }

}  // namespace lumenar::sales::pedido
