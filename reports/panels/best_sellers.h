/*
 * Holds the controls of the best-sellers page as public members, built on the page's group box or
 * on a group inside it, with the handlers that open, clear and print the page. The filter state
 * lives in the controls themselves, except for the chosen client's code, and input() gathers it
 * for the query builder. Members are initialised in declaration order, so box must stay ahead of
 * the controls and an inner group ahead of its radio buttons.
 */
#pragma once
// The panel gpmais ("Produtos mais vendidos"): the products sold in a period
// with their quantity, value, cost and purchase value, grouped and ranked,
// previewed on "rmaisvda". It can list the products without sales instead,
// and have the layout redefine the printed products' minimum quantities.
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/best_sellers_query.h"

namespace lumenar::reports {

// A forward declaration is enough here because the class holds only a reference to the window.
class TFormrelatorios;

// The constructor fetches the page's box by this index, and showPanel and hidePanel take the same
// one.
inline constexpr int kPageMaisVendidos = 6;

class BestSellersPanel {
 public:
  // The window is kept by reference, so it must outlive the panel.
  explicit BestSellersPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lper{box, "lper"};
  forms::DateTimePicker dtmaisini{box, "dtmaisini"};
  forms::DateTimePicker dtmaisfim{box, "dtmaisfim"};
  forms::GroupBox gpperiodo{box, "gpperiodo"};
  // These five buttons are shortcuts that set dtmaisini; the statement reads the two dates and not
  // the buttons.
  forms::RadioButton mop1{gpperiodo, "mop1"};
  forms::RadioButton mop2{gpperiodo, "mop2"};
  forms::RadioButton mop3{gpperiodo, "mop3"};
  forms::RadioButton mop4{gpperiodo, "mop4"};
  forms::RadioButton mop5{gpperiodo, "mop5"};
  forms::Label lgpo{box, "lgpo"};
  forms::DBLookupComboBox dbmgpo{box, "dbmgpo"};
  forms::Label lsub{box, "lsub"};
  forms::DBLookupComboBox dbmsub{box, "dbmsub"};
  forms::Label lmar{box, "lmar"};
  forms::DBLookupComboBox dbmmar{box, "dbmmar"};
  forms::Label lfor{box, "lfor"};
  forms::DBLookupComboBox dbmfor{box, "dbmfor"};
  forms::Label lctr{box, "lctr"};
  forms::DBLookupComboBox dbmctr{box, "dbmctr"};
  forms::Label lemp{box, "lemp"};
  forms::DBLookupComboBox dbmemp{box, "dbmemp"};
  forms::Label lven{box, "lven"};
  forms::DBLookupComboBox dbmven{box, "dbmven"};
  forms::Label lsup{box, "lsup"};
  forms::DBLookupComboBox dbmsup{box, "dbmsup"};
  forms::Label ltipocli{box, "ltipocli"};
  forms::DBLookupComboBox tipoclimaisvda{box, "tipoclimaisvda"};
  forms::Label lcliente{box, "lcliente"};
  forms::Edit ednclimaisvd{box, "ednclimaisvd"};
  forms::Label lncm{box, "lncm"};
  forms::Edit ncm{box, "ncm"};
  forms::Label lagrupar{box, "lagrupar"};
  forms::ComboBox mop7{box, "mop7"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox cbordemmais{box, "cbordemmais"};
  forms::Label ldocumentos{box, "ldocumentos"};
  forms::ComboBox mop13{box, "mop13"};
  forms::Label llancamentos{box, "llancamentos"};
  forms::ComboBox dblancamentos{box, "dblancamentos"};
  forms::Label lestoque{box, "lestoque"};
  forms::ComboBox dbestoque{box, "dbestoque"};
  // Checked, it turns the test on the net quantity from above zero to zero or less.
  forms::CheckBox mop6{box, "mop6"};
  forms::CheckBox mop12{box, "mop12"};
  forms::GroupBox gpcodigo{box, "gpcodigo"};
  forms::RadioButton opcmvoriginal{gpcodigo, "opcmvoriginal"};
  forms::RadioButton opcmvcadastro{gpcodigo, "opcmvcadastro"};
  forms::CheckBox margemcheca{box, "margemcheca"};
  forms::ComboBox margemtipo{box, "margemtipo"};
  forms::ComboBox margemmaior{box, "margemmaior"};
  forms::Edit margemvalor{box, "margemvalor"};
  // Checking it is not enough: the dialog at print time must also be answered with Yes.
  forms::CheckBox relMaisDefQtMin{box, "relMaisDefQtMin"};
  forms::BitBtn BitBtn13{box, "BitBtn13"};
  forms::BitBtn BitBtn61{box, "BitBtn61"};
  forms::BitBtn BitBtn14{box, "BitBtn14"};

  void Maisvendidos1Click();
  void BitBtn61Click();
  void BitBtn13Click();
  void lclienteClick();

  // Only reads the controls. The margin, code and analytic options are not part of it;
  // BitBtn13Click reads them itself.
  BestSellersInput input();

 private:
  void design();
  void resetLookups();
  // The client picked through "Cliente", kept as its code; the edit only shows it.
  std::optional<std::int64_t> client_;
};

}  // namespace lumenar::reports
