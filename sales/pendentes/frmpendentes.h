#pragma once
// The pending-quotes hub: the window every sale and purchase starts from. It
// lists the open documents (ORCAMENTO headers), searches them, creates a new
// one or opens the chosen one in its editor, and does the bulk work on the
// list (carrier, invoicing date, the "Geral" tab). Created once at start-up;
// the main menu shows it modally in sales mode ("Vendas") or purchase mode
// ("Compras").
//
// Modes. CoreState::vtipoorca "V" lists sales documents against clients, "C"
// purchase documents against suppliers; vmodopendente is the opening kind the
// type filter uses; vorigempendente says who opened the list and, once a
// document is created, which editor made it. In sales mode the radios of
// ptipoform choose the editor: "F6-Ped. de venda" the sales window (a new
// document without waiting, an opened one modally), "F5-Venda balcão" the
// counter sale, "Ordem Serviço" the service order, which also switches the list
// to the service orders (DBGrid3 in place of orcpend).
//
// Editors are reached through Session::editors; an empty hook says the window
// is not available yet before anything is inserted or put into edit. While the
// sales window still shows a document opened without waiting, the hub does
// not reopen the data module's orcamento under it: F2, F3, "Geral" and closing
// bring that window to the front instead.
//
// Each showing starts on the first tab with the radios the switches allow;
// coming back from an editor or another window keeps the user's tab, radio and
// list. Closing commits the shared transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::sales {

struct SalesState;
struct StaffRow;
struct QuoteSearch;
struct BuiltQuery;

class TFrmpendentes : public forms::Form {
 public:
  TFrmpendentes(core::Session& session, SalesState& sales);
  ~TFrmpendentes() override;

  core::Session& session;
  SalesState& sales;

  // The list of documents, with the seller's name NOMEVENDE and the partner's
  // name NOMECLIE and trade name NFANTASIA; its current row is "the selected
  // document" of every action.
  db::Query qorcamento;
  db::DataSource dqorcamento{"dqorcamento", &qorcamento};
  db::Query orcaos;  // service orders with their client and product
  db::DataSource dorcaos{"dorcaos", &orcaos};
  db::Query itens;  // lines of the selected document ("Itens")
  db::DataSource ditens{"ditens", &itens};
  db::DataSet orcager;  // the documents of the "Geral" tab, edited in place
  db::DataSource dorcager{"dorcager", &orcager};
  // The release panel's client: overdue open titles, open total, the row.
  db::Query pende;
  db::DataSource dpende{"dpende", &pende};
  db::Query pendtot;
  db::Query qvncli;
  db::Query cancemot;  // the deletion reasons, CANCELAMOTIVO of type "Ped"
  db::DataSource dcancemot{"dcancemot", &cancemot};
  // "Liberado por": staff who may log in, so who may approve (not a seller
  // only, not a former employee).
  db::Query qliberador;
  db::DataSource dqliberador{"dqliberador", &qliberador};

  // Search fields.
  forms::Panel pbusca{*this, "pbusca"};
  forms::Label lnome{pbusca, "lnome"};
  forms::Edit Edit1{pbusca, "Edit1"};
  forms::Label lldti{pbusca, "lldti"};
  forms::MaskEdit ldti{pbusca, "ldti"};
  forms::Label lldtf{pbusca, "lldtf"};
  forms::MaskEdit ldtf{pbusca, "ldtf"};
  forms::Label lnumero{pbusca, "lnumero"};
  forms::Edit cpopesos{pbusca, "cpopesos"};
  forms::Label lbvend{pbusca, "lbvend"};
  forms::DBLookupComboBox dbvendedor{pbusca, "dbvendedor"};
  forms::Label ltipo{pbusca, "ltipo"};
  forms::ComboBox comboTipoOrca{pbusca, "comboTipoOrca"};
  forms::Label lordem{pbusca, "lordem"};
  forms::ComboBox cbordem{pbusca, "cbordem"};

