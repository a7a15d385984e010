#pragma once
// The products window: the registration of PRODUTOS (identification, costs
// and prices, tax data, observations, stock sectors, outputs by batch) and the
// product search and picker of the whole system. Created on demand by each
// opener, shown modally and freed after; every opener gets its own instance.
//
// Two datasets. The list `qproduto` is the window's own query; the
// registration pages edit the data module's single-product dataset `produtos`,
// into which achapro loads the list's current product on every page change
// (after posting what was being edited). "Novo" copies the current product and
// commits it at once, so it has its code while the user fills it in.
//
// Picking. With the sale, counter-sale or purchase window on screen, Enter or
// a double click on the list runs defineprod, which fills the item dialog;
// the dialog's confirmation calls escopro, which writes the ITENSORCA line and
// leaves the window open for the next product. Otherwise the product current
// when the window closes is its result (RegistrationsState::products and
// Session::products.pickProduct); a caller picking through pickProduct may
// also choose with Enter or a double click, which closes the window.
//
// The window is prepared once per showing (FormShow arms FormActivate), so
// coming back from a window it opened (the item dialog, a code table) leaves
// the user's search, order and page as they were; only the rights gates run
// again on every activation.
#include <array>
#include <memory>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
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
#include "platform/forms/radio_group.h"

namespace lumenar::db {
class DataSet;
class Transaction;
}
namespace lumenar::core {
class Tconexao;
}

namespace lumenar::registrations {

struct RegistrationsState;
struct ItemEntry;
struct ItemLine;
struct ItemProduct;
struct ProductSearch;

class TFormproduto : public forms::Form {
 public:
  TFormproduto(core::Session& session, RegistrationsState& state);
  ~TFormproduto() override;

  core::Session& session;
  RegistrationsState& state;

  // The list, replaced by every search; not opened before the first one.
  db::Query qproduto;
  db::DataSource dqproduto{"dqproduto", &qproduto};
  // Code lists (CANCELAMOTIVO by type) that other windows read too.
  db::Query qclasse, qstpis, qstcofins, csosn;
  db::DataSource dqclasse{"dqclasse", &qclasse};
  db::DataSource dqstpis{"dqstpis", &qstpis};
  db::DataSource dqstcofins{"dqstcofins", &qstcofins};
  db::DataSource qcsosn{"qcsosn", &csosn};
  // The other code lists of the fiscal pages and the units and packages.
  db::Query qsto, qstt, qbci, qbst, qtipo, enquadraipi, qemb, unid;
  db::DataSource dqsto{"dqsto", &qsto};
  db::DataSource dqstt{"dqstt", &qstt};
  db::DataSource dqbci{"dqbci", &qbci};
  db::DataSource dqbst{"dqbst", &qbst};
  db::DataSource dqtipo{"dqtipo", &qtipo};
  db::DataSource denquadraipi{"denquadraipi", &enquadraipi};
  db::DataSource dqemb{"dqemb", &qemb};
  db::DataSource dunid{"dunid", &unid};
  // The small registrations behind the lookups and the filters.
  db::Query nmarca, qngrupo, subpro, ncontrole, fornece, nempresas;
  db::DataSource dnmarca{"dnmarca", &nmarca};
  db::DataSource dqngrupo{"dqngrupo", &qngrupo};
  db::DataSource dsubpro{"dsubpro", &subpro};
  db::DataSource dncontrole{"dncontrole", &ncontrole};
  db::DataSource dfornece{"dfornece", &fornece};
  db::DataSource dnempresas{"dnempresas", &nempresas};
  // Last price, the same product in the open document, the open quote's
  // total, the quantity reserved in open quotes, the outputs by batch.
  db::Query upre, achaitensorca, somaped, reserva, servico;
  db::DataSource dservico{"dservico", &servico};
  // A product by code for the cost routine; one product of the backup database.
  db::Query testeque, bkrest;

  // A filter lookup's key when nothing is chosen: no row has it.
  static constexpr std::int64_t kNoKey = 999999;

  forms::ActionList ActionList1{*this, "ActionList1"};
  forms::Action F4{ActionList1, "F4"};

