#pragma once
// "Cheques recebidos": the register of the cheques the shop received. Page 0
// lists and searches them, page 1 edits one (the data module's chequerec),
// page 2 lists the titles of the marked cheques' sales (or of one cheque's
// sale after a bounce or its payment) to settle them. Created for each call
// by the tables hub, the receivables window, the cash desk and the counter
// sale, shown modally and freed.
//
// Rights: "Editar" and "Excluir" need O036 "S". Every user deposits,
// reverses, bounces and records the payment of cheques, and settles and
// reopens on page 2 the titles those cheques pay, as the deposit asks him to.
// Marking takes over another terminal's mark. Each write is one unit; a row
// another workstation holds changes nothing. The window commits when it closes.
#include <cstdint>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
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

class TFormcherec : public forms::Form {
 public:
  explicit TFormcherec(core::Session& session);

  core::Session& session;
  // The titles of page 2; the staff list of "Responsável".
  db::Query pedidos, vendedor;
  db::DataSource dpedidos{"dpedidos", &pedidos};
  db::DataSource dvendedor{"dvendedor", &vendedor};

  enum Page { kControles, kCheques, kPedidos };
  forms::PageControl framecherec{*this, "framecherec"};
  forms::TabSheet tscontroles{framecherec, "tscontroles"};
  forms::TabSheet tscheques{framecherec, "tscheques"};
  forms::TabSheet tspedidos{framecherec, "tspedidos"};

  // Page 0.
  forms::DBGrid DBGrid1{tscontroles, "DBGrid1"};
  forms::Label leditpesquisa{tscontroles, "leditpesquisa"};
  forms::Edit editpesquisa{tscontroles, "editpesquisa"};
  forms::Label lComboBox1{tscontroles, "lComboBox1"};
  forms::ComboBox ComboBox1{tscontroles, "ComboBox1"};
  forms::DateTimePicker ini{tscontroles, "ini"};
  forms::DateTimePicker fim{tscontroles, "fim"};
  forms::GroupBox gpsituacao{tscontroles, "gpsituacao"};
  forms::RadioButton op1{gpsituacao, "op1"}, op2{gpsituacao, "op2"}, op3{gpsituacao, "op3"};
  forms::GroupBox gpdevolvidos{tscontroles, "gpdevolvidos"};
  forms::RadioButton op4{gpdevolvidos, "op4"}, op5{gpdevolvidos, "op5"};
  forms::Label llistaordem{tscontroles, "llistaordem"};
  forms::ComboBox listaordem{tscontroles, "listaordem"};
  forms::CheckBox chresponsavel{tscontroles, "chresponsavel"};
  forms::DBLookupComboBox dbresponsavel{tscontroles, "dbresponsavel"};
  forms::CheckBox chempresa{tscontroles, "chempresa"};
  forms::DBLookupComboBox dbempresa{tscontroles, "dbempresa"};
  forms::BitBtn Novo{tscontroles, "Novo"};
  forms::BitBtn BitBtn12{tscontroles, "BitBtn12"};
  forms::BitBtn BitBtn5{tscontroles, "BitBtn5"};
  forms::BitBtn btnpesquisar{tscontroles, "btnpesquisar"};
  forms::BitBtn BitBtn15{tscontroles, "BitBtn15"};
  forms::BitBtn btnEDITAcheque{tscontroles, "btnEDITAcheque"};
  forms::BitBtn BitBtn2{tscontroles, "BitBtn2"};
  forms::BitBtn excCheque{tscontroles, "excCheque"};
  forms::BitBtn BitBtn7{tscontroles, "BitBtn7"};
  forms::BitBtn BitBtn8{tscontroles, "BitBtn8"};
  forms::BitBtn BitBtn9{tscontroles, "BitBtn9"};
  forms::BitBtn BitBtn6{tscontroles, "BitBtn6"};
  forms::BitBtn BitBtn4{tscontroles, "BitBtn4"};
  forms::BitBtn BitBtn14{tscontroles, "BitBtn14"};