  forms::PageControl pgorcamentos{*this, "pgorcamentos"};
  forms::TabSheet tsorcamentos{pgorcamentos, "tsorcamentos"};
  forms::DBGrid orcpend{tsorcamentos, "orcpend"};
  forms::DBGrid DBGrid3{tsorcamentos, "DBGrid3"};
  forms::TabSheet tsitens{pgorcamentos, "tsitens"};
  forms::DBGrid DBGrid4{tsitens, "DBGrid4"};
  forms::TabSheet tstransp{pgorcamentos, "tstransp"};
  forms::Label lbtransp{tstransp, "lbtransp"};
  forms::DBLookupComboBox codentrega{tstransp, "codentrega"};
  forms::Label lcarga{tstransp, "lcarga"};
  forms::Edit edcarga{tstransp, "edcarga"};
  forms::Button btnaplicar{tstransp, "btnaplicar"};
  forms::TabSheet tsgeral{pgorcamentos, "tsgeral"};
  forms::DBGrid DBGrid1{tsgeral, "DBGrid1"};
  // The selected row of "Geral", one box per column the tab edits.
  forms::Label lgdtorca{tsgeral, "lgdtorca"};
  forms::DBEdit gdtorca{tsgeral, "gdtorca"};
  forms::Label lgtipo{tsgeral, "lgtipo"};
  forms::DBEdit gtipo{tsgeral, "gtipo"};
  forms::Label lgcodigo{tsgeral, "lgcodigo"};
  forms::Edit gcodigo{tsgeral, "gcodigo"};  // a new number renumbers the document with its lines
  forms::Label lgcodcli{tsgeral, "lgcodcli"};
  forms::DBEdit gcodcli{tsgeral, "gcodcli"};
  forms::Label lgliberado{tsgeral, "lgliberado"};
  forms::DBEdit gliberado{tsgeral, "gliberado"};
  forms::Label lgempresa{tsgeral, "lgempresa"};
  forms::DBEdit gempresa{tsgeral, "gempresa"};
  forms::Label lgentregador{tsgeral, "lgentregador"};
  forms::DBEdit gentregador{tsgeral, "gentregador"};
  forms::Label lgentrega{tsgeral, "lgentrega"};
  forms::DBEdit gentrega{tsgeral, "gentrega"};
  forms::Label lgcodpagto{tsgeral, "lgcodpagto"};
  forms::DBEdit gcodpagto{tsgeral, "gcodpagto"};
  forms::Label lgrcp{tsgeral, "lgrcp"};
  forms::DBEdit grcp{tsgeral, "grcp"};
  forms::Label lgvendedor{tsgeral, "lgvendedor"};
  forms::DBEdit gvendedor{tsgeral, "gvendedor"};

  // Actions on the list.
  forms::Panel pbotoes{*this, "pbotoes"};
  forms::BitBtn btnpesquisa{pbotoes, "btnpesquisa"};
  forms::BitBtn BitBtn3{pbotoes, "BitBtn3"};  // "F2-Novo"
  forms::BitBtn BitBtn4{pbotoes, "BitBtn4"};  // "F3-Editar"
  forms::BitBtn btnexcluir{pbotoes, "btnexcluir"};
  forms::BitBtn btnreserva{pbotoes, "btnreserva"};
  forms::BitBtn btndtfatura{pbotoes, "btndtfatura"};
  forms::BitBtn btnlibera{pbotoes, "btnlibera"};
  forms::BitBtn btnseleciona{pbotoes, "btnseleciona"};
  forms::BitBtn btncopiar{pbotoes, "btncopiar"};
  forms::BitBtn btnjuntar{pbotoes, "btnjuntar"};
  forms::BitBtn btnrestaura{pbotoes, "btnrestaura"};
  forms::BitBtn btnlistorc{pbotoes, "btnlistorc"};      // "Lista Orç."
  forms::BitBtn btnlistaorca{pbotoes, "btnlistaorca"};  // "Listagem"
  forms::BitBtn BitBtn8{pbotoes, "BitBtn8"};            // "Totalizar"
  forms::BitBtn btnsair{pbotoes, "btnsair"};

  // Bottom row: the editor radios (sales) or the purchase tools.
  forms::Panel ptipoform{*this, "ptipoform"};
  forms::RadioButton vpedido{ptipoform, "vpedido"};
  forms::RadioButton vbalcao{ptipoform, "vbalcao"};
  forms::RadioButton voservico{ptipoform, "voservico"};
  forms::Label cliigual1{*this, "cliigual1"};
  forms::CheckBox cliigual{*this, "cliigual"};
  forms::BitBtn btnarq{*this, "btnarq"};
  forms::BitBtn btnarqped{*this, "btnarqped"};
  forms::BitBtn btnclientes{*this, "btnclientes"};
  forms::BitBtn cliigual2{*this, "cliigual2"};
  forms::ProgressBar prog1{*this, "prog1"};
  forms::Label nitempro{*this, "nitempro"};  // the stock export's "record/count"

