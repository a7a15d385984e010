/*
 * Declares the panel that collects a period, product filters and print options for the stock
 * totals. The controls hold the state between events: the opener and the filter button reset them,
 * and the print button reads them afresh at each click.
 */
#pragma once
// The panel pgtotal ("Totalização de estoque"): per product, the balance
// before a period, the movement in it and the balance at its end, computed
// from the sale and purchase lines, previewed on "totalizacao".
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/stock_totalization_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageTotalizacao = 22;

// The button handlers and the opener capture this object's address, so it must not be copied or
// moved and must live as long as they can be called.
class StockTotalizationPanel {
 public:
  explicit StockTotalizationPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  // Must stay above the controls: members are initialized in declaration order, and each control
  // takes box as its parent.
  forms::GroupBox& box;

  forms::Label lper{box, "lper"};
  forms::DateTimePicker dtpedido{box, "dtpedido"};
  forms::DateTimePicker dtpedidof{box, "dtpedidof"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox dbtotgrupo{box, "dbtotgrupo"};
  forms::Label lsubgrupo{box, "lsubgrupo"};
  forms::DBLookupComboBox dbtotsubgrupo{box, "dbtotsubgrupo"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbtotmarca{box, "dbtotmarca"};
  forms::Label lfornece{box, "lfornece"};
  forms::DBLookupComboBox dbtotfornece{box, "dbtotfornece"};
  forms::Label lcontrole{box, "lcontrole"};
  forms::DBLookupComboBox dbtotcontrole{box, "dbtotcontrole"};
  forms::Label lempresa{box, "lempresa"};
  // Kept apart from the five product keys, as it fills its own field of the query input.
  forms::DBLookupComboBox empresatot{box, "empresatot"};
  forms::Label lestoque{box, "lestoque"};
  forms::ComboBox tpestoque{box, "tpestoque"};
  forms::Label lmovi{box, "lmovi"};
  forms::ComboBox tpmovi{box, "tpmovi"};
  forms::CheckBox opcusto{box, "opcusto"};
  forms::CheckBox opcustouni{box, "opcustouni"};
  // Unlike the other three boxes, this one also changes the statement.
  forms::CheckBox mop72{box, "mop72"};
  forms::CheckBox totcodigo{box, "totcodigo"};
  forms::BitBtn BitBtn48{box, "BitBtn48"};
  forms::BitBtn BitBtn50{box, "BitBtn50"};
  forms::BitBtn BitBtn49{box, "BitBtn49"};

  void otalizaodosestoque1Click();
  void BitBtn50Click();
  void BitBtn48Click();

 private:
  void design();
};

}  // namespace lumenar::reports
