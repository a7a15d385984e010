#pragma once
// "Consulta de Preços": a seller finds products by description, code,
// barcode, factory code, notes, brand, group or sub-group, sees the prices
// his rights allow, stock, packaging and cost, and starts a sale with the
// chosen product in one key press (F4). Created once at start-up; the main
// menu shows it modally ("Preços", F7).
//
// Starting a sale writes a new quote header (ORCAMENTO, its code from the
// generator) and its first item (ITENSORCA) as one unit of work, lists the
// new quote alone in the pending-quotes hub and hands it to the sales order
// window, which edits the quote current in the data module's orcamento.
//
// The window is prepared once per showing: coming back from the sales
// window or a message leaves the user's filters, texts and results as they
// were. Closing it makes the work of the shared transaction durable.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::registrations {

class TFormpreco : public forms::Form {
 public:
  explicit TFormpreco(core::Session& session);
  ~TFormpreco() override;

  core::Session& session;

  db::Query qproduto;
  db::DataSource dqproduto{"dqproduto", &qproduto};

  // A lookup's key when nothing is chosen: no row has it.
  static constexpr std::int64_t kNoKey = 99999;

  forms::ActionList ActionList1{*this, "ActionList1"};
  forms::Action F4{ActionList1, "F4"};
  forms::Action F5{ActionList1, "F5"};
  forms::Action F6{ActionList1, "F6"};

  forms::Label leditpesquisa{*this, "leditpesquisa"};
  forms::Edit editpesquisa{*this, "editpesquisa"};
  forms::Label ledpesquisacod{*this, "ledpesquisacod"};
  forms::Edit edpesquisacod{*this, "edpesquisacod"};
  forms::Label ledobs{*this, "ledobs"};
  forms::Edit edobs{*this, "edobs"};
  forms::CheckBox tppesq{*this, "tppesq"};
  forms::Label llistamarca{*this, "llistamarca"};
  forms::DBLookupComboBox listamarca{*this, "listamarca"};
  forms::Label llistagrupo{*this, "llistagrupo"};
  forms::DBLookupComboBox listagrupo{*this, "listagrupo"};
  forms::Label llistasubgrupo{*this, "llistasubgrupo"};
  forms::DBLookupComboBox listasubgrupo{*this, "listasubgrupo"};
  forms::Label llistaordem{*this, "llistaordem"};
  forms::ComboBox listaordem{*this, "listaordem"};
  forms::BitBtn btconsulta{*this, "btconsulta"};
  forms::DBGrid DBGrid1{*this, "DBGrid1"};
  forms::Label ldbestoque{*this, "ldbestoque"};
  forms::DBEdit dbestoque{*this, "dbestoque"};
  forms::Label ldbembala{*this, "ldbembala"};
  forms::DBEdit dbembala{*this, "dbembala"};
  forms::BitBtn btvenda{*this, "btvenda"};
  forms::BitBtn btcancfiltro{*this, "btcancfiltro"};
  forms::BitBtn btcalculadora{*this, "btcalculadora"};
  forms::BitBtn btsair{*this, "btsair"};

  // The search: rebuilds the list from the boxes and opens it. False (with a
  // message, the list as it was) for a code that is not a whole number or a
  // select the database refuses.
  bool vpesqpro();
  // Starts a sale with the list's current product (F4).
  void inivda();
  // The brand, group and sub-group filters back to no choice (F6).
  void cancefil();

  void FormShow();
  void FormActivate();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void FormClose();
  void btcalculadoraClick();

 private:
  void design();
  void gridColumns();
  std::string userFlag(std::string_view column) const;
  bool mayStartSale() const;
  std::int64_t newQuote();

  bool prepared_ = false;
};

}  // namespace lumenar::registrations