  // "Pendências": the client's overdue titles, credit limit and open total,
  // and the approver who releases or blocks the document it opened on.
  forms::Panel ppend{*this, "ppend"};
  forms::Label lpend{ppend, "lpend"};
  forms::Label Label4{ppend, "Label4"};  // the client's name
  forms::Label llimite{ppend, "llimite"};
  forms::Label Label6{ppend, "Label6"};  // credit limit
  forms::Label laberto{ppend, "laberto"};
  forms::Label Label7{ppend, "Label7"};  // open total
  forms::DBGrid DBGrid2{ppend, "DBGrid2"};
  forms::Label lcolaboralib{ppend, "lcolaboralib"};
  forms::DBLookupComboBox dbcolaboralib{ppend, "dbcolaboralib"};
  forms::Label lsenha{ppend, "lsenha"};
  forms::Edit gsenha{ppend, "gsenha"};
  forms::BitBtn btnliberar{ppend, "btnliberar"};
  forms::BitBtn btnbloqueia{ppend, "btnbloqueia"};
  forms::BitBtn btnsaipend{ppend, "btnsaipend"};

  // "Classifica a exclusão": the reason and the deletion of the document it
  // opened on, or of every selected one.
  forms::Panel classi{*this, "classi"};
  forms::Label lclassi{classi, "lclassi"};
  forms::DBLookupComboBox classi1{classi, "classi1"};
  forms::Label lsemmotivo{classi, "lsemmotivo"};  // shown when no reason is registered
  forms::BitBtn btnexcreg{classi, "btnexcreg"};
  forms::BitBtn btnexcgeral{classi, "btnexcgeral"};
  forms::BitBtn btnsaiclassi{classi, "btnsaiclassi"};

  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"};
  forms::Action F3{teclas, "F3"};
  forms::Action F4{teclas, "F4"};
  forms::Action F5{teclas, "F5"};
  forms::Action F6{teclas, "F6"};

  // Rebuilds the list from the search fields and the mode. A date or number
  // that does not convert leaves the list closed and says why.
  void buscaorca();
  // The list of one opening kind, with the reserved-only filter and the order.
  void filtraorca(std::string_view tipo);
  // Rebuilds the service-order list from the search fields.
  void buscaos();
  // Creates a document (or a service order) and opens its editor.
  void npedvda();
  // Opens the selected document (or service order) in its editor.
  void editavda();
  // The counter sale's next sale: the counter radio chosen and a new document
  // made current, listed alone; the counter, already showing, keeps it.
  void newCounterDocument();
  // The counter sale's cancel of a document it did not create, with the
  // rights and password of "Exc Reg"; true when it is gone. Committed.
  bool cancelDocument(std::int64_t codigo);
  // Loads the selected document into the data module for editing; with "S"
  // shows its editor (purchases always).
  void abrevda(std::string_view show);
  // Code of the document current in the list; 0 when there is none.
  std::int64_t qorcamentoCODIGO();

  // Release or block of the panel's document with the prefix vtipolibera.
  void libera();
  // Who may delete which document: any (O061 "S"), the user's own, or the
  // user's own that this terminal marked.
  enum class DeleteRule { Any, Own, OwnMarked };
  enum class Deleted { Yes, Gone, NotAllowed };
  // Deletes one document with its lines and logs it in CANCELAOS, as one unit,
  // after reading and locking its header again; the rule is tested on that
  // row. Not committed; a database error undoes this document and is thrown on.
  Deleted deletaorc(std::int64_t codigo, DeleteRule rule, std::optional<std::int64_t> motivo);
  std::string_view vtipolibera;

  // The menu's modes: sales on the list it built, or purchases.
  void modoVendas(const core::Session::MenuWindows::SalesQuotes& list);
  void modoCompras();

