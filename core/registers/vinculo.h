#pragma once
// The product links window: a link ties a main product to a secondary one
// with a quantity (VINCULO), which the sale item dialog lists when links are
// switched on. The first page lists and searches every link; the second
// searches products, takes one as the main product and links others to it.
// Created by the tables hub for the call, shown modally and freed; closing
// commits with commit-retaining. Deleting a link needs the user's O002 "S".
#include <cstdint>

#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::core {

class TFormvinculo : public forms::Form {
 public:
  explicit TFormvinculo(Session& session);

  Session& session;

  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tscontroles{paginas, "tscontroles"};
  forms::TabSheet tsprodutos{paginas, "tsprodutos"};

  // "Controles".
  forms::DBGrid gridvinculo{tscontroles, "gridvinculo"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tscontroles, "gpfiltro"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btconsulta{tscontroles, "btconsulta"};
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btfiltro{tscontroles, "btfiltro"};
  forms::Button btprodutos{tscontroles, "btprodutos"};
  forms::Button btsair{tscontroles, "btsair"};

  // "Produtos vinculados".
  forms::DBGrid gridprodutos{tsprodutos, "gridprodutos"};
  forms::Edit editpesquisa2{tsprodutos, "editpesquisa2"};
  forms::Edit edpesqcodigo{tsprodutos, "edpesqcodigo"};
  forms::ComboBox vordem{tsprodutos, "vordem"};
  forms::Button btconsultar2{tsprodutos, "btconsultar2"};
  forms::GroupBox gpprincipal{tsprodutos, "gpprincipal"};
  forms::Edit Edit1{gpprincipal, "Edit1"};  // the main product's name
  forms::Edit Edit2{gpprincipal, "Edit2"};  // its code
  forms::Button btprincipal{tsprodutos, "btprincipal"};
  forms::Button btsecundario{tsprodutos, "btsecundario"};
  forms::DBGrid gridsecundario{tsprodutos, "gridsecundario"};
  forms::Button btsair2{tsprodutos, "btsair2"};

  bool pesquisaVinculos();
  bool pesquisaProdutos();

  void FormShow();
  void FormActivate();
  void FormClose();
  void showProducts();
  void btexcluirClick();
  void btfiltroClick();
  void btprodutosClick();
  void btsairClick();
  void btprincipalClick();
  void btsecundarioClick();
  void showLinksOfCurrent();
  void gridsecundarioDblClick();
  void btsair2Click();

 private:
  void design();
  bool userMay(std::string_view flag) const;
  void deleteLink(db::Query& list);
  bool prepared_ = false;
};

}  // namespace lumenar::core
