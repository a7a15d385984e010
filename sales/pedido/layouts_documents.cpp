// Handlers of the promissory note "promissoria" and the carrier volume label
// "EtqTransportadora". The booklet, the service order and the stock request
// have no handler: their bands print their fields as they stand.
#include <cstdio>
#include <stdexcept>

#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/layouts.h"

namespace lumenar::sales::pedido {
namespace {

std::string twoDigits(unsigned n) {
  char s[4];
  std::snprintf(s, sizeof s, "%02u", n % 100);
  return s;
}

struct DateWords {
  std::string day, month, year;
};

DateWords dateWords(std::optional<Date> d) {
  if (!d) return {};
  return {twoDigits(static_cast<unsigned>(d->day())), core::MonthName(twoDigits(static_cast<unsigned>(d->month()))),
          std::to_string(static_cast<int>(d->year()))};
}

// The company's street line of the label: street type, street, ", " and number.
std::string labelStreet(const PrintRow& row, const std::string& s) {
  return text(row, "LOGRA" + s) + " " + text(row, "ENDERECO" + s) + ", " + text(row, "NUMERO" + s);
}

void labelAddress(report::PrintEvent& ev, const PrintRow& row, const std::string& s, const std::string& suffix) {
  ev["EtqTranspEnd" + suffix].text = labelStreet(row, s);
  ev["EtqTranspBai" + suffix].text = "Bairro: " + text(row, "BAIRRO" + s);
  ev["EtqTranspCid" + suffix].text =
      "CEP: " + text(row, "CEP" + s) + " - " + text(row, "CIDADE" + s) + " - " + text(row, "ESTADO" + s);
}

std::string barCodePicture(std::int64_t company) { return "c:\\txt1\\BarCod" + std::to_string(company) + ".jpg"; }

}  // namespace

std::string promissoryWords(const std::optional<Decimal>& value) {
  if (!value) return {};
  try {
    return core::AmountInWords(formatWithMask("0.00", *value));
  } catch (const std::invalid_argument&) {
    return {};  // a negative amount has no words; the note prints on
  }
}

void installPromissoria(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand33", [&c](report::PrintEvent& ev) {
    const DateWords due = dateWords(itemDate(ev, "VENCTO"));
    ev["promdia"].text = due.day;
    ev["prommes"].text = due.month;
    ev["promano"].text = due.year;
    ev["promdata"].text = due.day.empty() ? std::string() : due.day + " de " + due.month + " de " + due.year;
    const db::Value* valor = ev.data ? ev.data->find("VALOR") : nullptr;
    ev["promvalor"].text =
        promissoryWords(valor && !db::isNull(*valor) ? std::optional(db::toDecimal(*valor, 2)) : std::nullopt);
    const DateWords issued = dateWords(c.today);
    ev["promdia1"].text = issued.day;
    ev["prommes1"].text = issued.month;
    ev["promano1"].text = issued.year;
    ev["endepromi"].text.clear();
    ev["endepromi"].text = joined({itemText(ev, "LOGRA"), itemText(ev, "ENDERECO"), itemText(ev, "NUMERO")});
  });
}

void installEtqTransportadora(report::Report& r, PrintContext& c) {
  r.onBeforePrint("RLBand45", [&c](report::PrintEvent& ev) {
    const PrintContext::Label& l = c.label;
    ev["EtqTranspNome"].text = text(l.client, "NOME");
    labelAddress(ev, l.client, trimmed(text(l.client, "ENDERECOENT")).empty() ? "" : "ENT", "");
    ev["EtqTranspNomeRem"].text = text(l.company, "NOME");
    labelAddress(ev, l.company, "", "Rem");
    // The company's bar-code picture, else its logo, else none: the label prints on.
    const std::int64_t company = integer(l.company, "CODIGO");
    report::Element& picture = ev["BarCodeEmp"];
    picture.visible = loadPicture(picture, barCodePicture(company)) || loadPicture(picture, logoPath(company));
    const std::string number = l.orcamento > 0 ? std::to_string(l.orcamento) : std::string();
    ev["BarCodeOrca"].text = number;
    ev["LabelNumPed"].text = number;
  });
}

}  // namespace lumenar::sales::pedido
