#pragma once
// The panel pgorca ("Orçamentos cancelados"): the statistics of the quotes
// and orders cancelled in a period, grouped by seller, date, reason, client,
// user or quote, each group with its share of all the cancellations,
// previewed on the administrative layout "orccancela".
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/label.h"
#include "platform/forms/radio_group.h"
#include "reports/panels/cancelled_quotes_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageOrcamentos = 35;

class CancelledQuotesPanel {
 public:
  explicit CancelledQuotesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker orcini{box, "orcini"};
  forms::Label la{box, "la"};
  forms::DateTimePicker orcfim{box, "orcfim"};
  forms::RadioGroup orcagrupa{box, "orcagrupa"};
  forms::CheckBox orcana{box, "orcana"};
  forms::BitBtn imprimeorc{box, "imprimeorc"};
  forms::BitBtn sairorc{box, "sairorc"};

  void Oramentoscancelados1Click();
  void imprimeorcClick();

 private:
  void design();
};

}  // namespace lumenar::reports
