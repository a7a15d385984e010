#pragma once
// The receivables window "Contas a receber": the list of receivable titles
// with its search and filters, the edit page of one title, the lines of its
// sale, and the operations that mark, settle, reverse and delete titles.
// Created at start-up and never freed; the menu shows it modally.
//
// Marks. A title is handed to the next step by writing the terminal number
// into SELECIONAI; "Baixar" settles the terminal's marked titles that are
// still open and then clears the terminal's marks, whatever happened to the
// receipt e-mail or print. A terminal whose name has no number marks nothing.
//
// Deleting a whole sale waits for its motive: "Excluir" captures the title,
// shows the motive box and disables the list and every other action; only
// "Confirma" with a motive deletes the sale's lines, titles and cash entries
// and writes the log, all in one unit. Closing the window instead deletes
// nothing.
//
// The reversal, a deletion, the edit page's changes (with what they carry
// to the sale's lines) and the sale lines page's operations are each
// committed as one unit before the action ends, as the settlement and "Novo"
// are: other workstations see them at once, a crash after them loses none,
// and a failure leaves none of an action written.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"
#include "finance/receivables/receivables_search.h"
#include "finance/receivables/slip_issue.h"
#include "finance/receivables/title_operations.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::core {
class Tconexao;
}

namespace lumenar::finance {

struct FinanceState;
struct TitlesReceipt;

class TFormctarec : public forms::Form {
 public:
  TFormctarec(core::Session& session, FinanceState& state);

  core::Session& session;
  FinanceState& state;

  // The list: titles joined with client, seller and condition; rebuilt by pesqcta.
  db::Query qrecebe;
  db::DataSource dqrecebe{"dqrecebe", &qrecebe};
  // The lines of the current title's sale.
  db::Query qitens;
  db::DataSource dqitens{"dqitens", &qitens};
  // The total of the listed titles (VALORT); companies; terminals; the
  // cancelled/deleted/renegotiated log; sales without titles; the sale-deletion
  // motives; banks, portfolios and conditions of the lookups.
  db::Query somacta, ctaempresa, qnterminal, deletado, checa, motivos, listabanco, listacart, condpagto;
  db::DataSource dctaempresa{"dctaempresa", &ctaempresa};
  db::DataSource dqnterminal{"dqnterminal", &qnterminal};
  db::DataSource ddeletado{"ddeletado", &deletado};
  db::DataSource dcheca{"dcheca", &checa};
  db::DataSource dmotivos{"dmotivos", &motivos};
  db::DataSource dlistabanco{"dlistabanco", &listabanco};
  db::DataSource dlistacart{"dlistacart", &listacart};
  db::DataSource dcondpagto{"dcondpagto", &condpagto};

  // The lookups' "all" key: no row has it, so the lookup shows no name.
  static constexpr std::int64_t kAll = 99999;

  enum Page { kControles, kEditar, kItens, kCancelados, kLegendas, kConferir, kImagem, kTotal };
  // A second row of tabs: the page controls' tabs do not fit one row, and
  // every one shows (none behind arrows), so the filter pages, and the
  // window's pages below their own tabs, are a row taller.
  static constexpr int kTabRow = 26;
  // The top of the rows of buttons under the list and under the sale lines,
  // below the filter pages.
  static constexpr int kButtonRow = 354 + kTabRow;
  forms::PageControl framereceber{*this, "framereceber"};
  forms::TabSheet tscontroles{framereceber, "tscontroles"};
  forms::TabSheet tseditar{framereceber, "tseditar"};
  forms::TabSheet tsitens{framereceber, "tsitens"};
  forms::TabSheet tscancelados{framereceber, "tscancelados"};
  forms::TabSheet tslegendas{framereceber, "tslegendas"};
  forms::TabSheet tsconferir{framereceber, "tsconferir"};
  forms::TabSheet tsimagem{framereceber, "tsimagem"};
  forms::TabSheet tstotal{framereceber, "tstotal"};

