#pragma once
// "Boletos Bancários": the register of the bank slips the documents desk
// issues. Page "Controle" finds slips by client name or by code and nosso
// número; "Boleto bancário" edits one (the data module's boleto); "Pedidos"
// and "Itens do boleto" list the receivables it covers and their order lines.
//
// Life of a slip here: open (BAIXA empty) -> "Baixa" paid on the chosen date
// -> "Estorno" open again. "Cancelar" removes an open slip and frees its
// receivables (CONTAREC.BOLETO = 0) in one unit; a paid slip must be reversed
// first, so no payment's record is lost. Only the slip's own page needs O003
// not "N"; the actions touch the slip's row alone.
// Created for each call by the tables hub, shown modally and freed.
#include <cstdint>
#include <string>

#include "core/session.h"
#include "finance/slip_registers/search_panel.h"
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

namespace lumenar::core {
class Tconexao;
}

namespace lumenar::finance {

class TFormboleto : public forms::Form {
 public:
  explicit TFormboleto(core::Session& session);

  core::Session& session;
  db::Query qboleto, bolpedido, bolitens;
  db::DataSource dqboleto{"qboleto", &qboleto};
  db::DataSource dbolpedido{"dbolpedido", &bolpedido};
  db::DataSource dbolitens{"dbolitens", &bolitens};

  enum Page { kControle, kBoleto, kPedidos, kItens };
  forms::PageControl PageControl1{*this, "PageControl1"};
  forms::TabSheet tscontrole{PageControl1, "tscontrole"};
  forms::TabSheet tsboleto{PageControl1, "tsboleto"};
  forms::TabSheet tspedidos{PageControl1, "tspedidos"};
  forms::TabSheet tsitens{PageControl1, "tsitens"};

  forms::DBGrid DBGrid1{tscontrole, "DBGrid1"};
  RegisterSearchPanel search;
  forms::BitBtn btnpesqbol{tscontrole, "btnpesqbol"};
  forms::BitBtn BitBtn1{tscontrole, "BitBtn1"};
  forms::BitBtn BitBtn4{tscontrole, "BitBtn4"};
  forms::BitBtn BitBtn3{tscontrole, "BitBtn3"};
  forms::BitBtn BitBtn9{tscontrole, "BitBtn9"};
  forms::BitBtn BitBtn10{tscontrole, "BitBtn10"};
  forms::BitBtn BitBtn2{tscontrole, "BitBtn2"};
  forms::BitBtn BitBtn6{tscontrole, "BitBtn6"};
  forms::BitBtn BitBtn8{tscontrole, "BitBtn8"};
  forms::BitBtn BitBtn12{tscontrole, "BitBtn12"};

  // "Boleto bancário": the slip's own columns, edited on the data module's row.
  forms::Label lnome{tsboleto, "lnome"};
  forms::Edit nome{tsboleto, "nome"};
  forms::Label lnossonumero{tsboleto, "lnossonumero"};
  forms::DBEdit dbnossonumero{tsboleto, "dbnossonumero"};
  forms::Label lvencimento{tsboleto, "lvencimento"};
  forms::DBEdit dbvencimento{tsboleto, "dbvencimento"};
  forms::Label lbaixa{tsboleto, "lbaixa"};
  forms::DBEdit dbbaixa{tsboleto, "dbbaixa"};
  forms::Label lvalor{tsboleto, "lvalor"};
  forms::Edit valor{tsboleto, "valor"};
  forms::Label lobs{tsboleto, "lobs"};
  forms::DBEdit dbobs{tsboleto, "dbobs"};
  forms::DBGrid DBGrid2{tspedidos, "DBGrid2"};
  forms::DBGrid DBGrid3{tsitens, "DBGrid3"};

  void FormActivate();
  void FormClose();
  void PageControl1Change();
  void pesqbol();
  void BitBtn9Click();   // "Baixa"
  void BitBtn10Click();  // "Estorno"
  void BitBtn2Click();   // "Cancelar"
  void BitBtn6Click();   // "Imprimir"
  void BitBtn8Click();   // "Filtro"

 private:
  void design();
  void connectHandlers();
  core::Tconexao& dm();
  bool slipChosen();
  std::int64_t currentSlip();
  void reopenList();
  void showPage(Page page);
  std::string searchSql_;
  db::NamedValues searchParams_;
};

void installSlipRegisters(core::Session& session);

}  // namespace lumenar::finance
