#pragma once
// One of the eight small registrations (register_traits.h), known by the class
// name of its row ("TFormmarca"): a list page with the search, the type radio
// and the order box, and a record page editing the data module's dataset of
// its table. Created on demand, shown modally and freed by its callers.
//
// The search replaces the dataset's select text while the window is open;
// closing posts pending edits, commits with commit-retaining and gives the
// dataset its design-time text back, so later windows see the whole table.
// "Excluir" needs the user's O002 "S" in every one of them (a deletion is never
// open to all) and refuses a row other rows refer to (a brand's products move
// to a replacement instead); the "Aplicar" buttons are open to every user and
// run as one unit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/registers/register_traits.h"
#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"

namespace lumenar::db {
class DataSet;
}

namespace lumenar::core {

class TFormregistro : public forms::Form {
 public:
  TFormregistro(Session& session, const RegisterTraits& traits);

  Session& session;
  const RegisterTraits& traits;

  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tscontroles{paginas, "tscontroles"};
  forms::TabSheet tsregistro{paginas, "tsregistro"};

  forms::DBGrid gridlista{tscontroles, "gridlista"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tscontroles, "gpfiltro"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::RadioGroup tipo{tscontroles, "tipo"};  // shown where the table has a type
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btconsulta{tscontroles, "btconsulta"};  // the lower "Consultar"
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btaplicar{tscontroles, "btaplicar"};  // shown where the table has "Aplicar"
  forms::Button btsair{tscontroles, "btsair"};
  forms::Button btok{tsregistro, "btok"};  // "Salvar" for carriers

  db::DataSet& dataset();
  // The search; false (with a message) for a text the database cannot hold.
  bool pesquisa();

  void FormShow();
  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void paginasChange();
  void btnovoClick();
  void bteditarClick();
  void btconsultaClick();
  void btokClick();
  void btexcluirClick();
  void btaplicarClick();
  void btsairClick();
  void gridlistaDblClick();

 private:
  void design();
  void designRecord();
  bool userMay(std::string_view flag) const;
  bool post();
  void showRecord(bool focusName);
  std::int64_t currentCode();
  // How many rows of other tables hold the code.
  std::int64_t uses(std::int64_t code);
  bool deleteRow(std::int64_t code);
  bool replaceBrand(std::int64_t code);
  void applyToProducts();
  void applyControl();
  void saveCarrier();
  void openLinked(const std::function<void()>& opener, db::DataSet& list, const char* sql);

  bool prepared_ = false;
};

}  // namespace lumenar::core
