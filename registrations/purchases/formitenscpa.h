#pragma once
// "Itens do pedido de compra": the entered purchase items (ITENSCOMPRA) with
// their product, supplier and buyer. The buyer searches them, corrects,
// swaps or deletes items, and "Custo" walks the items whose purchase price
// differs from the product's table price or cost and re-prices each product
// once in the price-adjustment dialog. Corrections that move stock (product,
// quantity, kind, company or date changed; a swap; a deletion) recount the
// stored stock of every product concerned in the same unit. The tables hub
// creates it, shows it modally and frees it ("Itens da compra").
//
// The item in hand is the data module's itenscompra, which the second page
// edits; "Editar" and the lower "Consultar" first load the listed item.
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "registrations/purchases/purchase_items.h"

namespace lumenar::registrations {

struct RegistrationsState;

class TFormitenscpa : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFormitenscpa";

  TFormitenscpa(core::Session& session, RegistrationsState& state);

  core::Session& session;
  RegistrationsState& state;

  db::Query itens;  // the list, replaced by every search
  db::DataSource qitens{"qitens", &itens};
  db::Query cc, nat, apl, nempresa, condpg;
  db::DataSource dcc{"dcc", &cc}, dnat{"dnat", &nat}, dapl{"dapl", &apl}, dempresa{"dempresa", &nempresa},
      dcondpg{"dcondpg", &condpg};

  forms::PageControl frameitenscpa{*this, "frameitenscpa"};
  forms::TabSheet tscontroles{frameitenscpa, "tscontroles"};  // "Controles"
  forms::TabSheet tsitens{frameitenscpa, "tsitens"};          // "Itens Compra"

  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};  // "Pesquisa"
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::CheckBox chdesc{gppesquisa, "chdesc"};  // "Selecionar toda a descrição"
  forms::CheckBox chper{gppesquisa, "chper"};    // "Selecionar no período"
  forms::DateTimePicker dtini{gppesquisa, "dtini"};
  forms::DateTimePicker dtfim{gppesquisa, "dtfim"};
  forms::Label lpedido{gppesquisa, "lpedido"};
  forms::Edit edpedido{gppesquisa, "edpedido"};  // "Pedido"
  forms::Label lproduto{gppesquisa, "lproduto"};
  forms::Edit edproduto{gppesquisa, "edproduto"};  // "Produto"
  forms::Button btconsultar{gppesquisa, "btconsultar"};  // "Consultar"
  forms::DBGrid dbitens{tscontroles, "dbitens"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btconsulta{tscontroles, "btconsulta"};  // the lower "Consultar"
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btcusto{tscontroles, "btcusto"};
  forms::Button btcancelar{tscontroles, "btcancelar"};
  forms::Button btalterados{tscontroles, "btalterados"};
  forms::Button btlistagem{tscontroles, "btlistagem"};
  forms::Button bttrocar{tscontroles, "bttrocar"};
  forms::Button btsair{tscontroles, "btsair"};

  forms::GroupBox gpregistro{tsitens, "gpregistro"};  // "Registro dos itens do pedido"
  forms::Label lregistro{gpregistro, "lregistro"};     // "Registro" and the listed row's names
  static constexpr int kEditedColumns = 19;
  std::array<forms::Control*, kEditedColumns> editors{};
  forms::Button btok{gpregistro, "btok"};

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void frameitenscpaChange();
  void btconsultarClick();  // the upper "Consultar"
  void btnovoClick();
  void bteditarClick();
  void btconsultaClick();
  void btokClick();
  void btexcluirClick();
  void btcustoClick();
  void btcancelarClick();
  void btalteradosClick();
  void btlistagemClick();
  void bttrocarClick();
  void btsairClick();

  // The search with the boxes as they stand and the current extra condition;
  // false when "Pedido" or "Produto" is not a number (the user was told).
  bool pesqitenscpa();
  PriceFilter vfiltropreco = PriceFilter::None;

 private:
  void layout();
  void loadListed();
  std::int64_t listedCode();
  // Posts the item in hand, recounting the stock of the products it
  // concerned before and after, as one unit.
  bool postInHand();
  void recount(const std::set<std::int64_t>& products);
  // "Preços remarcados" over the search with that extra condition.
  void printRemarked(PriceFilter filter);
  bool prepared_ = false;
  // The statement of the list as last searched.
  BoundSql searched_;
};

// Installs the hub's "Itens da compra" (the hub offers it to O004 "S" only).
void installPurchaseItemsBrowser(core::Session& session, RegistrationsState& state);

}  // namespace lumenar::registrations