  enum Page {
    kControle = 0,
    kDescricao = 1,
    kValores = 2,
    kFiscais = 3,
    kVendas = 4,
    kCompras = 5,
    kOrcCompra = 6,
    kAlterarPrecos = 7,
    kDistrib = 8,
    kReservas = 9,
    kVdaCliente = 10,
    kVP = 11,
    kVS = 12,
    kObs = 13,
    kSetorEstoque = 14,
    kSaidas = 15,
    kLegenda = 16
  };
  forms::PageControl frameproduto{*this, "frameproduto"};
  forms::TabSheet tscontrole{frameproduto, "tscontrole"};
  forms::TabSheet tsdescricao{frameproduto, "tsdescricao"};
  forms::TabSheet tsvalores{frameproduto, "tsvalores"};
  forms::TabSheet tsfiscais{frameproduto, "tsfiscais"};
  forms::TabSheet tsvendas{frameproduto, "tsvendas"};
  forms::TabSheet tscompras{frameproduto, "tscompras"};
  forms::TabSheet tsorccompra{frameproduto, "tsorccompra"};
  forms::TabSheet tsalterar{frameproduto, "tsalterar"};
  forms::TabSheet tsdistrib{frameproduto, "tsdistrib"};
  forms::TabSheet tsreservas{frameproduto, "tsreservas"};
  forms::TabSheet tsvdacliente{frameproduto, "tsvdacliente"};
  forms::TabSheet tsvp{frameproduto, "tsvp"};
  forms::TabSheet tsvs{frameproduto, "tsvs"};
  forms::TabSheet tsobs{frameproduto, "tsobs"};
  forms::TabSheet tssetor{frameproduto, "tssetor"};
  forms::TabSheet tssaidas{frameproduto, "tssaidas"};
  forms::TabSheet tslegenda{frameproduto, "tslegenda"};

  // "Controle": the list, the search and the filters.
  forms::DBGrid dbgrid1{tscontrole, "dbgrid1"};
  forms::GroupBox gppesquisa{tscontrole, "gppesquisa"};
  forms::Label lpesquisa{gppesquisa, "lpesquisa"};
  forms::Edit editpesquisa{gppesquisa, "editpesquisa"};
  forms::Label lpesqcod{gppesquisa, "lpesqcod"};
  forms::Edit edpesqcod{gppesquisa, "edpesqcod"};
  forms::Button btnpesquisar{gppesquisa, "btnpesquisar"};
  forms::CheckBox ckdesc{gppesquisa, "ckdesc"};
  forms::Label llistaordem{gppesquisa, "llistaordem"};
  forms::ComboBox listaordem{gppesquisa, "listaordem"};
  forms::PageControl pgfiltro{tscontrole, "pgfiltro"};
  forms::TabSheet tsfiltro{pgfiltro, "tsfiltro"};
  forms::TabSheet tsdatas{pgfiltro, "tsdatas"};
  forms::TabSheet tscontroles{pgfiltro, "tscontroles"};
  forms::TabSheet tssetores{pgfiltro, "tssetores"};
  forms::TabSheet tsobs2{pgfiltro, "tsobs2"};
  forms::TabSheet tsestoque{pgfiltro, "tsestoque"};
  forms::DBLookupComboBox dbmarca{tsfiltro, "dbmarca"};
  forms::DBLookupComboBox dbgrupo{tsfiltro, "dbgrupo"};
  forms::DBLookupComboBox dbsubgrupo{tsfiltro, "dbsubgrupo"};
  forms::DBLookupComboBox dbfornece{tsfiltro, "dbfornece"};
  forms::DBLookupComboBox dbnempresa{tsfiltro, "dbnempresa"};
  forms::DBLookupComboBox dbcontrole{tsfiltro, "dbcontrole"};
  forms::CheckBox posestoque{tsfiltro, "posestoque"};
  forms::ComboBox comboestoque{tsfiltro, "comboestoque"};
  forms::CheckBox dtatualiza{tsdatas, "dtatualiza"};
  forms::DateTimePicker vdtatualiza{tsdatas, "vdtatualiza"};
  forms::CheckBox opuvda{tsdatas, "opuvda"};
  forms::DateTimePicker dtuvda{tsdatas, "dtuvda"};
  forms::CheckBox opucpa{tsdatas, "opucpa"};
  forms::DateTimePicker dtucpa{tsdatas, "dtucpa"};
  forms::Label ledcf{tsdatas, "ledcf"};
  forms::Edit edcf{tsdatas, "edcf"};
  forms::CheckBox oppro1{tscontroles, "oppro1"};
  forms::CheckBox oppro2{tscontroles, "oppro2"};
  forms::CheckBox oppro3{tscontroles, "oppro3"};
  forms::CheckBox oppro4{tscontroles, "oppro4"};
  forms::CheckBox oppro5{tscontroles, "oppro5"};
  forms::Label ledtSetor1{tssetores, "ledtSetor1"};
  forms::Edit edtSetor1{tssetores, "edtSetor1"};
  forms::Label ledtSetor2{tssetores, "ledtSetor2"};
  forms::Edit edtSetor2{tssetores, "edtSetor2"};
  forms::Label ledobs{tsobs2, "ledobs"};
  forms::Edit edobs{tsobs2, "edobs"};
  forms::DateTimePicker dtaestentrega{tsestoque, "dtaestentrega"};
  forms::Edit edeentrega{tsestoque, "edeentrega"};
  forms::DateTimePicker dtaentregaconf{tsestoque, "dtaentregaconf"};
  forms::Edit edeentregaconf{tsestoque, "edeentregaconf"};
  forms::Edit edeger{tsestoque, "edeger"};
  forms::Edit edcoditem{tsestoque, "edcoditem"};
  forms::Label lbvda1{tscontrole, "lbvda1"};
  forms::Label pesc{tscontrole, "pesc"};
  forms::Label lbvda2{tscontrole, "lbvda2"};
  forms::DBText lbvda3{tscontrole, "lbvda3"};
  forms::Label lbvdars{tscontrole, "lbvdars"};
  forms::Button btnovopro{tscontrole, "btnovopro"};
  forms::Button btnedpro{tscontrole, "btnedpro"};
  forms::BitBtn BitBtn3{tscontrole, "BitBtn3"};
  forms::BitBtn BitBtn21{tscontrole, "BitBtn21"};
  forms::BitBtn BitBtn9{tscontrole, "BitBtn9"};
  forms::BitBtn BitBtn4{tscontrole, "BitBtn4"};
  forms::BitBtn BitBtn11{tscontrole, "BitBtn11"};
  forms::Button btnsair{tscontrole, "btnsair"};

