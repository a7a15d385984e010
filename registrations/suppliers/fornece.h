#pragma once
// The suppliers window: the registration of FORNECEDOR, the supplier search,
// its payables, purchases and purchased items, dated contact notes, the open
// payables print, mailing labels and the e-mail list, and the supplier picker
// of the whole system. Created on demand and freed by its caller.
//
// Two cursors. The listed supplier is the current row of the window's own
// search result `achafor`; the supplier in hand is the data module's
// `fornecedor`, which "Registro" edits. A page change the user makes posts it
// and reloads it from the listed supplier; the buttons that act on a supplier
// ("Editar", "Excluir", "Pendencia", the notes) load the listed one first, so
// what they name is what the list shows.
//
// Picking: a window opened through pickSupplier gives the listed supplier
// when the user presses Enter or double-clicks on a non-empty list; "Sair"
// and the close box give nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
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
}

namespace lumenar::registrations {

class TFormfornece : public forms::Form {
 public:
  explicit TFormfornece(core::Session& session);

  core::Session& session;

  // The search result (the list); its current row is the listed supplier.
  db::Query achafor;
  db::DataSource qachafor{"qachafor", &achafor};
  // The supplier's payables, the items of one purchase and of the supplier.
  db::Query pedido, itenspedido, itensfornece;
  db::DataSource dpedido{"dpedido", &pedido};
  db::DataSource ditenspedido{"ditenspedido", &itenspedido};
  db::DataSource ditensfornece{"ditensfornece", &itensfornece};
  // Code lists: supplier classes, cities (OBS holds the IBGE code), states; the staff as buyers.
  db::Query qclassifica, cidades, destado, compradores;
  db::DataSource dqclassifica{"dqclassifica", &qclassifica};
  db::DataSource dcidades{"dcidades", &cidades};
  db::DataSource ddestado{"ddestado", &destado};
  db::DataSource dcompradores{"dcompradores", &compradores};
  // The open payables print and its items; the contact notes.
  db::Query pendencia, itenspend, ocorre;
  db::DataSource qpendencia{"qpendencia", &pendencia};
  db::DataSource qitenspend{"qitenspend", &itenspend};
  db::DataSource docorre{"docorre", &ocorre};

  enum Page { kFornecedores = 0, kRegistro, kPedidos, kItensPedido, kItensFornecedor, kContatos };
  forms::PageControl framefornece{*this, "framefornece"};
  forms::TabSheet tsfornecedores{framefornece, "tsfornecedores"};
  forms::TabSheet tsregistro{framefornece, "tsregistro"};
  forms::TabSheet tspedidos{framefornece, "tspedidos"};
  forms::TabSheet tsitensped{framefornece, "tsitensped"};
  forms::TabSheet tsitensfor{framefornece, "tsitensfor"};
  forms::TabSheet tscontatos{framefornece, "tscontatos"};

