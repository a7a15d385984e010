#pragma once
// The sales order window "Pedido de Venda/Devolução": the editor of one
// working document (an ORCAMENTO header with its ITENSORCA lines) of any
// operation letter. Created once at start-up; the pending-quotes hub shows it
// for a new document without waiting and for an opened one modally, through
// Session::editors.venda. The clients window's pick and the products window
// reach it through Session::sales.
//
// Life of a showing. The hub leaves the header current in the data module's
// orcamento (a new one posted, an opened one in edit). Activation, once per
// showing, sets the window up from the user's rights and reads the client and
// the items of that header; the header then stays in edit between handlers,
// and the routines that rewrite item lines do it with single statements and
// reopen the item list. The showing ends by abandon (Ctrl+F3: a header
// without client or seller may be deleted with its lines) or by closing,
// which recomputes the net value from the stored total, stores the header
// and commits (commit-retaining). Child windows (clients, conditions, staff,
// carriers, messages) closing over it do not run the activation again.
//
// Lines. Code entry (a code typed or scanned, Enter) and the products window
// (F4) add lines; the "Reg." and "Obs" tabs edit the line opened from the
// list in the data module's itensorcamento, posted as each box is left; the
// letter button under the operation radio gives the current line the radio's
// letter or suppresses part of it. Every line action needs a current line.
// F5 totals the order (vtotvda); F6 confirms it (vimppedvda): a sale takes its
// number, lines, stock and titles in one unit, then prints, and the quote it
// consumed goes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/layout/whole_number_edit.h"
#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "sales/flags/flags.h"
#include "sales/venda/price_tables.h"

namespace lumenar::db {
class DataSet;
}

namespace lumenar::sales {

struct SalesState;
struct Condition;

// What the window says of a function that comes in a later version.
inline constexpr const char* kFunctionNotAvailable = "Esta função ainda não está disponível nesta versão.";

class TFormvenda : public forms::Form {
 public:
  TFormvenda(core::Session& session, SalesState& sales);
  ~TFormvenda() override;

  core::Session& session;
  SalesState& sales;

  // The items of the open header with product, brand, group, sub-group and
  // control (item_lines.h); parameter vporca.
  db::Query qitensorca;
  db::DataSource dqitensorca{"dqitensorca", &qitensorca};
  db::Query qprodutos;  // "select * from PRODUTOS where produtos.codigo=:vcod"
  db::DataSource dqprodutos{"dqprodutos", &qprodutos};
  db::Query qvendedor;  // the sellers (O041 "2", "3" or "S")
  db::DataSource dqvendedor{"dqvendedor", &qvendedor};
  db::Query achacta;  // the payment conditions not blocked ("B")
  db::DataSource dachacta{"dachacta", &achacta};
  db::Query nempresa;  // the companies
  db::DataSource dnempresa{"dnempresa", &nempresa};
  db::Query clipontos;  // the client who earns the sale's points
  db::DataSource dclipontos{"dclipontos", &clipontos};
  // Quantities of the open header per line letter V, O, D, T, B (parameter vorca).
  db::Query qsvda, qsorca, qsdevolve, qstroca, qsbrinde;

