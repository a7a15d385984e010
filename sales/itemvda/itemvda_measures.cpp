// The measures calculator of products sold by area or volume: four rows of
// up to four factors (an empty factor counts as 1, an empty row as nothing),
// their sum times the price. Its "Ok" puts that value in as the price, and
// the table price scales with it, so the floor stays the table's price for
// that area.
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/short_decimal.h"
#include "sales/itemvda/frmitemvda.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

constexpr int kRows = 4;
constexpr int kFactors = 4;

}  // namespace

void TFrmitemvda::layoutMeasures() {
  pgm3.setCaption("Quantidade por M2/M3");
  pgm3.setBounds(4, 100, 420, 150);
  for (int n = 301; n <= 321; ++n) {
    forms::Edit& box = pgm3.add<forms::Edit>("m" + std::to_string(n));
    medidas[n - 301] = &box;
  }
  for (int r = 0; r < kRows; ++r) {
    const int top = 20 + r * 26;
    for (int f = 0; f < kFactors; ++f) measure(301 + r * 5 + f).setBounds(8 + f * 56, top, 50, 21);
    forms::Edit& total = measure(305 + r * 5);
    total.setBounds(240, top, 64, 21);
    total.setReadOnly(true);
    total.setTabStop(false);
  }
  auto& equals = pgm3.add<forms::Label>("lm321");
  equals.setCaption("Total");
  equals.setBounds(316, 20, 90, 13);
  measure(321).setBounds(316, 34, 90, 21);
  measure(321).setReadOnly(true);
  measure(321).setTabStop(false);
  BitBtn2.setCaption("Calcular");
  BitBtn2.setBounds(316, 62, 90, 25);
  BitBtn1.setCaption("Ok");
  BitBtn1.setBounds(316, 92, 90, 25);
}

void TFrmitemvda::BitBtn2Click() {
  Decimal sum;
  for (int r = 0; r < kRows; ++r) {
    Decimal row;
    bool any = false;
    for (int f = 0; f < kFactors; ++f) {
      forms::Edit& box = measure(301 + r * 5 + f);
      if (box.text().find_first_not_of(' ') == std::string::npos) continue;
      const std::optional<Decimal> factor = number(box);
      if (!factor) return;
      row = any ? (row * *factor).rescaled(4) : *factor;
      any = true;
    }
    measure(305 + r * 5).setText(any ? registrations::shortDecimal(row) : std::string());
    sum += row;
  }
  const std::optional<Decimal> price = number(Edit3);
  if (!price) return;
  measure(321).setText(registrations::shortDecimal(roundTo(sum * *price, kWorkingPlaces)));
}

void TFrmitemvda::BitBtn1Click() {
  if (measure(321).text().empty()) BitBtn2Click();
  const std::optional<Decimal> value = Decimal::parse(measure(321).text());
  if (!value) return;
  Decimal sum;
  for (int r = 0; r < kRows; ++r) sum += Decimal::parse(measure(305 + r * 5).text()).value_or(Decimal());
  entry_.tablePrice = roundTo(sum * entry_.tablePrice, kWorkingPlaces);
  Edit3.setText(measure(321).text());
  pgm3.setVisible(false);
  tabvin.setVisible(true);
  BitBtn7.setEnabled(true);
  BitBtn13.setEnabled(true);
  Edit2.setFocus();
}

}  // namespace lumenar::sales