  // The registration pages, each editable only through its "Editar".
  forms::Panel Panel1{tsdescricao, "Panel1"};
  forms::Button btnedpro1{tsdescricao, "btnedpro1"};
  forms::BitBtn BitBtn22{tsdescricao, "BitBtn22"};
  forms::DBEdit dbcodigo{Panel1, "dbcodigo"};
  forms::DBEdit DBEdit66{Panel1, "DBEdit66"};  // "Código Fornecedor", CODBARRA2
  forms::Panel Panel2{tsvalores, "Panel2"};
  forms::Button btnedpro2{tsvalores, "btnedpro2"};
  forms::BitBtn btsalvar2{tsvalores, "btsalvar2"};
  // One product's new table price settled in the price-adjustment dialog.
  forms::Button btajuste{tsvalores, "btajuste"};
  forms::BitBtn BitBtn26{tsvalores, "BitBtn26"};  // "Cancelar": drops the page's edits
  forms::DBEdit dbcusto{Panel2, "dbcusto"};
  // Created with their pages: "Código de Barras 1" and "2", "R$ Tabela 1"..
  // "6" (DBEdit41..DBEdit46) and "Margem 1".."6" (dbm01..dbm06).
  forms::DBEdit* dbcodbar1 = nullptr;
  forms::DBEdit* DBEdit83 = nullptr;
  std::array<forms::DBEdit*, 6> DBEdit4x{};
  std::array<forms::DBEdit*, 6> dbm0x{};
  forms::Panel Panel3{tsfiscais, "Panel3"};
  forms::Button btnedpro3{tsfiscais, "btnedpro3"};
  forms::BitBtn btsalvar3{tsfiscais, "btsalvar3"};
  forms::PageControl pgfiscal{Panel3, "pgfiscal"};
  forms::TabSheet tstributo{pgfiscal, "tstributo"};
  forms::TabSheet tsicms{pgfiscal, "tsicms"};
  forms::TabSheet tspiscofins{pgfiscal, "tspiscofins"};
  forms::TabSheet tsipi{pgfiscal, "tsipi"};
  forms::TabSheet tsclassificacoes{pgfiscal, "tsclassificacoes"};
  forms::TabSheet tsfrete{pgfiscal, "tsfrete"};
  forms::DBLookupComboBox dbsto{tstributo, "dbsto"};
  forms::DBLookupComboBox dbstt{tstributo, "dbstt"};

