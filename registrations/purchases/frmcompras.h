#pragma once
// The purchase window "Compras": where a buyer builds a purchase from a
// supplier. The open purchase is an ORCAMENTO header whose CODCLI holds a
// FORNECEDOR code, with its lines in ITENSORCA. Created once at start-up; the
// pending-quotes hub in purchase mode creates or opens the header, leaves it
// current in the data module's orcamento and shows this window modally
// through Session::editors.compras, telling it whether the document is new.
//
// Life of a showing. Activation (once per showing, so the supplier, client,
// products and staff windows closing over it undo nothing) reads the supplier,
// the direct-billing client and the lines; the header then stays in edit
// between handlers. Lines come from code entry (a code or barcode, Enter) and
// from the products window, whose pick writes a 'C' line while this window
// shows. The line pages edit the line opened in the data module's
// itensorcamento (abreitens); line actions need a current line. "Total"
// prices the purchase and may spread it over up to 19 instalments; the
// entry (into stock and payables) refuses a purchase never totalled or whose
// lines changed since. "Sair" may delete a purchase without buyer or
// supplier; closing stores the header, commits (commit-retaining) and has the
// hub search again.
//
// Besides its own lines the list shows lines of other documents that the
// sales side marked with this terminal's name (OBS): "Total" counts them and
// the entry consumes them, so no list of this window hides them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/base/decimal.h"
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

namespace lumenar::registrations {

struct RegistrationsState;
struct InvoiceIssuer;
struct SupplierInvoice;

class TFrmcompras : public forms::Form {
 public:
  TFrmcompras(core::Session& session, RegistrationsState& state);
  ~TFrmcompras() override;

  core::Session& session;
  RegistrationsState& state;

  // The lines of the purchase and the lines marked with this terminal's
  // name; parameters vporca and vobs.
  db::Query qitensorca;
  db::DataSource dsitensorca{"dsitensorca", &qitensorca};
  db::Query qsoma;    // sum of the bought lines (vorca, vobs)
  db::Query achapro;  // one product (vcod)
  db::DataSource qachapro{"qachapro", &achapro};
  db::Query nempresa;  // the companies, one cursor for both company boxes
  db::DataSource qempresa{"qempresa", &nempresa};
  db::Query achacli;  // the direct-billing client, by CODANT (vcod)
  db::DataSource qachacli{"qachacli", &achacli};
  db::Query condpagto;  // the conditions offered for purchases (BLOQUEADO 'C')
  db::DataSource qcondpagto{"qcondpagto", &condpagto};
  db::Query qcomprador;  // the staff, as the buyer list
  db::DataSource dqcomprador{"dqcomprador", &qcomprador};

  // Header.
  forms::Label lnumorca{*this, "lnumorca"};
  forms::DBEdit vnumorca{*this, "vnumorca"};  // "Num.Orçamento"
  forms::Label lfornecedor{*this, "lfornecedor"};
  forms::Edit nomefor{*this, "nomefor"};  // the supplier's name, read-only
  forms::Label lffone{*this, "lffone"};   // the supplier's phones
  forms::BitBtn btfornecedores{*this, "btfornecedores"};  // "Fornecedores"
  forms::Label lcomprador{*this, "lcomprador"};
  forms::DBLookupComboBox nvendedor{*this, "nvendedor"};  // "Comprador"
  forms::Label llempresa{*this, "llempresa"};
  forms::DBLookupComboBox lempresa{*this, "lempresa"};  // "Empresa"
  forms::Button btpadrao{*this, "btpadrao"};            // "Padrão"
  forms::DBRadioGroup tpcompra{*this, "tpcompra"};      // VO: "Compra" C, "Orçamento" P
  forms::DBRadioGroup tprcp{*this, "tprcp"};            // RCP: "Reservado" R, "Proposta" C
  forms::Label lnf{*this, "lnf"};
  forms::DBEdit dbnf{*this, "dbnf"};  // "Nota fiscal"
  forms::Label lemissao{*this, "lemissao"};
  forms::DBEdit dbemissao{*this, "dbemissao"};
  forms::Label lentrada{*this, "lentrada"};
  forms::DBEdit dbentrada{*this, "dbentrada"};
  forms::Label lentrega{*this, "lentrega"};  // "Entrega": a click dates every line
  forms::DBEdit dbentrega{*this, "dbentrega"};
  forms::Label lcondpagto{*this, "lcondpagto"};
  forms::DBLookupComboBox dbcondpagtocompra{*this, "dbcondpagtocompra"};

