#pragma once
// The panel pecx ("Ponto de Equilibrio - Caixa"): sixteen days of
// receivables, payables, estimated cash sales and running balance
// (break_even_query.h) written into the labels of "ptoequilibrio".
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/break_even_query.h"

namespace lumenar::reports {

class TFormrelatorios;
struct LayoutRun;

inline constexpr int kPagePeCaixa = 18;

class BreakEvenPanel {
 public:
  explicit BreakEvenPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbptoeq{box, "dbptoeq"};
  forms::CheckBox peop1{box, "peop1"};
  forms::GroupBox gptitulos{box, "gptitulos"};
  forms::RadioButton peop2{gptitulos, "peop2"};
  forms::RadioButton peop3{gptitulos, "peop3"};
  forms::RadioButton peop4{gptitulos, "peop4"};
  forms::CheckBox peop5{box, "peop5"};
  forms::BitBtn BitBtn36{box, "BitBtn36"};
  forms::BitBtn BitBtn37{box, "BitBtn37"};

  void PontodeEquilbrio2Click();
  void BitBtn36Click();
  void BitBtn37Click();

  BreakEvenInput input();

 private:
  void design();
};

// The layout's run over the sixteen days: dteq, vleq, vleqp, vleqd, vlp and the title.
LayoutRun breakEvenRun(const std::array<BreakEvenDay, kBreakEvenDays>& days, const std::string& company);

}  // namespace lumenar::reports
