#pragma once
// The banks register "Bancos": the list of the shop's banks with its search
// and order, the edit page of one bank, and its deletion, which moves every
// row naming the bank to another one first (finance/banks/replacement.h).
// Created on demand, shown modally and freed by its callers (the tables hub,
// the "Banco" captions of the receivables and payables windows). It edits the
// data module's banco; closing saves, commits (retaining) and gives banco
// its design text back.
#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::finance {

class TFormbanco : public forms::Form {
 public:
  explicit TFormbanco(core::Session& session);

  core::Session& session;

  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tscontroles{paginas, "tscontroles"};
  forms::TabSheet tsbancos{paginas, "tsbancos"};

  forms::DBGrid gridbanco{tscontroles, "gridbanco"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tscontroles, "gpfiltro"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btconsulta{tscontroles, "btconsulta"};
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btsair{tscontroles, "btsair"};
  forms::Button btok{tsbancos, "btok"};

  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  bool pesquisa();
  void btnovoClick();
  void bteditarClick();
  void btconsultaClick();
  void btokClick();
  void btexcluirClick();

 private:
  void design();
  bool save();

  bool prepared_ = false;
};

}  // namespace lumenar::finance
