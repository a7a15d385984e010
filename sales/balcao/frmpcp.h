#pragma once
// "Recebimento de caixa": the counter's payment split. A sale whose condition
// has several instalments is paid in parts, one per portfolio of the
// condition (cash, card, cheque...); the cashier types each part's amount and
// due date into the sale's own instalment slots VL01..VL05 / VC01..VC05. It
// closes by "OK-F2" only when the instalments add up to the net value; the
// header stays in edit for the confirmation, and closing commits (retaining).
#include <array>
#include <cstdint>

#include "core/session.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::sales {

class TFrmPCP : public forms::Form {
 public:
  static constexpr int kParts = 5;

  explicit TFrmPCP(core::Session& session);

  core::Session& session;

  forms::GroupBox pgrecebe{*this, "pgrecebe"};
  forms::GroupBox gbparts{pgrecebe, "gbparts"};  // "Tipo/Vencimentos / Valores"
  std::array<forms::Label*, kParts> ltp{};         // ltp1..ltp5: the portfolios' names
  std::array<forms::DBEdit*, kParts> dbrecvl{};    // VL01..VL05
  std::array<forms::DBEdit*, kParts> dbrecdt{};    // VC01..VC05
  forms::BitBtn btok{*this, "btok"};              // "OK-F2"
  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"};

  // The caller's preparation: the receiving group shown, the caption, and one
  // part per instalment of the condition whose portfolio has a name.
  void recebimento(std::int64_t codpagto);
  // Closes when the instalments add up to the net value; else says by how much they differ.
  void fecha();

  void FormActivate();
  void FormClose(forms::CloseAction& action);
};

}  // namespace lumenar::sales