  // "Alterar Preços": how prices follow a new cost, the filters of the list
  // the price operations run over, and the restore from a backup copy.
  forms::GroupBox gbcampos{tsalterar, "gbcampos"};
  forms::RadioButton op1{gbcampos, "op1"};
  forms::RadioButton op11{gbcampos, "op11"};
  forms::CheckBox op11Cop{gbcampos, "op11Cop"};
  forms::GroupBox gbfiltroprecos{tsalterar, "gbfiltroprecos"};
  forms::DBLookupComboBox vdbfornece{gbfiltroprecos, "vdbfornece"};
  forms::DBLookupComboBox vdbgrupo{gbfiltroprecos, "vdbgrupo"};
  forms::DBLookupComboBox vdbsubgrupo{gbfiltroprecos, "vdbsubgrupo"};
  forms::DBLookupComboBox vdbcontrole{gbfiltroprecos, "vdbcontrole"};
  forms::DBLookupComboBox vdbmarca{gbfiltroprecos, "vdbmarca"};
  forms::BitBtn BitBtn15{gbfiltroprecos, "BitBtn15"};
  forms::GroupBox gbrestaura{tsalterar, "gbrestaura"};
  forms::Label ledbk{gbrestaura, "ledbk"};
  forms::Edit edbk{gbrestaura, "edbk"};
  forms::BitBtn BitBtn16{gbrestaura, "BitBtn16"};
  forms::BitBtn BitBtn13{gbrestaura, "BitBtn13"};
  forms::ProgressBar prog1{tsalterar, "prog1"};
  forms::Label regbloq{tsalterar, "regbloq"};

  // "Obs": the picture and the certificate.
  forms::Image figuraprod{tsobs, "figuraprod"};
  forms::Button btpastaimagem{tsobs, "btpastaimagem"};
  forms::Button btabreimagem{tsobs, "btabreimagem"};
  forms::Button btpastacert{tsobs, "btpastacert"};
  forms::Button btabrecert{tsobs, "btabrecert"};
  forms::BitBtn btsalvar13{tsobs, "btsalvar13"};
  forms::BitBtn btsalvar14{tssetor, "btsalvar14"};

  // "Saídas": the history and the entry of outputs and returns.
  forms::PageControl pgsaidas{tssaidas, "pgsaidas"};
  forms::TabSheet tshistorico{pgsaidas, "tshistorico"};
  forms::TabSheet tslancamento{pgsaidas, "tslancamento"};
  forms::Panel pfiltroservico{tshistorico, "pfiltroservico"};
  forms::Label lservdata{pfiltroservico, "lservdata"};
  forms::MaskEdit servdata{pfiltroservico, "servdata"};
  forms::Label lservlote{pfiltroservico, "lservlote"};
  forms::Edit servlote{pfiltroservico, "servlote"};
  forms::Button btfiltrar{pfiltroservico, "btfiltrar"};
  forms::DBGrid gridservico{tshistorico, "gridservico"};
  forms::Button btnovolanc{tslancamento, "btnovolanc"};
  forms::Button btsalvarlanc{tslancamento, "btsalvarlanc"};

