#pragma once
// The panel pgas ("Assistência Técnica"): the technical assistance orders of
// a client, a technician and up to four date ranges (registered, authorised,
// collected, warranty), previewed on "relassiste". The client and technician
// are picked from their windows; their codes are kept as picked, the names
// only shown.
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/assistance_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageAssistencia = 21;

class AssistancePanel {
 public:
  explicit AssistancePanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  forms::Label lcliente{box, "lcliente"};
  forms::Edit ednclias{box, "ednclias"};
  forms::Label ltecnico{box, "ltecnico"};
  forms::Edit edntecas{box, "edntecas"};
  forms::CheckBox oprel1{box, "oprel1"};
  forms::DateTimePicker dtcadi{box, "dtcadi"};
  forms::DateTimePicker dtcadf{box, "dtcadf"};
  forms::CheckBox oprel2{box, "oprel2"};
  forms::DateTimePicker dtautoi{box, "dtautoi"};
  forms::DateTimePicker dtautof{box, "dtautof"};
  forms::CheckBox oprel3{box, "oprel3"};
  forms::DateTimePicker dtreti{box, "dtreti"};
  forms::DateTimePicker dtretf{box, "dtretf"};
  forms::CheckBox oprel4{box, "oprel4"};
  forms::DateTimePicker dtgari{box, "dtgari"};
  forms::DateTimePicker dtgarf{box, "dtgarf"};
  forms::BitBtn btimprimir{box, "btimprimir"};
  forms::BitBtn btfiltro{box, "btfiltro"};
  forms::BitBtn btsair{box, "btsair"};

  void Assistenciatcnica1Click();
  void lclienteClick();
  void ltecnicoClick();
  void btfiltroClick();
  void btimprimirClick();

  AssistanceInput input() const;

 private:
  struct Range {
    forms::CheckBox& box;
    forms::DateTimePicker& from;
    forms::DateTimePicker& to;
  };
  Range ranges_[4]{
      {oprel1, dtcadi, dtcadf}, {oprel2, dtautoi, dtautof}, {oprel3, dtreti, dtretf}, {oprel4, dtgari, dtgarf}};
  std::optional<std::int64_t> client_, technician_;

  void design();
};

}  // namespace lumenar::reports
