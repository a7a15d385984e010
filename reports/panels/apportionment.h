#pragma once
// The panel ccrateio ("Centro de custo e rateio financeiro"): receivables and
// payables of a period apportioned to cost centres, natures and applications
// (apportionment_query.h), printed on "ccitens" and optionally written to a
// text file named in "Exportar para arquivo txt".
#include <filesystem>
#include <optional>
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/apportionment_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageCentroCusto = 16;

// Where the export file typed or chosen goes: a drive path as the program
// maps them, a relative one under the data root, an absolute one as it
// stands; nothing for a path that climbs with "..".
std::optional<std::filesystem::path> exportPath(const std::string& typed);

class ApportionmentPanel {
 public:
  explicit ApportionmentPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker dtccini{box, "dtccini"};
  forms::DateTimePicker dtccfim{box, "dtccfim"};
  forms::Label lporta{box, "lporta"};
  forms::DBLookupComboBox nporta{box, "nporta"};
  forms::Label lccusto{box, "lccusto"};
  forms::DBLookupComboBox nccusto{box, "nccusto"};
  forms::Label lnatura{box, "lnatura"};
  forms::DBLookupComboBox nnatura{box, "nnatura"};
  forms::Label laplica{box, "laplica"};
  forms::DBLookupComboBox naplica{box, "naplica"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbnempresa{box, "dbnempresa"};
  forms::GroupBox gpdatasoma{box, "gpdatasoma"};
  forms::RadioButton opcc1{gpdatasoma, "opcc1"};
  forms::RadioButton opcc2{gpdatasoma, "opcc2"};
  forms::RadioButton opcc3{gpdatasoma, "opcc3"};
  forms::GroupBox gpposicao{box, "gpposicao"};
  forms::RadioButton opcc4{gpposicao, "opcc4"};
  forms::RadioButton opcc5{gpposicao, "opcc5"};
  forms::RadioButton opcc6{gpposicao, "opcc6"};
  forms::GroupBox gpdocs{box, "gpdocs"};
  forms::RadioButton opcc7{gpdocs, "opcc7"};
  forms::RadioButton opcc8{gpdocs, "opcc8"};
  forms::RadioButton opcc9{gpdocs, "opcc9"};
  forms::GroupBox gpimprimir{box, "gpimprimir"};
  forms::CheckBox opcc10{gpimprimir, "opcc10"};
  forms::CheckBox opcc11{gpimprimir, "opcc11"};
  forms::CheckBox opcc12{gpimprimir, "opcc12"};
  forms::CheckBox opcc13{gpimprimir, "opcc13"};
  forms::Label ledtxt{box, "ledtxt"};
  forms::Edit edtxt{box, "edtxt"};
  forms::BitBtn BitBtn51{box, "BitBtn51"};
  forms::BitBtn BitBtn32{box, "BitBtn32"};
  forms::BitBtn BitBtn33{box, "BitBtn33"};

  void Rateio1Click();
  void BitBtn51Click();
  void BitBtn32Click();
  void BitBtn33Click();

  ApportionInput input();

 private:
  void design();
  void showProgress(bool on);
};

}  // namespace lumenar::reports