  // The search: rebuilds the list from the filter controls and opens it.
  // False (with a message, the list as it was) for a code that is not a
  // whole number or a select the database refuses.
  bool pesqpro();
  // Loads the list's current product (or the linked product given) into the
  // data module's produtos and applies the user's cost and price rights.
  void achapro(std::int64_t linkedProduct = 0);
  // Leaves in upre the party's last price of the product, kind "V" (client)
  // or "C" (supplier); upre stays closed when the party does not use last prices.
  void ultimopre(std::string_view kind, std::int64_t party, std::int64_t product);
  // Opens the item dialog for the list's current product on top of the open document.
  void defineprod();
  // Writes the line the item dialog confirmed; false when nothing was written.
  bool escopro(const ItemLine& line);
  // Lists the product alone and gives it as the item dialog reads it.
  std::optional<ItemProduct> switchToProduct(std::int64_t code);
  // The picker of Session::products.pickProduct.
  std::optional<core::Session::ProductWindow::Picked> pickProduct(const core::Session::ProductWindow::Pick& pick);
  // Codes of the listed products, in list order (the list's position is kept).
  std::vector<std::int64_t> listedCodes();
  // The same from the list's current row to its end.
  std::vector<std::int64_t> listedCodesFromCurrent();

  void FormShow();
  void FormActivate();
  void applyRightsGates(bool firstActivation);
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void frameprodutoChange();
  void btnpesquisarEnter();
  void dbgrid1DblClick();
  void dbgrid1CellClick();
  void BitBtn21Click();
  void BitBtn9Click();
  void lbvda2Click();
  void btnovoproClick();
  void btnedproClick();
  void btnedpro1Click();
  void btnedpro2Click();
  void btajusteClick();
  void btnedpro3Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn11Click();
  void BitBtn22Click();
  void BitBtn26Click();
  // The product has confirmed sale or purchase lines.
  bool hasMovement(std::int64_t code);
  void dbcodigoExit();
  void dbstoExit();
  void dbsttExit();
  void DBEdit66Exit();
  void btpastaimagemClick();
  void btpastacertClick();
  void btabreimagemClick();
  void btabrecertClick();
  void pgsaidasChange();
  void btnovolancClick();
  void btsalvarlancClick();
  void btfiltrarClick();

  // The product in the window: its cost by the chain, commission charges
  // included, and its six prices by their margins, posted together; false
  // (with the failure told) when the row could not be written.
  bool atcusto();
  // atucusto in mode "n" (registrations/costs/atucusto.h) as the bulk update
  // runs it in this window: the radio op11 and the label regbloq take part.
  Decimal atucusto(std::int64_t code);
  void dbcustoClick();
  // Leaving "R$ Tabela k" (DBEdit41Exit..DBEdit46Exit): the margin of the
  // price typed; with no cost the margin stays.
  void DBEdit4xExit(int table);
  // Leaving "Margem k" (dbm01Exit..dbm06Exit): the price of the margin typed.
  void dbm0xExit(int table);
  // Leaving a barcode box (dbcodbar1 or DBEdit83): warns of a code another
  // product carries and of an invalid check digit; the code stays as typed.
  void dbcodbar1Exit(forms::DBEdit& box);
  // The list of the page "Alterar Preços": every product, or those of the
  // brand, group, sub-group, supplier and control chosen there.
  void abreqpro();
  void BitBtn13Click();
  void BitBtn15Click();
  void BitBtn16Click();


  // Settings of many products at once (produto_bulk*.cpp): the stock-control
  // flags of every product, a supplier's stale products, the filter values
  // and the family quantities of the listed ones, the label counts, the tax
  // situation, IPI framing, empty values and dates of every product, short
  // barcodes and the approximate tax burden per NCM. Each runs as one unit.
  forms::Button btnnegb{tsclassificacoes, "btnnegb"};  // "Blq"
  forms::Button btnmin{tsclassificacoes, "btnmin"};    // "Min"
  forms::Button btnneg{tsclassificacoes, "btnneg"};    // "Neg"
  forms::DateTimePicker dtaatpreco{gbfiltroprecos, "dtaatpreco"};
  forms::Button SpeedButton1{gbfiltroprecos, "SpeedButton1"};  // "OK"
  forms::Button def1{tsfiltro, "def1"}, def2{tsfiltro, "def2"}, def3{tsfiltro, "def3"}, def4{tsfiltro, "def4"},
      def5{tsfiltro, "def5"};
  forms::Button btfiltro{tscontrole, "btfiltro"};  // "Qt.Mínima"
  forms::GroupBox gpoqtmin{tscontrole, "gpoqtmin"};
  forms::Edit edqtmin{gpoqtmin, "edqtmin"}, edqturg{gpoqtmin, "edqturg"}, edqtmax{gpoqtmin, "edqtmax"};
  forms::Button btdefinir{gpoqtmin, "btdefinir"}, btsairqt{gpoqtmin, "btsairqt"};
  forms::BitBtn BitBtn6{tscontrole, "BitBtn6"};  // "Qtd Etq"
  forms::TabSheet tsempresa{pgfiltro, "tsempresa"};  // "Empresa"
  forms::BitBtn BitBtn5{tsempresa, "BitBtn5"};        // "Cod.Barras"
  forms::BitBtn imposto{tsempresa, "imposto"};        // "Impostos"
  forms::Label linha{tsempresa, "linha"};
  forms::ProgressBar pro2{tsempresa, "pro2"};
  // Shelf labels and listings of the list page.
  forms::BitBtn BitBtn14{tscontrole, "BitBtn14"};  // "Etiqueta"
  forms::BitBtn BitBtn10{tscontrole, "BitBtn10"};  // "Nova Qtd"
  forms::BitBtn BitBtn8{tscontrole, "BitBtn8"};    // "Listagem"
  forms::CheckBox vcf{tscontrole, "vcf"};          // "CF": the listing by NCM

