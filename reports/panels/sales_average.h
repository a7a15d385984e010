#pragma once
// The panel GroupBox5 ("Configuração do relatório Média de Vendas"): per
// product sold, the net quantity of each of the last twelve closed weeks,
// months, quarters, half-years or years, previewed on "media".
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/sales_average_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageMedia = 10;

class SalesAveragePanel {
 public:
  explicit SalesAveragePanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox dbmediagrupo{box, "dbmediagrupo"};
  forms::Label lsubgrupo{box, "lsubgrupo"};
  forms::DBLookupComboBox dbmediasubgrupo{box, "dbmediasubgrupo"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbmediamarca{box, "dbmediamarca"};
  forms::Label lfornecedor{box, "lfornecedor"};
  forms::DBLookupComboBox dbmediafornecedor{box, "dbmediafornecedor"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox dbmediacontrole{box, "dbmediacontrole"};
  forms::Label lvendedor{box, "lvendedor"};
  forms::DBLookupComboBox dbmediavendedor{box, "dbmediavendedor"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbmediaempresa{box, "dbmediaempresa"};
  forms::GroupBox gpperiodo{box, "gpperiodo"};
  forms::RadioButton medop1{gpperiodo, "medop1"};
  forms::RadioButton medop2{gpperiodo, "medop2"};
  forms::RadioButton medop3{gpperiodo, "medop3"};
  forms::RadioButton medop4{gpperiodo, "medop4"};
  forms::RadioButton medop5{gpperiodo, "medop5"};
  forms::CheckBox medop10{box, "medop10"};
  forms::BitBtn BitBtn21{box, "BitBtn21"};
  forms::BitBtn BitBtn23{box, "BitBtn23"};

  void Mdiadevendas1Click();
  void BitBtn21Click();
  // Printing with the boundaries of this day (the menu's run uses today).
  void print(Date day);
  AveragePeriod period() const;

 private:
  void design();
};

}  // namespace lumenar::reports
