#pragma once
// The panel panelvda ("Vendas Diárias"): the receivables issued in a period,
// previewed twice on "vdadiaria", first those of payment conditions that
// count as revenue (the layout's commission switch on "s" meanwhile, so its
// summary shows the month and year balances), then those "sem faturamento".
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/daily_sales_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageVendasDiarias = 13;

class DailySalesPanel {
 public:
  explicit DailySalesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query qprevisao;
  db::DataSource dqprevisao{"dqprevisao", &qprevisao};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker previni{box, "previni"};
  forms::DateTimePicker prevfim{box, "prevfim"};
  forms::Label lnat{box, "lnat"};
  forms::DBLookupComboBox vdadianat{box, "vdadianat"};
  forms::Label lapl{box, "lapl"};
  forms::DBLookupComboBox vdadiaapl{box, "vdadiaapl"};
  forms::Label lusuario{box, "lusuario"};
  forms::DBLookupComboBox dbnusuario{box, "dbnusuario"};
  forms::Label lterminal{box, "lterminal"};
  forms::DBLookupComboBox nterminal{box, "nterminal"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox vdadiaempresa{box, "vdadiaempresa"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox ordemvdadia{box, "ordemvdadia"};
  forms::CheckBox opvdadia1{box, "opvdadia1"};
  forms::CheckBox chkmargem{box, "chkmargem"};
  forms::ComboBox chkconfig{box, "chkconfig"};
  forms::Edit chkvlmargem{box, "chkvlmargem"};
  forms::BitBtn BitBtn26{box, "BitBtn26"};
  forms::BitBtn BitBtn27{box, "BitBtn27"};

  void Vendasdirias1Click();
  void BitBtn26Click();
  void BitBtn27Click();

 private:
  void design();
  // One pass: its statement run, its titles, previewed; false when the preview failed.
  bool printPass(const DailySalesInput& in, const std::string& threshold);
};

}  // namespace lumenar::reports