  // "Alteração de preços" (produto_price_run*.cpp): one column of every
  // product of the page's filtered list, by a value ("rvl" with "Cálculo" and
  // "Campos", the cost and prices recomputed after) or set alike (the other
  // radios). Each product is its own savepoint; the run commits at its end.
  forms::GroupBox gbalteracao{tsalterar, "gbalteracao"};
  forms::RadioButton rvl{gbalteracao, "rvl"}, rmm{gbalteracao, "rmm"}, rcf{gbalteracao, "rcf"},
      ricmsnf{gbalteracao, "ricmsnf"}, ricmscup{gbalteracao, "ricmscup"}, rsittrib{gbalteracao, "rsittrib"},
      rsiva{gbalteracao, "rsiva"}, rsetor{gbalteracao, "rsetor"}, rreducao{gbalteracao, "rreducao"},
      vlt10pc{gbalteracao, "vlt10pc"};
  forms::Edit vl1{gbalteracao, "vl1"}, vl2{gbalteracao, "vl2"}, vl3{gbalteracao, "vl3"}, vl4{gbalteracao, "vl4"},
      vl5{gbalteracao, "vl5"}, vl7{gbalteracao, "vl7"}, vl8{gbalteracao, "vl8"}, vl9{gbalteracao, "vl9"};
  forms::DBLookupComboBox vl6o{gbalteracao, "vl6o"}, vl6t{gbalteracao, "vl6t"}, dbcsosn{gbalteracao, "dbcsosn"},
      vlt10p{gbalteracao, "vlt10p"}, vlt10c{gbalteracao, "vlt10c"};
  forms::GroupBox gbcalculo{tsalterar, "gbcalculo"};
  forms::RadioButton opc1{gbcalculo, "opc1"}, opc2{gbcalculo, "opc2"}, opc3{gbcalculo, "opc3"};
  forms::CheckBox rp{gbcalculo, "rp"};
  forms::BitBtn BitBtn27{gbcalculo, "BitBtn27"};  // "Atualiza"
  forms::RadioButton op2{gbcampos, "op2"}, op3{gbcampos, "op3"}, op4{gbcampos, "op4"}, op5{gbcampos, "op5"},
      op6{gbcampos, "op6"}, op7{gbcampos, "op7"}, op8{gbcampos, "op8"}, op9{gbcampos, "op9"}, op10{gbcampos, "op10"},
      op12{gbcampos, "op12"}, op13{gbcampos, "op13"}, op14{gbcampos, "op14"}, op15{gbcampos, "op15"},
      op16{gbcampos, "op16"}, op17{gbcampos, "op17"}, op18{gbcampos, "op18"};
  forms::ComboBox ndesc{gbcampos, "ndesc"}, nmargem{gbcampos, "nmargem"}, pvenda{gbcampos, "pvenda"},
      pvendaCop{gbcampos, "pvendaCop"}, ncomi{gbcampos, "ncomi"};
  forms::Edit cb1{gbfiltroprecos, "cb1"}, cb2{gbfiltroprecos, "cb2"}, edclafis{gbfiltroprecos, "edclafis"};
  forms::Label lprog1{tsalterar, "lprog1"};