  // Lines.
  forms::PageControl pgitens{*this, "pgitens"};
  forms::TabSheet tsitens{pgitens, "tsitens"};    // "Itens da compra"
  forms::TabSheet tseditar{pgitens, "tseditar"};  // "Editar item"
  forms::TabSheet tsrateio{pgitens, "tsrateio"};  // "Rateio"
  forms::Label lpesqpro{tsitens, "lpesqpro"};
  forms::Edit pesqpro{tsitens, "pesqpro"};    // code or barcode
  forms::Button pesqcod{tsitens, "pesqcod"};  // entering it runs code entry
  forms::DBGrid dbitens{tsitens, "dbitens"};
  forms::Label lnomeitem{tseditar, "lnomeitem"};  // the product's name
  forms::Label lvd{tseditar, "lvd"};
  forms::DBEdit dbvd{tseditar, "dbvd"};  // "C/S"
  forms::Label lqtde{tseditar, "lqtde"};
  forms::DBEdit tqtde{tseditar, "tqtde"};
  forms::Label lunitario{tseditar, "lunitario"};
  forms::DBEdit tunitario{tseditar, "tunitario"};
  forms::Label ltotalitem{tseditar, "ltotalitem"};
  forms::DBEdit ttotal{tseditar, "ttotal"};
  forms::Label lembala{tseditar, "lembala"};
  forms::DBEdit edembala{tseditar, "edembala"};  // "Embalagem"
  forms::Label ldtentrega{tseditar, "ldtentrega"};
  forms::DBEdit dbdtentrega{tseditar, "dbdtentrega"};  // "Dt Entrega"
  forms::DBCheckBox dbdeposito{tseditar, "dbdeposito"};  // "IPI"
  forms::Label lobsitem{tseditar, "lobsitem"};
  forms::DBEdit dbobsitem{tseditar, "dbobsitem"};  // "Observação"
  forms::Label lempresaitem{tseditar, "lempresaitem"};
  forms::DBLookupComboBox dbempresaitem{tseditar, "dbempresaitem"};  // "Estoque Empresa"
  forms::Label lcc{tsrateio, "lcc"};
  forms::DBLookupComboBox dbcc{tsrateio, "dbcc"};  // "Centro de custo"
  forms::Label lnat{tsrateio, "lnat"};
  forms::DBLookupComboBox dbnat{tsrateio, "dbnat"};  // "Natureza"
  forms::Label lapl{tsrateio, "lapl"};
  forms::DBLookupComboBox dbapl{tsrateio, "dbapl"};  // "Aplicação"

  // Instalments and extra charges.
  static constexpr int kInstalmentBoxes = 19;
  forms::PageControl pgvencto{*this, "pgvencto"};
  forms::TabSheet tsvencto1{pgvencto, "tsvencto1"};
  forms::TabSheet tsvencto2{pgvencto, "tsvencto2"};
  forms::TabSheet tsvencto3{pgvencto, "tsvencto3"};
  forms::TabSheet tsvencto4{pgvencto, "tsvencto4"};
  forms::TabSheet tsencargos{pgvencto, "tsencargos"};  // "Encargos adicionais"
  std::array<forms::GroupBox*, 4> gbvencto{};            // "Vencimentos / Valores - 1".."- 4"
  std::array<forms::DBEdit*, kInstalmentBoxes> vencimentos{};  // VC01..VC19
  std::array<forms::DBEdit*, kInstalmentBoxes> valores{};      // VL01..VL19
  std::array<forms::DBEdit*, 3> encargos{};                    // VL21, VL22, VL23

