#pragma once
// "Duplicatas": the register of the trade bills the documents desk issues.
// Page "Controle" finds them by client name or by sequence or invoice number;
// "Editar Duplicata" edits the due date, the sequence and the settlement date
// of one (the data module's dupl).
//
// Life of a duplicata: open -> "Baixa" settles it and its open receivables on
// one date, in one unit (a receivable already paid at the cash desk keeps its
// own date) -> "Estorno" reopens it and only the receivables it settled (same
// date). "Cancelar" refuses a settled duplicata and otherwise frees its
// receivables (CONTAREC.DUPL = 0) and removes it. The edit group, "Baixa"
// and "Estorno" (they settle and reopen receivables) need O003 not "N".
// Created by the tables hub, shown modally, freed.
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

class TFrmdupl : public forms::Form {
 public:
  explicit TFrmdupl(core::Session& session);

  core::Session& session;
  db::Query qdupl;
  db::DataSource dqdupl{"qdupl", &qdupl};

  enum Page { kControle, kEditar };
  forms::PageControl PageControl1{*this, "PageControl1"};
  forms::TabSheet tscontrole{PageControl1, "tscontrole"};
  forms::TabSheet tseditar{PageControl1, "tseditar"};
  // "Sair" stands on the window, over both pages: it saves the edit page's changes.
  forms::BitBtn BitBtn12{*this, "BitBtn12"};

  forms::DBGrid DBGrid1{tscontrole, "DBGrid1"};
  RegisterSearchPanel search;
  forms::BitBtn BitBtn15{tscontrole, "BitBtn15"};
  forms::BitBtn BitBtn9{tscontrole, "BitBtn9"};
  forms::BitBtn BitBtn10{tscontrole, "BitBtn10"};
  forms::BitBtn BitBtn2{tscontrole, "BitBtn2"};
  forms::BitBtn BitBtn6{tscontrole, "BitBtn6"};
  forms::BitBtn BitBtn8{tscontrole, "BitBtn8"};

  // "Editar Duplicata".
  forms::GroupBox gpeditar{tseditar, "gpeditar"};
  forms::Label lcliente{gpeditar, "lcliente"};
  forms::Edit cliente{gpeditar, "cliente"};
  forms::Label lvencimento{gpeditar, "lvencimento"};
  forms::DBEdit dbvencimento{gpeditar, "dbvencimento"};
  forms::Label lnformulario{gpeditar, "lnformulario"};
  forms::DBEdit dbnformulario{gpeditar, "dbnformulario"};
  forms::Label lbaixa{gpeditar, "lbaixa"};
  forms::DBEdit dbbaixa{gpeditar, "dbbaixa"};

  void FormActivate();
  void PageControl1Change();
  void pesqdupl();
  void BitBtn15Click();           // "Pesquisar": the default order, then the search
  void DBGrid1TitleClick();       // the order of the focused column, then the search
  void BitBtn9Click();            // "Baixa"
  void BitBtn10Click();           // "Estorno"
  void BitBtn2Click();            // "Cancelar"
  void BitBtn6Click();            // "Imprimir"
  void BitBtn8Click();            // "Filtro"
  void BitBtn12Click();           // "Sair"

  // The list's order text.
  const std::string& order() const { return order_; }

 private:
  void design();
  void connectHandlers();
  core::Tconexao& dm();
  std::int64_t currentDupl();
  bool allowed();
  // Posts the edits of the edit page; false, with the database's message, when refused.
  bool postEdits();
  void reopenList();
  std::string order_;
  std::string searchSql_;
  db::NamedValues searchParams_;
};

}  // namespace lumenar::finance