  void BitBtn27Click();

  // The supplier price-list import of "Alterar Preços" (produto_price_list*.cpp).
  forms::GroupBox gbsincroniza{tsalterar, "gbsincroniza"};
  forms::Edit edtxt{gbsincroniza, "edtxt"}, edmul{gbsincroniza, "edmul"};
  forms::Button BitBtn17{gbsincroniza, "BitBtn17"}, BitBtn24{gbsincroniza, "BitBtn24"};
  forms::ComboBox layout{gbsincroniza, "layout"}, campoat{gbsincroniza, "campoat"};
  forms::CheckBox caditens{gbsincroniza, "caditens"};
  forms::Button btlayout{gbsincroniza, "btlayout"};  // "Layout"
  forms::BitBtn BitBtn18{gbsincroniza, "BitBtn18"};  // "Sincronizar"
  forms::GroupBox layouttxt{tsalterar, "layouttxt"};
  // Start column and length of each field, in the order of PriceField.
  std::array<forms::Edit*, 10> layoutStart{}, layoutLength{};
  forms::Button btlayoutok{layouttxt, "btlayoutok"};

  void BitBtn17Click();
  void BitBtn24Click();
  void btlayoutClick();
  // The predefined positions of the chosen layout into layouttxt.
  void preenchel();
  void BitBtn18Click();

  // The consultation pages (produto_pages.cpp), each query opened on its
  // page for the product loaded and reopened on every visit.
  db::Query pesq_ped{sharedTransaction(), "pesq_ped"}, qcpa{sharedTransaction(), "qcpa"},
      compra{sharedTransaction(), "compra"}, saldos{sharedTransaction(), "saldos"},
      cent{sharedTransaction(), "cent"}, reservas{sharedTransaction(), "reservas"},
      vdacliped{sharedTransaction(), "vdacliped"}, vinculo{sharedTransaction(), "vinculo"};
  db::DataSource dpesq_ped{"dpesq_ped", &pesq_ped}, dqcpa{"dqcpa", &qcpa}, dcompra{"dcompra", &compra},
      dsaldos{"dsaldos", &saldos}, dcent{"dcent", &cent}, dreservas{"dreservas", &reservas},
      dvdacliped{"dvdacliped", &vdacliped}, dvinculo{"dvinculo", &vinculo};
  forms::DBGrid pesqpedido{tsvendas, "pesqpedido"};
  forms::Label laviso{tsvendas, "laviso"};
  forms::Edit edserie{tsvendas, "edserie"}, edlote{tsvendas, "edlote"};
  forms::BitBtn BitBtn19{tsvendas, "BitBtn19"};  // "Localizar"
  forms::DBGrid gridcompras{tscompras, "gridcompras"}, gridorccompra{tsorccompra, "gridorccompra"};
  forms::DBGrid gridsaldos{tsdistrib, "gridsaldos"}, gridcent{tsdistrib, "gridcent"};
  forms::DBLookupComboBox nfempresa{tsdistrib, "nfempresa"};
  forms::BitBtn BitBtn1{tsdistrib, "BitBtn1"};  // "Verificar"
  forms::DBGrid gridreservas{tsreservas, "gridreservas"}, gridvdacliente{tsvdacliente, "gridvdacliente"};
  forms::DBGrid gridvp{tsvp, "gridvp"}, gridvs{tsvs, "gridvs"};
  forms::Label lprincipal{tsvs, "lprincipal"};

  // The page change's step for the consultation pages; false when the user's
  // rights sent him back to the list.
  bool openConsultationPage(int page);
  void BitBtn19Click();
  void pesqpedidoTitleClick(const forms::GridColumn& column);
  void BitBtn1Click();

  void btnnegbClick();
  void btnminClick();
  void btnnegClick();
  void SpeedButton1Click();
  // "Def" k (1 marca .. 5 controle): the key chosen in that filter on every listed product.
  void defClick(int k);
  void deffiltro(const std::string& column, std::int64_t key);
  void btfiltroClick();
  void btdefinirClick();
  void BitBtn6Click();
  void sitTribClick();
  void codIpiClick();
  void emptyValueClick(bool purchase);
  void dtCadastroClick();
  void BitBtn5Click();
  void impostoClick();
  void BitBtn10Click();
  void BitBtn14Click();
  void BitBtn8Click();

