#pragma once
// The panel pgentrega ("Relação de entregas por período"): the sale lines of
// a period with their deliverer, client, product and seller, grouped as the
// user picks, previewed on the administrative "relentrega". The picked client
// and product are kept as codes; their edits only show them.
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/deliveries_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageEntregas = 24;

class DeliveriesPanel {
 public:
  explicit DeliveriesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker dtent1{box, "dtent1"};
  forms::DateTimePicker dtent2{box, "dtent2"};
  forms::Label lvende{box, "lvende"};
  forms::DBLookupComboBox ebvende{box, "ebvende"};
  forms::Label lentrega{box, "lentrega"};
  forms::DBLookupComboBox dbentrega{box, "dbentrega"};
  forms::Label lcliente{box, "lcliente"};
  forms::Edit edcliente{box, "edcliente"};
  forms::Label lproduto{box, "lproduto"};
  forms::Edit edproduto{box, "edproduto"};
  forms::Label lagrupa{box, "lagrupa"};
  forms::ComboBox cgpoentrega{box, "cgpoentrega"};
  forms::BitBtn BitBtn54{box, "BitBtn54"};
  forms::BitBtn BitBtn55{box, "BitBtn55"};

  void Controledeentregas1Click();
  void lclienteClick();
  void lprodutoClick();
  void BitBtn54Click();

 private:
  void design();
  // Closing a picker without a choice drops that filter.
  std::optional<std::int64_t> client_, product_;
};

}  // namespace lumenar::reports
