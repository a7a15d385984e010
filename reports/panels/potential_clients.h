#pragma once
// The panel frmclipot ("Clientes potenciais"): ranks every client by its net
// sales of a period, optionally in one product group, through one company, by
// one seller and among one client type, previewed on the administrative
// layout "potenciais". A lookup without a choice filters nothing; each has a
// "Todos" button that clears it.
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/potential_clients_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageClientesPotenciais = 32;

class PotentialClientsPanel {
 public:
  explicit PotentialClientsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::Label lpotini{box, "lpotini"};
  forms::DateTimePicker potini{box, "potini"};
  forms::Label lpotfim{box, "lpotfim"};
  forms::DateTimePicker potfim{box, "potfim"};
  forms::Label lordempot{box, "lordempot"};
  forms::ComboBox dbordempot{box, "dbordempot"};
  forms::Label lgpopot{box, "lgpopot"};
  forms::DBLookupComboBox dbgpopot{box, "dbgpopot"};
  forms::BitBtn todosgpopot{box, "todosgpopot"};
  forms::Label ltipoclipot{box, "ltipoclipot"};
  forms::DBLookupComboBox dbtipoclipot{box, "dbtipoclipot"};
  forms::BitBtn todostipoclipot{box, "todostipoclipot"};
  forms::Label lempresapot{box, "lempresapot"};
  forms::DBLookupComboBox dbempresapot{box, "dbempresapot"};
  forms::BitBtn todosempresapot{box, "todosempresapot"};
  forms::Label lvendepotencia{box, "lvendepotencia"};
  forms::DBLookupComboBox dbvendepotencia{box, "dbvendepotencia"};
  forms::BitBtn todosvendepotencia{box, "todosvendepotencia"};
  forms::BitBtn imprimepot{box, "imprimepot"};
  forms::BitBtn sairpot{box, "sairpot"};

  void ClientesPotenciais1Click();
  void imprimepotClick();

 private:
  void design();
};

}  // namespace lumenar::reports