  // "Descontos/Acréscimos" and "Totalização".
  forms::GroupBox gbdescontos{*this, "gbdescontos"};
  std::array<forms::DBEdit*, 6> descontos{};  // DESC1..DESC6
  forms::GroupBox gbtotal{*this, "gbtotal"};
  forms::CheckBox descp{gbtotal, "descp"};  // "Desc %"
  forms::DBEdit dbdesc{gbtotal, "dbdesc"};
  forms::Label ltotal{gbtotal, "ltotal"};
  forms::Edit labeltotal{gbtotal, "labeltotal"};
  forms::Label lliq{gbtotal, "lliq"};
  forms::DBEdit labelliq{gbtotal, "labelliq"};
  forms::Label lipi{gbtotal, "lipi"};
  forms::DBEdit dbipi{gbtotal, "dbipi"};
  forms::CheckBox vecalcula{gbtotal, "vecalcula"};  // "Calcular Vencimentos"
  forms::Label lparcela{gbtotal, "lparcela"};
  forms::ComboBox veparcela{gbtotal, "veparcela"};  // "Parcelas" 01..19
  forms::Label lintervalo{gbtotal, "lintervalo"};
  forms::ComboBox veintervalo{gbtotal, "veintervalo"};  // "Intervalo"
  forms::CheckBox veentrada{gbtotal, "veentrada"};      // "C/E"

  // The classification page control, declared after the boxes its wide
  // pages cover so that it draws over them.
  forms::PageControl Pgclass{*this, "Pgclass"};
  forms::TabSheet tsfornecedor{Pgclass, "tsfornecedor"};  // "Fornecedor"
  forms::TabSheet tsdetalhe{Pgclass, "tsdetalhe"};        // "Detalhamento"
  forms::TabSheet tsdetxml{Pgclass, "tsdetxml"};          // "Detalhe XML"
  forms::TabSheet tsitensxml{Pgclass, "tsitensxml"};      // "Itens XML"
  forms::Label lgrupo{tsfornecedor, "lgrupo"};
  forms::DBLookupComboBox dbgrupo{tsfornecedor, "dbgrupo"};  // "Grupo"
  forms::Label lconta{tsfornecedor, "lconta"};
  forms::DBLookupComboBox dbconta{tsfornecedor, "dbconta"};  // "Conta"
  forms::Label lsubconta{tsfornecedor, "lsubconta"};
  forms::DBLookupComboBox dbsubconta{tsfornecedor, "dbsubconta"};  // "Sub-Conta"
  forms::Label lbanco{tsfornecedor, "lbanco"};
  forms::DBLookupComboBox dbbanco{tsfornecedor, "dbbanco"};  // "Banco"
  forms::Label lcarteira{tsfornecedor, "lcarteira"};
  forms::DBLookupComboBox dbcarteira{tsfornecedor, "dbcarteira"};  // "Carteira"
  forms::Label lobs{tsdetalhe, "lobs"};
  forms::DBMemo dbobs{tsdetalhe, "dbobs"};  // "Observações"
  forms::DBMemo dbfatura{tsdetalhe, "dbfatura"};  // the invoice text of the condition
  forms::DBCheckBox dbsituacao{tsdetalhe, "dbsituacao"};  // "Entr. pendente"
  forms::DBRadioGroup dbtipofrete{tsdetalhe, "dbtipofrete"};  // "Pagamento do frete"
  static constexpr int kTaxBoxes = 7;
  std::array<forms::DBEdit*, kTaxBoxes> impostos{};  // BASE .. ORCAIPI
  forms::Label lfatdir{tsdetalhe, "lfatdir"};
  forms::Edit fatdir{tsdetalhe, "fatdir"};  // the direct-billing client's name
  forms::Button btcliente{tsdetalhe, "btcliente"};  // "Cliente"
  forms::Button btcancela{tsdetalhe, "btcancela"};  // "Cancela"
  forms::Memo mmXML{tsdetxml, "mmXML"};         // the last imported NF-e file as read
  forms::Memo itensxml{tsitensxml, "itensxml"};  // its items and the NCM/CEST changes

  // Bottom row.
  forms::BitBtn btprodutos{*this, "btprodutos"};  // "Produtos"
  forms::BitBtn btsuprimir{*this, "btsuprimir"};  // "Suprimir"
  forms::BitBtn btcusto{*this, "btcusto"};        // unit prices from the products' costs
  forms::BitBtn BitBtn5{*this, "BitBtn5"};        // "Total"
  forms::BitBtn btsalvar{*this, "btsalvar"};      // "Salvar"
  forms::BitBtn cance{*this, "cance"};            // "Entrada"
  forms::BitBtn BitBtn4{*this, "BitBtn4"};        // the purchase order print
  forms::BitBtn BitBtn6{*this, "BitBtn6"};        // the print for checking
  forms::BitBtn btimpxml{*this, "btimpxml"};      // "Imp.XML"
  forms::BitBtn btsair{*this, "btsair"};          // "Sair"

