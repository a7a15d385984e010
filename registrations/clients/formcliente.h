#pragma once
// The clients window: the registration of CLIENTES (identity and tax numbers,
// three addresses with their IBGE city codes, commercial terms, collection and
// block status, due-date rules, fiscal overrides, references, photo), the
// client's orders and sale lines, and the client search and picker of the
// whole system. Created at start-up and never freed: its list keeps its text
// and position between showings, and other windows read its current row.
//
// Two datasets. The list `cliente` is the window's own read-only query; the
// registration pages edit the data module's single-client dataset, which
// always holds the list's current client: every page change the user makes
// posts it and reloads it from the list. A new client is inserted and
// committed at once, so it has its code while the user fills it in.
//
// Picking. Enter or a double click on the list with the sales or counter-sale
// window on screen runs escolhecli, which writes the client into the open
// quote and closes the window; a caller of Session::clients.pickClient gets
// the chosen client back the same way. Blocked clients ('I' inactive, 'N'
// negative) are refused where a client goes into a document.
//
// The window is activated once per showing (FormShow arms it): coming back
// from a window it opened (a code list, staff, conditions, carriers, the
// product picker) leaves the user's page and record as they were.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::db {
class DataSet;
}
namespace lumenar::core {
class Tconexao;
}

namespace lumenar::registrations {

struct RegistrationsState;
class ClienteSpc;
class ClienteBulk;
class ClienteContatos;
class ClientePrints;
class ClienteEmail;

class TFormcliente : public forms::Form {
 public:
  TFormcliente(core::Session& session, RegistrationsState& state);
  ~TFormcliente() override;

  core::Session& session;
  RegistrationsState& state;

  // The list: "select clientes.* from clientes order by nome" at design, its
  // text replaced by every search; not opened before the first search.
  db::Query cliente;
  db::DataSource dcliente{"dcliente", &cliente};
  // Code lists (CANCELAMOTIVO) and the small registrations behind the lookups.
  db::Query qsetor, qrota, qtipo, cidades, dUF, logra, paises, consultas, qcondpg, qtransp, qachavend;
  db::DataSource dqsetor{"dqsetor", &qsetor};
  db::DataSource dqrota{"dqrota", &qrota};
  db::DataSource dqtipo{"dqtipo", &qtipo};
  db::DataSource qcidades{"qcidades", &cidades};
  db::DataSource qestado{"qestado", &dUF};
  db::DataSource dlogra{"dlogra", &logra};
  db::DataSource dpaises{"dpaises", &paises};
  db::DataSource dconsultas{"dconsultas", &consultas};
  db::DataSource dqcondpg{"dqcondpg", &qcondpg};
  db::DataSource dqtransp{"dqtransp", &qtransp};
  db::DataSource dqachavend{"dqachavend", &qachavend};
  // The client's receivables, sale lines and the purchases of a product; the
  // prints' pending titles and items (texts set by their callers).
  db::Query pedido, itenspedido, itenscompras, pendencia, penditens;
  db::DataSource dspedido{"dspedido", &pedido};
  db::DataSource dsitenspedido{"dsitenspedido", &itenspedido};
  db::DataSource dsitenscompras{"dsitenscompras", &itenscompras};
  db::DataSource qpendencia{"qpendencia", &pendencia};
  db::DataSource qpendeitens{"qpendeitens", &penditens};

  // The seller filter's key at activation: no staff row has it, so the filter
  // shows no text and filters nothing until the user picks a seller.
  static constexpr std::int64_t kNoSeller = 99999;

  // "s" while a client started with "Novo" is being filled in.
  std::string vnovocliente = "n";

  forms::ActionList ActionList1{*this, "ActionList1"};
  forms::Action F4{ActionList1, "F4"};

  enum Page {
    kControle = 0,
    kDados = 1,
    kAdministrativo = 2,
    kReferencias = 3,
    kPedidos = 4,
    kItensPedido = 5,
    kItensCliente = 6,
    kContatos = 7,
    kSpc = 8,
    kEmail = 9,
    kLegenda = 10,
    kFoto = 11
  };
  forms::PageControl framecliente{*this, "framecliente"};
  forms::TabSheet tscontrole{framecliente, "tscontrole"};
  forms::TabSheet tsdados{framecliente, "tsdados"};
  forms::TabSheet tsadm{framecliente, "tsadm"};
  forms::TabSheet tsref{framecliente, "tsref"};
  forms::TabSheet tspedidos{framecliente, "tspedidos"};
  forms::TabSheet tsitensped{framecliente, "tsitensped"};
  forms::TabSheet tsitenscli{framecliente, "tsitenscli"};
  forms::TabSheet tscontatos{framecliente, "tscontatos"};
  forms::TabSheet tsspc{framecliente, "tsspc"};
  forms::TabSheet tsemail{framecliente, "tsemail"};
  forms::TabSheet tslegenda{framecliente, "tslegenda"};
  forms::TabSheet tsfoto{framecliente, "tsfoto"};

