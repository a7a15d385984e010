#pragma once
// The code-table editor: one window for the many small lists kept in
// CANCELAMOTIVO, told apart by the three-letter TIPO in CoreState::vtipomotivo.
// A caller sets the caption and the type (optionally enables "Aplicar" or
// shortens the name), shows it modally and reloads its own lookups afterwards.
// It edits the data module's dataset cancelamotivo; a double click can also
// hand the row to the window underneath (invoice messages, material names).
#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::db {
class DataSet;
}

namespace lumenar::core {

class Tconexao;

class TFormmotivo : public forms::Form {
 public:
  explicit TFormmotivo(Session& session);

  Session& session;

  forms::PageControl PageControl1{*this, "PageControl1"};
  forms::TabSheet Geral{PageControl1, "Geral"};
  forms::TabSheet Registro{PageControl1, "Registro"};

  // Page "Geral": the list, the search and the actions.
  forms::DBGrid DBGrid1{Geral, "DBGrid1"};
  forms::Label lpesquisa{Geral, "lpesquisa"};
  forms::Edit pesquisa{Geral, "pesquisa"};
  forms::Button consultar{Geral, "consultar"};
  forms::ComboBox ordem{Geral, "ordem"};
  forms::Button novo{Geral, "novo"};
  forms::Button excluir{Geral, "excluir"};
  forms::Button aplica{Geral, "aplica"};
  forms::Button sair{Geral, "sair"};

  // Page "Registro": the row, and the groups some types add.
  forms::GroupBox opcoes{Registro, "opcoes"};
  forms::Label lcodigo{opcoes, "lcodigo"};
  forms::DBEdit dbcodigo{opcoes, "dbcodigo"};
  forms::Label ldescricao{opcoes, "ldescricao"};
  forms::DBEdit dbmotivo{opcoes, "dbmotivo"};
  forms::Label lobs{opcoes, "lobs"};
  forms::DBMemo dbobs{opcoes, "dbobs"};
  forms::Label lnregpc{opcoes, "lnregpc"};
  forms::DBEdit dbnregpc{opcoes, "dbnregpc"};
  forms::Label lsat{opcoes, "lsat"};
  forms::DBComboBox dbsat{opcoes, "dbsat"};
  forms::Button codibge{opcoes, "codibge"};

  forms::GroupBox impostos{Registro, "impostos"};
  forms::Label lvencimento{impostos, "lvencimento"};
  forms::DBEdit dbdata{impostos, "dbdata"};
  forms::Label lcodoficial{impostos, "lcodoficial"};
  forms::DBEdit dbcodoficial{impostos, "dbcodoficial"};
  forms::Label lcc{impostos, "lcc"};
  forms::DBLookupComboBox dbcc{impostos, "dbcc"};
  forms::Label lnat{impostos, "lnat"};
  forms::DBLookupComboBox dbnat{impostos, "dbnat"};
  forms::Label lapl{impostos, "lapl"};
  forms::DBLookupComboBox dbapl{impostos, "dbapl"};

  forms::GroupBox dimensoes{Registro, "dimensoes"};
  forms::Label llargura{dimensoes, "llargura"};
  forms::DBEdit dblargura{dimensoes, "dblargura"};
  forms::Label laltura{dimensoes, "laltura"};
  forms::DBEdit dbaltura{dimensoes, "dbaltura"};
  forms::Label lprofundidade{dimensoes, "lprofundidade"};
  forms::DBEdit dbprofundidade{dimensoes, "dbprofundidade"};
  forms::Label ltotalm3{dimensoes, "ltotalm3"};
  forms::DBEdit dbtotalm3{dimensoes, "dbtotalm3"};
  forms::Button btotal{dimensoes, "btotal"};
  forms::DBCheckBox dbproporcional{dimensoes, "dbproporcional"};

  // Reopens the list on every row of a type.
  void filtratipo(std::string_view tipo);

  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void consultarClick();
  void novoClick();
  void excluirClick();
  void aplicaClick();
  void sairClick();
  void PageControl1Change();
  void dbmotivoExit();
  void btotalClick();
  void lcodoficialClick();
  void codibgeClick();
  void DBGrid1DblClick();

  // The city-code lookup page "Cod.IBGE" opens.
  static constexpr const char* kIbgeCityCodesPage = "https://www.ibge.gov.br/explica/codigos-dos-municipios.php";

 private:
  void layout();
  void bindFields();
  void showTypeGroups();
  // Posts what is being typed into the row, if anything.
  void savePending();
  Tconexao& dm();
  db::DataSet& list();

  bool prepared_ = false;
};

}  // namespace lumenar::core
