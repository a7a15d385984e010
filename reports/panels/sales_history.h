#pragma once
// The panel pghis ("Histórico de vendas por clientes"): the items of the last
// three sale orders of one client, or of each client of one seller, as a
// sheet per client ("historico") or a list ("historicolista").
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/sales_history_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageHistorico = 28;

class SalesHistoryPanel {
 public:
  explicit SalesHistoryPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lvende{box, "lvende"};
  forms::DBLookupComboBox hisvende{box, "hisvende"};
  forms::Label lclihis{box, "lclihis"};
  forms::Edit nclihis{box, "nclihis"};
  forms::CheckBox forpla{box, "forpla"};
  forms::CheckBox impprecohis{box, "impprecohis"};
  forms::BitBtn BitBtn67{box, "BitBtn67"};
  forms::BitBtn BitBtn68{box, "BitBtn68"};

  void Histricodevendasporcliente1Click();
  void lclihisClick();
  void BitBtn67Click();

 private:
  void design();
  // The client picked through "Cliente", kept as its code; the edit only shows it.
  std::optional<std::int64_t> client_;
};

}  // namespace lumenar::reports
