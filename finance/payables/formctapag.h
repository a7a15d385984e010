#pragma once
// The payables window "Contas a pagar": the list of payable instalments with
// its search, filters, colours and per-terminal marks; the edit page of one
// payable; the items of its purchase and the purchases whose stock entry is
// pending; the consistency check; and the operations: new, edit, delete (an
// instalment, or a whole purchase after its motive), settle with a receipt,
// undo a settlement, and the import of a carrier's CT-e. Created on demand by
// whoever opens it and freed when it closes.
//
// Marks. CONTAPAG.SELECIONA holds the whole terminal name of the terminal
// that marked the row. "Baixar" settles, in one unit, the marked payables that
// are still open (else the current one) and clears this terminal's marks; the
// receipt is offered once that is committed.
//
// Deleting a whole purchase waits for its motive: "Excluir" captures the
// payable, shows the motive box and disables the list and every other action;
// only "Confirma" with a motive deletes payables and items, recomputes stock
// and writes the log, all in one unit. Closing the window deletes nothing.
//
// A user without O050 "S" sees, marks and settles only his login company's
// payables, as in the receivables window and the cash desk. Every action
// that writes (deletion, edit, settlement, reversal, supplier change, delivery
// dates, "Ativar Compra") commits its writes as one unit before it ends:
// other workstations see them at once, and a failure leaves none of them.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"
#include "finance/payables/payable_operations.h"
#include "finance/payables/payables_search.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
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

namespace lumenar::core {
class Tconexao;
}

namespace lumenar::finance {

struct FinanceState;
struct CteDocument;

class TFormctapag : public forms::Form {
 public:
  TFormctapag(core::Session& session, FinanceState& state);
  ~TFormctapag() override;

  core::Session& session;
  FinanceState& state;

  // The list: payables joined with supplier (NOME1) and condition; rebuilt by pesqpag.
  db::Query qpagar;
  db::DataSource dqpagar{"dqpagar", &qpagar};
  // The items of the current payable's purchase; the pending items of every purchase.
  db::Query qitens, qpendente;
  db::DataSource dqitens{"dqitens", &qitens};
  db::DataSource dqpendente{"dqpendente", &qpendente};
  // Companies, conditions, the purchase-deletion motives, and the two checks.
  db::Query nempresa, condpg, motivos, qcheca1, qcheca2;
  db::DataSource dnempresa{"dnempresa", &nempresa};
  db::DataSource dcondpg{"dcondpg", &condpg};
  db::DataSource dmotivos{"dmotivos", &motivos};
  db::DataSource dqcheca1{"dqcheca1", &qcheca1};
  db::DataSource dqcheca2{"dqcheca2", &qcheca2};

  // The lookups' "all" key: no row has it, so the lookup shows no name.
  static constexpr std::int64_t kAll = 99999;

  enum Page { kControles, kEditar, kItens, kPendente, kLegendas, kConferir };
  forms::PageControl framepagar{*this, "framepagar"};
  forms::TabSheet tscontroles{framepagar, "tscontroles"};
  forms::TabSheet tseditar{framepagar, "tseditar"};
  forms::TabSheet tsitens{framepagar, "tsitens"};
  forms::TabSheet tspendente{framepagar, "tspendente"};
  forms::TabSheet tslegendas{framepagar, "tslegendas"};
  forms::TabSheet tsconferir{framepagar, "tsconferir"};

