#pragma once
// The panel gpoinventa ("Inventário/Bloco K", under "Contabilidade" and the
// main menu's inventory button): the Bloco K file, the fixed-width inventory
// file or the inventory book, of the products' balances at a date.
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageInventory = 38;

class InventoryPanel {
 public:
  explicit InventoryPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query totcontrole;
  db::DataSource vtotcontrole{"vtotcontrole", &totcontrole};

  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox inventaempresa{box, "inventaempresa"};
  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker inventadatai{box, "inventadatai"};
  forms::Label late{box, "late"};
  forms::DateTimePicker inventadata{box, "inventadata"};
  forms::Label lsaldo{box, "lsaldo"};
  forms::ComboBox inventasaldo{box, "inventasaldo"};
  forms::ComboBox inventaarq{box, "inventaarq"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox BKControle{box, "BKControle"};
  forms::ProgressBar inventabar{box, "inventabar"};
  forms::BitBtn BitBtn101{box, "BitBtn101"};
  forms::BitBtn BitBtn102{box, "BitBtn102"};

  void Inventriodeestoque1Click();
  void BitBtn101Click();

 private:
  void design();
};

}  // namespace lumenar::reports
