#pragma once
// The panel aborcpend ("Orçamentos Pendentes"): the quotes or purchase orders
// of a period with their taxes and item totals, on "impostoorc".
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageOrcPendente = 37;

class QuoteTaxesPanel {
 public:
  explicit QuoteTaxesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query orc;
  db::DataSource qorc{"qorc", &orc};

  forms::Label ldata{box, "ldata"};
  forms::DateTimePicker orcini1{box, "orcini1"};
  forms::DateTimePicker orcfim1{box, "orcfim1"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox empresaorc{box, "empresaorc"};
  forms::Label ltipo{box, "ltipo"};
  forms::ComboBox combovdacpa{box, "combovdacpa"};
  forms::BitBtn BitBtn97{box, "BitBtn97"};
  forms::BitBtn BitBtn98{box, "BitBtn98"};

  void OramentoVendaCompra1Click();
  void BitBtn97Click();

 private:
  void design();
};

}  // namespace lumenar::reports
