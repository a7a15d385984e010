#pragma once
// The panel pgfatcont ("Faturamento Contabil"): per client, the receivables
// issued in a period with an invoice, without one and in total, printed on
// the administrative layout "fatcont". Also the net billing of the last 30
// ("Analítico") or 60 days ("Sintético") on "fatliquido", which has no panel.
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/accounting_billing_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageFatContabil = 33;

class AccountingBillingPanel {
 public:
  explicit AccountingBillingPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query fatcont;
  db::Query qfatliqui;
  db::DataSource qfatcont{"qfatcont", &fatcont};
  db::DataSource dqfatliquido{"dqfatliquido", &qfatliqui};

  forms::Label lini{box, "lini"};
  forms::DateTimePicker dtcontabili{box, "dtcontabili"};
  forms::Label lfim{box, "lfim"};
  forms::DateTimePicker dtcontabilf{box, "dtcontabilf"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox ordermcontabil{box, "ordermcontabil"};
  forms::Label llanca{box, "llanca"};
  forms::ComboBox tipolanca{box, "tipolanca"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbempcontabil{box, "dbempcontabil"};
  forms::BitBtn BitBtn84{box, "BitBtn84"};
  forms::Label ltipocli{box, "ltipocli"};
  forms::DBLookupComboBox dbtipoclicontabil{box, "dbtipoclicontabil"};
  forms::BitBtn BitBtn83{box, "BitBtn83"};
  forms::Label lvendedor{box, "lvendedor"};
  forms::DBLookupComboBox dbvendecont{box, "dbvendecont"};
  forms::BitBtn BitBtn82{box, "BitBtn82"};
  forms::CheckBox listasemfat{box, "listasemfat"};
  forms::BitBtn BitBtn80{box, "BitBtn80"};
  forms::BitBtn BitBtn81{box, "BitBtn81"};

  void Faturamentocontbil1Click();
  void BitBtn80Click();
  void Analtico2Click();
  void Sinttico2Click();

  AccountingBillingInput input();

 private:
  void design();
  void netBilling(bool analytic);
};

}  // namespace lumenar::reports