  // Header.
  forms::Label lnumorca{*this, "lnumorca"};
  forms::DBEdit vnumorca{*this, "vnumorca"};
  forms::Label lcliente{*this, "lcliente"};
  core::WholeNumberEdit DBEdit51;
  forms::DBEdit dbnomecli{*this, "dbnomecli"};
  forms::BitBtn btclientes{*this, "btclientes"};  // "F3-Clientes"
  forms::Label lvendedor{*this, "lvendedor"};     // "Vendedor - F7", opens the staff window
  forms::DBLookupComboBox nvendedor{*this, "nvendedor"};
  forms::Label Label2{*this, "Label2"};  // "%Comissão"
  forms::DBEdit dbcomissao{*this, "dbcomissao"};
  forms::Label lcondpagto{*this, "lcondpagto"};  // "Condições de Pagamento - F8", opens the conditions
  forms::DBLookupComboBox dbnpagto{*this, "dbnpagto"};
  forms::Label ltabela{*this, "ltabela"};
  // The price table: the user's allowed tables; its text is the table the
  // lines are priced on (TABELA follows it when it is chosen or left).
  forms::ComboBox listatabela{*this, "listatabela"};
  forms::Label lempresa{*this, "lempresa"};
  forms::DBLookupComboBox dbempresa{*this, "dbempresa"};
  forms::Label lvdtavda{*this, "lvdtavda"};
  forms::DateTimePicker vdtavda{*this, "vdtavda"};  // the sale date
  forms::Label lcbtipoimp{*this, "lcbtipoimp"};
  forms::ComboBox cbtipoimp{*this, "cbtipoimp"};        // print type, read by the confirmation
  forms::DBRadioGroup tpoper{*this, "tpoper"};          // VO
  forms::DBRadioGroup tporc{*this, "tporc"};            // RCP
  forms::DBCheckBox DBCheckBox1{*this, "DBCheckBox1"};  // TIPOPR: "P" percent, "R" amount
  forms::Label ldesconto{*this, "ldesconto"};
  forms::DBEdit dbdesconto{*this, "dbdesconto"};
  // Under the operation radio: the current line takes the radio's letter.
  forms::Button btdefineitem{*this, "btdefineitem"};
  // Beside it: every line or the current one to deliver, or to wait for the arrival notice.
  forms::Button btentregas{*this, "btentregas"};
  forms::Button btaviso{*this, "btaviso"};
  forms::Label lfone{*this, "lfone"};  // the client's phone
  forms::Edit Edit1{*this, "Edit1"};   // hidden password box of later checks