  // "Controle": the list, the search and the filters.
  forms::DBGrid dbcliente{tscontrole, "dbcliente"};
  forms::GroupBox gppesquisa{tscontrole, "gppesquisa"};
  forms::Label lpesquisa{gppesquisa, "lpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Label lcodigo{gppesquisa, "lcodigo"};
  forms::Edit Edit1{gppesquisa, "Edit1"};
  forms::Button btnpesquisar{gppesquisa, "btnpesquisar"};
  forms::CheckBox chdesc{gppesquisa, "chdesc"};
  forms::PageControl Pagesql{tscontrole, "Pagesql"};
  forms::TabSheet tsfiltro{Pagesql, "tsfiltro"};
  forms::TabSheet tsmala{Pagesql, "tsmala"};
  forms::TabSheet tscadastro{Pagesql, "tscadastro"};
  forms::TabSheet tsvend{Pagesql, "tsvend"};
  forms::Label llistacidade{tsfiltro, "llistacidade"};
  forms::Edit listacidade{tsfiltro, "listacidade"};
  forms::Label llistavendedor{tsfiltro, "llistavendedor"};
  forms::DBLookupComboBox listavendedor{tsfiltro, "listavendedor"};
  forms::Label llistaordem{tsfiltro, "llistaordem"};
  forms::ComboBox listaordem{tsfiltro, "listaordem"};
  forms::Label lcbtipocobra{tsfiltro, "lcbtipocobra"};
  forms::ComboBox cbtipocobra{tsfiltro, "cbtipocobra"};
  forms::Label lcbtipobloqueio{tsfiltro, "lcbtipobloqueio"};
  forms::ComboBox cbtipobloqueio{tsfiltro, "cbtipobloqueio"};
  forms::Button ExcFiltro{tsfiltro, "ExcFiltro"};
  forms::Label lvtipoend{tsmala, "lvtipoend"};
  forms::ComboBox vtipoend{tsmala, "vtipoend"};
  forms::Label ldbtipocli{tsmala, "ldbtipocli"};
  forms::DBLookupComboBox dbtipocli{tsmala, "dbtipocli"};
  forms::CheckBox listamala{tsmala, "listamala"};
  forms::CheckBox tipoform{tsmala, "tipoform"};
  forms::Label ldbregiao{tsmala, "ldbregiao"};
  forms::DBLookupComboBox dbregiao{tsmala, "dbregiao"};
  forms::Label ledestado{tsmala, "ledestado"};
  forms::Edit edestado{tsmala, "edestado"};
  forms::CheckBox chedia{tsmala, "chedia"};
  forms::Edit eddia{tsmala, "eddia"};
  forms::CheckBox chemes{tsmala, "chemes"};
  forms::Edit edmes{tsmala, "edmes"};
  forms::CheckBox semregiao{tsmala, "semregiao"};
  forms::CheckBox opdtacad{tscadastro, "opdtacad"};
  forms::DateTimePicker cad1{tscadastro, "cad1"};
  forms::Label lcad{tscadastro, "lcad"};
  forms::DateTimePicker cad2{tscadastro, "cad2"};
  forms::Label ltabcad{tscadastro, "ltabcad"};
  forms::ComboBox tabcad{tscadastro, "tabcad"};
  forms::DBGrid gridvend{tsvend, "gridvend"};
  forms::Button btclinovo{tscontrole, "btclinovo"};
  forms::BitBtn BitBtn17{tscontrole, "BitBtn17"};
  forms::Button btnhist{tscontrole, "btnhist"};
  forms::Button btnpend{tscontrole, "btnpend"};
  forms::Button btnsair{tscontrole, "btnsair"};

  // "Dados Cliente".
  forms::Panel tab01{tsdados, "tab01"};
  forms::Button edcli01{tsdados, "edcli01"};
  forms::Label lbcodigo{tab01, "lbcodigo"};
  forms::DBEdit dbcodigo{tab01, "dbcodigo"};
  forms::Label lbnome{tab01, "lbnome"};
  forms::DBEdit dbnome{tab01, "dbnome"};
  forms::Label lbcnpj{tab01, "lbcnpj"};
  forms::DBEdit lcnpj{tab01, "lcnpj"};
  forms::Label lbie{tab01, "lbie"};
  forms::DBEdit lie{tab01, "lie"};
  forms::GroupBox gpendereco{tab01, "gpendereco"};
  forms::Label lcep{gpendereco, "lcep"};
  forms::DBEdit dbcep{gpendereco, "dbcep"};
  forms::Label lcidade{gpendereco, "lcidade"};
  forms::DBLookupComboBox dbcidade{gpendereco, "dbcidade"};
  forms::Label lestado{gpendereco, "lestado"};
  forms::DBLookupComboBox dbestado{gpendereco, "dbestado"};
  forms::Label lpais{gpendereco, "lpais"};
  forms::DBLookupComboBox dbpais{gpendereco, "dbpais"};
  forms::Label libgeend{gpendereco, "libgeend"};
  forms::Button btmaps{gpendereco, "btmaps"};
  forms::GroupBox gpcobranca{tab01, "gpcobranca"};
  forms::Label lcepcob{gpcobranca, "lcepcob"};
  forms::Label lcidadecob{gpcobranca, "lcidadecob"};
  forms::DBLookupComboBox dbcidadecob{gpcobranca, "dbcidadecob"};
  forms::Label lestadocob{gpcobranca, "lestadocob"};
  forms::Label libgecob{gpcobranca, "libgecob"};

  // "Administrativo".
  forms::Panel tab02{tsadm, "tab02"};
  forms::Button edcli02{tsadm, "edcli02"};
  forms::Label ltabela{tab02, "ltabela"};
  forms::DBEdit dbtabela{tab02, "dbtabela"};
  forms::Label lcredito{tab02, "lcredito"};
  forms::DBEdit dbcredito{tab02, "dbcredito"};
  forms::Label lcondpagto{tab02, "lcondpagto"};
  forms::Label ltransp{tab02, "ltransp"};
  forms::Label lvendedor{tab02, "lvendedor"};
  forms::DBLookupComboBox dbvendedor{tab02, "dbvendedor"};
  forms::Label ltipo{tab02, "ltipo"};
  forms::DBCheckBox dbultpreco{tab02, "dbultpreco"};
  forms::Label lsetor{tab02, "lsetor"};
  forms::Label lrota{tab02, "lrota"};
  forms::GroupBox gpentrega{tab02, "gpentrega"};
  forms::Label lcepent{gpentrega, "lcepent"};
  forms::Label lcidadeent{gpentrega, "lcidadeent"};
  forms::DBLookupComboBox dbcidadeent{gpentrega, "dbcidadeent"};
  forms::Label lestadoent{gpentrega, "lestadoent"};
  forms::Label libgeent{gpentrega, "libgeent"};
  forms::PageControl pgconfigcli{tab02, "pgconfigcli"};
  forms::TabSheet tsconfig{pgconfigcli, "tsconfig"};
  forms::TabSheet tscobranca{pgconfigcli, "tscobranca"};
  forms::TabSheet tsvencimentos{pgconfigcli, "tsvencimentos"};
  forms::TabSheet tsimpostos{pgconfigcli, "tsimpostos"};
  forms::DBCheckBox dbliberado{tsconfig, "dbliberado"};
  forms::Label lcsosn{tsimpostos, "lcsosn"};

  // "Referencias".
  forms::Panel tab03{tsref, "tab03"};
  forms::Button edcli03{tsref, "edcli03"};
  forms::Button btlimparest{tab03, "btlimparest"};
  forms::Button btlimpainat{tab03, "btlimpainat"};

  // "Pedidos", "Itens do pedido", "Itens do cliente".
  forms::DBGrid gridpedido{tspedidos, "gridpedido"};
  forms::DBGrid griditensped{tsitensped, "griditensped"};
  forms::DBGrid gridcompras{tsitensped, "gridcompras"};
  forms::Label licodpro{tsitenscli, "licodpro"};
  forms::Edit iccodpro{tsitenscli, "iccodpro"};
  forms::Label licnomprod{tsitenscli, "licnomprod"};
  forms::Edit icnomprod{tsitenscli, "icnomprod"};
  forms::BitBtn BitBtn36{tsitenscli, "BitBtn36"};
  forms::DBGrid griditenscli{tsitenscli, "griditenscli"};

  // "Foto".
  forms::Image figuraclie{tsfoto, "figuraclie"};
  forms::Label limagemclie{tsfoto, "limagemclie"};
  forms::DBEdit imagemclie{tsfoto, "imagemclie"};
  forms::BitBtn BitBtn34{tsfoto, "BitBtn34"};

  // What the later pages and buttons of this window do, installed as each is
  // built; an empty one tells the user it is not available yet.
  struct LaterParts {
    std::function<void()> spc;                             // page "SPC"
    std::function<void()> closeSocket;                     // the credit-bureau socket, disconnected on close when set
    std::function<void(const std::string& address)> cep;   // a CEP caption: "", "COB" or "ENT"
    std::function<void(const std::string& address)> ibge;  // a "Cód. IBGE" caption
    std::function<void()> googleMaps;
    std::function<void(int button)> todos;  // the "Todos" buttons, 1 to 5
    std::function<void()> csosn;
    std::function<void()> email;     // page "Email"
    std::function<void()> contatos;  // page "Contatos Obs"
    std::function<void()> historico;
    std::function<void()> pendencia;
  } later;
  // The page "SPC" (the credit-bureau query), made with the window.
  std::unique_ptr<ClienteSpc> spc;
  // The bulk changes and the import, the contact diary, the prints and the
  // page "Email", each made with the window.
  std::unique_ptr<ClienteBulk> bulk;
  std::unique_ptr<ClienteContatos> contatos;
  std::unique_ptr<ClientePrints> prints;
  std::unique_ptr<ClienteEmail> email;

  // The search: rebuilds the list from the search controls and opens it.
  // False (with a message, the list as it was) for a code, month or day that
  // is not a whole number in range.
  bool pesqclie();
  // The pick of the list's current client into the open quote.
  void escolhecli();
  // The picker of Session::clients.pickClient.
  std::optional<core::Session::ClientWindow::Picked> pickClient(const core::Session::ClientWindow::Pick& pick);
  // Codes of the listed clients, in list order (the list's position is kept).
  std::vector<std::int64_t> listedCodes();

  void FormShow();
  void FormActivate();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void frameclienteChange();
  void pgconfigcliChange();
  void PagesqlChange();
  void btnpesquisarEnter();
  void dbclienteDblClick();
  void ExcFiltroClick();
  void btclinovoClick();
  void BitBtn17Click();
  void edcliClick(forms::Panel& panel);
  void lcnpjExit();
  void dbnomeExit();
  void dbcepExit();
  void dbcodigoExit();
  void cityExit(forms::DBLookupComboBox& city, const char* ibgeColumn);
  void btlimparestClick();
  void btlimpainatClick();
  void BitBtn34Click();
  void griditenspedCellClick();
  void BitBtn36Click();
  void griditenscliTitleClick(const forms::GridColumn& column);
  void productPickerClick();

 private:
  friend class ClienteBulk;
  friend class ClienteContatos;
  friend class ClientePrints;
  friend class ClienteEmail;
  void designSearchPage();
  void designLegendPage();
  void designDataPage();
  void designAdminPage();
  void designReferencesPage();
  void designOrderPages();
  void designPhotoPage();
  void connectHandlers();
  void captionShortcuts();

  core::Tconexao& dm();
  db::DataSet& client();
  std::string userFlag(std::string_view column) const;
  std::string configSwitch(std::string_view column) const;
  std::int64_t listedCode();
  // Posts the data module's client when it is being edited.
  void postClient();
  void reloadClient(std::int64_t code);
  void setPanelsEnabled(bool enabled);
  void applyRights();
  void reopenCodeLists();
  bool parameterGiven();
  bool allowedOrders(std::string_view refusal);
  // Sale lines of the loaded client with the product and brand names.
  void openClientItems(std::string_view condition, const db::NamedValues& params, std::string_view order);
  void openPurchasesOfLine();
  void showPhoto();
  bool refusedBlocked(std::int64_t code);
  bool referenced(std::int64_t code);
  void chooseForPicker();
  void openCodeList(const char* tipo, const char* caption, int nameLength, db::Query* reopen, const char* reopenText);

  bool prepared_ = false;
  // While a caller of pickClient waits: whether a blocked client may be taken,
  // and the code chosen (0 for none).
  bool picking_ = false;
  bool anyClient_ = false;
  std::int64_t chosen_ = 0;
  // The client's code as loaded, to tell an edit of CODIGO.
  std::int64_t loadedCode_ = 0;
};

}  // namespace lumenar::registrations