  // "Fornecedores": the list, the search and the actions.
  forms::DBGrid DBGrid3{tsfornecedores, "DBGrid3"};
  forms::GroupBox gppesquisa{tsfornecedores, "gppesquisa"};
  forms::Label lpesquisa{gppesquisa, "lpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Label lvedcod{gppesquisa, "lvedcod"};
  forms::Edit vedcod{gppesquisa, "vedcod"};
  forms::CheckBox chpesq{gppesquisa, "chpesq"};
  forms::Button btconsultar{gppesquisa, "btconsultar"};
  forms::GroupBox gpfiltro{tsfornecedores, "gpfiltro"};
  forms::Label llistacidade{gpfiltro, "llistacidade"};
  forms::Edit listacidade{gpfiltro, "listacidade"};
  forms::Label llistacomprador{gpfiltro, "llistacomprador"};
  forms::DBLookupComboBox listacomprador{gpfiltro, "listacomprador"};
  forms::Label llistaordem{gpfiltro, "llistaordem"};
  forms::ComboBox listaordem{gpfiltro, "listaordem"};
  forms::Button btfiltro{gpfiltro, "btfiltro"};
  forms::Button btnovo{tsfornecedores, "btnovo"};
  forms::Button bteditar{tsfornecedores, "bteditar"};
  forms::Button btexcluir{tsfornecedores, "btexcluir"};
  forms::Button btpendencia{tsfornecedores, "btpendencia"};
  forms::Button btetiqueta{tsfornecedores, "btetiqueta"};
  forms::Button btmala{tsfornecedores, "btmala"};
  forms::Button btdefinir{tsfornecedores, "btdefinir"};
  forms::Button btadm{tsfornecedores, "btadm"};
  forms::Button btsair{tsfornecedores, "btsair"};

  // "Registro": the record, its fields named "db" + column (FieldGrid).
  forms::Panel tab01{tsregistro, "tab01"};
  forms::DBEdit lcnpj{tab01, "lcnpj"};
  forms::DBLookupComboBox DBLookupComboBox9{tab01, "DBLookupComboBox9"};  // the city
  forms::DBMemo lobs{tab01, "lobs"};
  forms::DBCheckBox lst{tab01, "lst"};

  // "Pedidos", "Itens do Pedido", "Itens do Fornecedor".
  forms::DBGrid gridpedido{tspedidos, "gridpedido"};
  forms::DBGrid griditensped{tsitensped, "griditensped"};
  forms::DBGrid griditensfor{tsitensfor, "griditensfor"};

  // "Contatos Obs".
  forms::DBGrid gridocorre{tscontatos, "gridocorre"};
  forms::DBMemo memoocorre{tscontatos, "memoocorre"};  // the current note, read-only
  forms::DBMemo memoedita{tscontatos, "memoedita"};    // the note being written
  forms::Button btnovonota{tscontatos, "btnovonota"};
  forms::Button btconcluir{tscontatos, "btconcluir"};
  forms::Button btexcluinota{tscontatos, "btexcluinota"};

  // The search: false (with a message, the list as it was) for a code that is
  // not a whole number or a text the database cannot hold.
  bool pesqfor();
  // The picker of Session::suppliers.pickSupplier.
  std::optional<core::SupplierWindows::Picked> pickSupplier(std::int64_t presetCode);
  std::vector<std::int64_t> listedCodes();

  void FormShow();
  void FormActivate();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void frameforneceChange();
  void DBGrid3DblClick();
  void btnovoClick();
  void bteditarClick();
  void btexcluirClick();
  void btpendenciaClick();
  void btfiltroClick();
  void btetiquetaClick();
  void btmalaClick();
  void btdefinirClick();
  void btadmClick();
  void btsairClick();
  void lcnpjExit();
  void DBLookupComboBox9Exit();
  void btnovonotaClick();
  void memoeditaExit();
  void btconcluirClick();
  void btexcluinotaClick();

 private:
  void designSearchPage();
  void designRecordPage();
  void designOtherPages();
  void connectHandlers();

  core::Tconexao& dm();
  db::DataSet& supplier();
  bool userMay(std::string_view flag) const;
  std::int64_t listedCode();
  // Posts the supplier in hand; a refused post is shown and false.
  bool postSupplier();
  void reloadSupplier(std::int64_t code);
  // Posts the supplier in hand and loads the listed one; on an empty list says
  // so and gives false.
  bool loadListed();
  void listByCode(std::int64_t code);
  void openFor(db::Query& q, std::string_view param, const db::Value& value);
  void reopenCodeList(db::Query& q, const char* tipo);
  // The deletion's steps, one unit; false when it changed nothing.
  std::optional<std::int64_t> replacementFor(std::int64_t deleted, const std::string& name);
  bool deleteSupplier(std::int64_t code, std::int64_t replacement);
  std::string terminalMark() const;
  void clearMarks();

  bool prepared_ = false;
  bool picking_ = false;
  std::int64_t chosen_ = 0;
};

}  // namespace lumenar::registrations