  // Items.
  forms::PageControl pgitens{*this, "pgitens"};
  forms::TabSheet tsitens{pgitens, "tsitens"};
  forms::TabSheet tsreg{pgitens, "tsreg"};
  forms::TabSheet tstrocar{pgitens, "tstrocar"};
  forms::TabSheet tsresumo{pgitens, "tsresumo"};
  forms::TabSheet tspontos{pgitens, "tspontos"};
  forms::TabSheet tsdep{pgitens, "tsdep"};
  forms::TabSheet tsobs{pgitens, "tsobs"};
  forms::TabSheet tsordem{pgitens, "tsordem"};
  forms::TabSheet tscomis{pgitens, "tscomis"};
  forms::TabSheet tsentregar{pgitens, "tsentregar"};
  forms::TabSheet tsleg{pgitens, "tsleg"};
  forms::Label lpesqpro{tsitens, "lpesqpro"};
  forms::Edit pesqpro{tsitens, "pesqpro"};    // code or barcode entry
  forms::Button pesqcod{tsitens, "pesqcod"};  // entering it runs code entry
  forms::DBGrid dbitensorca{tsitens, "dbitensorca"};
  // "Reg.": the line opened from the list.
  forms::Label lprodutoitem{tsreg, "lprodutoitem"};
  forms::Label lqtde{tsreg, "lqtde"};
  forms::DBEdit dbqtde{tsreg, "dbqtde"};
  forms::Label lunitario{tsreg, "lunitario"};
  forms::DBEdit dbunitario{tsreg, "dbunitario"};
  forms::Label ldescitem{tsreg, "ldescitem"};
  forms::DBEdit dbdescitem{tsreg, "dbdescitem"};  // the line's percentage, for users with O027 "S"
  forms::Label ltotalitem{tsreg, "ltotalitem"};
  forms::DBEdit dbtotalitem{tsreg, "dbtotalitem"};
  forms::Label lembalagem{tsreg, "lembalagem"};
  forms::DBEdit dbembalagem{tsreg, "dbembalagem"};  // packages (QTS), with CONFIGURA.O050 "S"
  forms::Label lmargem{tsreg, "lmargem"};           // "%Margem"
  forms::DBEdit dbmargem{tsreg, "dbmargem"};        // QT2, for users with O020 "S"
  forms::Button bttabela{tsreg, "bttabela"};
  forms::Button btvoltar{tsreg, "btvoltar"};
  forms::Button btexcluir{tsreg, "btexcluir"};
  // "Obs": the line's note, series, lot and company.
  forms::Label lobsitem{tsobs, "lobsitem"};
  forms::DBEdit dbobsitem{tsobs, "dbobsitem"};
  forms::Button btpadraoobs{tsobs, "btpadraoobs"};
  forms::Label lserie{tsobs, "lserie"};
  forms::DBEdit dbserie{tsobs, "dbserie"};
  forms::Label llote{tsobs, "llote"};
  forms::DBEdit dblote{tsobs, "dblote"};
  forms::Label lempresaitem{tsobs, "lempresaitem"};
  forms::DBLookupComboBox dbempresaitem{tsobs, "dbempresaitem"};
  forms::Button btpadraoempresa{tsobs, "btpadraoempresa"};  // never enabled
  forms::Label lordermimp{tsordem, "lordermimp"};
  forms::ComboBox ordermimp{tsordem, "ordermimp"};
  forms::Button btordem{tsordem, "btordem"};
  // "Entregar": the lines by delivery letter, one sub-tab each.
  forms::PageControl pgentrega{tsentregar, "pgentrega"};
  forms::TabSheet tsentrega{pgentrega, "tsentrega"};
  forms::TabSheet tsaviso{pgentrega, "tsaviso"};
  forms::TabSheet tsretira{pgentrega, "tsretira"};
  forms::DBGrid dbentregar{tsentrega, "dbentregar"};
  forms::DBGrid dbaguardar{tsaviso, "dbaguardar"};
  forms::DBGrid dbretira{tsretira, "dbretira"};
  // "Trocar": the current line's product replaced, or the quote copied in a brand.
  forms::Button btescolheitem{tstrocar, "btescolheitem"};
  forms::Label lmarcatroca{tstrocar, "lmarcatroca"};
  forms::DBLookupComboBox cbmarca{tstrocar, "cbmarca"};
  forms::Button btcriaorca{tstrocar, "btcriaorca"};
  // "Comis.": the line's commission, applied to every line of its product group.
  forms::Label lcomisproduto{tscomis, "lcomisproduto"};
  forms::Label lcomisgrupo{tscomis, "lcomisgrupo"};
  forms::Label lcomissaoitem{tscomis, "lcomissaoitem"};
  forms::Edit edcomissaoitem{tscomis, "edcomissaoitem"};
  forms::Button btaplicagrupo{tscomis, "btaplicagrupo"};
  // "Resumo": cost, sale and purchase of the quote and their margins.
  forms::Button btsomar{tsresumo, "btsomar"};
  std::array<forms::Edit*, 9> resumo{};  // the boxes in kSummaryBoxes order
  // "Pontos": the client credited with the sale's points (the header's PONTOS).
  forms::Label lpontos{tspontos, "lpontos"};
  core::WholeNumberEdit dbpontos;
  forms::DBEdit dbnomepontos{tspontos, "dbnomepontos"};
  forms::Button btclipontos{tspontos, "btclipontos"};      // "Clientes"
  forms::Button btcancelapontos{tspontos, "btcancelapontos"};  // "Cancelar"
  // "Dep.": the deposit mark of each line.
  forms::DBGrid dbdep{tsdep, "dbdep"};

