#pragma once
// The panel pgprod ("Relação de produção do período"): the workshop lists the
// production lines of a period ("Produção", previewed on "relprodu") or packs
// them into shipping labels ("Etiquetas", the terminal's GRAFICO rows
// previewed on the production label layouts), and the lines listed or packed
// are marked (BAIXA, STATUS) so the next run shows only new ones.
//
// A run is one unit: the scratch rows, the marks and the preview. The lines
// are read once by the panel's own query, marked by their codes only, and
// the unit is committed after the preview; a lock held by another terminal,
// a failure or a layout that has not landed leaves nothing marked.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/production_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageProducao = 25;

// The paper of the two label models, millimetres; 0: the model's own size.
struct LabelPaper {
  double width1 = 0, height1 = 0, width2 = 0, height2 = 0;
};

class ProductionPanel {
 public:
  explicit ProductionPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker dtprodi{box, "dtprodi"};
  forms::DateTimePicker dtprodf{box, "dtprodf"};
  forms::Label lcolabora{box, "lcolabora"};
  forms::DBLookupComboBox DBLookupComboBox28{box, "DBLookupComboBox28"};
  forms::GroupBox gpimpressos{box, "gpimpressos"};
  forms::RadioButton oppro1{gpimpressos, "oppro1"};
  forms::RadioButton oppro2{gpimpressos, "oppro2"};
  forms::Label lvolume{box, "lvolume"};
  forms::Edit nvol{box, "nvol"};
  forms::Label lqtitens{box, "lqtitens"};
  forms::Edit totqtitens{box, "totqtitens"};
  forms::Label lpedido{box, "lpedido"};
  forms::Edit edpedido{box, "edpedido"};
  forms::GroupBox gpmodelo{box, "gpmodelo"};
  forms::RadioButton opmod1{gpmodelo, "opmod1"};
  forms::RadioButton opmod2{gpmodelo, "opmod2"};
  forms::CheckBox opmod3{box, "opmod3"};
  forms::CheckBox ilrodape{box, "ilrodape"};
  forms::GroupBox gptamanho{box, "gptamanho"};
  forms::Label lmodelo1{gptamanho, "lmodelo1"};
  forms::Edit DBEdit1{gptamanho, "DBEdit1"};
  forms::Edit DBEdit2{gptamanho, "DBEdit2"};
  forms::Label lmodelo2{gptamanho, "lmodelo2"};
  forms::Edit DBEdit3{gptamanho, "DBEdit3"};
  forms::Edit DBEdit4{gptamanho, "DBEdit4"};
  forms::ProgressBar prog1{box, "prog1"};
  forms::BitBtn BitBtn56{box, "BitBtn56"};
  forms::BitBtn BitBtn62{box, "BitBtn62"};
  forms::BitBtn BitBtn57{box, "BitBtn57"};

  void Validadedeprodutos1Click();
  // "Produção" and "Etiquetas".
  void BitBtn56Click();
  void BitBtn62Click();
  // "Sair": this panel, the region sales panel and pgrel.
  void BitBtn57Click();

 private:
  void design();
  ProductionFilter filter();
  // The label sizes to print with: the typed ones, checked and saved first,
  // for a user who may edit the system settings; the stored ones otherwise.
  // Nothing, after telling the user, when they cannot be used.
  std::optional<LabelPaper> paper();
  void showStoredPaper();
  std::string shownPaper_[4];
};

}  // namespace lumenar::reports
