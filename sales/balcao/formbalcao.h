#pragma once
// The counter sale "Venda direta": a keyboard-and-scanner screen over the
// same working document as the sales order window (an ORCAMENTO header with
// its ITENSORCA lines). It owns no pricing, totals or confirmation rule: it
// drives the hidden sales window TFormvenda (code entry, totals, instalments,
// confirmation) and adds the entry line with its quantity multiplier, the
// discount and net-value boxes, the received value and change, the item
// correction panel with a supervisor's card, and the finish.
//
// Life of a sale. No sale: norca hidden, every action on the sale says
// "Inicialize uma venda". A sale opens when the hub hands a document over
// (new or opened) or by F2 (the hub makes a new counter document); the
// preparation (activation) runs then, once, and not again when one of its
// own child windows (clients, products, the split, the cash desk) closes.
// The sale ends by cancel (its lines and header deleted), by a finish that
// posted or printed (then the next sale opens), or by closing the window. A
// finish that posts nothing leaves the same document open with its lines.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"

namespace lumenar::db {
class DataSet;
}

namespace lumenar::sales {

struct SalesState;
class TFormvenda;
class TFormspc;

class TFormbalcao : public forms::Form {
 public:
  TFormbalcao(core::Session& session, SalesState& sales, TFormvenda& venda);
  ~TFormbalcao() override;

  core::Session& session;
  SalesState& sales;
  TFormvenda& venda;

  // The gross total of the lines that are not returns (VLTOTAL, the box
  // "Total") and what the sale comes to (VLPEDIDO: sales less returns, gifts
  // and exchanges counting nothing, as the totals pass sums), parameter vorca.
  db::Query stotal;
  db::DataSource dstotal{"dstotal", &stotal};

  forms::Image Image1{*this, "Image1"};
  forms::Label lnorca{*this, "lnorca"};
  forms::DBEdit norca{*this, "norca"};  // visible while a sale is open
  forms::DBGrid DBGrid1{*this, "DBGrid1"};

  forms::GroupBox gbentrada{*this, "gbentrada"};  // "Entrada de dados"
  forms::Edit codbar{gbentrada, "codbar"};
  forms::BitBtn btok{gbentrada, "btok"};  // "F10-&Ok": entering it runs code entry

  forms::Label ltotal{*this, "ltotal"};
  forms::DBEdit DBEdit2{*this, "DBEdit2"};  // gross total (stotal.VLTOTAL)
  forms::Label ldesconto{*this, "ldesconto"};
  forms::DBEdit DBEdit3{*this, "DBEdit3"};  // DESCONTO
  forms::DBCheckBox vtipopr{*this, "vtipopr"};  // "%": TIPOPR "P", else "R"
  forms::Label lliquido{*this, "lliquido"};
  forms::DBEdit DBEdit4{*this, "DBEdit4"};  // TOTALLIQ
  forms::Label lrecebido{*this, "lrecebido"};
  forms::Edit Edit2{*this, "Edit2"};  // received value, not stored
  forms::Label ltroco{*this, "ltroco"};
  forms::Edit Edit6{*this, "Edit6"};  // change

  forms::DBRadioGroup tpoper{*this, "tpoper"};  // VO: "Vendas", "Orçamento"
  forms::Label lobs{*this, "lobs"};
  forms::DBEdit DBEdit1{*this, "DBEdit1"};  // OBS, "Identificação do pedido"
  forms::Label lcliente{*this, "lcliente"};  // "F3-Cliente"
  forms::Edit nomecli{*this, "nomecli"};
  forms::Label lvendedor{*this, "lvendedor"};  // "F8-Vendedor"
  forms::DBLookupComboBox dbvendedor{*this, "dbvendedor"};
  forms::Label lcondpagto{*this, "lcondpagto"};  // "SF2-Cond.Pagto"
  forms::DBLookupComboBox dbcondpagto{*this, "dbcondpagto"};
  forms::Label ltabela{*this, "ltabela"};  // "Tab"
  forms::ComboBox listatabela{*this, "listatabela"};
  forms::Label ltipoimp{*this, "ltipoimp"};
  forms::ComboBox cbtipoimp{*this, "cbtipoimp"};

  // "Corrigir item": the line remembered when it opened.
  forms::Panel tcoritem{*this, "tcoritem"};
  forms::Label lnitem{tcoritem, "lnitem"};
  forms::Label lqtdepdv{tcoritem, "lqtdepdv"};
  forms::Edit edqtdepdv{tcoritem, "edqtdepdv"};
  forms::Label lvalorpdv{tcoritem, "lvalorpdv"};
  forms::Edit edvalorpdv{tcoritem, "edvalorpdv"};
  forms::Label ltpvda{tcoritem, "ltpvda"};
  forms::ComboBox Tpvda{tcoritem, "Tpvda"};
  forms::BitBtn BitBtn10{tcoritem, "BitBtn10"};  // "SF3-Ok"

