/*
 * Holds the collection panel's controls and the one query behind its list. The opening handler
 * sets the defaults, the small click handlers keep grouping and visibility in step, and the print
 * handler reads everything through input() before it queries, renegotiates and prints.
 */
#pragma once
// The panel pncobra ("Configuração de Cobrança"): the open receivables of a
// period by collection kind, block state, classification, bank and wallet,
// printed on the direct-collection list; with "Renegociar com vencimento
// médio" each client's listed titles first become one title due at their
// value-weighted mean date on a new bank and wallet (renegotiation.h).
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/collection_query.h"

namespace lumenar::reports {

// Just a reference to the window is kept here, so the full type is needed by the .cpp alone.
class TFormrelatorios;

// The same number finds the group box at construction and shows or hides the page later.
inline constexpr int kPageCobranca = 11;

// Members are initialised in the order they are declared: box has to stay above the controls that
// take it as parent, and each group box above its own radios.
class CollectionPanel {
 public:
  explicit CollectionPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  // Declared ahead of dcobranca, whose initialiser takes its address. It is set to forward-only in
  // the constructor, so a second reading needs a new run.
  db::Query cobranca;
  db::DataSource dcobranca{"dcobranca", &cobranca};

  forms::RadioButton opcob1{box, "opcob1"};
  forms::RadioButton opcob2{box, "opcob2"};
  forms::Label lcobi{box, "lcobi"};
  forms::DateTimePicker cobi{box, "cobi"};
  forms::Label lcobf{box, "lcobf"};
  forms::DateTimePicker cobf{box, "cobf"};
  forms::CheckBox cobrene{box, "cobrene"};
  forms::CheckBox cobend{box, "cobend"};
  forms::Label lcobfecha{box, "lcobfecha"};
  forms::DateTimePicker cobfecha{box, "cobfecha"};
  forms::Label lnovobco{box, "lnovobco"};
  forms::DBLookupComboBox novobco{box, "novobco"};
  forms::Label lnovocar{box, "lnovocar"};
  forms::DBLookupComboBox novocar{box, "novocar"};
  forms::Label ltipoclicob{box, "ltipoclicob"};
  forms::DBLookupComboBox dbtipoclicob{box, "dbtipoclicob"};
  forms::Label lportador{box, "lportador"};
  forms::DBLookupComboBox DBLookupComboBox13{box, "DBLookupComboBox13"};
  forms::Label lcarteira{box, "lcarteira"};
  forms::DBLookupComboBox DBLookupComboBox14{box, "DBLookupComboBox14"};
  forms::Label lagrupa{box, "lagrupa"};
  // Its item index is read as a CollectionGrouping, so items may not be reordered without the
  // enum.
  forms::ComboBox ComboBox2{box, "ComboBox2"};
  forms::GroupBox gptipocob{box, "gptipocob"};
  forms::RadioButton cobop1{gptipocob, "cobop1"};
  forms::RadioButton cobop2{gptipocob, "cobop2"};
  forms::RadioButton cobop3{gptipocob, "cobop3"};
  forms::RadioButton cobop7{gptipocob, "cobop7"};
  forms::RadioButton cobop8{gptipocob, "cobop8"};
  forms::RadioButton cobop6{gptipocob, "cobop6"};
  forms::GroupBox gpbloqueio{box, "gpbloqueio"};
  forms::RadioButton blo01{gpbloqueio, "blo01"};
  forms::RadioButton blo02{gpbloqueio, "blo02"};
  forms::RadioButton blo03{gpbloqueio, "blo03"};
  forms::RadioButton blo04{gpbloqueio, "blo04"};
  forms::RadioButton blo05{gpbloqueio, "blo05"};
  forms::SpeedButton SpeedButton1{box, "SpeedButton1"};
  forms::BitBtn BitBtn22{box, "BitBtn22"};

  void Cobrana1Click();
  void opcob1Click();
  void opcob2Click();
  void cobreneClick();
  void SpeedButton1Click();
  void BitBtn22Click();

  CollectionInput input();

 private:
  void design();
  // Expects cobranca freshly run and a new bank and wallet chosen; leaves the query read to its
  // end.
  void renegotiateListed();
};

}  // namespace lumenar::reports
