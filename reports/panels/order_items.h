#pragma once
// The panel fraitens ("Itens por tipo de venda"): the confirmed sale lines of
// one kind in a period of order or invoice date, grouped by product or by
// client, filtered by seller, product registry, up to three client types
// (from the system settings when the panel opens) and billing, previewed on
// the stock list "relitensvende".
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/order_items_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageItensPedido = 14;

class OrderItemsPanel {
 public:
  explicit OrderItemsPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label ltipo{box, "ltipo"};
  forms::ComboBox ComboBox1{box, "ComboBox1"};
  forms::Label lper{box, "lper"};
  forms::DateTimePicker idti{box, "idti"};
  forms::DateTimePicker idtf{box, "idtf"};
  forms::Label lemissao{box, "lemissao"};
  forms::ComboBox tpemissao{box, "tpemissao"};
  forms::Label lvend{box, "lvend"};
  forms::DBLookupComboBox dbitensvend{box, "dbitensvend"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox dbitensgrupo{box, "dbitensgrupo"};
  forms::Label lsub{box, "lsub"};
  forms::DBLookupComboBox dbitenssub{box, "dbitenssub"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbitensmarca{box, "dbitensmarca"};
  forms::Label lclassifica{box, "lclassifica"};
  forms::DBLookupComboBox tpcli1{box, "tpcli1"};
  forms::DBLookupComboBox tpcli2{box, "tpcli2"};
  forms::DBLookupComboBox tpcli3{box, "tpcli3"};
  forms::Button Button1{box, "Button1"};
  forms::Button Button2{box, "Button2"};
  forms::Button Button3{box, "Button3"};
  forms::Label lfat{box, "lfat"};
  forms::ComboBox fatitens{box, "fatitens"};
  forms::Label lagrupa{box, "lagrupa"};
  forms::ComboBox opgrupo{box, "opgrupo"};
  forms::CheckBox opitens2{box, "opitens2"};
  forms::BitBtn BitBtn28{box, "BitBtn28"};
  forms::BitBtn BitBtn42{box, "BitBtn42"};
  forms::BitBtn BitBtn29{box, "BitBtn29"};

  void Itensdepedidos1Click();
  void BitBtn42Click();
  void BitBtn28Click();

 private:
  void design();
};

}  // namespace lumenar::reports
