/*
 * Holds the panel's controls and two queries, one for each database table the listings read.
 * Members are built in the order they are declared, and that order matters: the box and the groups
 * come before the controls placed in them, and each query before the data source that takes its
 * address. The handlers share no state beyond these controls and queries; what a print needs is
 * read from the controls when it is asked for.
 */
#pragma once
// The cheques and bank-control panel gpcheque: cheques received, returned or
// issued and the bank register of a period, previewed on "chequerec",
// "chequeemi" or "ctrlbco".
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/cheques_query.h"

namespace lumenar::reports {

class TFormrelatorios;

class ChequesPanel {
 public:
  explicit ChequesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  // A reference to a box the window hands out, so the panel must not be used after the window is
  // gone.
  forms::GroupBox& box;
  // Filled for received and returned cheques; chequese is filled for issued cheques and bank
  // control. A print runs just one of them.
  db::Query chequesr;
  db::Query chequese;
  db::DataSource dchequesr{"dchequesr", &chequesr};
  db::DataSource dchequese{"dchequese", &chequese};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker dtini{box, "dtini"};
  forms::DateTimePicker dtfim{box, "dtfim"};
  forms::GroupBox gpperiodo{box, "gpperiodo"};
  forms::RadioButton opc1{gpperiodo, "opc1"};
  forms::RadioButton opc2{gpperiodo, "opc2"};
  forms::RadioButton opc3{gpperiodo, "opc3"};
  forms::GroupBox gptabela{box, "gptabela"};
  // Exactly one of these four should be checked; table() turns them into a ChequeTable and takes
  // opc5 as the fallback.
  forms::RadioButton opc5{gptabela, "opc5"};
  forms::RadioButton opc4{gptabela, "opc4"};
  forms::RadioButton opc9{gptabela, "opc9"};
  forms::RadioButton opc10{gptabela, "opc10"};
  forms::GroupBox gpregistros{box, "gpregistros"};
  forms::RadioButton opc6{gpregistros, "opc6"};
  forms::RadioButton opc7{gpregistros, "opc7"};
  forms::RadioButton opc8{gpregistros, "opc8"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox ordem{box, "ordem"};
  forms::Label lbco{box, "lbco"};
  // Its enabled state doubles as a flag: BitBtn7Click reads bank and wallet only while this lookup
  // is enabled.
  forms::DBLookupComboBox nbco{box, "nbco"};
  forms::DBLookupComboBox ncar{box, "ncar"};
  forms::Label lresp{box, "lresp"};
  forms::DBLookupComboBox nresp{box, "nresp"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox cheempresa{box, "cheempresa"};
  forms::BitBtn BitBtn7{box, "BitBtn7"};
  forms::BitBtn BitBtn99{box, "BitBtn99"};
  forms::BitBtn BitBtn8{box, "BitBtn8"};

  void Relaodecheques1Click();
  void opc5Click();
  void opc4Click();
  void BitBtn99Click();
  void BitBtn8Click();
  void BitBtn7Click();

  ChequeTable table() const;

 private:
  void design();
  void resetFilters();
  void fillOrder(ChequeTable t);
};

}  // namespace lumenar::reports
