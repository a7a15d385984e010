#pragma once
// The invoice register "Notas Fiscais" (TFormnota): lists the invoices of a
// company by period, status, name, number and other filters; shows and edits
// an invoice's header, its items and an item's taxes; checks the listed
// invoices against their receivables; cancels, deletes and repairs invoices;
// writes the two accounting files for exactly the invoices listed.
//
// Created at start-up and never freed; the menu's "Arq.Notas", the tables
// hub's "Notas Fiscais" and the documents desk's "Arq.N.F." show it modally.
// Every action reads its invoice again by key and runs as one committed unit;
// drafts of the desk ("X") are never reached through their number.
//
// Rights: O087 opens the header, the item detail and the fiscal-record grid
// to corrections and guards "Cancelar" and "Numeração", which rewrite the
// invoice's receivables; "Excluir" takes O002; the key takes O036. A new
// invoice ("Cadastrar") is typed and saved by any user; "Itens" and the items
// grid's repair of working copies need no right.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "invoices/register_actions.h"
#include "invoices/register_search.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"

namespace lumenar::forms {
class Dialogs;
class DBRadioGroup;
}

namespace lumenar::invoices {

class TFormnota : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFormnota";
  TFormnota(core::Session& session);
  ~TFormnota() override;

  core::Session& session;

  db::Query qnotas;
  db::DataSource dqnotas{"dqnotas", &qnotas};
  db::DataSet nota;  // the header of page 1
  db::DataSource dnota{"dnota", &nota};
  db::Query qitens, qsomaitens;
  db::DataSource dqitens{"dqitens", &qitens};
  db::DataSource dqsomaitens{"dqsomaitens", &qsomaitens};
  db::DataSet itemdet, proddet;  // the item of page 3 and its product
  db::DataSource ditemdet{"ditemdet", &itemdet};
  db::DataSource dproddet{"dproddet", &proddet};
  db::DataSet nfproblema;
  db::DataSource dnfproblema{"dnfproblema", &nfproblema};
  db::Query empresa, qvende, pagto, natureza, transportadora, csosn;
  db::DataSource dempresa{"dempresa", &empresa};
  db::DataSource dqvende{"dqvende", &qvende};
  db::DataSource dpagto{"dpagto", &pagto};
  db::DataSource dnatureza{"dnatureza", &natureza};
  db::DataSource dtransportadora{"dtransportadora", &transportadora};
  db::DataSource dcsosn{"dcsosn", &csosn};  // the products window's CSOSN list

  enum Page { kNotas, kEditar, kItens, kDetalhe, kVerificar, kRegistro };
  forms::PageControl framenota{*this, "framenota"};
  forms::TabSheet tsnotas{framenota, "tsnotas"};
  forms::TabSheet tseditar{framenota, "tseditar"};
  forms::TabSheet tsitens{framenota, "tsitens"};
  forms::TabSheet tsdetalhe{framenota, "tsdetalhe"};
  forms::TabSheet tsverificar{framenota, "tsverificar"};
  forms::TabSheet tsregistro{framenota, "tsregistro"};

