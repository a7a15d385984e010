#pragma once
// The panel pagefluxocaixa ("Fluxo de Caixa"): the revenues and then the
// expenses of a base year, month by month per cost centre, nature and
// application, previewed one after the other on "Fluxocaixa".
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageFluxoCaixa = 31;

class CashFlowPanel {
 public:
  explicit CashFlowPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query fluxo;
  db::DataSource qfluxo{"qfluxo", &fluxo};

  forms::Label lano{box, "lano"};
  forms::Edit anobase{box, "anobase"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox flxempresa{box, "flxempresa"};
  forms::GroupBox gpopcoes{box, "gpopcoes"};
  forms::RadioButton flx01{gpopcoes, "flx01"};
  forms::RadioButton flx02{gpopcoes, "flx02"};
  forms::RadioButton flx03{gpopcoes, "flx03"};
  forms::CheckBox fluop1{box, "fluop1"};
  forms::BitBtn BitBtn73{box, "BitBtn73"};
  forms::BitBtn BitBtn74{box, "BitBtn74"};

  void Fluxodecaixa1Click();
  void BitBtn73Click();

 private:
  void design();
};

}  // namespace lumenar::reports
