#pragma once
// The cash desk TFormcaixa ("Controle de caixa") of a terminal: it finds the
// receivables, the payables and the cash-ledger entries, marks the titles the
// next settlement takes, totals them, and keeps the ledger's direct entries.
// Created once at start-up; the main menu's "Caixa" and the counter sale show
// it modally, and its lists keep their last search between showings.
//
// Marks. A receivable (CONTAREC.SELECIONAI) and its order's sale lines
// (ITENSPEDIDO.SELECIONAI, only for orders above 1) carry the terminal's
// number, a payable (CONTAPAG.SELECIONA) the whole terminal name. The marks
// live in the rows: another terminal's mark is taken over only when the
// cashier says so, and a row another attachment holds refuses the mark
// ("Pedido em uso por outro usuário !!") with nothing changed.
//
// Ledger entry life cycle. "Novo" writes a direct entry (MOTIVO 99999)
// through the one CAIXA writer and leaves it in edit on "Laç.do Caixa"; what
// the cashier types is posted when he leaves it (a ledger search, "Sair",
// the tab, "Excluir", a move of the ledger list), after a warning when it has
// no condition, bank or portfolio. Entries whose description records a
// cancelled or deleted document keep their description and are never deleted.
//
// Comanda: see finance/cash/comanda.h; the release slip: release_slip.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "finance/cash/order_copy.h"
#include "finance/titles/cash_shares.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/base/decimal.h"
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

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::finance {

struct CashDeskState;
class CashClassifier;
struct Classification;
namespace settle {
struct MarkedRows;
}

class TFormcaixa : public forms::Form {
 public:
  TFormcaixa(core::Session& session, CashDeskState& cash);
  ~TFormcaixa() override;

  core::Session& session;
  CashDeskState& cash;

  // Where the release slip may go and how a raw job reaches a queue; the
  // system's spooler unless a test replaces them.
  std::function<std::vector<std::string>()> printQueues;
  std::function<void(const std::string& queue, std::string_view bytes)> rawJob;

  db::Query qreceber;
  db::DataSource dreceber{"dreceber", &qreceber};
  db::Query qpagar;
  db::DataSource dpagar{"dpagar", &qpagar};
  db::Query qsomar;  // this terminal's marked receivables: VALORTOTAL, TOTDESC
  db::DataSource dsomar{"dsomar", &qsomar};
  db::Query qsoma;  // this terminal's marked payables
  db::Query qsomacx;  // VALORTOTAL: credits less debits of one bank and portfolio in the period
  // The cash closing ("Fechar") and the comanda adjustments ("Ajustes Cx"):
  // the balance before the period per bank and portfolio, the period's
  // entries, its titles by seller and its adjustments, which the cash reports print.
  db::Query saldoa;
  db::Query qcaixa;
  db::DataSource dqcaixa{"dqcaixa", &qcaixa};
  db::Query qcomissao;
  db::DataSource dqcomissao{"dqcomissao", &qcomissao};
  db::Query ajuste;
  db::DataSource qajuste{"qajuste", &ajuste};
  db::Query qnterminal;
  db::DataSource dqnterminal{"dqnterminal", &qnterminal};
  db::Query qempresas;  // the companies of the entry's "Empresa"
  db::DataSource dqempresas{"dqempresas", &qempresas};
  db::Statement sele;
  // The order copy: the copied lines (the layouts' qvia2) and the sums of the
  // copied order's own titles (the layouts' dsomar while a copy prints).
  db::Query via2;
  db::DataSource qvia2{"qvia2", &via2};
  db::Query qsomacopia;
  db::Query itens;  // the sale lines this terminal marked
  db::DataSource ditens{"ditens", &itens};

  forms::PageControl PageCaixa{*this, "PageCaixa"};

  // Page 0, "A Receber".
  forms::TabSheet tsreceber{PageCaixa, "tsreceber"};
  forms::GroupBox gbpesquisa{tsreceber, "gbpesquisa"};  // "Pesquisa"
  forms::Label lpesqcod{gbpesquisa, "lpesqcod"};
  forms::Edit pesqcod{gbpesquisa, "pesqcod"};
  forms::Label lpesquisa{gbpesquisa, "lpesquisa"};
  forms::Edit editpesquisa{gbpesquisa, "editpesquisa"};
  forms::Label lvpedido{gbpesquisa, "lvpedido"};
  forms::Edit vpedido{gbpesquisa, "vpedido"};
  forms::CheckBox qqparte{gbpesquisa, "qqparte"};
  forms::RadioButton op1{gbpesquisa, "op1"};
  forms::RadioButton op2{gbpesquisa, "op2"};
  forms::CheckBox validaper{gbpesquisa, "validaper"};
  forms::DateTimePicker peri{gbpesquisa, "peri"};
  forms::DateTimePicker perf{gbpesquisa, "perf"};
  forms::ComboBox cxordem{gbpesquisa, "cxordem"};
  forms::BitBtn btnpesquisar{gbpesquisa, "btnpesquisar"};
  forms::DBGrid gridreceber{tsreceber, "gridreceber"};
  forms::GroupBox gbfiltro{tsreceber, "gbfiltro"};  // "Filtro SQL"
  forms::Label ltotal{gbfiltro, "ltotal"};
  forms::Edit Edit1{gbfiltro, "Edit1"};
  forms::Label lsele{gbfiltro, "lsele"};
  forms::Edit edsele{gbfiltro, "edsele"};
  forms::Label lselejur{gbfiltro, "lselejur"};
  forms::Edit edselejur{gbfiltro, "edselejur"};
  forms::Panel preceber{tsreceber, "preceber"};
  forms::BitBtn BitBtn21{preceber, "BitBtn21"};  // "Totalizar"
  forms::BitBtn BitBtn23{preceber, "BitBtn23"};  // "Cheques"
  forms::BitBtn BitBtn8{preceber, "BitBtn8"};    // "Atualizar"
  forms::BitBtn BitBtn17{preceber, "BitBtn17"};  // "Cta Receb"
  forms::BitBtn BitBtn19{preceber, "BitBtn19"};  // "Clientes"
  forms::BitBtn btnecf{preceber, "btnecf"};      // "ECF", hidden
  forms::BitBtn btnrecibo{preceber, "btnrecibo"};
  forms::BitBtn btnbaixa{preceber, "btnbaixa"};
  forms::BitBtn btnvia2{preceber, "btnvia2"};
  forms::BitBtn BitBtn18{preceber, "BitBtn18"};  // "F2-Selec."
  forms::BitBtn btnestorno{preceber, "btnestorno"};
  forms::BitBtn btp2{preceber, "btp2"};          // "SAT"
  forms::BitBtn BitBtn15{preceber, "BitBtn15"};  // "Selecionar"
  forms::BitBtn BitBtn28{preceber, "BitBtn28"};  // "Sair"

  // Page 1, "A Pagar".
  forms::TabSheet tspagar{PageCaixa, "tspagar"};
  forms::GroupBox gbpesquisap{tspagar, "gbpesquisap"};
  forms::Label lpesquisap{gbpesquisap, "lpesquisap"};
  forms::Edit editpesquisap{gbpesquisap, "editpesquisap"};
  forms::Label lvpedidop{gbpesquisap, "lvpedidop"};
  forms::Edit vpedidop{gbpesquisap, "vpedidop"};
  forms::CheckBox qqpartepg{gbpesquisap, "qqpartepg"};
  forms::RadioButton op1p{gbpesquisap, "op1p"};
  forms::RadioButton op2p{gbpesquisap, "op2p"};
  forms::CheckBox validaperpg{gbpesquisap, "validaperpg"};
  forms::DateTimePicker vperip{gbpesquisap, "vperip"};
  forms::DateTimePicker vperfp{gbpesquisap, "vperfp"};
  forms::BitBtn BitBtn1{gbpesquisap, "BitBtn1"};  // "Localizar"
  forms::DBGrid gridpagar{tspagar, "gridpagar"};
  forms::GroupBox gbfiltrop{tspagar, "gbfiltrop"};
  forms::Label ltotalp{gbfiltrop, "ltotalp"};
  forms::Edit Edit2{gbfiltrop, "Edit2"};
  forms::Label lselep{gbfiltrop, "lselep"};
  forms::Edit edselepg{gbfiltrop, "edselepg"};
  forms::Panel ppagar{tspagar, "ppagar"};
  forms::BitBtn BitBtn4{ppagar, "BitBtn4"};  // "Totalizar"
  forms::BitBtn btnestornop{ppagar, "btnestornop"};
  forms::BitBtn BitBtn7{ppagar, "BitBtn7"};  // "Bancário"
  forms::BitBtn btnbaixap{ppagar, "btnbaixap"};
  forms::BitBtn BitBtn3{ppagar, "BitBtn3"};    // "Atualizar"
  forms::BitBtn BitBtn9{ppagar, "BitBtn9"};    // "Cta Pagar"
  forms::BitBtn BitBtn14{ppagar, "BitBtn14"};  // "Sair"

  // The reason of a reversal ("Classificação do cancelamento"), one panel on
  // each page: "Ok" reverses, "Sair" hides it.
  forms::GroupBox gpmot{tsreceber, "gpmot"};
  forms::Label lmotivo{gpmot, "lmotivo"};
  forms::DBLookupComboBox dbmotivo{gpmot, "dbmotivo"};
  forms::BitBtn BitBtn40{gpmot, "BitBtn40"};  // "Ok"
  forms::BitBtn BitBtn41{gpmot, "BitBtn41"};  // "Sair"
  forms::GroupBox gpmot2{tspagar, "gpmot2"};
  forms::Label lmotivo2{gpmot2, "lmotivo2"};
  forms::DBLookupComboBox dbmotivo2{gpmot2, "dbmotivo2"};
  forms::BitBtn BitBtn43{gpmot2, "BitBtn43"};  // "Ok"
  forms::BitBtn BitBtn42{gpmot2, "BitBtn42"};  // "Sair"

  // Page 2, "Caixa": the ledger list (the data module's caixa).
  forms::TabSheet tscaixa{PageCaixa, "tscaixa"};
  forms::GroupBox gbpesquisac{tscaixa, "gbpesquisac"};
  forms::Label lpesquisac{gbpesquisac, "lpesquisac"};
  forms::Edit editpesquisac{gbpesquisac, "editpesquisac"};
  forms::Label lvpedidoc{gbpesquisac, "lvpedidoc"};
  forms::Edit vpedidoc{gbpesquisac, "vpedidoc"};
  forms::RadioButton op1c{gbpesquisac, "op1c"};
  forms::RadioButton op2c{gbpesquisac, "op2c"};
  forms::DateTimePicker vperic{gbpesquisac, "vperic"};
  forms::DateTimePicker vperfc{gbpesquisac, "vperfc"};
  forms::BitBtn BitBtn2{gbpesquisac, "BitBtn2"};  // "Localizar"
  forms::DBGrid gridcaixa{tscaixa, "gridcaixa"};
  forms::GroupBox gbfiltroc{tscaixa, "gbfiltroc"};
  forms::Label lvdbco{gbfiltroc, "lvdbco"};
  forms::DBLookupComboBox vdbco{gbfiltroc, "vdbco"};
  forms::Label lvdcar{gbfiltroc, "lvdcar"};
  forms::DBLookupComboBox vdcar{gbfiltroc, "vdcar"};
  forms::Label lnterminal{gbfiltroc, "lnterminal"};
  forms::DBLookupComboBox nterminal{gbfiltroc, "nterminal"};
  forms::Label ltotcx{gbfiltroc, "ltotcx"};
  forms::Edit edtotcx{gbfiltroc, "edtotcx"};
  forms::Panel pcaixa{tscaixa, "pcaixa"};
  forms::BitBtn BitBtn26{pcaixa, "BitBtn26"};  // "Novo"
  forms::BitBtn BitBtn29{pcaixa, "BitBtn29"};  // "Editar"
  forms::BitBtn btnexccx{pcaixa, "btnexccx"};  // "Excluir"
  forms::BitBtn BitBtn30{pcaixa, "BitBtn30"};  // "Consultar"
  forms::BitBtn btntotcx{pcaixa, "btntotcx"};  // "Totalizar"
  forms::BitBtn btnfechar{pcaixa, "btnfechar"};
  forms::BitBtn BitBtn36{pcaixa, "BitBtn36"};  // "Cheques"
  forms::BitBtn btnbaixacx{pcaixa, "btnbaixacx"};
  forms::BitBtn BitBtn32{pcaixa, "BitBtn32"};  // "Bancário"
  forms::BitBtn BitBtn33{pcaixa, "BitBtn33"};  // "Filtro"
  forms::BitBtn btnajustes{pcaixa, "btnajustes"};
  forms::BitBtn BitBtn38{pcaixa, "BitBtn38"};  // "Sair"

  // Page 3, "Laç.do Caixa": the current ledger entry.
  forms::TabSheet tslanc{PageCaixa, "tslanc"};
  forms::Label lcodigo{tslanc, "lcodigo"};
  forms::DBEdit dbcodigo{tslanc, "dbcodigo"};
  forms::Label lcredito{tslanc, "lcredito"};
  forms::DBEdit dbcredito{tslanc, "dbcredito"};
  forms::Label ldebito{tslanc, "ldebito"};
  forms::DBEdit dbdebito{tslanc, "dbdebito"};
  forms::Label ldesccx{tslanc, "ldesccx"};
  forms::DBEdit dbdesccx{tslanc, "dbdesccx"};
  forms::Label lcadastro{tslanc, "lcadastro"};
  forms::DBEdit dbcadastro{tslanc, "dbcadastro"};
  forms::Label lvencimento{tslanc, "lvencimento"};
  forms::DBEdit dbvencimento{tslanc, "dbvencimento"};
  forms::Label lbaixa{tslanc, "lbaixa"};
  forms::DBEdit dbbaixa{tslanc, "dbbaixa"};
  forms::Label lpagto{tslanc, "lpagto"};
  forms::DBLookupComboBox DBLookupComboBox4{tslanc, "DBLookupComboBox4"};
  forms::Label lgrupo{tslanc, "lgrupo"};
  forms::DBLookupComboBox dbgrupo{tslanc, "dbgrupo"};
  forms::Label lconta{tslanc, "lconta"};
  forms::DBLookupComboBox dbconta{tslanc, "dbconta"};
  forms::Label lsubconta{tslanc, "lsubconta"};
  forms::DBLookupComboBox dbsubconta{tslanc, "dbsubconta"};
  forms::Label lbanco{tslanc, "lbanco"};
  forms::DBLookupComboBox dbbanco{tslanc, "dbbanco"};
  forms::Label lcarteira{tslanc, "lcarteira"};
  forms::DBLookupComboBox dbcarteira{tslanc, "dbcarteira"};
  forms::Label lempresa{tslanc, "lempresa"};
  forms::DBLookupComboBox dbempresa{tslanc, "dbempresa"};
  forms::Label lterminal{tslanc, "lterminal"};
  forms::DBLookupComboBox dbterminal{tslanc, "dbterminal"};
  forms::Label lobs{tslanc, "lobs"};
  forms::DBMemo dbobs{tslanc, "dbobs"};

  // Pages 4 and 5, the comanda's items and the product pick list.
  forms::TabSheet tsitens{PageCaixa, "tsitens"};
  forms::DBGrid griditens{tsitens, "griditens"};
  forms::Label ltotalitens{tsitens, "ltotalitens"};  // "Total R$"
  forms::Edit edtotalitens{tsitens, "edtotalitens"};
  forms::BitBtn btnbxitens{tsitens, "btnbxitens"};  // "Baixar"
  forms::BitBtn BitBtn31{tsitens, "BitBtn31"};      // "Excluir"
  forms::BitBtn BitBtn44{tsitens, "BitBtn44"};      // "Inc.Pedido"
  forms::BitBtn BitBtn48{tsitens, "BitBtn48"};      // "Editar"
  forms::BitBtn BitBtn45{tsitens, "BitBtn45"};      // "Imprimir"
  forms::BitBtn BitBtn49{tsitens, "BitBtn49"};      // "Sair"
  // The item panel ("Inserir item", "Incluir Pedido", "Alterar item").
  forms::GroupBox panelitem{tsitens, "panelitem"};
  forms::Label ledcodigo{panelitem, "ledcodigo"};  // "Código produto-F4": shows "Produtos"
  forms::Edit edcodigo{panelitem, "edcodigo"};
  forms::Label lqtdeprod{panelitem, "lqtdeprod"};
  forms::Edit qtdeprod{panelitem, "qtdeprod"};
  forms::Label ledvalor{panelitem, "ledvalor"};
  forms::Edit edvalor{panelitem, "edvalor"};
  forms::Label lbproduto{panelitem, "lbproduto"};
  forms::BitBtn btnokcx{panelitem, "btnokcx"};  // "OK-F6"
  forms::BitBtn BitBtn47{panelitem, "BitBtn47"};  // "Sair"
  forms::TabSheet tsprodutos{PageCaixa, "tsprodutos"};
  db::Query qproduto;  // the products whose names start with what the cashier typed
  db::DataSource dqproduto{"dqproduto", &qproduto};
  forms::DBGrid gridproduto{tsprodutos, "gridproduto"};
  forms::Label lpesq{tsprodutos, "lpesq"};

  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"};
  forms::Action F4{teclas, "F4"};
  forms::Action F6{teclas, "F6"};
  forms::Action F8{teclas, "F8"};

  void FormActivate();
  void FormClose();
  void PageCaixaChange();

  // Searches.
  void btnpesquisarClick();  // receivables
  void BitBtn8Click();       // every open receivable
  void BitBtn1Click();       // payables
  void BitBtn3Click();       // every payable
  void BitBtn2Click();       // ledger
  void BitBtn33Click();      // clears the ledger filters

  // Marks and totals.
  void seleped();
  void BitBtn15Click();      // "Selecionar"
  void gridpagarDblClick();  // the payable's mark
  void BitBtn21Click();      // receivables totals
  void BitBtn4Click();       // payables totals
  // "Totalizar" of the ledger: qsomacx for the period and the bank and
  // portfolio filters, shown in edtotcx (empty unless both filters are set).
  void btntotcxClick();
  // "Fechar": the entries settled in the period by bank and portfolio, with
  // the balance carried over when asked, and the sales per seller for users
  // with O036; "Ajustes Cx": the period's comanda inclusions and deletions.
  void btnfecharClick();
  void btnajustesClick();

  // Ledger.
  void BitBtn26Click();  // "Novo"
  void BitBtn29Click();  // "Editar"
  void BitBtn30Click();  // "Consultar"
  void btnexccxClick();  // "Excluir"
  void DBLookupComboBox4Click();
  // Writes one entry for the current receivable ("rec", or any mode but
  // "deb") or payable ("deb") with cash.vvalorlanc; gives its CODIGO, or
  // nothing when there is no current title or the terminal cannot sign it.
  // The entry is left uncommitted, inside the caller's unit of work.
  std::optional<std::int64_t> lancacaixa(std::string_view mode);

  // Settlements: "Baixar" on "A Receber" and "Itens" (the marked
  // receivables), on "A Pagar" (the marked payables) and on "Caixa" (the
  // current pending entry). Each is one unit of work around the
  // classification dialog, which sets itself here when it is created.
  CashClassifier* classifier = nullptr;
  void baixar();
  void baixarPagar();
  void baixarCaixa();

  void sair();

  // A copy of order pedido: its lines whose delivery letter is one of the
  // four, its titles shown in the receivables list afterwards, on the layout
  // the user prefers (O031). Refuses, with a message, an order number below 2
  // or one that two clients share; false when nothing printed.
  bool imprimeCopiaPedido(std::string_view ree1, std::string_view ree2, std::int64_t pedido, std::string_view ree3,
                          std::string_view ree4, CopyValues values);
  void btnvia2Click();  // "2ª. Via": the copy, with values, of the current title's order

  // The comanda (pages "Itens" and "Produtos").
  void BitBtn44Click();  // "Inc.Pedido"
  void BitBtn48Click();  // "Editar"
  void btnokcxClick();   // "OK-F6" and F6
  void incluir();
  void alterar();
  void BitBtn31Click();  // "Excluir"
  void edcodigoExit();
  void produtosKeyPress(char32_t& key);
  void showProducts();
  // "Recibo" (page "A Receber") and "Imprimir" (page "Itens").
  void btnreciboClick();
  void BitBtn45Click();
  // The release slip of the terminal's marked items to the terminal's print path.
  void implibera();

  // Reversals: "Estorno" shows the panel of reasons; its "Ok" reopens the
  // settled titles this terminal marked, as one unit.
  void btnestornoClick();   // "A Receber"
  void BitBtn40Click();     // its "Ok"
  void btnestornopClick();  // "A Pagar"
  void BitBtn43Click();     // its "Ok"

 private:
  void layout();
  void layoutPayables();
  void layoutLedger();
  void layoutEntry();
  void bindData();
  void connectEvents();
  void installHooks();
  void applyPermissions();
  void installCopyHooks();
  void designReversals();
  void showReasons(forms::GroupBox& panel, forms::DBLookupComboBox& reasons);
  void reverse(bool receivables);

  forms::Dialogs& dialogs();
  std::string userFlag(std::string_view column);
  // Terminal checks; each shows its refusal and gives false.
  bool canMarkByNumber();
  bool canMarkByName();
  // A mark is a step towards a coupon or an invoice: refused while an NF-e
  // awaits the state for this terminal or the titles' orders.
  bool canMarkForFiscalDocument(std::span<const OrderTitle> titles);
  bool canSignEntries();
  int terminalNo() const;

  // Replaces the list's statement and opens it with the bound values.
  void openList(db::Query& list, const std::string& sql, const db::NamedValues& params);
  // The receivables list, reopened on the same row number.
  void reopenAt(db::Query& q, int recNo);
  void refreshSelectedTotal();
  bool listHasRow(db::Query& q);

  // The ledger entry: posts a pending edit (with the closing warning for a
  // direct entry); false when the cashier chose to go back to it.
  bool postLedger();
  void showEntryPage();
  void protectDescription();
  void postPending(db::Query& q);

  // Settlement steps (settle_*.cpp).
  bool classifierReady();
  // The units of work around the dialog; true (the receipt: its
  // classification) when completed and committed.
  // shares: each marked title's value and interest, what its share of the
  // entries is (cash_shares.h).
  std::optional<Classification> receive(const settle::MarkedRows& start, const Decimal& interest,
                                        std::span<const TitleShare> shares);
  bool pay(const settle::MarkedRows& start);
  void releaseSettledPayables(int row);
  void reopenItens();
  void imprimeRecibo();
  void designComanda();
  // One comanda write as one unit; a row another workstation holds changes
  // nothing ("Registro em uso por outro usuário. Nada foi gravado.").
  bool comandaUnit(const std::function<void()>& work);
  void connectComanda();
  // The items and release slip outside a settlement, by the user's O055.
  void printItems();
  void previewAccountClosing(const std::string& clientName, std::int64_t empresa);
  void autenticar(std::int64_t entry);
};

}  // namespace lumenar::finance
