// The price-adjustment dialog: its look, filling it, the new prices from a
// new cost, the margins of "Alterar" and "Manter", and how it closes.
#include "registrations/costs/formindice.h"

#include "core/data/conexao.h"
#include "core/layout/entry_button.h"
#include "core/routines/text_routines.h"
#include "core/window_place.h"
#include "platform/base/number_format.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/cost_chain.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

// The three sections of the mask serve positive, negative and zero values, so a zero still shows
// its two places.
constexpr const char* kAmount = "#########0.00;-########0.00;0.00";
constexpr const char* kNewPrice = "########0.00;-#######0.00;0.00";
// A table price may come from a purchase with up to four places.
constexpr const char* kTablePrice = "#########0.00##;-#########0.00##;0.00##";

const Decimal kHundred = Decimal::fromInt(100);

void captioned(forms::Label& label, forms::Edit& box, const char* text, int left, int top) {
  label.setCaption(text);
  label.setBounds(left, top, 124, 14);
  box.setBounds(left, top + 14, 124, 21);
}

// Up to 15 significant digits, no trailing zeros: "50", "33,3333333333".
std::string general(const Decimal& value) { return formatWithMask("", value); }

}  // namespace

// design() runs before the rest because it creates the eighteen margin and price boxes. Those
// new-price boxes get no exit handler: a price typed there stays until leaving the table price or
// the cost computes all six again.
TFormindice::TFormindice(core::Session& s, RegistrationsState& st) : Form(s.app, "TFormindice"), session(s), state(st) {
  setCaption("Ajuste manual de preços");
  setKeyPreview(true);
  setBorderStyle(forms::BorderStyle::Dialog);
  design();
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  ednovopretab.OnExit = [this] { ednovopretabExit(); };
  edprescusat.OnExit = [this] { edprescusatExit(); };
  // The focus entering "Alterar" accepts (Enter moves it there).
  core::runOnEntryOrClick(session.app, btalterar, [this] {
    if (nmargens()) closeAs(Closed::Alterar);
  });
  btmanter.OnClick = [this] {
    if (nmargensa()) closeAs(Closed::Manter);
  };
  btsair.OnClick = [this] { btsairClick(); };
}

void TFormindice::design() {
  setBounds(18, 190, 797, 415);
  lnprod.setBounds(8, 8, 780, 16);
  lnprod.setFontBold(true);
  captioned(ledpretab, edpretab, "Preço tab. atual", 8, 32);
  captioned(ledprecus, edprecus, "Custo atual", 140, 32);
  captioned(lednovopretab, ednovopretab, "Novo Preço Tab.", 272, 32);
  captioned(ledprescusat, edprescusat, "Novo Custo", 404, 32);
  for (forms::Edit* current : {&edpretab, &edprecus}) {
    current->setReadOnly(true);
    current->setTabStop(false);
  }
  struct Column {
    // A reference, so that the loop below fills the window's own edmar, edatu and ednovo arrays.
    std::array<forms::Edit*, 6>& boxes;
    const char* name;
    const char* caption;
    bool readOnly;
  } columns[] = {{edmar, "edmar", "Margem atual ", true},
                 {edatu, "edatu", "Valor atual ", true},
                 {ednovo, "ednovo", "Novo valor ", false}};
  int left = 8;
  for (Column& c : columns) {
    for (int k = 1; k <= kPriceTables; ++k) {
      const std::string n = std::to_string(k);
      // The label's name must be "l" plus the box's name, because caption() finds it that way to
      // name the box in a message.
      auto& label = add<forms::Label>(std::string("l") + c.name + n);
      auto& box = add<forms::Edit>(c.name + n);
      label.setCaption(c.caption + n);
      // Rows are 30 apart: table 1 at 88, table 6 at 88 + 5 * 30 = 238, which ends above the
      // buttons at 290. The extra 3 lowers the label towards the middle of its box.
      label.setBounds(left, 88 + (k - 1) * 30 + 3, 100, 14);
      box.setBounds(left + 102, 88 + (k - 1) * 30, 120, 21);
      box.setReadOnly(c.readOnly);
      box.setTabStop(!c.readOnly);
      c.boxes[k - 1] = &box;
    }
    left += 262;
  }
  const std::tuple<forms::BitBtn*, const char*, const char*> buttons[] = {
      {&btalterar, "Alterar", "Grava os novos preços com as margens sobre o novo custo"},
      {&btmanter, "Manter", "Mantém os preços atuais com as margens sobre o novo custo"},
      {&btsair, "Sair", "Encerra o ajuste sem gravar este produto"}};
  // left runs 8, 116, 224, which also gives the tab orders 1008, 1116 and 1224 and so keeps the
  // buttons in this sequence.
  left = 8;
  for (const auto& [button, text, hint] : buttons) {
    button->setCaption(text);
    button->setHint(hint);
    button->setBounds(left, 290, 100, 28);
    // After the new prices when tabbing.
    button->setTabOrder(1000 + left);
    left += 108;
  }
}

void TFormindice::fill(const Filling& product) {
  // The copy is kept because leaving a box and restating the margins need the stored margins, the
  // places of table 1 and costOf long after this call.
  product_ = product;
  edpretab.setText(formatWithMask(kTablePrice, product.precotabela));
  ednovopretab.setText(formatWithMask(kTablePrice, product.newTablePrice));
  edprecus.setText(formatWithMask(kAmount, product.custo));
  // Without a costOf the current cost stands as the new one, whatever the proposed table price is.
  const Decimal cost = product.costOf ? product.costOf(product.newTablePrice) : product.custo;
  edprescusat.setText(formatWithMask(kAmount, atPlaces(cost, kMoneyPlaces)));
  for (int k = 0; k < kPriceTables; ++k) {
    edmar[k]->setText(formatWithMask(kAmount, product.margins[k]));
    edatu[k]->setText(formatWithMask(kAmount, product.prices[k]));
  }
  // The cost is rounded just as in its box, so the prices agree with the figure the user sees.
  newPrices(atPlaces(cost, kMoneyPlaces));
}

