#pragma once
// The panel pgdeb ("Débitos totais por cliente"): client by client, the open
// receivables of revenue conditions due in a period, previewed on
// "reldebitos" with only the client lines and the total.
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/client_debts_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageAcumulado = 23;

class ClientDebtsPanel {
 public:
  explicit ClientDebtsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query qdeb;
  db::DataSource dqdeb{"dqdeb", &qdeb};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker debi{box, "debi"};
  forms::DateTimePicker debf{box, "debf"};
  forms::Label lcolabora{box, "lcolabora"};
  forms::DBLookupComboBox ncolabora{box, "ncolabora"};
  forms::Label ltipo{box, "ltipo"};
  forms::DBLookupComboBox DBLookupComboBox29{box, "DBLookupComboBox29"};
  forms::Label lcida{box, "lcida"};
  forms::Edit vcida{box, "vcida"};
  forms::Label lestado{box, "lestado"};
  forms::Edit vestado{box, "vestado"};
  forms::Label lapl{box, "lapl"};
  forms::DBLookupComboBox vapl{box, "vapl"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox nempresacob{box, "nempresacob"};
  forms::CheckBox deb1{box, "deb1"};
  forms::CheckBox deb2{box, "deb2"};
  forms::BitBtn BitBtn52{box, "BitBtn52"};
  forms::BitBtn BitBtn53{box, "BitBtn53"};

  void Financeiro2Click();
  void BitBtn52Click();

  ClientDebtsInput input();

 private:
  void design();
};

}  // namespace lumenar::reports
