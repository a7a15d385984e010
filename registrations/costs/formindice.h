#pragma once
// "Ajuste manual de preços": one product's current table price, cost, six
// margins and six prices beside a proposed table price, cost and six new
// prices, which the buyer settles before the product cost routine
// (atucusto, mode "s") writes them. The dialog itself writes nothing.
//
// The caller fills it (fill), shows it modally and reads it back (values)
// after it closes, whatever closed it: "Alterar" and "Manter" first restate
// the margins, "Sair" and the close box leave the boxes as they are, and
// "Sair" also asks the caller's loop to stop (RegistrationsState::vsairindice
// "s"). Every number is text in the system's format ("1.234,56").
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::registrations {

struct RegistrationsState;

class TFormindice : public forms::Form {
 public:
  TFormindice(core::Session& session, RegistrationsState& state);

  core::Session& session;
  RegistrationsState& state;

  // What the caller knows of the product.
  struct Filling {
    Decimal precotabela;             // current table price
    Decimal custo;                   // current cost
    Decimal newTablePrice;           // the proposed table price
    std::array<Decimal, 6> margins;  // MARGEM1..MARGEM6
    std::array<Decimal, 6> prices;   // VALOR1..VALOR6
    std::int64_t decimaisv1 = 0;
    // The cost for a table price, by the product's chain.
    std::function<Decimal(const Decimal& tablePrice)> costOf;
  };
  // Fills every box; the new cost and the new prices come from the proposed
  // table price.
  void fill(const Filling& product);

  enum class Closed { None, Alterar, Manter, Sair };
  // How the last showing ended (None: by the close box).
  Closed closedBy() const { return closed_; }

  // The settled values: the new table price and cost, the six new prices and
  // the six margins; nothing when a box does not hold a number.
  struct Values {
    Decimal tablePrice;
    Decimal cost;
    std::array<Decimal, 6> prices;
    std::array<Decimal, 6> margins;
  };
  std::optional<Values> values() const;

  forms::Label lnprod{*this, "lnprod"};
  forms::Label ledpretab{*this, "ledpretab"};
  forms::Edit edpretab{*this, "edpretab"};
  forms::Label ledprecus{*this, "ledprecus"};
  forms::Edit edprecus{*this, "edprecus"};
  forms::Label lednovopretab{*this, "lednovopretab"};
  forms::Edit ednovopretab{*this, "ednovopretab"};
  forms::Label ledprescusat{*this, "ledprescusat"};
  forms::Edit edprescusat{*this, "edprescusat"};
  // "Margem atual 1".."6", "Valor atual 1".."6", "Novo valor 1".."6"
  // (edmar1.., edatu1.., ednovo1..), created with the window.
  std::array<forms::Edit*, 6> edmar{};
  std::array<forms::Edit*, 6> edatu{};
  std::array<forms::Edit*, 6> ednovo{};
  forms::BitBtn btalterar{*this, "btalterar"};
  forms::BitBtn btmanter{*this, "btmanter"};
  forms::BitBtn btsair{*this, "btsair"};

  void FormShow();
  void FormActivate();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void FormClose();
  // Leaving "Novo Preço Tab." (the cost follows it first) or "Novo Custo":
  // the six new prices from the new cost and the stored margins.
  void ednovopretabExit();
  void edprescusatExit();
  // "Alterar": the margins of the new prices against the new cost.
  bool nmargens();
  // "Manter": the current prices stay, their margins restated against the new cost.
  bool nmargensa();
  void btsairClick();

 private:
  void design();
  void closeAs(Closed how);
  // The number in a box, or a message naming the box and nothing.
  std::optional<Decimal> number(const forms::Edit& box) const;
  std::string caption(const forms::Edit& box) const;
  void newPrices(const Decimal& cost);
  bool margins();

  Filling product_;
  Closed closed_ = Closed::None;
};

}  // namespace lumenar::registrations