  // Page 1: the cheque's fields.
  forms::Label lcodigo{tscheques, "lcodigo"};
  forms::DBEdit dbcodigo{tscheques, "dbcodigo"};
  forms::Label lpedido{tscheques, "lpedido"};
  forms::DBEdit dbpedido{tscheques, "dbpedido"};
  forms::Label lnome{tscheques, "lnome"};
  forms::DBEdit dbnome{tscheques, "dbnome"};
  forms::Label lvalor{tscheques, "lvalor"};
  forms::DBEdit dbvalor{tscheques, "dbvalor"};
  forms::Label lcheque{tscheques, "lcheque"};
  forms::DBEdit dbcheque{tscheques, "dbcheque"};
  forms::Label lbanco{tscheques, "lbanco"};
  forms::DBEdit dbbanco{tscheques, "dbbanco"};
  forms::Label lconta{tscheques, "lconta"};
  forms::DBEdit dbconta{tscheques, "dbconta"};
  forms::Label lvencimento{tscheques, "lvencimento"};
  forms::DBEdit dbvencimento{tscheques, "dbvencimento"};
  forms::Label lcadastro{tscheques, "lcadastro"};
  forms::DBEdit dbcadastro{tscheques, "dbcadastro"};
  forms::Label lorigem{tscheques, "lorigem"};
  forms::DBEdit dborigem{tscheques, "dborigem"};
  forms::Label ldestino{tscheques, "ldestino"};
  forms::DBEdit dbdestino{tscheques, "dbdestino"};
  forms::Label lbaixa{tscheques, "lbaixa"};
  forms::DBEdit dbbaixa{tscheques, "dbbaixa"};
  forms::Label ldevolucao{tscheques, "ldevolucao"};
  forms::DBEdit dbdevolucao{tscheques, "dbdevolucao"};
  forms::Label lprotesto{tscheques, "lprotesto"};
  forms::DBEdit dbprotesto{tscheques, "dbprotesto"};
  forms::Label lobs{tscheques, "lobs"};
  forms::DBEdit dbobs{tscheques, "dbobs"};
  forms::Label lresponsavel{tscheques, "lresponsavel"};
  forms::DBLookupComboBox dbvendedor{tscheques, "dbvendedor"};
  forms::BitBtn BitBtn13{tscheques, "BitBtn13"};

  // Page 2.
  forms::DBGrid DBGrid2{tspedidos, "DBGrid2"};
  forms::BitBtn BitBtn10{tspedidos, "BitBtn10"};
  forms::BitBtn BitBtn11{tspedidos, "BitBtn11"};
  forms::BitBtn BitBtn16{tspedidos, "BitBtn16"};

  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"}, F3{teclas, "F3"}, F4{teclas, "F4"}, F5{teclas, "F5"}, F6{teclas, "F6"},
      F7{teclas, "F7"}, F8{teclas, "F8"}, F9{teclas, "F9"};

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void framecherecChange();
  void novoch();
  void salva();
  void pesqche();
  void seleciona();
  void baixa();
  void baixalanca();
  void excChequeClick();
  void BitBtn7Click();   // "Estorno" of a cheque
  void BitBtn11Click();  // "Estorno" of a title
  void BitBtn8Click();   // "Devolução"
  void BitBtn9Click();   // "Pagto"
  void BitBtn6Click();   // "Imprimir"
  void BitBtn4Click();   // "Pedidos"
  void BitBtn14Click();  // "Filtro"

 private:
  void design();
  void connectHandlers();
  core::Tconexao& dm();
  std::int64_t currentCheque();
  // Saves the cheque being typed, and commits; false (told what it lacks, left
  // as typed) when it is not a whole cheque.
  bool saveCheque();
  void writeTyped();
  void reopenRegister(int recNo);
  // Page 2 over the terminal's marks, or over one sale.
  void listByMark();
  void listBySale(std::int64_t pedido);
  void recordOccurrence(bool payment);
  // One unit of work, committed when it is kept.
  bool inUnit(const std::function<void()>& work);
  std::string searchSql_;
  db::NamedValues searchParams_;
};

// Installs the openers of the window (tables hub, cash desk, counter sale,
// the receivables window's "Cheques").
void installChequesWindow(core::Session& session);

}  // namespace lumenar::finance
