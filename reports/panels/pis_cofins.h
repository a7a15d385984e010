#pragma once
// The panel pgpis ("Totalização de PIS/Cofins", under "Contabilidade"): the
// PIS and Cofins of the invoiced sale lines of one company in a period, for
// the products whose PIS situation is among the typed codes, on "relpis".
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPagePisCofins = 30;

class PisCofinsPanel {
 public:
  explicit PisCofinsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query pis;
  db::DataSource qpis{"qpis", &pis};

  forms::Label lini{box, "lini"};
  forms::DateTimePicker pisini{box, "pisini"};
  forms::Label lfim{box, "lfim"};
  forms::DateTimePicker pisfin{box, "pisfin"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbpisemp{box, "dbpisemp"};
  forms::CheckBox pisanali{box, "pisanali"};
  forms::Label lcodigos{box, "lcodigos"};
  forms::Edit vcodigos{box, "vcodigos"};
  forms::BitBtn BitBtn71{box, "BitBtn71"};
  forms::BitBtn BitBtn72{box, "BitBtn72"};

  void otalizaodePISCofins1Click();
  void BitBtn71Click();

 private:
  void design();
};

}  // namespace lumenar::reports
