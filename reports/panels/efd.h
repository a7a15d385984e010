/*
 * Declares the panel as a set of controls living inside one group box of the report window, with
 * the handlers that work on them. The menu handlers record through open which kind of file is
 * wanted, and the generate button reads that later.
 */
#pragma once
// The panel pgefd ("E.F.D", under "Contabilidade" / "Arquivo EFD "): the
// accountant's EFD text file EFDnfe.txt of one company and period.
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

// A declaration is enough here, since the panel only holds a reference to the window.
class TFormrelatorios;

inline constexpr int kPageEfd = 34;

class EfdPanel {
 public:
  explicit EfdPanel(TFormrelatorios& window);

  // Held by reference, so the window must outlive the panel.
  TFormrelatorios& w;
  // Must stay above the controls: members are initialised in the order they are declared, and each
  // control is given box when it is built.
  forms::GroupBox& box;
  std::string vtipoefd = "nf";  // "nf" writes the file; "cf" (coupons) not yet

  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox efdempresa{box, "efdempresa"};
  forms::Label lorigem{box, "lorigem"};
  forms::Edit edorigem{box, "edorigem"};
  forms::BitBtn BitBtn88{box, "BitBtn88"};
  forms::Label ldestino{box, "ldestino"};
  forms::Edit eddestino{box, "eddestino"};
  forms::BitBtn BitBtn87{box, "BitBtn87"};
  forms::Label lini{box, "lini"};
  forms::DateTimePicker efdini{box, "efdini"};
  forms::Label lfim{box, "lfim"};
  forms::DateTimePicker efdfim{box, "efdfim"};
  forms::ComboBox cbperfil{box, "cbperfil"};
  forms::ComboBox cbatividade{box, "cbatividade"};
  forms::ComboBox cbarquivo{box, "cbarquivo"};
  forms::ComboBox cbmovimento{box, "cbmovimento"};
  forms::Label lcfop{box, "lcfop"};
  forms::Edit edcfop{box, "edcfop"};
  forms::Label lpis{box, "lpis"};
  forms::Edit edpis{box, "edpis"};
  forms::Label lcofins{box, "lcofins"};
  forms::Edit edcofins{box, "edcofins"};
  forms::Label lobs{box, "lobs"};
  forms::Edit edobsefd{box, "edobsefd"};
  forms::ProgressBar efdbar{box, "efdbar"};
  forms::BitBtn BitBtn85{box, "BitBtn85"};
  forms::BitBtn BitBtn86{box, "BitBtn86"};

  void NotaEletronica1Click();
  void CupomFiscal2Click();
  void efdempresaExit();
  void BitBtn85Click();

 private:
  void design();
  // Shared by both menu handlers; kind is copied into vtipoefd, so the pointer need not outlive
  // the call.
  void open(const char* kind);
  // Serves both path buttons, with the edit to fill passed in.
  void pick(forms::Edit& edit);
};

}  // namespace lumenar::reports