  // "Notas": the list, the search and the filter pages, the actions.
  forms::DBGrid DBGrid1{tsnotas, "DBGrid1"};
  forms::Label lnome{tsnotas, "lnome"};
  forms::Edit ednome{tsnotas, "ednome"};
  forms::Label lnumero{tsnotas, "lnumero"};
  forms::Edit ednota{tsnotas, "ednota"};
  forms::ProgressBar prog1{tsnotas, "prog1"};
  forms::PageControl pgfiltro{tsnotas, "pgfiltro"};
  forms::TabSheet tsconfig1{pgfiltro, "tsconfig1"};
  forms::TabSheet tsconfig2{pgfiltro, "tsconfig2"};
  forms::TabSheet tsconfig3{pgfiltro, "tsconfig3"};
  forms::Label ldtini{tsconfig1, "ldtini"};
  forms::DateTimePicker dtini{tsconfig1, "dtini"};
  forms::Label ldtfim{tsconfig1, "ldtfim"};
  forms::DateTimePicker dtfim{tsconfig1, "dtfim"};
  forms::Label lcbempresa{tsconfig1, "lcbempresa"};
  forms::DBLookupComboBox cbempresa{tsconfig1, "cbempresa"};
  forms::Label lordem{tsconfig1, "lordem"};
  forms::ComboBox ordem{tsconfig1, "ordem"};
  forms::RadioGroup situacao{tsconfig1, "situacao"};
  forms::Label lvendedor{tsconfig2, "lvendedor"};
  forms::DBLookupComboBox cbvendedor{tsconfig2, "cbvendedor"};
  forms::Label lnatureza{tsconfig2, "lnatureza"};
  forms::DBLookupComboBox cbnatureza{tsconfig2, "cbnatureza"};
  forms::Label lcfop{tsconfig2, "lcfop"};
  forms::Edit edcfop{tsconfig2, "edcfop"};
  forms::RadioGroup tipo{tsconfig2, "tipo"};
  forms::Label lvalor{tsconfig2, "lvalor"};
  forms::Edit edvalor{tsconfig2, "edvalor"};
  forms::Label lclasse{tsconfig3, "lclasse"};
  forms::Edit classe1{tsconfig3, "classe1"};
  forms::Edit classe2{tsconfig3, "classe2"};
  forms::Edit classe3{tsconfig3, "classe3"};
  forms::BitBtn BitBtn15{tsnotas, "BitBtn15"};  // "Pesquisar"
  forms::BitBtn BitBtn1{tsnotas, "BitBtn1"};    // "Consultar"
  forms::BitBtn BitBtn2{tsnotas, "BitBtn2"};    // "Cancelar"
  forms::BitBtn BitBtn10{tsnotas, "BitBtn10"};  // "Excluir"
  forms::BitBtn BitBtn3{tsnotas, "BitBtn3"};    // "Itens"
  forms::BitBtn BitBtn9{tsnotas, "BitBtn9"};    // "Cadastrar"
  forms::BitBtn BitBtn6{tsnotas, "BitBtn6"};    // "Listagem"
  forms::BitBtn BitBtn8{tsnotas, "BitBtn8"};    // "Somar ST"
  forms::BitBtn BitBtn7{tsnotas, "BitBtn7"};    // "NFPaulista"
  forms::BitBtn BitBtn11{tsnotas, "BitBtn11"};  // "Contábil"
  forms::BitBtn BitBtn12{tsnotas, "BitBtn12"};  // "Sair"

  // "Editar notas": the header, its fields placed by the design.
  forms::GroupBox gpcabecalho{tseditar, "gpcabecalho"};
  forms::DBEdit* dbchave = nullptr;        // CHAVE, read-only without O036
  forms::DBLookupComboBox* dbempresa = nullptr;
  forms::DBLookupComboBox* dbtransporte = nullptr;
  // "Frota": the fleet number of the invoice's carrier, shown only.
  forms::Edit* edfrota = nullptr;
  // "Pagamento do Frete": PAGTOFRETE "0", "1", "2" or "9".
  forms::DBRadioGroup* dbpagtofrete = nullptr;
  forms::BitBtn BitBtn16{tseditar, "BitBtn16"};  // "Salva alterações"

  // "Itens" and "Detalhe do Item".
  forms::DBGrid gridItens{tsitens, "gridItens"};
  forms::Label ltotal{tsitens, "ltotal"};
  forms::DBEdit dbtotal{tsitens, "dbtotal"};
  forms::GroupBox gpdetalhe{tsdetalhe, "gpdetalhe"};
  forms::PageControl pgitem{gpdetalhe, "pgitem"};
  forms::TabSheet tsdados{pgitem, "tsdados"};
  forms::TabSheet tstributos{pgitem, "tstributos"};
  forms::PageControl pgtributos{tstributos, "pgtributos"};
  forms::TabSheet tsicms{pgtributos, "tsicms"};
  forms::TabSheet tsipi{pgtributos, "tsipi"};
  forms::TabSheet tspis{pgtributos, "tspis"};
  forms::TabSheet tscofins{pgtributos, "tscofins"};
  // "Importação" keeps nothing: no import declaration is filled for a line
  // (the NF-e of a client abroad carries the export group instead).
  forms::TabSheet tsimportacao{pgtributos, "tsimportacao"};
  forms::BitBtn BitBtn17{tsdetalhe, "BitBtn17"};  // "Salvar" the item and its product
  // "Base PIS", "Base Cofins": the line's value base, or the quantity a line
  // charged by quantity (situation 03) has for base, shown only.
  forms::DBEdit* dbpisb = nullptr;
  forms::DBEdit* dbcofinsb = nullptr;
  // "Qtde": the line's billed quantity (QTDE2), which it edits.
  forms::DBEdit* dbqtde = nullptr;

