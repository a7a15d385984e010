#pragma once
// The bank movements "Controle Bancário": credits and debits on the shop's
// bank accounts, above all the cheques it issues to pay its payables. The
// list with its search (a cheque number alone, or description, period,
// state, bank, portfolio, company and responsible user), the edit page of a
// movement, and the payable a movement pays (PEDIDO), which can be settled
// or reopened from here. "Extrato" hands the statement to the reports
// subsystem. Created on demand, shown modally and freed by its callers (the
// tables hub, the cash desk, the payables window's "Cheques").
//
// A movement is pending while BAIXA is empty. Settling a movement does not
// settle its payable: the user is sent to the payable's page to do it. A
// movement that pays a payable is refused when the payable is already paid
// (desk_receipt.h); a new movement without a value is never saved.
// Writes become durable when the window closes (commit-retaining), as the
// list's edits do.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/session.h"
#include "finance/banks/movements_search.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"

namespace lumenar::finance {

class TFormbancario : public forms::Form {
 public:
  explicit TFormbancario(core::Session& session);

  core::Session& session;

  // The payable the current movement pays, with its supplier's name (NFOR).
  db::Query achacta;
  db::DataSource dachacta{"dachacta", &achacta};

  enum Page { kControles, kEditar, kContaPagar };
  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tscontroles{paginas, "tscontroles"};
  forms::TabSheet tseditar{paginas, "tseditar"};
  forms::TabSheet tscontapag{paginas, "tscontapag"};

  forms::DBGrid gridbancario{tscontroles, "gridbancario"};
  forms::GroupBox gpfiltro{tscontroles, "gpfiltro"};  // "Filtro SQL"
  forms::Label llistaordem{gpfiltro, "llistaordem"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::DateTimePicker dtini{gpfiltro, "dtini"};
  forms::DateTimePicker dtfim{gpfiltro, "dtfim"};
  forms::RadioGroup periodo{gpfiltro, "periodo"};  // "Cadastro", "Vencimento", "Baixa"
  forms::RadioGroup situacao{gpfiltro, "situacao"};  // "Pendente", "Quitados", "Geral"
  forms::Label ldbbanco{gpfiltro, "ldbbanco"};
  forms::DBLookupComboBox dbbanco{gpfiltro, "dbbanco"};  // CODIGOS.BANCO
  forms::Label ldbcarteira{gpfiltro, "ldbcarteira"};
  forms::DBLookupComboBox dbcarteira{gpfiltro, "dbcarteira"};  // CODIGOS.CARTEIRA
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};  // "Pesquisa"
  forms::Label lcheque{gppesquisa, "lcheque"};
  forms::Edit edcheque{gppesquisa, "edcheque"};
  forms::Label leditpesquisa{gppesquisa, "leditpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::CheckBox ckempresa{gppesquisa, "ckempresa"};
  forms::DBLookupComboBox dbempresa{gppesquisa, "dbempresa"};
  forms::CheckBox ckresponsavel{gppesquisa, "ckresponsavel"};
  forms::DBLookupComboBox dbresponsavel{gppesquisa, "dbresponsavel"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btconsulta{tscontroles, "btconsulta"};
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btfiltro{tscontroles, "btfiltro"};
  forms::Button btbaixa{tscontroles, "btbaixa"};
  forms::Button btextrato{tscontroles, "btextrato"};
  forms::Button btsair{tscontroles, "btsair"};

  forms::Button btok{tseditar, "btok"};

  forms::DBGrid gridcontapag{tscontapag, "gridcontapag"};
  forms::Button btbaixapag{tscontapag, "btbaixapag"};
  forms::Button btestornopag{tscontapag, "btestornopag"};

  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void paginasChange();
  bool pesquisa();
  void btnovoClick();
  void bteditarClick();
  void btexcluirClick();
  void btfiltroClick();
  void btbaixaClick();
  void btbaixapagClick();
  void btestornopagClick();
  void btextratoClick();

 private:
  void design();
  void designList();
  void designRecord();
  // Posts the movement being edited; false (the row stays in edit) when it
  // is refused. confirming: "OK" rather than leaving the record.
  bool save(bool confirming = false);
  bool moneyFieldsKept();
  bool payableStillToPay();
  // One guarded write on a row the list may show as it was: gives the rows
  // it changed, or nothing after telling that another workstation holds it.
  std::optional<std::int64_t> guardedWrite(const std::function<std::int64_t(db::Transaction&)>& write);
  bool may(const char* flag) const;
  MovementSearchInput searchInput();
  void openPayable();
  // The payable shown, when the user may change it; else the refusal is told.
  std::int64_t payableToChange();

  bool prepared_ = false;
};

}  // namespace lumenar::finance
