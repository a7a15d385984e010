#pragma once
// The staff window: the collaborators (VENDEDOR rows, every login user among
// them) with their identity, password, commission rules and permission flags,
// the occurrences register of each one (OCORRENCIAS of type "Oco", printed as
// a listing and as receipts), the clients of a seller, and the commission
// prints and update.
//
// Edits go to the data module's colabora and ocorrencia on the shared
// transaction and become durable with the commit-retaining on closing. The
// current user (Tfrmfuncoes::fusuario) gates the pages and buttons; his flags
// are re-read when the permission sub-page changes, so a user who changes his
// own flags works with them at once.
//
// Passwords: SENHA holds a hash (core/security/password.h). The window never
// shows it; the password edit only sets a new one, hashed when the edit is
// left, and "Comissão" checks the password of the user at the keyboard.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"

namespace lumenar::core {

class TFormcolabora : public forms::Form {
 public:
  explicit TFormcolabora(Session& session);

  Session& session;

  // The window's own queries and statement.
  db::Query tipo;
  db::Query listacolabora;
  db::Query ocorre;
  db::Query clientesvda;
  db::Query qlistaempresa;
  db::Statement sele;
  db::DataSource dtipo{"dtipo", &tipo};
  db::DataSource dlistacolabora{"dlistacolabora", &listacolabora};
  db::DataSource dsocorre{"dsocorre", &ocorre};
  db::DataSource dclientesvda{"dclientesvda", &clientesvda};
  db::DataSource dlistaempresa{"dlistaempresa", &qlistaempresa};

  forms::PageControl framecolabora{*this, "framecolabora"};
  forms::TabSheet tscolaboradores{framecolabora, "tscolaboradores"};
  forms::TabSheet tsregistro{framecolabora, "tsregistro"};
  forms::TabSheet tsocorrencias{framecolabora, "tsocorrencias"};
  forms::TabSheet tspermissoes{framecolabora, "tspermissoes"};
  forms::TabSheet tsclientes{framecolabora, "tsclientes"};