  forms::BitBtn btnovo{*this, "btnovo"};          // "F2-&Novo"
  forms::BitBtn btprodutos{*this, "btprodutos"};  // "F4-Produtos"
  forms::BitBtn bttotal{*this, "bttotal"};        // "F5-Total"
  forms::BitBtn btimprimir{*this, "btimprimir"};  // "F6-&Imprimir"
  forms::BitBtn btcancelar{*this, "btcancelar"};  // "sF7-&Cancelar"
  forms::BitBtn btsair{*this, "btsair"};          // "F9-&Sair"
  forms::BitBtn btspc{*this, "btspc"};            // "&SPC"
  forms::BitBtn btcaixa{*this, "btcaixa"};        // "Caixa"
  forms::BitBtn btcheques{*this, "btcheques"};    // "Cheques"
  forms::BitBtn btdocumentos{*this, "btdocumentos"};  // "Documentos"

  forms::ActionList teclas{*this, "teclas"};
  forms::Action F2{teclas, "F2"}, F3{teclas, "F3"}, F4{teclas, "F4"}, F5{teclas, "F5"}, F6{teclas, "F6"},
      F8{teclas, "F8"}, F9{teclas, "F9"}, F10{teclas, "F10"}, F11{teclas, "F11"}, F12{teclas, "F12"};
  forms::Action ShiftF2{teclas, "ShiftF2"}, ShiftF3{teclas, "ShiftF3"}, ShiftF4{teclas, "ShiftF4"},
      ShiftF5{teclas, "ShiftF5"}, ShiftF7{teclas, "ShiftF7"}, CtrlQ{teclas, "CtrlQ"}, CtrlS{teclas, "CtrlS"};

  // The routines of the window.
  void btnovoClick();
  void btcancelaClick();
  void btclienteClick();
  void pesqprodger();
  void pdvtotal();
  void atualiza();
  void coritem();
  void btimprime();
  void iprec();
  void consultaspc();

  // Handlers.
  void FormShow();
  void FormActivate();
  void FormHide();
  void FormClose(forms::CloseAction& action);
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void btokEnter();  // code entry
  void DBEdit3Exit();
  void DBEdit4Exit();
  void Edit2Exit();
  void dbcondpagtoClick();
  void lcondpagtoClick();
  void listatabelaClick();
  void DBGrid1DblClick();
  void CtrlQExecute();  // opens the correction panel on the current line
  void edvalorpdvExit();
  void btimprimirClick();
  void btcaixaClick();
  void btchequesClick();
  void btdocumentosClick();
  void F9Execute();

  // A sale is open (norca shows).
  bool saleOpen() const;

 private:
  // The credit-bureau panel, made at its first use; its boxes keep their texts.
  std::unique_ptr<TFormspc> spc_;
  void layout();
  void layoutBoxes();
  void layoutButtons();
  void bindData();
  void connectEvents();
  void installHooks();

  // Activation 1-8: the lists and the logo once per showing (prepareWindow),
  // the document's boxes then and for each sale opened (prepareSale).
  void prepareWindow();
  void prepareSale();
  db::DataSet& header();
  std::int64_t headerCode();
  void editHeader();
  // Refuses an action on the sale while none is open; true when one is.
  bool needSale();
  void reopenStotal();
  Decimal gross();
  // What the sale comes to before its discount: the header's TOTAL, on which
  // its net value stands.
  Decimal saleTotal();
  // The net value of a total with the header's discount, in cents.
  Decimal netOf(const Decimal& total);
  // The discount the header carries exceeds the company's maximum over the
  // gross total or leaves a negative net: the message, no discount, the
  // sale's total as the net.
  bool discountRefused(const Decimal& grossTotal);
  void openItemsNewestFirst();
  // The line being corrected: its price floor checked (the card asked once
  // per correction); false when the lower price is not authorised.
  bool priceAllowed(const Decimal& unit);
  bool cardAuthorises();
  // The correction's quantity, above 0; nothing after saying why not.
  std::optional<Decimal> correctedQuantity();
  std::optional<Decimal> numberIn(forms::Edit& box);
  void hideCorrection();
  void endSale();
  void dropOwnEmptyDocument();
  void prepareCoupon(std::int64_t pedido);
  void paymentSplit();

  bool prepared_ = false;
  // The document this window created or received as just created: its cancel
  // deletes it without the hub's rights.
  std::int64_t ownDocument_ = 0;
  std::int64_t correcting_ = 0;             // the line the correction panel opened on
  std::optional<Decimal> approvedUnit_;     // a lower price a card authorised in this correction
  bool posted_ = false;                     // the last btimprime confirmed the document
  forms::Control* enteredBy_ = nullptr;     // the button whose focus just ran its action
};

}  // namespace lumenar::sales
