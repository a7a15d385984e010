#pragma once
// The portfolios register "Carteira": the list with its search and order,
// the edit page of a portfolio's bank-slip settings (what each one means for
// its readers is said beside it in carteira_design.cpp), the bank's return codes of the portfolio (RETORNOBCO), and the deletion that
// moves every row naming the portfolio to another one first. Created on
// demand, shown modally and freed by its callers (the tables hub, the
// "Carteira" captions of the receivables and payables windows). It edits the
// data module's carteira and retornobco; closing saves, commits (retaining)
// and gives both their design texts back.
#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::finance {

// The hint of "Tipos de Protesto".
inline constexpr const char* kProtestKindHint =
    "O arquivo remessa leva o tipo escolhido no código do banco: \"3 - Não Protestar.\" não protesta, sejam quais "
    "forem os \"Dias Protesto\"; um tipo que o leiaute do banco não tem não é gravado.";

class TFormcarteira : public forms::Form {
 public:
  explicit TFormcarteira(core::Session& session);

  core::Session& session;

  // The remittance formats (CANCELAMOTIVO 'Tre') and the return codes listed.
  db::Query tiporemessa, retorno;
  db::DataSource dtiporemessa{"dtiporemessa", &tiporemessa};
  db::DataSource dretorno{"dretorno", &retorno};

  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tscontroles{paginas, "tscontroles"};
  forms::TabSheet tscarteira{paginas, "tscarteira"};
  forms::TabSheet tsretorno{paginas, "tsretorno"};

  forms::DBGrid gridcarteira{tscontroles, "gridcarteira"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tscontroles, "gpfiltro"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btsair{tscontroles, "btsair"};

  forms::DBGrid gridretorno{tsretorno, "gridretorno"};
  forms::Button btnovoret{tsretorno, "btnovoret"};
  forms::Button bteditaret{tsretorno, "bteditaret"};
  forms::Button btexcluiret{tsretorno, "btexcluiret"};
  forms::GroupBox gpmotivo{tsretorno, "gpmotivo"};  // "Motivo de retorno", shown while one is edited
  forms::Button btokret{gpmotivo, "btokret"};

  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  bool pesquisa();
  void paginasChange();
  void btnovoClick();
  void bteditarClick();
  void btexcluirClick();
  // The caption "Formato Arq.Remessa" (lTIPOREMESSA): the format list's editor.
  void ltiporemessaClick();
  void protestKindChosen();
  void btnovoretClick();
  void bteditaretClick();
  void btokretClick();
  void btexcluiretClick();

 private:
  void design();
  void designSettings();
  void designReturnCodes();
  bool save();
  bool termsAccepted();
  void openReturnCodes();
  void editingReturnCode(bool editing);

  bool prepared_ = false;
};

}  // namespace lumenar::finance