  // "Colaboradores": the list, the search and the actions.
  forms::DBGrid gridcolabora{tscolaboradores, "gridcolabora"};
  forms::GroupBox gppesquisa{tscolaboradores, "gppesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tscolaboradores, "gpfiltro"};
  forms::Label lordem{gpfiltro, "lordem"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::Label lcidade{gpfiltro, "lcidade"};
  forms::ComboBox listacidade{gpfiltro, "listacidade"};
  forms::Label lperiodo{gpfiltro, "lperiodo"};
  forms::DateTimePicker vdtini{gpfiltro, "vdtini"};
  forms::Label la{gpfiltro, "la"};
  forms::DateTimePicker vdtfin{gpfiltro, "vdtfin"};
  forms::RadioGroup opperiodo{gpfiltro, "opperiodo"};
  forms::Button btnovo{tscolaboradores, "btnovo"};
  forms::Button bteditar{tscolaboradores, "bteditar"};
  forms::Button btexcluir{tscolaboradores, "btexcluir"};
  forms::Button btconsultareg{tscolaboradores, "btconsultareg"};
  forms::Button btlistagem{tscolaboradores, "btlistagem"};
  forms::Button btcinterna{tscolaboradores, "btcinterna"};
  forms::Button btcomissao{tscolaboradores, "btcomissao"};
  forms::Button btatcomis{tscolaboradores, "btatcomis"};
  forms::Button btsair{tscolaboradores, "btsair"};
  forms::Label lsenha{tscolaboradores, "lsenha"};
  forms::Edit edsenha{tscolaboradores, "edsenha"};

  // "Editar Registro": the record.
  forms::Label lcod{tsregistro, "lcod"};
  forms::DBEdit dbcod{tsregistro, "dbcod"};
  forms::Label lnome{tsregistro, "lnome"};
  forms::DBEdit dbnome{tsregistro, "dbnome"};
  forms::Label lendereco{tsregistro, "lendereco"};
  forms::DBEdit dbendereco{tsregistro, "dbendereco"};
  forms::Label lbairro{tsregistro, "lbairro"};
  forms::DBEdit dbbairro{tsregistro, "dbbairro"};
  forms::Label lcidadecad{tsregistro, "lcidadecad"};
  forms::DBEdit dbcidade{tsregistro, "dbcidade"};
  forms::Label lcep{tsregistro, "lcep"};
  forms::DBEdit dbcep{tsregistro, "dbcep"};
  forms::Label lestado{tsregistro, "lestado"};
  forms::DBEdit dbestado{tsregistro, "dbestado"};
  forms::Label ltelefone{tsregistro, "ltelefone"};
  forms::DBEdit dbtelefone{tsregistro, "dbtelefone"};
  forms::Label lcpf{tsregistro, "lcpf"};
  forms::DBEdit dbcpf{tsregistro, "dbcpf"};
  forms::Label lrg{tsregistro, "lrg"};
  forms::DBEdit dbrg{tsregistro, "dbrg"};
  forms::Label lcontato{tsregistro, "lcontato"};
  forms::DBEdit dbcontato{tsregistro, "dbcontato"};
  forms::Label lcomissao{tsregistro, "lcomissao"};
  forms::DBEdit dbcomissao{tsregistro, "dbcomissao"};
  forms::Label lsenhacad{tsregistro, "lsenhacad"};
  forms::Edit edsenhacad{tsregistro, "edsenhacad"};
  forms::Label lcodbarra{tsregistro, "lcodbarra"};
  forms::DBEdit dbcodbarra{tsregistro, "dbcodbarra"};
  forms::Label lfuncao{tsregistro, "lfuncao"};
  forms::DBLookupComboBox dbtipo{tsregistro, "dbtipo"};
  forms::Label lgerente{tsregistro, "lgerente"};
  forms::DBLookupComboBox dbgerente{tsregistro, "dbgerente"};
  forms::Label lempresa{tsregistro, "lempresa"};
  forms::DBLookupComboBox dbempresa{tsregistro, "dbempresa"};
  forms::Label ldata{tsregistro, "ldata"};
  forms::DBEdit dbdata{tsregistro, "dbdata"};
  forms::Label lipterminal{tsregistro, "lipterminal"};
  forms::DBEdit dbipterminal{tsregistro, "dbipterminal"};
  forms::DBMemo dbobs2{tsregistro, "dbobs2"};
  forms::DBRadioGroup dbbrli{tsregistro, "dbbrli"};
  forms::DBRadioGroup dbfiva{tsregistro, "dbfiva"};
  forms::DBRadioGroup dbqg{tsregistro, "dbqg"};
  forms::DBRadioGroup dbprope{tsregistro, "dbprope"};
  forms::GroupBox gpadicional{tsregistro, "gpadicional"};
  forms::Label lmargem{gpadicional, "lmargem"};
  forms::Label lcomadicional{gpadicional, "lcomadicional"};
  // The six margin ranges: MARnI "a" MARnF, commission COM0n.
  std::array<forms::DBEdit*, 6> dbmari{};
  std::array<forms::DBEdit*, 6> dbmarf{};
  std::array<forms::DBEdit*, 6> dbcom{};

  // "Ocorrências": the list of the collaborator's occurrences and the editor.
  forms::DBGrid gridocorre{tsocorrencias, "gridocorre"};
  forms::Label lperiodooco{tsocorrencias, "lperiodooco"};
  forms::DateTimePicker dti{tsocorrencias, "dti"};
  forms::Label lateoco{tsocorrencias, "lateoco"};
  forms::DateTimePicker dtf{tsocorrencias, "dtf"};
  forms::Button btperiodo{tsocorrencias, "btperiodo"};
  forms::Button btnovooco{tsocorrencias, "btnovooco"};
  forms::Button bteditaoco{tsocorrencias, "bteditaoco"};
  forms::Button btexcluioco{tsocorrencias, "btexcluioco"};
  forms::BitBtn btimprimeoco{tsocorrencias, "btimprimeoco"};
  forms::Button btsairoco{tsocorrencias, "btsairoco"};
  forms::GroupBox gpregistro{tsocorrencias, "gpregistro"};
  forms::Label ldataoco{gpregistro, "ldataoco"};
  forms::DBEdit dbdataoco{gpregistro, "dbdataoco"};
  forms::Label lhoraoco{gpregistro, "lhoraoco"};
  forms::DBEdit dbhoraoco{gpregistro, "dbhoraoco"};
  forms::Label lvaloroco{gpregistro, "lvaloroco"};
  forms::DBEdit dbvaloroco{gpregistro, "dbvaloroco"};
  forms::Label ldescricao{gpregistro, "ldescricao"};
  forms::DBEdit dbobsoco{gpregistro, "dbobsoco"};
  forms::DBCheckBox dbbaixa{gpregistro, "dbbaixa"};
  forms::DBCheckBox dblistagem{gpregistro, "dblistagem"};
  forms::Button btokoco{gpregistro, "btokoco"};
  forms::Button btrecibo{gpregistro, "btrecibo"};

  // "Permissões": the flags on five sub-pages (permission_flags.h).
  forms::PageControl oppermissao{tspermissoes, "oppermissao"};
  forms::TabSheet tsopcoes1{oppermissao, "tsopcoes1"};
  forms::TabSheet tsopcoes2{oppermissao, "tsopcoes2"};
  forms::TabSheet tsopcoes3{oppermissao, "tsopcoes3"};
  forms::TabSheet tsopcoes4{oppermissao, "tsopcoes4"};
  forms::TabSheet tsopcoes5{oppermissao, "tsopcoes5"};
  std::array<forms::TabSheet*, 5> tsopcoes{&tsopcoes1, &tsopcoes2, &tsopcoes3, &tsopcoes4, &tsopcoes5};

  // "Clientes": the clients of the collaborator as seller.
  forms::DBGrid gridclientes{tsclientes, "gridclientes"};

  // The control that edits a flag ("O001"); null for O090.
  forms::Control* flagControl(std::string_view column) const;

  void FormShow();
  void FormActivate();
  void FormClose();
  void framecolaboraChange();
  void oppermissaoChange();
  void btconsultarClick();
  void btnovoClick();
  void bteditarClick();
  void btexcluirClick();
  void btlistagemClick();
  void btcinternaClick();
  void btcomissaoClick();
  void btatcomisClick();
  void btsairClick();
  void dbcpfExit();
  void edsenhacadExit();
  void lfuncaoClick();
  void btperiodoClick();
  void gridocorreCellClick();
  void bteditaocoClick();
  void btnovoocoClick();
  void btokocoClick();
  void btexcluiocoClick();
  void btimprimeocoClick();
  void btreciboClick();

  // The collaborator current in the list when the window closed, for the
  // windows that open it to pick one (a technician); nothing when the list
  // was empty.
  struct Chosen {
    std::int64_t cod = 0;
    std::string nome;
  };
  const std::optional<Chosen>& chosen() const { return chosen_; }

 private:
  void designCollaboratorsPage();
  void designRecordPage();
  void designOccurrencesPage();
  void designPermissionPages();
  void designClientsPage();
  void bindRecord();

  // A flag of the current user ("" when there is none).
  std::string userFlag(std::string_view column) const;
  bool isCurrentUserRow() const;
  std::int64_t staffCode() const;
  void refuse();
  void showPasswordField(bool show);
  void hideCommissionPassword();
  void postPendingStaff();
  void openOccurrence(std::int64_t code);
  void exec(std::string_view sql, const db::NamedValues& params);

  // The user logged in when the window opened, reloaded when it closes.
  std::int64_t loginUser_ = 0;
  // The occurrences listing's running total, cleared before each print.
  Decimal totocorre_;
  std::optional<Chosen> chosen_;
};

}  // namespace lumenar::core