  // "Controles": the list and the search.
  forms::DBGrid dbpagar{tscontroles, "dbpagar"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Label leditpesquisa{gppesquisa, "leditpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Label lpedpesq{gppesquisa, "lpedpesq"};
  forms::Edit pedpesq{gppesquisa, "pedpesq"};
  forms::Button btnpesq{gppesquisa, "btnpesq"};
  forms::BitBtn BtnSelecionados{gppesquisa, "BtnSelecionados"};
  forms::CheckBox pendente{gppesquisa, "pendente"};

  forms::PageControl pgfiltro{tscontroles, "pgfiltro"};
  forms::TabSheet tsperiodo{pgfiltro, "tsperiodo"};
  forms::TabSheet tsgpocta{pgfiltro, "tsgpocta"};
  forms::TabSheet tsbcocart{pgfiltro, "tsbcocart"};
  forms::TabSheet tscomprador{pgfiltro, "tscomprador"};
  forms::TabSheet tsxmlcte{pgfiltro, "tsxmlcte"};
  forms::CheckBox dtaper{tsperiodo, "dtaper"};
  forms::DateTimePicker PeriodoI{tsperiodo, "PeriodoI"};
  forms::DateTimePicker PeriodoF{tsperiodo, "PeriodoF"};
  forms::GroupBox gpperiodo{tsperiodo, "gpperiodo"};
  forms::RadioButton opcadastro{gpperiodo, "opcadastro"};
  forms::RadioButton opvencimento{gpperiodo, "opvencimento"};
  forms::RadioButton opbaixa{gpperiodo, "opbaixa"};
  forms::GroupBox gpsituacao{tsperiodo, "gpsituacao"};
  forms::RadioButton opsit1{gpsituacao, "opsit1"};
  forms::RadioButton opsit2{gpsituacao, "opsit2"};
  forms::RadioButton opsit3{gpsituacao, "opsit3"};
  forms::Label llistaordem{tsperiodo, "llistaordem"};
  forms::ComboBox listaordem{tsperiodo, "listaordem"};
  forms::BitBtn btnfiltro{tsperiodo, "btnfiltro"};
  forms::Label lpggpo{tsgpocta, "lpggpo"};
  forms::DBLookupComboBox pggpo{tsgpocta, "pggpo"};
  forms::Label lpgcta{tsgpocta, "lpgcta"};
  forms::DBLookupComboBox pgcta{tsgpocta, "pgcta"};
  forms::Label lpgsub{tsgpocta, "lpgsub"};
  forms::DBLookupComboBox pgsub{tsgpocta, "pgsub"};
  forms::Label lpgbco{tsbcocart, "lpgbco"};
  forms::DBLookupComboBox pgbco{tsbcocart, "pgbco"};
  forms::Label lpgcar{tsbcocart, "lpgcar"};
  forms::DBLookupComboBox pgcar{tsbcocart, "pgcar"};
  forms::Label lpgempresa{tsbcocart, "lpgempresa"};
  forms::DBLookupComboBox pgempresa{tsbcocart, "pgempresa"};
  forms::Label lpgcondpg{tsbcocart, "lpgcondpg"};
  forms::DBLookupComboBox pgcondpg{tsbcocart, "pgcondpg"};
  forms::Label lpgcomp{tscomprador, "lpgcomp"};
  forms::DBLookupComboBox pgcomp{tscomprador, "pgcomp"};
  forms::Label lxmlcte{tsxmlcte, "lxmlcte"};
  forms::Edit xmlcte{tsxmlcte, "xmlcte"};
  forms::BitBtn btnbuscaxml{tsxmlcte, "btnbuscaxml"};
  forms::BitBtn btnimportaxml{tsxmlcte, "btnimportaxml"};

  // The buttons of the list.
  forms::BitBtn btnnovo{tscontroles, "btnnovo"};
  forms::BitBtn btneditar{tscontroles, "btneditar"};
  forms::BitBtn btnexcluir{tscontroles, "btnexcluir"};
  forms::BitBtn btnbaixar{tscontroles, "btnbaixar"};
  forms::BitBtn btnrecibo{tscontroles, "btnrecibo"};
  forms::BitBtn btnestorno{tscontroles, "btnestorno"};
  forms::BitBtn btncopia{tscontroles, "btncopia"};
  forms::BitBtn btnlistanf{tscontroles, "btnlistanf"};
  forms::BitBtn btnfornec{tscontroles, "btnfornec"};
  forms::BitBtn btncheques{tscontroles, "btncheques"};
  forms::BitBtn btnsair{tscontroles, "btnsair"};

  // The motive box of a purchase deletion.
  forms::GroupBox tmotivo{tscontroles, "tmotivo"};
  forms::Label lmotivo{tmotivo, "lmotivo"};
  forms::DBLookupComboBox dbmotivocancela{tmotivo, "dbmotivocancela"};
  forms::Button btnconf{tmotivo, "btnconf"};

  // "Editar contas a pagar": the data module's contapag.
  forms::Panel edtpagar{tseditar, "edtpagar"};
  forms::Label lcodcli{edtpagar, "lcodcli"};
  forms::DBEdit dbcodcli{edtpagar, "dbcodcli"};
  forms::Edit nomefor{edtpagar, "nomefor"};
  forms::DBEdit dbvalor{edtpagar, "dbvalor"};
  forms::DBEdit npedctapg{edtpagar, "npedctapg"};
  forms::DBLookupComboBox cp{edtpagar, "cp"};
  forms::DBCheckBox dbconf{edtpagar, "dbconf"};

  // "Itens do pedido".
  forms::DBGrid dbitens{tsitens, "dbitens"};
  forms::DateTimePicker vdtaentped{tsitens, "vdtaentped"};
  forms::CheckBox todos{tsitens, "todos"};
  forms::BitBtn btnentrega{tsitens, "btnentrega"};
  forms::BitBtn btntotal{tsitens, "btntotal"};
  forms::Label ltitens{tsitens, "ltitens"};
  forms::Edit titens{tsitens, "titens"};
  forms::Label ltped{tsitens, "ltped"};
  forms::Edit tped{tsitens, "tped"};
  forms::Label ltdesc{tsitens, "ltdesc"};
  forms::Edit tdesc{tsitens, "tdesc"};

  // "Entrada pendente".
  forms::DBGrid dbpendente{tspendente, "dbpendente"};
  forms::Label lnped{tspendente, "lnped"};
  forms::Edit nped{tspendente, "nped"};
  forms::DateTimePicker vdtent{tspendente, "vdtent"};
  forms::BitBtn btnativar{tspendente, "btnativar"};

  // "Conferir".
  forms::Label lconferir{tsconferir, "lconferir"};
  forms::DBGrid dbcheca1{tsconferir, "dbcheca1"};
  forms::DBGrid dbcheca2{tsconferir, "dbcheca2"};

  // The search: rebuilds qpagar from the filter controls, or the terminal's
  // marks while "Selecionados" holds. False, with a message and the list as
  // it was, when the number typed is not one.
  bool pesqpag();
  // Clears the filters (the user's CODIGOS row, the name box, the lookups); no search.
  void filtro();

  void FormActivate();
  void FormClose();
  void FormKeyPress(char32_t& key);
  void framepagarChange();
  void btnpesqClick();
  void BtnSelecionadosClick();
  void dbpagarDblClick();
  void btnnovoClick();
  void btneditarClick();
  void btnexcluirClick();
  void btnconfClick();
  void btnbaixarClick();
  void btnestornoClick();
  void btnreciboClick();
  void btncopiaClick();
  void btnlistanfClick();
  void btnfornecClick();
  void lcodcliClick();
  void dbvalorExit();
  void cpExit();
  void btntotalClick();
  void btnentregaClick();
  void btnativarClick();
  void btnbuscaxmlClick();
  void btnimportaxmlClick();
  void btnsairClick();

 private:
  void design();
  void designSearch();
  void designFilters();
  void designButtons();
  void designEditPage();
  void designOtherPages();
  void connectHandlers();
  void applyRights();
  bool may(const char* flag) const;

  core::Tconexao& dm();
  std::string userFlag(std::string_view column) const;
  Actor actor() const;
  std::int64_t currentPayable();
  PayablesSearchInput searchInput();
  void openList(const std::string& sql, const db::NamedValues& params);
  void showPayable(std::int64_t codigo);
  void reopenList(int recNo);
  void loadRecord(std::int64_t codigo);
  // Posts a pending edit of the open payable, committed at once; false, with
  // a message, when it is refused (the user keeps his edits).
  bool postRecord();
  // One action's writes, committed together before the action ends (see
  // commitUnit): false, with nothing written, when another workstation holds
  // a row it needs.
  bool committed(const std::function<void()>& work);
  // Deletes the payables (deletion, or each alone) in one committed unit,
  // once they are locked and no movement pays them; false, told, otherwise.
  bool deleteUnpaid(std::span<const std::int64_t> codes, const std::function<void()>& deletion = {});
  void openItems();
  void openPending();
  void setWaitingForMotive(bool waiting);
  void endMotiveWait();
  void printReceipt(const PayableSnapshot& p, const std::string& group, const std::string& account,
                    const std::string& subAccount);
  std::optional<std::int64_t> lookupKey(const forms::DBLookupComboBox& box) const;
  bool importCte(const CteDocument& cte);

  bool activated_ = false;
  // The statement and parameters the list was last opened with.
  PayablesSearch listShown_;
  // The payable "Excluir" captured while its motive is awaited.
  std::optional<PayableSnapshot> pendingDeletion_;
};

// Installs the menu's opener of the payables window (a new window each time).
void installPayablesWindow(core::Session& session, FinanceState& state);

}  // namespace lumenar::finance
