#pragma once
// The yearly spreadsheet panel placli: twelve monthly totals per client
// ("Planilha de Venda") or supplier ("Planilha de Compras"), previewed on
// "planilhavda" without waiting. The mode is the page's caption, set by the
// opener that showed it.
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/spreadsheet_query.h"

namespace lumenar::reports {

class TFormrelatorios;

class SpreadsheetPanel {
 public:
  explicit SpreadsheetPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query qnomes;
  db::DataSource dqnomes{"dqnomes", &qnomes};

  forms::GroupBox gpperiodo{box, "gpperiodo"};
  forms::RadioButton oppla1{gpperiodo, "oppla1"};
  forms::RadioButton oppla2{gpperiodo, "oppla2"};
  forms::RadioButton oppla3{gpperiodo, "oppla3"};
  forms::GroupBox gpordem{box, "gpordem"};
  forms::RadioButton opplaord1{gpordem, "opplaord1"};
  forms::RadioButton opplaord2{gpordem, "opplaord2"};
  forms::RadioButton opplaord3{gpordem, "opplaord3"};
  forms::Label Lvnde{box, "Lvnde"};
  forms::DBLookupComboBox plavende{box, "plavende"};
  forms::Label Label19{box, "Label19"};
  forms::DBLookupComboBox placlacli{box, "placlacli"};
  forms::Label Label21{box, "Label21"};
  forms::DBLookupComboBox plasetor{box, "plasetor"};
  forms::Label Label22{box, "Label22"};
  forms::DBLookupComboBox plarota{box, "plarota"};
  forms::Label lnome{box, "lnome"};
  forms::Edit opnomepla{box, "opnomepla"};
  forms::BitBtn BitBtn3{box, "BitBtn3"};
  forms::BitBtn BitBtn4{box, "BitBtn4"};

  void Vendas2Click();
  void Compras2Click();
  void BitBtn4Click();
  void BitBtn3Click();

  bool purchases() const;
  SheetInput input();

 private:
  void design();
  void open(bool purchaseMode);
};

}  // namespace lumenar::reports
