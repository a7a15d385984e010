#pragma once
// The panel gpreconta: sales and purchases per product ("Vendas / Compras de
// produtos", with the period, seller and months controls) or the stock
// recount ("Recontagem do Estoque", those controls hidden), both previewed on
// "vendacompra". "Relação de produtos" shows the panel again as it was left.
// The registry filters go to the user's CODIGOS row only when printed.
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/sales_purchases_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageRecontagem = 4;

class SalesPurchasesPanel {
 public:
  explicit SalesPurchasesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lperiodo{box, "lperiodo"};
  forms::DateTimePicker perINIVdaCpa{box, "perINIVdaCpa"};
  forms::DateTimePicker perFIMVdaCpa{box, "perFIMVdaCpa"};
  forms::Label lvendedor{box, "lvendedor"};
  forms::DBLookupComboBox lb072{box, "lb072"};
  forms::Label lmeses{box, "lmeses"};
  forms::ComboBox lb092{box, "lb092"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox vdamar{box, "vdamar"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox vdagpo{box, "vdagpo"};
  forms::Label lsubgrupo{box, "lsubgrupo"};
  forms::DBLookupComboBox vdasubgpo{box, "vdasubgpo"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox vdacpaControle{box, "vdacpaControle"};
  forms::Label lfornecedor{box, "lfornecedor"};
  forms::DBLookupComboBox vdacpafornecedor{box, "vdacpafornecedor"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox vdacpaEmpresa{box, "vdacpaEmpresa"};
  forms::BitBtn BitBtn11{box, "BitBtn11"};
  forms::BitBtn BitBtn12{box, "BitBtn12"};

  void EstoqueEntradaSada1Click();
  void RecontagemdoEstoque1Click();
  void Relaodeprodutos1Click();
  void BitBtn11Click();

 private:
  void design();
  // Sales and purchases (period, seller and months shown) or the recount.
  void prepare(bool sales);
  void setCurrentYear();
  bool prepared_ = false;  // an opener has run: the page keeps what it was left with
};

}  // namespace lumenar::reports
