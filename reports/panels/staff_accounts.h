#pragma once
// The panel gpcolabora ("Despesas/Receitas por colaborador"): for a staff
// group, or one member of it, the payables issued to them in a period
// ("despcolabora") or the sales they made ("reccolabora", optionally for one
// of the member's clients and only the last three entries).
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/staff_accounts_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageColaborador = 12;

class StaffAccountsPanel {
 public:
  explicit StaffAccountsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query ncolagpo;
  db::Query ncliente;
  db::Query drcola;
  db::Query drcolarec;
  db::DataSource dncolagpo{"dncolagpo", &ncolagpo};
  db::DataSource dncliente{"dncliente", &ncliente};
  db::DataSource qdrcola{"qdrcola", &drcola};
  db::DataSource qdrcolarec{"qdrcolarec", &drcolarec};

  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox DBLookupComboBox15{box, "DBLookupComboBox15"};
  forms::Label lcolabora{box, "lcolabora"};
  forms::DBLookupComboBox ncolatipo{box, "ncolatipo"};
  forms::Label lcliente{box, "lcliente"};
  forms::DBLookupComboBox nclivend{box, "nclivend"};
  forms::Label lini{box, "lini"};
  forms::DateTimePicker cini{box, "cini"};
  forms::Label lfim{box, "lfim"};
  forms::DateTimePicker cfim{box, "cfim"};
  forms::GroupBox gpcolaop{box, "gpcolaop"};
  forms::RadioButton colaop1{gpcolaop, "colaop1"};
  forms::RadioButton colaop2{gpcolaop, "colaop2"};
  forms::CheckBox ignora{box, "ignora"};
  forms::BitBtn BitBtn24{box, "BitBtn24"};
  forms::BitBtn BitBtn25{box, "BitBtn25"};

  void DespesasReceitasporcolaborador1Click();
  void DBLookupComboBox15Click();
  void ncolatipoClick();
  void colaop1Click();
  void colaop2Click();
  void BitBtn24Click();
  void BitBtn25Click();

 private:
  void design();
  void openMembers();
  void openClients();
};

}  // namespace lumenar::reports
