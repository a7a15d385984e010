#pragma once
// The menu "Produtos para entrega": "Vendas" opens the panel pgprodentrega
// ("Relação de produtos para entrega"), which prints the sheets that load a
// carrier's vehicle: the products of the load by group ("relentrega"), the
// same lines by client city ("relentregauf") and, for invoiced loads, the
// receivables to check on delivery ("relentregaped"), one preview after the
// other. "Compras" previews the purchase lines still to arrive ("compraent").
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/delivery_products_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageProdEntrega = 27;

class DeliveryProductsPanel {
 public:
  explicit DeliveryProductsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::GroupBox gptabela{box, "gptabela"};
  forms::RadioButton ope01{gptabela, "ope01"};
  forms::RadioButton ope02{gptabela, "ope02"};
  forms::Label ltransp{box, "ltransp"};
  forms::DBLookupComboBox transpprod{box, "transpprod"};
  forms::Label lcarga{box, "lcarga"};
  forms::Edit edcarga{box, "edcarga"};
  forms::Label lvende{box, "lvende"};
  forms::DBLookupComboBox vendeprod{box, "vendeprod"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox entregagpopro{box, "entregagpopro"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox cbordem{box, "cbordem"};
  forms::Label limpcod{box, "limpcod"};
  forms::ComboBox impcod{box, "impcod"};
  forms::CheckBox entregaana{box, "entregaana"};
  forms::BitBtn BitBtn65{box, "BitBtn65"};
  forms::BitBtn BitBtn66{box, "BitBtn66"};

  void Vendas1Click();
  void Compras1Click();
  void BitBtn65Click();

 private:
  void design();
};

}  // namespace lumenar::reports
