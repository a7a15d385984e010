#include "registrations/purchases/purchase_prints.h"

#include <memory>

#include "platform/base/number_format.h"
#include "platform/report/layout_json.h"
#include "registrations/purchases/purchase_totals.h"
#include "sales/pedido/band_rules.h"
#include "sales/pedido/handler_support.h"

namespace lumenar::registrations {
namespace layouts {
extern const char* const kComprasconfere;
extern const char* const kComprascopia;
}  // namespace layouts

namespace {

using sales::PrintRow;
using sales::pedido::joined;
using sales::pedido::number;
using sales::pedido::text;

constexpr const char* kMask = "#,###,##0.00;-#,###,##0.00;0.00";
constexpr int kPrintedInstalments = 6;

// Header heights and positions: the tall header shows "Dados para Fatura".
struct HeaderGeometry {
  double height, line, titles;
};
constexpr HeaderGeometry kWithBilling{298, 271, 276};
constexpr HeaderGeometry kWithoutBilling{216, 187, 192};

const char* const kBillingBlock[] = {"lfatura", "fatnome", "fatendereco", "fatcidade", "fatdoc", "fatfone"};
const char* const kColumnTitles[] = {"tsq",   "tcodigo", "tmarca",    "tdescricao", "temb",
                                     "tqtde", "tunid",   "tunitario", "ttotal",     "tipi"};
// Hidden by the print without prices.
const char* const kPriceElements[] = {"ldtpagto", "unitario", "totalitem", "tunitario",  "ttotal",      "ipi",      "tipi",
                                      "ltotal",   "somaitens", "ltotalgeral", "totalgeral", "lipitotal", "totalipi",
                                      "ldesconto", "desconto"};

std::string money(const Decimal& v) { return formatWithMask(kMask, v); }

std::string labelled(std::string_view caption, const std::string& value) {
  return value.empty() ? std::string() : std::string(caption) + value;
}

std::string cepCityState(const PrintRow& row) {
  std::string cityState = text(row, "CIDADE");
  const std::string state = text(row, "ESTADO");
  if (!state.empty()) cityState += (cityState.empty() ? "" : "/") + state;
  return joined({labelled("CEP ", text(row, "CEP")), cityState});
}

void fillCompany(report::Report& r, const PurchasePrintParties& p, const char* secondLine, const char* column) {
  const PrintRow& c = p.company;
  r.element("empnome").text = text(c, "NOME");
  r.element(secondLine).text = text(c, column);
  r.element("empendereco").text = joined({text(c, "ENDERECO"), labelled("- ", text(c, "BAIRRO"))});
  r.element("empcidade").text = cepCityState(c);
  r.element("empcontato").text = joined({labelled("Fone: ", text(c, "FONE")), text(c, "EMAIL")});
  r.element("empdoc").text = joined({labelled("CNPJ: ", text(c, "CNPJ")), labelled("IE: ", text(c, "IE"))});
  r.element("comprador").text = p.buyer;
  r.element("fonesuporte").text = p.fonesuporte;
  const PrintRow& f = p.supplier;
  r.element("fornome").text = text(f, "NOME");
  r.element("forfantasia").text = text(f, "FANTASIA");
  std::string street = joined({text(f, "LOGRA"), text(f, "ENDERECO")});
  if (!text(f, "NUMERO").empty()) street += ", " + text(f, "NUMERO");
  r.element("forendereco").text = street;
  r.element("forbairro").text = text(f, "BAIRRO");
  r.element("forcidade").text = cepCityState(f);
  r.element("forcontato").text = joined({labelled("Fone: ", text(f, "FONE")), text(f, "EMAIL")});
  r.element("fordoc").text = joined({labelled("CNPJ: ", text(f, "CNPJ")), labelled("IE: ", text(f, "IE"))});
  report::Element& logo = r.element(secondLine == std::string_view("empslogan") ? "logocopia" : "vlogocompra");
  logo.visible = sales::pedido::loadPicture(logo, p.logo);
}

std::string dateText(const PrintRow& row, std::string_view column) {
  const std::optional<Date> d = sales::pedido::date(row, column);
  return d ? toBr(*d) : std::string();
}

// The code the order prints for a line, by O042; a blank chosen code falls
// back to the internal one.
std::string lineCode(const report::PrintEvent& ev, std::string_view o042) {
  const char* chosen = o042 == "2" ? "CODFABRICA" : o042 == "3" ? "CODBARRA3" : o042 == "4" ? "CODBARRA2" : nullptr;
  if (chosen) {
    const std::string code = sales::pedido::trimmed(sales::pedido::itemText(ev, chosen));
    if (!code.empty()) return code;
  }
  return sales::pedido::itemText(ev, "PRODUTO");
}

// The chain of DESC1..DESC6 on the printed header, as "Total" computes it.
Decimal adjustmentOf(const PrintRow& h) {
  PurchaseTotalsInput in;
  in.gross = number(h, "TOTAL");
  in.desconto = number(h, "DESCONTO");
  for (int k = 0; k < 6; ++k) in.adjustments[k] = number(h, "DESC" + std::to_string(k + 1));
  return purchaseTotals(in).adjustment;
}

}  // namespace

report::Report comprasconfereReport(const PurchaseOrderPrint& print, Decimal& vipicompra) {
  report::Report r(report::parseLayout(layouts::kComprasconfere));
  const PrintRow& h = print.header;
  fillCompany(r, print.parties, "empfantasia", "EMPFANTASIA");
  r.element("titulo").text = text(h, "VO") == "C" ? "Pedido" : "Orçamento";
  r.element("numero").text = text(h, "CODIGO");
  r.element("obs").text = text(h, "OBS");
  const PrintRow& c = print.client;
  r.element("fatnome").text = text(c, "NOME");
  r.element("fatendereco").text = joined({text(c, "ENDERECO"), labelled("- ", text(c, "BAIRRO"))});
  r.element("fatcidade").text = cepCityState(c);
  r.element("fatdoc").text = joined({labelled("CPF/CNPJ: ", text(c, "CPF")), labelled("RG/IE: ", text(c, "RG"))});
  r.element("fatfone").text = labelled("Fone: ", text(c, "FONE"));
  for (const char* name : kPriceElements) r.element(name).visible = print.prices;
  for (int i = 1; i <= kPrintedInstalments; ++i) {
    r.element("vc" + std::to_string(i)).visible = print.prices;
    r.element("vl" + std::to_string(i)).visible = print.prices;
  }
  r.element("marca").visible = r.element("tmarca").visible = print.switches.o057 != "N";

  auto items = std::make_shared<Decimal>();
  r.setHandler("cabcpaBeforePrint", [&print, items](report::PrintEvent& ev) {
    if (ev.page == 1) *items = Decimal();
    const bool billing = number(print.header, "FATDIR") > Decimal();
    const HeaderGeometry& g = billing ? kWithBilling : kWithoutBilling;
    ev.band.height = g.height;
    ev["linhatit"].rect.y = g.line;
    for (const char* name : kColumnTitles) ev[name].rect.y = g.titles;
    for (const char* name : kBillingBlock) ev[name].visible = billing;
  });
  r.setHandler("RLBand2BeforePrint", [&print, &vipicompra, items](report::PrintEvent& ev) {
    const PurchasePrintSwitches& s = print.switches;
    ev["codigo"].text = lineCode(ev, s.o042);
    const bool ipiLine = sales::pedido::itemText(ev, "DEPOSITO") != "N";
    ev["ipi"].visible = ipiLine && vipicompra != Decimal::fromInt(-1);
    const Decimal rate = sales::pedido::itemNumber(ev, "IPI"), total = sales::pedido::itemNumber(ev, "TOTAL");
    if (rate != Decimal() && ipiLine && vipicompra >= Decimal())
      vipicompra = vipicompra + rate.mulDiv(total, Decimal::fromInt(100), 4);
    *items = *items + total;
    const Decimal package = sales::pedido::itemNumber(ev, "QTEMBALA");
    ev["unid"].text = s.o047 == "S" && package > Decimal::fromInt(1) ? "Cx " + sales::pedido::plainNumber(package)
                                                           : sales::pedido::itemText(ev, "UNIDADE");
  });
  r.setHandler("RLBand3BeforePrint", [&print, &vipicompra, items](report::PrintEvent& ev) {
    const PrintRow& hd = print.header;
    Decimal adjustments;
    for (int k = 1; k <= 6; ++k) adjustments = adjustments + number(hd, "DESC" + std::to_string(k));
    const Decimal desconto = number(hd, "DESCONTO");
    ev["somaitens"].text = money(*items);
    ev["desconto"].text = money(desconto) + " (" + formatWithMask(kMask, adjustments) + ")";
    const Decimal base = adjustmentOf(hd) + *items + desconto + number(hd, "VL21") + number(hd, "VL22");
    if (print.switches.o041 == "N" && print.switches.o055 == "S") {
      ev["totalipi"].text = money(vipicompra);
      ev["totalgeral"].text = money(vipicompra + base);
    } else {
      ev["totalipi"].text = "0.00";
      ev["totalgeral"].text = money(base);
    }
    for (int i = 1; i <= kPrintedInstalments; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      // An empty slot prints nothing rather than "0,00" beside no date.
      const std::string due = dateText(hd, "VC" + n);
      const Decimal value = number(hd, "VL" + n);
      ev["vc" + std::to_string(i)].text = due;
      ev["vl" + std::to_string(i)].text = due.empty() && value.isZero() ? std::string() : money(value);
    }
    ev["fatura"].text = text(hd, "FATURA");
    ev["entrega"].text = dateText(hd, "ENTREGA");
    ev["tipofrete"].text = text(hd, "TIPOFRETE");
    ev["icmsretido"].text = money(number(hd, "VL21"));
    ev["frete"].text = money(number(hd, "VL22"));
    ev["subtrib"].text = money(number(hd, "VL23"));
    ev["obsfixa3"].text = text(print.parties.company, "OBSFIXA3");
  });
  return r;
}

report::Report comprascopiaReport(const PurchaseCopyPrint& print) {
  report::Report r(report::parseLayout(layouts::kComprascopia));
  fillCompany(r, print.parties, "empslogan", "SLOGAN");
  r.element("numero").text = std::to_string(print.pedido);
  r.element("obs").text = print.obs;
  auto items = std::make_shared<Decimal>();
  r.onBeforePrint("cabcopia", [items](report::PrintEvent& ev) {
    if (ev.page == 1) *items = Decimal();
  });
  r.onBeforePrint("RLBand4", [items](report::PrintEvent& ev) { *items = *items + sales::pedido::itemNumber(ev, "TOTAL"); });
  r.setHandler("RLBand5BeforePrint", [&print, items](report::PrintEvent& ev) {
    for (int i = 1; i <= kPrintedInstalments; ++i) {
      ev["vc" + std::to_string(i)].text.clear();
      ev["vl" + std::to_string(i)].text.clear();
    }
    ev["maisparcelas"].text.clear();
    ev["somaitens"].text = money(*items);
    ev["desconto"].text.clear();
    ev["totalgeral"].text.clear();
    if (print.payables.empty()) return;
    Decimal paid;
    for (std::size_t i = 0; i < print.payables.size(); ++i) {
      const Decimal value = number(print.payables[i], "VALOR");
      paid = paid + value;
      if (i >= kPrintedInstalments) continue;
      ev["vc" + std::to_string(i + 1)].text = dateText(print.payables[i], "VENCTO");
      ev["vl" + std::to_string(i + 1)].text = money(value);
    }
    if (print.payables.size() > kPrintedInstalments) {
      const std::size_t more = print.payables.size() - kPrintedInstalments;
      ev["maisparcelas"].text = "Mais " + std::to_string(more) + (more == 1 ? " parcela" : " parcelas");
    }
    ev["totalgeral"].text = money(paid);
    ev["desconto"].text = money(*items - paid);
  });
  return r;
}

}  // namespace lumenar::registrations
