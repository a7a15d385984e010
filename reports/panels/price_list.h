/*
 * Declares two panels, each tied to one numbered page of the reports window. Their constructors
 * lay out the controls and connect the clicks, an opener prepares and shows the page, and a print
 * click turns the current choices into a report. The choices live in the controls alone and are
 * read at the moment of printing.
 */
#pragma once
// The panels gplista ("Configuração da lista de preços"): the shop's price
// list with up to six chosen columns, previewed on "relproretrato" (portrait,
// four columns) or "relproa" (landscape, six); and abmin ("Abaixo do
// mínimo"): the products with a minimum quantity and what open quotes and
// purchases hold of them, previewed on "qtdemini".
#include <array>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/below_minimum_query.h"
#include "reports/panels/price_list_query.h"

namespace lumenar::reports {

class TFormrelatorios;

// The same number fetches the panel's box from the window and later shows the page, so it has to
// match the window's numbering and differ from the other pages.
inline constexpr int kPageListaPrecos = 3;
inline constexpr int kPageAbaixoMinimo = 36;

class PriceListPanel {
 public:
  // The handlers registered here capture this, so the panel must stay at its address for as long
  // as the window or its buttons can call them.
  explicit PriceListPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  // Declared ahead of the controls because members are initialised in declaration order and the
  // controls below take box as their parent.
  forms::GroupBox& box;
  forms::Label lfornece{box, "lfornece"};
  forms::DBLookupComboBox dbfornece{box, "dbfornece"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbmarca{box, "dbmarca"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox dbgrupo{box, "dbgrupo"};
  forms::Label lsubgrupo{box, "lsubgrupo"};
  forms::DBLookupComboBox dbsubgrupo{box, "dbsubgrupo"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox dbcontrole{box, "dbcontrole"};
  forms::Label lposest{box, "lposest"};
  forms::ComboBox posest{box, "posest"};
  forms::Label lformato{box, "lformato"};
  forms::ComboBox formato{box, "formato"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox gpolisordem{box, "gpolisordem"};
  forms::CheckBox exigecb1{box, "exigecb1"};
  forms::CheckBox exigecb2{box, "exigecb2"};
  // Has to stay above pop, whose boxes are built with it as parent.
  forms::GroupBox gpcolunas{box, "gpcolunas"};
  // pop0 .. pop15, in the order the columns take their slots.
  std::array<forms::CheckBox, 16> pop{
      forms::CheckBox{gpcolunas, "pop0"},  forms::CheckBox{gpcolunas, "pop1"},  forms::CheckBox{gpcolunas, "pop2"},
      forms::CheckBox{gpcolunas, "pop3"},  forms::CheckBox{gpcolunas, "pop4"},  forms::CheckBox{gpcolunas, "pop5"},
      forms::CheckBox{gpcolunas, "pop6"},  forms::CheckBox{gpcolunas, "pop7"},  forms::CheckBox{gpcolunas, "pop8"},
      forms::CheckBox{gpcolunas, "pop9"},  forms::CheckBox{gpcolunas, "pop10"}, forms::CheckBox{gpcolunas, "pop11"},
      forms::CheckBox{gpcolunas, "pop12"}, forms::CheckBox{gpcolunas, "pop13"}, forms::CheckBox{gpcolunas, "pop14"},
      forms::CheckBox{gpcolunas, "pop15"}};
  forms::BitBtn BitBtn9{box, "BitBtn9"};
  forms::BitBtn BitBtn10{box, "BitBtn10"};

  void Listadepreos1Click();
  // Besides printing, this can change the form: formato is set to "Paisagem" when the plan comes
  // out landscape.
  void BitBtn9Click();

 private:
  // Called by the constructor before any handler is connected.
  void design();
};

// Works like PriceListPanel but adds a company filter and has a single report window, so no plan
// is needed to choose a format.
class BelowMinimumPanel {
 public:
  explicit BelowMinimumPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbmin_marca{box, "dbmin_marca"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox dbmin_grupo{box, "dbmin_grupo"};
  forms::Label lsubgrupo{box, "lsubgrupo"};
  forms::DBLookupComboBox dbmin_subgrupo{box, "dbmin_subgrupo"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox dbmin_controle{box, "dbmin_controle"};
  forms::Label lfornece{box, "lfornece"};
  forms::DBLookupComboBox dbmin_fornece{box, "dbmin_fornece"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbmin_empresa{box, "dbmin_empresa"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox Ordemmini{box, "Ordemmini"};
  // Sets the urgency flag and the title of the report; the selected rows are the same with or
  // without it.
  forms::CheckBox opmin02{box, "opmin02"};
  forms::BitBtn BitBtn95{box, "BitBtn95"};
  forms::BitBtn BitBtn96{box, "BitBtn96"};

  void Abaixodomnimo1Click();
  // Stops with a message when the order text yields no statement, before any slot is written.
  void BitBtn95Click();
};

}  // namespace lumenar::reports