// Clears the result of the previous showing. The close box never passes through closeAs, so None
// is what remains for it.
void TFormindice::FormShow() { closed_ = Closed::None; }

void TFormindice::FormActivate() {
  core::placeBesideMenu(*this);
  setWidth(797);
  ednovopretab.setFocus();
}

// Enter anywhere moves to "Alterar", whose entry accepts.
void TFormindice::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  // On "Alterar" itself the key is left to the button. Anywhere else, "Manter" and "Sair"
  // included, it is swallowed and the focus moves.
  if (key != forms::VK_RETURN || activeControl() == &btalterar) return;
  key = 0;
  btalterar.setFocus();
}

void TFormindice::FormClose() { session.conexao.IB_TVKTAB.commitRetaining(); }

std::string TFormindice::caption(const forms::Edit& box) const {
  const forms::Control* label = findControl("l" + box.name());
  return label ? label->caption() : box.name();
}

// Used where the user must correct something; values() parses by itself because it has to stay
// silent.
std::optional<Decimal> TFormindice::number(const forms::Edit& box) const {
  if (std::optional<Decimal> n = Decimal::parse(box.text())) return n;
  session.app.dialogs().message("Valor inválido em " + caption(box) + ": digite um número.");
  return std::nullopt;
}

// Table 1 at the product's places, the others at two.
void TFormindice::newPrices(const Decimal& cost) {
  const int places = valor1Places(product_.decimaisv1);
  ednovo[0]->setText(formatWithMask(core::NumberMask(places), priceFromMargin(cost, product_.margins[0], places)));
  for (int k = 1; k < kPriceTables; ++k)
    ednovo[k]->setText(formatWithMask(kNewPrice, priceFromMargin(cost, product_.margins[k], kMoneyPlaces)));
}

// A table price that is no number, or a product without costOf, leaves the cost and the new prices
// as they are. Otherwise the cost box is written first, since edprescusatExit reads its text back
// to compute the prices.
void TFormindice::ednovopretabExit() {
  const std::optional<Decimal> table = number(ednovopretab);
  if (!table || !product_.costOf) return;
  edprescusat.setText(formatWithMask(kAmount, atPlaces(product_.costOf(*table), kMoneyPlaces)));
  edprescusatExit();
}

void TFormindice::edprescusatExit() {
  if (const std::optional<Decimal> cost = number(edprescusat)) newPrices(*cost);
}

// With no new cost there is nothing to measure a price against: the stored
// margins stay.
bool TFormindice::margins() {
  const std::optional<Decimal> cost = number(edprescusat);
  if (!cost) return false;
  // All prices are read before any margin is written, so one invalid box leaves every margin
  // untouched.
  std::array<Decimal, 6> prices;
  for (int k = 0; k < kPriceTables; ++k) {
    const std::optional<Decimal> price = number(*ednovo[k]);
    if (!price) return false;
    prices[k] = *price;
  }
  for (int k = 0; k < kPriceTables; ++k) {
    // The margin is the gain as a percentage of the cost: cost 50 and price 75 give (75 - 50) *
    // 100 / 50 = 50. A zero cost would divide by zero, hence the stored margin. The text keeps the
    // long fraction, as values() reads the margin back from this box.
    const Decimal margin =
        cost->isZero() ? product_.margins[k] : (prices[k] - *cost).mulDiv(kHundred, *cost, kChainScale);
    edmar[k]->setText(general(margin));
  }
  return true;
}

// The margins don't depend on the table price, but it is checked here because values() returns
// nothing when it is unreadable. The first bad box stops the chain, so the user gets one message
// at a time.
bool TFormindice::nmargens() { return number(ednovopretab) && margins(); }

bool TFormindice::nmargensa() {
  // The current prices go in before the checks, so they remain in the new-price boxes even when a
  // check fails and the window stays open.
  for (int k = 0; k < kPriceTables; ++k) ednovo[k]->setText(edatu[k]->text());
  return nmargens();
}

void TFormindice::btsairClick() {
  state.vsairindice = "s";
  closeAs(Closed::Sair);
}

// closed_ is set first so that closedBy() is right once the window ends. A modal result ends a
// modal showing; a window shown otherwise has to be closed directly.
void TFormindice::closeAs(Closed how) {
  closed_ = how;
  setModalResult(how == Closed::Sair ? forms::ModalResult::Cancel : forms::ModalResult::Ok);
  if (!modal()) Form::close();
}

// Works only from the texts in the boxes. After "Sair" or the close box the margins are therefore
// the two-place ones fill() wrote, not those of product_.
std::optional<TFormindice::Values> TFormindice::values() const {
  Values v;
  const auto read = [](const forms::Edit& box) { return Decimal::parse(box.text()); };
  const std::optional<Decimal> table = read(ednovopretab);
  const std::optional<Decimal> cost = read(edprescusat);
  if (!table || !cost) return std::nullopt;
  v.tablePrice = *table;
  v.cost = *cost;
  for (int k = 0; k < kPriceTables; ++k) {
    const std::optional<Decimal> price = read(*ednovo[k]);
    const std::optional<Decimal> margin = read(*edmar[k]);
    if (!price || !margin) return std::nullopt;
    v.prices[k] = *price;
    v.margins[k] = *margin;
  }
  return v;
}

}  // namespace lumenar::registrations
