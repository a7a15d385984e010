#pragma once
// The panel bcogpo ("Configuração do período") in its two modes, told apart
// by its page's caption: "Bco/Gpo/Cta" lists the cash entries of a period by
// bank, wallet and account tree on "bcogpocta"; "Débito/Crédito" builds the
// day-by-day credit/debit statement in the scratch table and shows it on
// "Creditodebito" without waiting.
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/bank_totals_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageBcoGpo = 8;

class BankTotalsPanel {
 public:
  explicit BankTotalsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query qbcogpo;
  db::DataSource dqbcogpo{"dqbcogpo", &qbcogpo};

  forms::Label lini{box, "lini"};
  forms::DateTimePicker gini{box, "gini"};
  forms::Label lfim{box, "lfim"};
  forms::DateTimePicker gfim{box, "gfim"};
  forms::GroupBox gpperiodo{box, "gpperiodo"};
  forms::RadioButton gop1{gpperiodo, "gop1"};
  forms::RadioButton gop2{gpperiodo, "gop2"};
  forms::RadioButton gop3{gpperiodo, "gop3"};
  forms::CheckBox anali{box, "anali"};
  forms::GroupBox gplanca{box, "gplanca"};
  forms::RadioButton gop4{gplanca, "gop4"};
  forms::RadioButton gop5{gplanca, "gop5"};
  forms::RadioButton gop6{gplanca, "gop6"};
  forms::Label lporta{box, "lporta"};
  forms::DBLookupComboBox vnporta{box, "vnporta"};
  forms::DBLookupComboBox vncart{box, "vncart"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dcempresa{box, "dcempresa"};
  forms::CheckBox oplfx03{box, "oplfx03"};
  forms::CheckBox opflx01{box, "opflx01"};
  forms::CheckBox opflx02{box, "opflx02"};
  forms::BitBtn BitBtn17{box, "BitBtn17"};
  forms::BitBtn BitBtn18{box, "BitBtn18"};

  void otalizaoGrupoConta1Click();
  void DbitoCrdito1Click();
  void BitBtn17Click();

  bool creditDebitMode() const;
  CreditDebitInput creditDebitInput();

 private:
  void design();
  void open(const char* caption, bool creditDebit);
  DateBasis basis() const;
  void printTotals();
  void printCreditDebit();
  void showProgress(bool on);
};

}  // namespace lumenar::reports
