#pragma once
// The panel pgpto ("Programa de pontos"), in two forms its openers choose.
// Simple: per referring client, the sales the clients he brought in made in a
// period (for one referrer, or the referred buyers of one client type),
// previewed on "progponto". Tabulated: one staff member's points per product
// plus those of his new and reactivated clients, on "progpontotab".
#include <cstdint>
#include <optional>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/points_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPagePontos = 19;

class PointsPanel {
 public:
  explicit PointsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query colapto;  // the staff of the chosen type
  db::DataSource dcolapto{"dcolapto", &colapto};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker ptoini{box, "ptoini"};
  forms::DateTimePicker ptofim{box, "ptofim"};
  forms::GroupBox gbsimples{box, "gbsimples"};
  forms::RadioButton oppt01{gbsimples, "oppt01"};
  forms::BitBtn btcliente{gbsimples, "btcliente"};
  forms::BitBtn btcancelar{gbsimples, "btcancelar"};
  forms::Edit ptocodcli{gbsimples, "ptocodcli"};
  forms::Edit ptonomcli{gbsimples, "ptonomcli"};
  forms::GroupBox pontosclacli{box, "pontosclacli"};
  forms::DBLookupComboBox dbtipocolapontos{pontosclacli, "dbtipocolapontos"};
  forms::CheckBox ptoanal{pontosclacli, "ptoanal"};
  forms::GroupBox gbtabelado{box, "gbtabelado"};
  forms::Label ltipocola{gbtabelado, "ltipocola"};
  forms::DBLookupComboBox dbtipocola{gbtabelado, "dbtipocola"};
  forms::Label lcolabora{gbtabelado, "lcolabora"};
  forms::DBLookupComboBox ptoncolabora{gbtabelado, "ptoncolabora"};
  forms::BitBtn btimprimir{box, "btimprimir"};
  forms::BitBtn btsair{box, "btsair"};

  void Simples1Click();
  void abelado1Click();
  void btclienteClick();
  void dbtipocolaClick();
  void btimprimirClick();

  PointsInput input();

 private:
  // The client picked as referrer, kept as picked; the edits only show him.
  std::optional<std::int64_t> referrer_;

  void design();
  // Both dates today, the type list on the kind of code the form picks.
  void open(bool tabulated, const char* caption, const char* types);
};

}  // namespace lumenar::reports