 private:
  void designListPage();
  void designFilterPages();
  void designDescriptionPage();
  void designValuesPage();
  void designFiscalPages();
  void designObsPage();
  void designSectorPage();
  void designOutputsPage();
  void designLegendPage();
  void designPricesPage();
  void connectPriceHandlers();
  bool pricesPageAllowed();
  bool mayUsePricesPage();
  bool openBackup(const std::string& path);
  bool backupHasPriceColumns();
  void connectHandlers();
  void captionShortcuts();
  void installHooks();
  void designBulkControls();
  void designPriceRun();
  void designPriceList();
  void designConsultationPages();
  void openSales(const std::string& order);
  void connectPriceList();
  void connectPriceRun();
  void connectBulkHandlers();
  // One bulk action's writes as one unit, committed at its end; a lock
  // conflict or another database error is told and undoes it all.
  bool bulkUnit(const std::function<void()>& work);
  // The right of operation control (O036), which "Blq", "Min", "Neg", the
  // five "Def" and "Cod.Barras" need; its refusal otherwise.
  bool mayControl();
  void setEveryFlag(const char* question, const char* column);
  // Reopens the list on the row it was on and reloads its product.
  void reopenListKeepingRow();

  core::Tconexao& dm();
  db::Transaction& sharedTransaction();
  db::DataSet& product();
  std::string userFlag(std::string_view column) const;
  std::string configSwitch(std::string_view column) const;
  bool visible(const std::function<bool()>& window) const { return window && window(); }
  bool saleOnScreen() const;
  std::int64_t listedCode();
  std::int64_t companyCode();

  // Activation and the rights of the user.
  void openLists();
  void reopenCodeLists();
  void listColumns();
  void applyEditGate(bool disablePanels);
  void applyProductRights();
  bool mayEditPrices() const;
  void setPanelsEnabled(bool enabled);
  int orderFromProfile();
  bool parameterGiven(bool click);
  bool runSearch(const ProductSearch& search);

  // The product record. A post the database refuses is dropped silently,
  // dropped with "Alterações não salvas !!", or shown and kept for the user to mend.
  enum class PostFailure { Silent, Unsaved, Shown };
  bool postProduct(PostFailure failure);
  bool referenced(std::int64_t code);
  bool codeAcceptable();
  void showPicture();
  void choosePath(const char* column, const char* filter);
  void openFile(const char* column);
  void deleteProduct(std::int64_t code, const std::string& name, const std::string& reason);

  // Picking.
  void chooseForPicker();
  int deliveryDays();
  // " RESERVADO " and the quantity reserved in open quotes, empty for none.
  std::string reservedText(std::int64_t code, Decimal& reserved);
  bool saleEntry(ItemEntry& entry);
  bool purchaseEntry(ItemEntry& entry);
  bool writeItem(const ItemLine& line);
  void afterItem();
  // The code at the current row of a data-module dataset (opened when closed); null for none.
  static db::Value currentCode(db::DataSet& d);

  void openCodeTable(const char* caption, const char* tipo, bool apply, int nameLength = 0);
  void openRegistration(const char* entry);

  bool prepared_ = false;
  // The layout last preset into layouttxt in this window; -1 for none.
  int presetLayout_ = -1;
  std::shared_ptr<bool> searchedOnEnter_ = std::make_shared<bool>(false);
  bool picking_ = false;
  // The code of the product loaded into the data module, to tell an edit of CODIGO.
  std::int64_t loadedCode_ = 0;
  // The controls the user's rights hide, make read-only or disable, with
  // their captions.
  std::vector<forms::Control*> costControls_;
  std::vector<forms::Control*> priceControls_;
  std::vector<forms::Control*> controlledControls_;
  // Session::products.listedCodes before this window replaced it.
  std::function<std::vector<std::int64_t>()> previousListedCodes_;
  std::function<std::vector<std::int64_t>()> previousListedCodesFromCurrent_;
};

}  // namespace lumenar::registrations
