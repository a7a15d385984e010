#pragma once
// The panel frameacvend ("Acumulado de vendas por vendedor"): the sales of a
// period per company and seller, by receivable or by sale line, of the staff
// marked with option 53, on "acumulavend".
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageAcumVendedor = 29;

class SellerTotalsPanel {
 public:
  explicit SellerTotalsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query acvend;
  db::DataSource qacvend{"qacvend", &acvend};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker perini{box, "perini"};
  forms::DateTimePicker perfim{box, "perfim"};
  forms::GroupBox gpsel{box, "gpsel"};
  forms::RadioButton selped{gpsel, "selped"};
  forms::RadioButton selitens{gpsel, "selitens"};
  forms::CheckBox op01{box, "op01"};
  forms::Label Label209{box, "Label209"};
  forms::BitBtn BitBtn69{box, "BitBtn69"};
  forms::BitBtn BitBtn70{box, "BitBtn70"};

  void Vendedor1Click();
  void BitBtn69Click();

 private:
  void design();
};

}  // namespace lumenar::reports