  // "F9-Observações".
  forms::GroupBox gbobs{*this, "gbobs"};
  forms::PageControl pgobsped{gbobs, "pgobsped"};
  forms::TabSheet tsobsped{pgobsped, "tsobsped"};
  forms::TabSheet tsfatura{pgobsped, "tsfatura"};
  forms::TabSheet tstransp{pgobsped, "tstransp"};
  forms::TabSheet tsfrete{pgobsped, "tsfrete"};
  forms::TabSheet tsimagem{pgobsped, "tsimagem"};
  forms::TabSheet tsdtorca{pgobsped, "tsdtorca"};
  forms::TabSheet tsvdaapp{pgobsped, "tsvdaapp"};
  forms::DBMemo dbobs{tsobsped, "dbobs"};
  forms::DBMemo dbfatura{tsfatura, "dbfatura"};
  forms::Label lbtransp{tstransp, "lbtransp"};  // "Transportadora/Entregador", opens the carriers
  forms::DBLookupComboBox codentrega{tstransp, "codentrega"};
  forms::DBRadioGroup DBRadioGroup1{tsfrete, "DBRadioGroup1"};  // TIPOFRETE
  forms::DBCheckBox dbdestacafrete{tsfrete, "dbdestacafrete"};
  forms::Label lvalorfrete{tsfrete, "lvalorfrete"};
  forms::DBEdit dbvalorfrete{tsfrete, "dbvalorfrete"};
  forms::Button btvolume{tsfrete, "btvolume"};  // "Volume": the carrier's label
  forms::DBEdit dbpastaimagem{tsimagem, "dbpastaimagem"};
  forms::Button btlocalizar{tsimagem, "btlocalizar"};  // "Localizar arquivo"
  forms::Image imagem{tsimagem, "imagem"};
  forms::Label ldtorca{tsdtorca, "ldtorca"};
  forms::DBEdit dbdtorca{tsdtorca, "dbdtorca"};
  forms::Button btdtorca{tsdtorca, "btdtorca"};
  forms::Memo memoapp{tsvdaapp, "memoapp"};

  // Instalments: "Pag.1".."Pag.4", six due dates and values each, and the
  // progressive discounts.
  static constexpr int kInstalmentBoxes = 24;
  // The window's width and its right column (notes, instalments): wider than
  // the other windows beside the menu, so the header's company box shows a
  // company's name.
  static constexpr int kWidth = 912;
  static constexpr int kRightColumn = 728;
  // The notes group's height above the instalments; tall enough for the
  // freight page's boxes.
  static constexpr int kNotesHeight = 160;
  forms::PageControl pgvenctoped{*this, "pgvenctoped"};
  forms::TabSheet tspag1{pgvenctoped, "tspag1"};
  forms::TabSheet tspag2{pgvenctoped, "tspag2"};
  forms::TabSheet tspag3{pgvenctoped, "tspag3"};
  forms::TabSheet tspag4{pgvenctoped, "tspag4"};
  forms::TabSheet tsdescontos{pgvenctoped, "tsdescontos"};
  std::array<forms::DBEdit*, kInstalmentBoxes> vencimentos{};  // VC01..VC24
  std::array<forms::DBEdit*, kInstalmentBoxes> valores{};      // VL01..VL24
  std::array<forms::DBEdit*, 6> descontos{};                   // DESC1..DESC6

  // Bottom row.
  forms::BitBtn btprodutos{*this, "btprodutos"};  // "F4-Produtos"
  forms::BitBtn bt11{*this, "bt11"};              // "F5-Total"
  forms::BitBtn btf6{*this, "btf6"};              // "F6"
  forms::Label ltotal{*this, "ltotal"};
  forms::Edit labeltotal{*this, "labeltotal"};
  forms::Label ltotalliq{*this, "ltotalliq"};
  forms::DBEdit dbtotalliq{*this, "dbtotalliq"};
  forms::Label pvda{*this, "pvda"};             // the order's margin
  forms::BitBtn btestoque{*this, "btestoque"};  // the stock of every line recounted
  forms::BitBtn BitBtn7{*this, "BitBtn7"};      // "Gerar arquivo texto": the supplier's order files

  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"}, F3{teclas, "F3"}, F4{teclas, "F4"}, F5{teclas, "F5"}, F6{teclas, "F6"},
      F7{teclas, "F7"}, F8{teclas, "F8"}, F9{teclas, "F9"}, F10{teclas, "F10"}, F11{teclas, "F11"}, F12{teclas, "F12"};
  forms::Action CtrlF2{teclas, "CtrlF2"}, CtrlF3{teclas, "CtrlF3"}, CtrlF4{teclas, "CtrlF4"}, CtrlF5{teclas, "CtrlF5"},
      CtrlF6{teclas, "CtrlF6"}, CtrlF7{teclas, "CtrlF7"};