  // "Controles": the list and the search.
  forms::DBGrid dbreceber{tscontroles, "dbreceber"};
  forms::GroupBox gppesquisa{tscontroles, "gppesquisa"};
  forms::Label leditpesquisa{gppesquisa, "leditpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Label ledpedido{gppesquisa, "ledpedido"};
  forms::Edit edpedido{gppesquisa, "edpedido"};
  forms::Label ledcodcli{gppesquisa, "ledcodcli"};
  forms::Edit edcodcli{gppesquisa, "edcodcli"};
  forms::Label ledregistro{gppesquisa, "ledregistro"};
  forms::Edit edregistro{gppesquisa, "edregistro"};
  forms::Button btnpesq{gppesquisa, "btnpesq"};
  forms::CheckBox semrec{gppesquisa, "semrec"};
  forms::CheckBox opseparc{gppesquisa, "opseparc"};
  forms::BitBtn BtnSelecionados{gppesquisa, "BtnSelecionados"};
  forms::BitBtn BitBtn3{gppesquisa, "BitBtn3"};  // "Sel.Geral" with the lines for printing

  forms::PageControl pgfiltro{tscontroles, "pgfiltro"};
  forms::TabSheet tsperiodo{pgfiltro, "tsperiodo"};
  forms::TabSheet tsgpocta{pgfiltro, "tsgpocta"};
  forms::TabSheet tsbcocart{pgfiltro, "tsbcocart"};
  forms::TabSheet tsvend{pgfiltro, "tsvend"};
  forms::TabSheet tsreneg{pgfiltro, "tsreneg"};
  forms::TabSheet tsboletos{pgfiltro, "tsboletos"};
  forms::TabSheet tscobranca{pgfiltro, "tscobranca"};
  forms::TabSheet tscomissao{pgfiltro, "tscomissao"};
  forms::CheckBox oppercta{tsperiodo, "oppercta"};
  forms::GroupBox gpdata{tsperiodo, "gpdata"};
  forms::RadioButton opper1{gpdata, "opper1"};
  forms::RadioButton opper2{gpdata, "opper2"};
  forms::RadioButton opper3{gpdata, "opper3"};
  forms::RadioButton opper4{gpdata, "opper4"};
  forms::DateTimePicker PeriodoI{tsperiodo, "PeriodoI"};
  forms::DateTimePicker PeriodoF{tsperiodo, "PeriodoF"};
  forms::GroupBox gpsituacao{tsperiodo, "gpsituacao"};
  forms::RadioButton opsit1{gpsituacao, "opsit1"};
  forms::RadioButton opsit2{gpsituacao, "opsit2"};
  forms::RadioButton opsit3{gpsituacao, "opsit3"};
  forms::Label llistaordem{tsperiodo, "llistaordem"};
  forms::ComboBox listaordem{tsperiodo, "listaordem"};
  forms::BitBtn BitBtn7{tsperiodo, "BitBtn7"};
  forms::BitBtn BitBtn29{tsperiodo, "BitBtn29"};
  forms::BitBtn BitBtn1{tsperiodo, "BitBtn1"};
  forms::Label ldbccucta{tsgpocta, "ldbccucta"};
  forms::DBLookupComboBox dbccucta{tsgpocta, "dbccucta"};
  forms::Label ldbnatcta{tsgpocta, "ldbnatcta"};
  forms::DBLookupComboBox dbnatcta{tsgpocta, "dbnatcta"};
  forms::Label ldbaplcta{tsgpocta, "ldbaplcta"};
  forms::DBLookupComboBox dbaplcta{tsgpocta, "dbaplcta"};
  forms::Label ldbbcocta{tsbcocart, "ldbbcocta"};
  forms::DBLookupComboBox dbbcocta{tsbcocart, "dbbcocta"};
  forms::Label ldbcarcta{tsbcocart, "ldbcarcta"};
  forms::DBLookupComboBox dbcarcta{tsbcocart, "dbcarcta"};
  forms::Label ldbempcta{tsbcocart, "ldbempcta"};
  forms::DBLookupComboBox dbempcta{tsbcocart, "dbempcta"};
  forms::Label ldbcondpagto{tsbcocart, "ldbcondpagto"};
  forms::DBLookupComboBox dbcondpagto{tsbcocart, "dbcondpagto"};
  forms::Label ldbvendedor{tsvend, "ldbvendedor"};
  forms::DBLookupComboBox dbvendedor{tsvend, "dbvendedor"};
  forms::Label ldbgerente{tsvend, "ldbgerente"};
  forms::DBLookupComboBox dbgerente{tsvend, "dbgerente"};
  forms::Label ldbnterminal{tsvend, "ldbnterminal"};
  forms::DBLookupComboBox dbnterminal{tsvend, "dbnterminal"};
  forms::BitBtn btncancelabol{tsreneg, "btncancelabol"};
  forms::BitBtn BitBtn30{tsreneg, "BitBtn30"};
  forms::CheckBox opremessa{tsboletos, "opremessa"};
  forms::Edit edarqremessa{tsboletos, "edarqremessa"};
  // "Boletos": how the slips of the listed titles are issued.
  forms::CheckBox anexabol{tsboletos, "anexabol"};
  forms::CheckBox vrecibo{tsboletos, "vrecibo"};
  forms::ComboBox combolayout{tsboletos, "combolayout"};
  forms::ComboBox opimpbol{tsboletos, "opimpbol"};
  forms::CheckBox chobs1{tsboletos, "chobs1"}, chobs2{tsboletos, "chobs2"}, chobs3{tsboletos, "chobs3"},
      chobs4{tsboletos, "chobs4"}, chobs5{tsboletos, "chobs5"};
  forms::CheckBox opcarteira{tsboletos, "opcarteira"};
  forms::Edit opccarteira{tsboletos, "opccarteira"};
  forms::Memo confcod{tsboletos, "confcod"};  // hidden: the personalised receipt's HTML
  forms::BitBtn BitBtn15{tsboletos, "BitBtn15"};
  forms::BitBtn BitBtn24{tsboletos, "BitBtn24"};
  forms::BitBtn btnremessa{tsboletos, "btnremessa"};
  forms::BitBtn BitBtn26{tsboletos, "BitBtn26"};  // "Retorno"
  forms::BitBtn BitBtn40{tsboletos, "BitBtn40"};  // picks the remittance file of the filter
  forms::BitBtn BitBtn41{tsreneg, "BitBtn41"};    // "Cancelar Remessa"
  forms::BitBtn BitBtn8{tscobranca, "BitBtn8"};
  forms::BitBtn BitBtn6{tscobranca, "BitBtn6"};
  forms::BitBtn BitBtn21{tscobranca, "BitBtn21"};  // "Cheques": the received cheques
  // "Cobrança": due dates, client blocks, e-mails and the interest update of the listed titles.
  forms::BitBtn BitBtn42{tscobranca, "BitBtn42"};  // "Vencto"
  forms::BitBtn BitBtn44{tscobranca, "BitBtn44"};  // "Restrição"
  forms::BitBtn BitBtn45{tscobranca, "BitBtn45"};  // "Bloquear"
  forms::BitBtn BitBtn43{tscobranca, "BitBtn43"};  // "Email"
  forms::BitBtn BitBtn46{tscobranca, "BitBtn46"};  // "Atualizar"
  // "Boletos": bank and portfolio for every listed title.
  forms::Label lbcoboleto{tsboletos, "lbcoboleto"};
  forms::DBLookupComboBox bcoboleto{tsboletos, "bcoboleto"};
  forms::Label lcartboleto{tsboletos, "lcartboleto"};
  forms::DBLookupComboBox cartboleto{tsboletos, "cartboleto"};
  forms::BitBtn BitBtn27{tsboletos, "BitBtn27"};  // "Banco"
  // "Vend": the points-programme client of the current sale.
  forms::Label lEdit5{tsvend, "lEdit5"};
  forms::Edit Edit5{tsvend, "Edit5"};
  forms::Edit Edit6{tsvend, "Edit6"};
  forms::BitBtn BitBtn17{tsvend, "BitBtn17"};  // "Clientes"
  // "Comissão": the commission status of the listed titles.
  forms::Label lstat{tscomissao, "lstat"};
  forms::ComboBox stat{tscomissao, "stat"};
  forms::Label lstad{tscomissao, "lstad"};
  forms::ComboBox stad{tscomissao, "stad"};
  forms::BitBtn BitBtn13{tscomissao, "BitBtn13"};  // "Pesquisar"
  forms::BitBtn BitBtn31{tscomissao, "BitBtn31"};  // "Definir"
  forms::BitBtn BitBtn33{tscomissao, "BitBtn33"};  // "Selecionar"
  forms::BitBtn BitBtn32{tscomissao, "BitBtn32"};  // "SelecTudo"
  forms::BitBtn BitBtn18{tscomissao, "BitBtn18"};  // PIS/COFINS codes from the second database
  forms::ProgressBar prog{tscomissao, "prog"};

  // The buttons of the list.
  forms::BitBtn BitBtn2{tscontroles, "BitBtn2"};
  forms::BitBtn bxind{tscontroles, "bxind"};
  forms::BitBtn bxgeral{tscontroles, "bxgeral"};
  forms::BitBtn btnestrec{tscontroles, "btnestrec"};
  forms::BitBtn btnexcrec{tscontroles, "btnexcrec"};
  forms::BitBtn BitBtn5{tscontroles, "BitBtn5"};
  forms::BitBtn btnresumo{tscontroles, "btnresumo"};
  forms::BitBtn BitBtn14{tscontroles, "BitBtn14"};
  forms::BitBtn BitBtn22{tscontroles, "BitBtn22"};
  forms::BitBtn BitBtn39{tscontroles, "BitBtn39"};
  forms::BitBtn btnprogpto{tscontroles, "btnprogpto"};
  forms::BitBtn BitBtn9{tscontroles, "BitBtn9"};
  forms::BitBtn BitBtn11{tscontroles, "BitBtn11"};
  forms::BitBtn BitBtn12{tscontroles, "BitBtn12"};
  // The coupon margin of the company (ESPACOCUPOM), two digits.
  forms::Label lcbomargem{tscontroles, "lcbomargem"};
  forms::ComboBox cbomargem{tscontroles, "cbomargem"};

  // The motive box of a sale deletion.
  forms::GroupBox tmotivo{tscontroles, "tmotivo"};
  forms::Label lmotivo{tmotivo, "lmotivo"};
  forms::DBLookupComboBox dbmotivocancela{tmotivo, "dbmotivocancela"};
  forms::Button btnconf{tmotivo, "btnconf"};

  // "Editar contas a receber": the data module's contarec.
  forms::Panel edtctarec1{tseditar, "edtctarec1"};
  forms::Panel edtctarec2{tseditar, "edtctarec2"};
  forms::Label Label33{edtctarec1, "Label33"};
  forms::DBEdit DBEdit28{edtctarec1, "DBEdit28"};
  forms::Edit DBEdit2{edtctarec1, "DBEdit2"};
  forms::Label lvendedorrec{edtctarec1, "lvendedorrec"};
  forms::DBLookupComboBox DBLookupComboBox4{edtctarec1, "DBLookupComboBox4"};
  forms::DBEdit dbvalorrec{edtctarec2, "dbvalorrec"};
  forms::Label lstatuscomi{tseditar, "lstatuscomi"};
  forms::ComboBox statuscomi{tseditar, "statuscomi"};
  forms::Label llobs{tseditar, "llobs"};
  forms::DBMemo lobs{tseditar, "lobs"};
  forms::Label lchnfe{tseditar, "lchnfe"};
  forms::DBEdit chnfe{tseditar, "chnfe"};
  forms::Label Label87{tseditar, "Label87"};
  forms::Label lchsat{tseditar, "lchsat"};
  forms::DBEdit chsat{tseditar, "chsat"};

  // "Exibir Itens do pedido".
  forms::DBGrid dbitens{tsitens, "dbitens"};
  forms::BitBtn bt1{tsitens, "bt1"};
  forms::BitBtn bt2{tsitens, "bt2"};
  forms::BitBtn bt3{tsitens, "bt3"};
  forms::BitBtn bt5{tsitens, "bt5"};
  forms::BitBtn btnexc{tsitens, "btnexc"};
  forms::BitBtn bt7{tsitens, "bt7"};
  forms::BitBtn bt10{tsitens, "bt10"};
  forms::BitBtn bt11{tsitens, "bt11"};
  forms::BitBtn bt6{tsitens, "bt6"};
  // The operation box ("Operação"): the split's two quantities, or the swap's
  // new product picked through the label "Novo Item".
  forms::GroupBox funcitens{tsitens, "funcitens"};
  forms::Panel pnqtde{funcitens, "pnqtde"};
  forms::Label lEdit1{pnqtde, "lEdit1"};
  forms::Edit Edit1{pnqtde, "Edit1"};
  forms::Label lEdit2{pnqtde, "lEdit2"};
  forms::Edit Edit2{pnqtde, "Edit2"};
  forms::Panel pnpro{funcitens, "pnpro"};
  forms::Label lnovoitem{pnpro, "lnovoitem"};
  forms::Edit Edit3{pnpro, "Edit3"};
  forms::BitBtn BitBtn19{funcitens, "BitBtn19"};
  forms::BitBtn BitBtn20{funcitens, "BitBtn20"};
  // The seller box ("Troca de vendedor").
  forms::GroupBox vnvend{tsitens, "vnvend"};
  forms::Label lvnvendn{vnvend, "lvnvendn"};
  forms::DBLookupComboBox vnvendn{vnvend, "vnvendn"};
  forms::Label lvnvendcli{vnvend, "lvnvendcli"};
  forms::Label lvnvendped{vnvend, "lvnvendped"};
  forms::BitBtn BitBtn16{vnvend, "BitBtn16"};
  forms::BitBtn BitBtn23{vnvend, "BitBtn23"};
  // "Somar": the sale's margins.
  forms::GroupBox gbsomar{tsitens, "gbsomar"};
  forms::Label lvdacdesc{gbsomar, "lvdacdesc"}, lvdasdesc{gbsomar, "lvdasdesc"}, lpcompra{gbsomar, "lpcompra"},
      lpdevolucao{gbsomar, "lpdevolucao"}, lrcustovda{gbsomar, "lrcustovda"}, lrvenda{gbsomar, "lrvenda"},
      lrcompra{gbsomar, "lrcompra"}, lrcustodev{gbsomar, "lrcustodev"}, lrdevolucao{gbsomar, "lrdevolucao"};
  forms::Edit vdacdesc{gbsomar, "vdacdesc"}, vdasdesc{gbsomar, "vdasdesc"}, pcompra{gbsomar, "pcompra"},
      pdevolucao{gbsomar, "pdevolucao"}, rcustovda{gbsomar, "rcustovda"}, rvenda{gbsomar, "rvenda"},
      rcompra{gbsomar, "rcompra"}, rcustodev{gbsomar, "rcustodev"}, rdevolucao{gbsomar, "rdevolucao"};
  forms::BitBtn btsomarsair{gbsomar, "btsomarsair"};
  // "Transfere": the panel "Transferir para a empresa".
  db::Query transempresa;
  db::DataSource dtransempresa{"dtransempresa", &transempresa};
  forms::GroupBox pntransfere{tsitens, "pntransfere"};
  forms::Label ledtransped{pntransfere, "ledtransped"};
  forms::Edit edtransped{pntransfere, "edtransped"};
  forms::Label ldbtransemp{pntransfere, "ldbtransemp"};
  forms::DBLookupComboBox dbtransemp{pntransfere, "dbtransemp"};
  forms::ProgressBar pbtransfere{pntransfere, "pbtransfere"};
  forms::BitBtn BitBtn35{pntransfere, "BitBtn35"};
  forms::BitBtn BitBtn36{pntransfere, "BitBtn36"};
  forms::BitBtn BitBtn37{pntransfere, "BitBtn37"};
  // "Controles": the labels of the listed clients or of a sale's packages.
  forms::BitBtn BitBtn38{tscontroles, "BitBtn38"};
  // "Cancelados/Excluídos/Renegociados": the search by sale number.
  forms::Label ledpedcanc{tscancelados, "ledpedcanc"};
  forms::Edit edpedcanc{tscancelados, "edpedcanc"};
  forms::BitBtn BitBtn28{tscancelados, "BitBtn28"};
  forms::BitBtn BitBtn34{tscancelados, "BitBtn34"};
  // "Reneg": a fresh number for a sale number two clients share.
  forms::BitBtn BitBtn47{tsreneg, "BitBtn47"};
  // "Reneg": the condition a renegotiation takes.
  forms::Label lrecond{tsreneg, "lrecond"};
  forms::DBLookupComboBox recond{tsreneg, "recond"};

  forms::DBGrid dbdeletado{tscancelados, "dbdeletado"};
  forms::DBGrid dbcheca{tsconferir, "dbcheca"};
  forms::Label ledimagevda{tsimagem, "ledimagevda"};
  forms::DBEdit edimagevda{tsimagem, "edimagevda"};
  forms::Image figuraprod{tsimagem, "figuraprod"};
  forms::BitBtn BitBtn4{tsimagem, "BitBtn4"};
  forms::Label ltotaltitulo{tstotal, "ltotaltitulo"};
  forms::Label labeltot{tstotal, "labeltot"};

  // What later parts of the window do (renegotiation, bank slips, the sale-lines
  // operations, copies...), installed as each is built; an empty one tells the
  // user the window is not available yet.
  struct LaterParts {
    std::function<void()> boleto;
  } later;

  // The search (shared by every list of the window): rebuilds qrecebe from the
  // filter controls, or from state.vfiltro when set. False, with a message
  // and the list as it was, when nothing was asked or a number is not one.
  bool pesqcta();
  // Clears the filter page (not the search boxes of numbers); no search.
  void filtra();
  // The total of the titles the search would list, into somacta (VALORT).
  bool somactar();
  // The codes of the listed titles, in list order (the list keeps its row).
  std::vector<std::int64_t> listedTitles();
  // "Baixa Geral": the open listed titles of one client against one amount.
  void bxgeralClick();
  // The batch edits of the listed titles and the filter pages' buttons.
  void pgfiltroChange();
  void btnprogptoClick();
  void btncancelabolClick();
  void BitBtn17Click();
  void BitBtn3Click();
  void BitBtn32Click();
  void BitBtn13Click();
  void BitBtn31Click();
  void BitBtn27Click();
  void BitBtn42Click();
  void BitBtn44Click();
  void BitBtn45Click();
  void BitBtn46Click();
  void BitBtn18Click();  // PIS/COFINS codes of every product from the backup database
  void dbpedidoExit();  // the edit page's order number: the sale's lines and titles follow
  void BitBtn43Click();  // "Email": collection notices of the open listed titles
  // The receipt of the titles just settled (one per client).
  void emiterecibo(const std::vector<SettledTitle>& titles);

  void FormActivate();
  void FormClose();
  void FormKeyPress(char32_t& key);
  void framereceberChange();
  void btnpesqClick();
  void BtnSelecionadosClick();
  void BitBtn2Click();
  void dbreceberDblClick();
  void Label33Click();
  void DBLookupComboBox4Click();
  void statuscomiExit();
  void BitBtn5Click();
  void btnresumoClick();
  void bxindClick();
  void btnestrecClick();
  void btnexcrecClick();
  void btnconfClick();
  void BitBtn12Click();
  void BitBtn22Click();
  void BitBtn4Click();
  void BitBtn29Click();
  void BitBtn1Click();
  void BitBtn30Click();
  void Label87Click();
  void BitBtn39Click();  // "Cópia Ped"
  // "Boletos": print or e-mail the slips of the listed titles; the remittance file.
  void BitBtn15Click();
  void BitBtn24Click();
  void btnremessaClick();
  // "Retorno": settles the listed titles a bank's return file reports paid.
  void BitBtn26Click();
  // The remittance-file filter: pick a file (its name only), or empty it.
  void BitBtn40Click();
  void edarqremessaDblClick();
  // "Cancelar Remessa": the listed titles lose their remittance file's mark.
  void BitBtn41Click();
  // The sale-lines page.
  void bt1Click();
  void bt5Click();
  void lnovoitemClick();
  void BitBtn19Click();
  void bt2Click();
  void bt3Click();
  void btnexcClick();
  void bt7Click();
  void dbitensDblClick();
  void BitBtn16Click();
  void BitBtn9Click();   // "Clientes"
  void BitBtn11Click();  // "Promissória"
  // The sale behind the title: margins, transfer, labels, a fresh number and
  // the logged cancellations.
  void bt11Click();
  void bt10Click();
  void BitBtn35Click();
  void BitBtn36Click();
  void BitBtn38Click();
  void BitBtn47Click();
  void BitBtn28Click();
  void BitBtn34Click();
  // "Renegociação" of the terminal's marked titles into the condition chosen.
  void BitBtn14Click();
  // The renegotiation itself (renegocia); false when it was refused or declined.
  bool renegocia(std::int64_t condition);
  // Leaving an edit-page box whose value the sale's lines carry too.
  void lineFieldExit(LineField field, const char* column);

 private:
  void design();
  void designSearch();
  void designFilters();
  void designButtons();
  void designEditPage();
  void designOtherPages();
  void connectHandlers();
  void applyRights();

  core::Tconexao& dm();
  std::string userFlag(std::string_view column) const;
  std::string configSwitch(std::string_view column) const;
  // The terminal number, or a message and nothing for a terminal without one.
  std::optional<int> terminalOrRefuse();
  // The same for marking or unmarking these titles, which the documents
  // desk and the SAT window take up: nothing, with the message, while an
  // NF-e awaits the state for this terminal or the titles' orders.
  std::optional<int> terminalForMarks(std::span<const std::int64_t> titles);
  Actor actor() const;
  std::int64_t currentTitle();
  std::int64_t loginCompany() const;
  ReceivablesSearchInput searchInput();
  void reopenList(int recNo);
  void reloadTitle(std::int64_t codigo);
  void showPicture();
  // Ends the wait for a sale deletion's motive: hides the box, enables the rest.
  void endMotiveWait();
  void setWaitingForMotive(bool waiting);
  // Tells why the title's sale may not be deleted for its NF-e; true then.
  bool refusedForFiscalDocument(std::int64_t title);
  // "Excluir" of a title that goes alone.
  void deleteAlone(std::int64_t title);

  // The current sale line's code; 0 when the page lists none.
  std::int64_t currentLine();
  // Runs one operation of the window as one committed unit (commitUnit): a
  // row another workstation holds gives "Registro em uso por outro usuário"
  // with nothing changed.
  bool inUnit(const std::function<void()>& work);
  // Stores the edit page's pending changes of the title, with the work that
  // goes with them, in one committed unit (inUnit). A unit that did not stay
  // leaves the page showing the title as the database holds it, unless the
  // post itself was refused (the user keeps his edits).
  bool saveTitle(const std::function<void()>& with = {});
  void reopenLines(int recNo);
  void installLineHooks();
  void installOrderHooks();
  void designBatchEdits();
  // Runs a batch edit over the listed titles in one savepoint and re-runs the
  // search; a title another workstation holds gives "Registro em uso por
  // outro usuário" with nothing changed. False when it did not run.
  bool overListed(const std::function<void(const std::vector<std::int64_t>&)>& work);
  // The edit right (O066 not "N"); its refusal otherwise.
  bool mayEdit();
  // The right of operation control (O036 "S"); its refusal otherwise.
  bool mayControl();
  void clientBlock(const char* question, const char* code);
  // The client's name, address, CPF and RG on a receipt.
  void receiptClient(TitlesReceipt& r, std::int64_t client);
  void designSlipPage();
  void designRemittance();
  // The page "Boletos"'s choices for the slips of a run.
  SlipPageOptions slipPage();
  // The slips of the listed titles: false when refused or nothing was issued.
  std::optional<slips::SlipAccountSettings> issueListedSlips(SlipRun run);

  bool activated_ = false;
  // The product "Novo Item" picked for the swap.
  std::optional<std::int64_t> pickedProduct_;
  // The title "Excluir" captured while its motive is awaited.
  std::optional<TitleSnapshot> pendingDeletion_;
};

}  // namespace lumenar::finance