  // "Notas a Verificar".
  forms::Label lcorrigir{tsverificar, "lcorrigir"};
  forms::ListBox corrigir{tsverificar, "corrigir"};
  forms::ProgressBar progverifica{tsverificar, "progverifica"};

  // "Registro fiscal".
  forms::DBGrid gridRegistro{tsregistro, "gridRegistro"};
  forms::BitBtn BitBtn13{tsregistro, "BitBtn13"};    // "Cancelar"
  forms::BitBtn BitBtn14{tsregistro, "BitBtn14"};    // "Excluir"
  forms::BitBtn Btnnumero{tsregistro, "Btnnumero"};  // "Numeração"

  void BitBtn15Click();  // search
  void BitBtn1Click();   // header of the current invoice
  void BitBtn2Click();   // cancel
  void BitBtn10Click();  // delete
  void BitBtn3Click();   // quantity repair
  void BitBtn9Click();   // new header
  void BitBtn6Click();   // "Listagem"
  void BitBtn8Click();   // "Somar ST"
  void BitBtn7Click();   // notas1.txt
  void BitBtn11Click();  // notas2.fml
  void BitBtn16Click();  // save the header
  void BitBtn17Click();  // save the item detail
  void BtnnumeroClick();
  void gridItensDblClick();
  void framenotaChange();

  // Told each invoice's place as the accounting files are written, after
  // prog1 shows it (tests watch the bar step).
  std::function<void(int invoice)> OnFileProgress;

  // The filters as typed.
  RegisterFilter filter() const;

 private:
  void design();
  void designList();
  void designHeader();
  void designItems();
  void connectHandlers();
  void FormActivate();
  void FormClose();
  forms::Dialogs& dialogs();
  bool allowed(std::string_view flag);
  bool listHasRow();
  void reopenList(int recNo);
  void openHeader(std::int64_t codigo);
  void openItems();
  void checkReceivables();
  // The invoice an action works on: the fiscal-record page's row when that
  // list is open and has one, else the register's; nothing when neither.
  std::optional<std::int64_t> actedInvoice();
  // The acted invoice read again by key, once the user has the right; nothing
  // (and the reason said) when he has not or it is gone.
  std::optional<RegisterInvoice> actedInvoiceRow(std::string_view right);
  // Whether the state lets this authorised NF-e's invoice be cancelled here
  // (it cancelled the key or does not hold it); else why not is said.
  bool stateLetsGo(const RegisterInvoice& inv);
  void afterAction();
  bool headerRight();
  // The rights the page's edits need, given to the controls that edit.
  void applyEditRights();
  // Posts what the user typed on the item detail or the fiscal-record grid,
  // each as one committed unit; false (the reason said) when it failed.
  bool saveItemDetail();
  // The base boxes of the item detail's PIS and Cofins as its line's codes
  // say: a line charged by quantity (03) shows its quantity to three places,
  // as the NF-e and the EFD carry it.
  // A line that stores no billed quantity of its own gets the one it bills
  // stored (the register's repair, for that line alone), so the detail's
  // "Qtde" shows and edits what it bills; nothing any reader takes changes.
  void storeBilledQuantity(std::int64_t line);
  void showContributionBases();
  bool postFiscalRecord();
  // The seller and nature filters into the user's CODIGOS row.
  void saveFilters(std::int64_t seller, std::int64_t nature);
  // The chosen filter company into the user's CODIGOS row.
  void saveCompany();
  // The header's carrier fleet into "Frota".
  void showFleet();
  // prog1 set for a file run over that many invoices, and what steps it.
  std::function<void(int)> fileProgress(int invoices);
  std::optional<std::int64_t> chosenCompany() const;

  bool activated_ = false;
  std::int64_t headerCompany_ = 0;  // the company the open header was read with
};

}  // namespace lumenar::invoices