  // Routines other windows call.
  // Points the data module's itensorcamento at one line.
  void abreitens(std::int64_t item);
  // Reopens the item list on the header in the current print order, back on the saved row.
  void reopenItems();
  // The client choice (F3): the clients window as picker, then the notes.
  void definecli();
  // Price tables: the list refilled, a table chosen, the list left, every line re-priced.
  void addtab();
  void alttab();
  void listatabelaExit();
  void alttabitem();
  // Due dates of the order's condition, and the interest re-pricing after a click.
  void calcpagto();
  // Code entry: the code box (the counter sale's barcode box while this
  // window is hidden) into a new line or added to the same product's line.
  void vdaporcod();
  // Abandon (Ctrl+F3).
  void fecha();
  // Closing a document the hub created for this opening, left without a
  // line: it goes, so the hub keeps no empty quote. True when it went.
  bool dropEmptyNewDocument();
  // F5 and F6 are keys: the focus stays in the line's box being typed, whose
  // exit has not run. They check it as leaving it would: false when that box
  // (now, or as the focus left it for a button) refused what was typed.
  bool typedBoxAccepted();
  // Another terminal sold or deleted the open quote: told (kQuoteGone), the
  // window drops what it held of it, writes nothing more to it and may close.
  // True then.
  bool quoteGoneElsewhere();
  void dropGoneQuote();
  // Totals (F5, "F5-Total") and confirmation (F6, the "F6" button).
  void vtotvda();
  void F5Execute();
  void bt11Click();
  // The "Vda APP" memo's order into the open quote; false when it was refused.
  bool importAppOrder();
  void vimppedvda();
  // "Volume": the quote's weights, cubic metres, volumes and pieces to the carrier's label.
  void btvolumeClick();
  void btnimppedClick();
  // The last vimppedvda went through to its print: a sale posted or a quote logged.
  bool confirmed() const { return confirmed_; }
  // Reopens the item list on the header in an ORDER BY of item lists.
  void openItems(std::string_view order);

  // Handlers.
  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void DBEdit51Exit();
  void nvendedorExit();
  void dbnpagtoEnter();
  void dbnpagtoClick();
  void tpoperClick();
  void DBRadioGroup1Click();
  void vencimentoClick(int instalment);
  void pgitensChange();
  void btordemClick();
  void pgobspedChange();
  void btlocalizarClick();
  void pesqcodEnter();
  void btprodutosClick();  // F4 too
  // Lines.
  void dbitensorcaDblClick();
  void dbqtdeExit();  // the series and lot boxes too
  void dbunitarioExit();
  void dbtotalitemExit();  // the line's percentage too
  void dbembalagemExit();
  void dbmargemExit();
  void bttabelaClick();
  void btvoltarClick();  // on entering the button too
  void deletaiten();
  void btpadraoobsClick();
  void btdefineitemClick();
  void btestoqueClick();
  void BitBtn7Click();
  void lcondpagtoClick();
  // Delivery and deposit marks.
  void btentregasClick();
  void btavisoClick();
  void dbentregarDblClick();
  void dbaguardarDblClick();
  void pgentregaChange();
  void dbdepDblClick();
  void dbdepTitleClick(const forms::GridColumn& column);
  void btaplicagrupoClick();
  void btsomarClick();
  // "Trocar".
  void btescolheitemClick();
  void btcriaorcaClick();
  // "Pontos".
  void showPointsClient();
  void btclipontosClick();
  void dbpontosExit();
  void btcancelapontosClick();
  void lvendedorClick();
  void lbtranspClick();
  void F10Execute();
  void F11Execute();