  // Handlers.
  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void pesqcodEnter();
  void btprodutosClick();
  void btfornecedoresClick();
  void dbitensDblClick();
  void dbitensTitleClick(const forms::GridColumn& column);
  void btsuprimirClick();
  void pgitensChange();
  void tqtdeExit();  // the "C/S" box too
  void tunitarioExit();
  void ttotalExit();
  void edembalaExit();
  void btpadraoClick();
  void lempresaExit();
  void lentregaClick();
  void dbcondpagtocompraClick();
  void btclienteClick();
  void btcancelaClick();
  void PgclassChange();
  void btcustoClick();
  void clearInstalments(int group);  // 0: slots 1-6, 1: 7-12, 2: 13-18
  void BitBtn5Click();               // "Total"
  void btsalvarClick();
  void btsairClick();
  // "Entrada": stock and payables from the purchase (compras_entry.cpp).
  void canceClick();
  // The order print without prices ("Pedido") and with them ("Conferência"),
  // previewed by the purchase print window (compras_print.cpp).
  void BitBtn4Click();
  void BitBtn6Click();
  // "Imp.XML": the purchase filled from the supplier's NF-e file (compras_import.cpp).
  void btimpxmlClick();

  // Reopens the line list on the same row number (also after a products-window pick).
  void reopenItems();
  // The header's CODIGO; 0 without a header.
  std::int64_t headerCode();

 private:
  void layout();
  void layoutHeader();
  void layoutClassification();
  void layoutLines();
  void layoutInstalments();
  void layoutTotals();
  void bindData();
  void connectEvents();
  void installHooks();

  db::DataSet& header();
  db::DataSet& line();
  void editHeader();
  std::string systemSwitch(std::string_view name);
  // The list's current line; 0 when the list is empty.
  std::int64_t currentLine();
  void openItems(const std::string& orderBy);
  void loadSupplier();
  void loadDirectBilling();
  // Code entry of one trimmed code; false when the quantity box was cancelled
  // (the code stays in its box).
  bool enterCode(const std::string& code);
  void endCodeEntry();
  // The line opened in itensorcamento, posted and put back in edit; false when none is open.
  bool editLine();
  void zeroNet();
  void companyForAll(std::int64_t company);
  void notAvailable();
  void printOrder(bool prices);
  // The issuer's supplier code: found, or registered (registered is then
  // true) and reviewed in the supplier window; nothing when there is none to take.
  std::optional<std::int64_t> invoiceSupplier(const InvoiceIssuer& issuer, bool& registered);
  // The invoice into the open purchase for this supplier; false when the user
  // or a check stopped it (nothing written).
  bool importInvoice(const SupplierInvoice& invoice, std::int64_t supplier);

  bool prepared_ = false;  // the activation of this showing ran
  bool removed_ = false;   // "Sair" deleted the purchase: closing writes nothing
  bool newDocument_ = false;
  // A supplier is on the purchase: an opened one's FORNECEDOR row, or one
  // picked in this showing (a new purchase carries the counter client).
  bool supplierPicked_ = false;
  // The header's company as the lines last took it: leaving lempresa
  // rewrites the lines only when it changed.
  std::int64_t shownCompany_ = 0;
  // The list's order after a title click; empty: the order of entry.
  std::string orderBy_;
  // The net total "Total" last wrote: a different one in the header was typed.
  std::optional<Decimal> writtenNet_;
  // The lines as they were when this showing began.
  std::uint64_t openedLines_ = 0;
  // The purchase was only looked at: its lines are as they were and its
  // header differs from the stored row only where opening it and changing
  // pages cleared the totals for the next "Total".
  bool onlyLookedAt();
  // Leaving: the header of a purchase only looked at goes back to its stored
  // row; any other is posted.
  void settleHeader();
};

}  // namespace lumenar::registrations
