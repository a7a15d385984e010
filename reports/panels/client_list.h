#pragma once
// The panel gclie ("Listagem dos dados cadastrais de clientes"): the clients
// of a city, state, seller, client type, company and blocking statuses with
// their sales total of a period, previewed on the administrative client
// listing; it can mark the printed clients for the next mailing (the mark
// the clients window's mailing labels read).
#include "platform/db/datasource.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/client_list_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageClientes = 15;

class ClientListPanel {
 public:
  explicit ClientListPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  // The cities of the code table ("Cid"), shown by name.
  db::Query qcida;
  db::DataSource dqcida{"dqcida", &qcida};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker dtclii{box, "dtclii"};
  forms::Label late{box, "late"};
  forms::DateTimePicker dtclif{box, "dtclif"};
  forms::Label lcola{box, "lcola"};
  forms::DBLookupComboBox clicola{box, "clicola"};
  forms::GroupBox gpvend{box, "gpvend"};
  forms::RadioButton vdop1{gpvend, "vdop1"};
  forms::RadioButton vdop2{gpvend, "vdop2"};
  forms::Label ltipocli{box, "ltipocli"};
  forms::DBLookupComboBox dbtipocli{box, "dbtipocli"};
  forms::Label lcida{box, "lcida"};
  forms::DBLookupComboBox dbcida{box, "dbcida"};
  forms::Label lestado{box, "lestado"};
  forms::Edit edestado{box, "edestado"};
  forms::Label lemp{box, "lemp"};
  forms::DBLookupComboBox dbempadmcli{box, "dbempadmcli"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox opordem{box, "opordem"};
  forms::GroupBox gpcli{box, "gpcli"};
  forms::RadioButton opcli3{gpcli, "opcli3"};
  forms::RadioButton opcli4{gpcli, "opcli4"};
  forms::RadioButton opcli5{gpcli, "opcli5"};
  forms::GroupBox gpml{box, "gpml"};
  forms::CheckBox opml1{gpml, "opml1"};
  forms::CheckBox opml2{gpml, "opml2"};
  forms::CheckBox opml3{gpml, "opml3"};
  forms::CheckBox opml4{gpml, "opml4"};
  forms::CheckBox opml5{box, "opml5"};
  forms::BitBtn btimpcli{box, "btimpcli"};
  forms::BitBtn btsaircli{box, "btsaircli"};

  // How long marking waits for a client another terminal is changing.
  db::RetryPolicy retry;

  void Clientes1Click();
  void btimpcliClick();

  ClientListInput input();

 private:
  void design();
  // Clears every earlier mailing mark and marks the printed clients, as one
  // unit; when it cannot, no mark changes and the user is told.
  void markForMailing(const std::vector<std::int64_t>& printed);
};

}  // namespace lumenar::reports