 private:
  void layout();
  void layoutHeader();
  void layoutItems();
  void layoutLineTabs();
  void layoutMarks();
  void layoutCommissionSummary();
  void layoutPoints();
  // Gives every line of the quote the points client and shows him.
  void applyPoints(std::int64_t client);
  void showCommissionTab();
  void clearSummary();
  void layoutNotes();
  void layoutInstalments();
  void bindData();
  void connectEvents();
  void installHooks();

  db::DataSet& header();
  std::int64_t headerCode();
  // Puts the header in edit when it is not being edited already.
  void editHeader();
  // A flag of the current user, "" without one; a system switch, "" without the row.
  std::string userFlag(std::string_view name);
  std::string systemSwitch(std::string_view name);
  std::int64_t userCode();
  // The condition of the header's CODPAGTO; nothing when it has none or it is gone.
  std::optional<Condition> headerCondition();
  // Reopens vdacliente on a client and shows its phone.
  void loadClient(std::int64_t code);
  void applyPrintOrder(std::string_view code);
  // Code entry of one code; false when the code stays in its box (not a
  // number, or the user tries again).
  bool enterCode(const std::string& code);
  void endCodeEntry();
  // The current line of the list; 0 when the list is empty.
  std::int64_t currentLine();
  void applyLineRights();
  // Opens a line on the line tabs, its price as the floor; with no line
  // (code 0, or a line gone) the boxes are read-only.
  void openLine(std::int64_t code);
  // The line opened in itensorcamento, posted and put back in edit; false when none is open.
  bool editLine();
  // A column of the product of the line being edited (a column name of this window's own).
  Decimal lineProduct(std::string_view column);
  // A unit price the user may not give: below the price the line had when
  // its editing began, for a user whose O027 is "N". Tells him so.
  bool priceRefused(const Decimal& unit);
  // Drops the header's net value and discount so the next totals pass computes them afresh.
  void voidNetValue();
  // Posts the line and goes back to the list on the saved row.
  void backToList();
  void splitLine(const Decimal& kept);
  std::int64_t lineCompany();
  void showNotAvailable();
  // "Definir <mark> em todos os itens ?": Yes gives allLines, No the current
  // line's condition; empty when there is no current line to mark.
  std::string markScope(std::string_view mark, std::string_view allLines);
  // An update of this quote's lines (its :vorca bound here); the list is
  // reopened on its row, within the delivery sub-tab shown. False when refused.
  bool updateLines(const std::string& sql, std::vector<std::pair<std::string, db::Value>> params);
  void reopenShownItems();
  // The user's right to sell on a price table.
  Right rightOn(int table);
  // Re-prices the lines of the header on a table, with an interest in the
  // prices when one is given (rounded to the product's price places when
  // roundByProduct); secondPrice also writes UNITARIO2.
  void repriceLines(int table, std::optional<double> interest, bool roundByProduct, bool secondPrice);
  // The table the list shows as the lines are priced: 1 for "", "0" and "1";
  // nothing for a text that names no table.
  std::optional<int> listedTable() const;
  void setTable(int table);
  void dueDates(const Condition& condition);
  void interestRepricing(const Condition& condition);
  void restoreNotesGroup();
  void showPicture(bool reportFailure);
  void writeNetValue();
  // The net value of the header's stored total, discount, freight, interest
  // and IPI, as the totals pass would give it; 0 for a total of 0.
  Decimal netOfStoredTotal();
  void refreshHubOnThisQuote();
  void refreshHubRow();

  class TotalsPass;    // totals_pass.cpp
  class Confirmation;  // confirm_sale.cpp

  bool prepared_ = false;           // the activation of this showing ran
  bool confirmed_ = false;          // the last confirmation reached its print
  bool removed_ = false;            // abandon or a sale removed the header: closing writes nothing
  std::int64_t newDocument_ = 0;    // the document the hub created for this opening
  bool boxRefused_ = false;         // the last exit of a line's box refused what was typed
  std::int64_t appliedPoints_ = 0;  // the points client last shown: a refused code brings him back
  std::int64_t appliedClient_ = 0;  // the client the window last applied: the code box acts on a change
};

}  // namespace lumenar::sales
