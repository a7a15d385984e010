// The client listing of a period: its tallies are kept in fixed point while
// the rows are laid out, each run from zero, and the printed clients' codes
// go to the caller once the report is laid out.
#include <memory>

#include "platform/base/decimal.h"
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/adm/admcliente3.h"
#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kAdmcliente3;
}  // namespace layouts

namespace client_listing_detail {

constexpr double kClientLine = 14;
constexpr const char* kCountMask = "#,###,###;-#,###,###;0";

struct Tallies {
  std::int64_t served = 0, notServed = 0, listed = 0, all = 0;
  Decimal listedValue;
  std::vector<std::int64_t> printed;
};

bool prints(ClientRows rows, const Decimal& value) {
  switch (rows) {
    case ClientRows::WithoutSales:
      return !(value > Decimal());
    case ClientRows::WithSales:
      return !value.isZero();
    case ClientRows::All:
      break;
  }
  return true;
}

// A count and its share of all the clients read, "0,00" when none was read.
std::string countShare(std::int64_t count, std::int64_t all) {
  return formatWithMask(kCountMask, Decimal::fromInt(count)) + "    " +
         percentText(Decimal::fromInt(count), Decimal::fromInt(all)) + "%";
}

}  // namespace client_listing_detail

namespace cl = client_listing_detail;

void previewAdmcliente3(core::Session& session, const Admcliente3Request& request) {
  TFormadm form(session);
  report::Report& r = form.layout(layouts::kAdmcliente3, request.title);
  auto tallies = std::make_shared<cl::Tallies>();
  r.onBeforePrint("bdclie3", [tallies, &request](report::PrintEvent& ev) {
    const db::Value& v = ev.value("VALOR");
    const Decimal value = db::isNull(v) ? Decimal() : db::toDecimal(v, 2);
    ++tallies->all;
    ++(value > Decimal() ? tallies->served : tallies->notServed);
    ev["nome"].text = fieldText(ev, request.tradeName ? "FANTASIA" : "NOME");
    if (!cl::prints(request.print, value)) {
      ev.band.height = 0;
      return;
    }
    ev.band.height = cl::kClientLine;
    ++tallies->listed;
    tallies->listedValue += value;
    tallies->printed.push_back(db::toInt64(ev.value("CODIGO")));
  });
  r.onBeforePrint("bdtotclie3", [tallies](report::PrintEvent& ev) {
    ev["semvenda"].text = cl::countShare(tallies->notServed, tallies->all);
    ev["comvenda"].text = cl::countShare(tallies->served, tallies->all);
    ev["listados"].text = formatWithMask(cl::kCountMask, Decimal::fromInt(tallies->listed));
    ev["todos"].text = formatWithMask(cl::kCountMask, Decimal::fromInt(tallies->all));
    ev["totvalor"].text = formatMoney(tallies->listedValue);
  });
  if (request.printed) form.afterLayout([tallies, &request] { request.printed(tallies->printed); });
  form.preview(request.rows);
}

}  // namespace lumenar::reports::adm
