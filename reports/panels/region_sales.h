#pragma once
// The panel pgregiao ("Vendas por Região"): the sale lines of a period by the
// client's region, totalled inside each region by product group, region,
// seller, product or client, with each region's share of the whole,
// previewed on "regiao".
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/region_sales_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageRegiao = 26;

class RegionSalesPanel {
 public:
  explicit RegionSalesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker dtregiaoi{box, "dtregiaoi"};
  forms::DateTimePicker dtregiaof{box, "dtregiaof"};
  forms::Label lvende{box, "lvende"};
  forms::DBLookupComboBox regvende{box, "regvende"};
  forms::Label lgerente{box, "lgerente"};
  forms::DBLookupComboBox dbgerente{box, "dbgerente"};
  forms::Label lregiao{box, "lregiao"};
  forms::DBLookupComboBox regregiao{box, "regregiao"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox reggrupo{box, "reggrupo"};
  forms::Label lclacli{box, "lclacli"};
  forms::DBLookupComboBox dbclacli{box, "dbclacli"};
  forms::Label lcliente{box, "lcliente"};
  forms::Edit ncli{box, "ncli"};
  forms::Label ltiporeg{box, "ltiporeg"};
  forms::ComboBox tiporeg{box, "tiporeg"};
  forms::Label ltotaliza{box, "ltotaliza"};
  forms::ComboBox regtotaliza{box, "regtotaliza"};
  forms::Label lfatura{box, "lfatura"};
  forms::ComboBox dbfatura{box, "dbfatura"};
  forms::BitBtn BitBtn58{box, "BitBtn58"};
  forms::BitBtn BitBtn59{box, "BitBtn59"};

  void Produtosvendidosporsetor1Click();
  void lclienteClick();
  void BitBtn58Click();
  // "Sair", shared with the production panel: hides both panels and pgrel.
  void BitBtn59Click();

  RegionSalesInput input();

 private:
  void design();
  // The client picked through "Cliente", kept as its code; the edit only shows it.
  std::optional<std::int64_t> client_;
};

}  // namespace lumenar::reports
