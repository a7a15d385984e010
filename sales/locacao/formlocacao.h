#pragma once
// "Módulo de Venda Externa": exchanges files with the sellers' handheld
// devices. In mode "p" (PalmTop) it exports four files into a folder and
// imports the clients, orders, items and notes the devices wrote there; in
// mode "m" (the order application) it writes one file per seller and imports
// that seller's new orders and clients. The tables hub's four "&Exportar
// dados" entries create it, choose the action and the mode, show it modally
// and free it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "sales/state.h"

namespace lumenar::sales {

class TFormlocacao : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFormlocacao";

  TFormlocacao(core::Session& session, SalesState& sales);

  core::Session& session;
  SalesState& sales;

  forms::Label llocal{*this, "llocal"};
  forms::Edit local{*this, "local"};
  forms::Button BitBtn51{*this, "BitBtn51"};
  forms::Label ldbnvende{*this, "ldbnvende"};
  forms::DBLookupComboBox dbnvende{*this, "dbnvende"};
  forms::Label lntabela{*this, "lntabela"};
  forms::ComboBox ntabela{*this, "ntabela"};
  forms::CheckBox inverte{*this, "inverte"};
  forms::CheckBox opimp01{*this, "opimp01"};
  forms::CheckBox expdp{*this, "expdp"};
  forms::CheckBox expcodor{*this, "expcodor"};
  forms::Button btex{*this, "btex"};
  forms::Button btim{*this, "btim"};
  forms::Button btsai{*this, "btsai"};
  forms::ProgressBar pro1{*this, "pro1"};
  forms::Label Label1{*this, "Label1"};
  db::Query qvende;
  db::DataSource dqvende{"dqvende", &qvende};

  void FormActivate();
  void btexClick();
  void btimClick();
  void BitBtn51Click();
  void dbnvendeExit();

  void prgexp();
  void prgimp();
  void prgexpm();
  void prgimpm();

 private:
  void layout();
  std::optional<std::int64_t> chosenSeller();
  void working(const std::string& what);
  void done();
  bool prepared_ = false;
};

// The four openings of the tables hub.
enum class LocacaoOpening { PalmImportar, PalmExportar, AppImportar, AppExportar };
void prepareOpening(TFormlocacao& w, LocacaoOpening opening);

// Installs the tables hub's "PalmTop" and "Zuvexor" entries.
void installExternalSales(core::Session& session, SalesState& sales);

}  // namespace lumenar::sales