  void FormShow();
  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose(forms::CloseAction& action);
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void btnpesquisaClick();
  void BitBtn3Click();
  void BitBtn4Click();
  void btnexcluirClick();
  void btnreservaClick();
  void btndtfaturaClick();
  void btnclientesClick();
  void btnaplicarClick();
  void lbtranspClick();
  void lbvendClick();
  void vpedidoClick();  // also of vbalcao: leaves the service-order list
  void voservicoClick();
  void pgorcamentosChanging(bool& allowChange);
  void pgorcamentosChange();
  void gridTitleClick();
  void gcodigoExit();
  void btnliberaClick();
  void dbcolaboralibClick();
  void btnliberarClick();
  void btnbloqueiaClick();
  void btnselecionaClick();
  void cliigualClick();
  void cliigual2Click();
  void btnexcregClick();
  void btnexcgeralClick();
  void btncopiarClick();
  void btnjuntarClick();
  void btnarqpedClick();
  void btnrestauraClick();
  // The selected sale document on the full-page quote layout.
  void printQuote(bool fromGeral);
  void btnlistorcClick();    // "Lista Orç."
  void btnlistaorcaClick();  // "Listagem"
  void BitBtn8Click();       // "Totalizar"

  // The search the "Pesquisa" button and Enter run in the current mode.
  void pesquisa();

 private:
  void layout();
  void bindData();
  void connectEvents();
  void installHooks();
  bool purchases() const;
  bool serviceOrderMode() const { return voservico.checked(); }
  // The current user's flag, "" without a user.
  std::string userFlag(std::string_view name);
  std::int64_t userCode();
  // A system switch of CONFIGURA, "" without the row.
  std::string systemSwitch(std::string_view name);
  std::optional<std::int64_t> ownSeller();
  QuoteSearch searchFields();
  void serviceOrderGrid(bool on);
  void showList(const BuiltQuery& built);
  // The sales window still shows a document opened without waiting: it comes
  // to the front and true is returned.
  bool salesWindowHoldsDocument();
  // The editor the mode and the radios choose.
  enum class Editor { Venda, Balcao, Os, Compras };
  Editor editor() const;
  // False, after saying the window is not available yet, when its hook is empty.
  bool editorInstalled(Editor e);
  void showEditor(Editor e, bool newDocument);
  void newDocument();
  void newServiceOrder();
  void notYet();
  // The search fields for a listing; nothing when a date is not one (told).
  std::optional<QuoteSearch> listingFields();
  // The document becomes a quote under a row lock; false when it is gone or held (told).
  bool turnIntoQuote(std::int64_t codigo);
  void rowColour(const forms::GridRow& row, forms::CellStyle& style);
  // "Geral": insert, delete and renumber by number.
  void geralInclui();
  void geralExclui();
  void openGeral(int recNo);
  // Posts what was typed on "Geral"; false, after saying why, when it cannot.
  bool saveGeral();
  std::optional<std::int64_t> askedNumber(std::string_view caption, std::string_view prompt);
  bool numberAllowed(std::int64_t numero);

  // The release and deletion panels. One shows at a time, over the list,
  // which stays disabled meanwhile: the panel acts on the number it opened on.
  void layoutPanels();
  void connectPanels();
  void showPanel(forms::Panel& panel, std::int64_t codigo);
  void hidePanel();
  bool panelShown() const { return !frozen_.empty(); }
  // The list read again, back on the row number it was on.
  void rereadList(int row);
  // The approver box's staff member and whether his password is asked.
  void approverChanged();
  bool approverGivesPassword(const StaffRow& approver) const;
  void excluirComMotivo();
  // The reason chosen in classi1; none with an empty reason list. False when
  // the list has reasons and none is chosen.
  bool chosenReason(std::optional<std::int64_t>& motivo);
  // The logged user's own password through the password box; false on a
  // mismatch or a cancel.
  bool ownPasswordConfirmed();
  // The document the sales window shows without waiting is this one: the
  // window comes to the front and true is returned.
  bool heldBySalesWindow(std::int64_t codigo);
  std::int64_t documentInSalesWindow();

  std::vector<std::pair<forms::Control*, bool>> frozen_;  // what a panel disabled, and how it was
  std::int64_t panelDocument_ = 0;
  int panelRow_ = 0;
  bool prepared_ = false;  // the per-showing set-up ran
  forms::TabSheet* previousPage_ = nullptr;
  bool deliveryControl_ = false;  // CONFIGURA.O001: overdue reserved rows show in red
};

}  // namespace lumenar::sales
