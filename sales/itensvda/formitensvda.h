#pragma once
// "Itens dos Pedidos de venda": the confirmed sale lines (ITENSPEDIDO) with
// their product, client and seller. The user searches them, edits
// one line in full, deletes one, settles returned or exchanged quantities,
// rewrites costs, writes an invoice number into an order's lines, swaps
// products and changes an order's referrer; the list prints, or is compared
// with a price table, through the report windows. Writes that move stock
// (a line's product, quantity, kind, date or company changed; a swap; a
// deletion) recount the stock of every product concerned in the same unit.
// The tables hub creates it, shows it modally and frees it ("Itens da venda",
// for users with the receivables right O003).
//
// Rights: "Excluir" needs O002, "Trocar" O029, "Ajuste custo" O036 and the
// line's product code O010; the rest of the line, the settlements, the
// invoice number, the referrer and the deliverer are every user's.
//
// The line in hand is the data module's itenspedido, which the "Registro"
// and "Impostos" tabs edit; every change of tab loads the listed line.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/session.h"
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
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "sales/itensvda/sold_items.h"

namespace lumenar::sales {

struct SalesState;

class TFormitensvda : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFormitensvda";

  TFormitensvda(core::Session& session, SalesState& state);

  core::Session& session;
  SalesState& state;

  db::Query itens;  // the list, replaced by every search
  db::DataSource qitens{"qitens", &itens};
  db::Query nempresa, cc, nat, apl, pag, vendedores;
  db::DataSource dempresa{"dempresa", &nempresa}, dcc{"dcc", &cc}, dnat{"dnat", &nat}, dapl{"dapl", &apl},
      dpag{"dpag", &pag}, dvendedores{"dvendedores", &vendedores};

  forms::PageControl frameitensvda{*this, "frameitensvda"};
  forms::TabSheet tsconsulta{frameitensvda, "tsconsulta"};  // "Consulta"
  forms::TabSheet tsregistro{frameitensvda, "tsregistro"};  // "Registro"
  forms::TabSheet tsimpostos{frameitensvda, "tsimpostos"};  // "Impostos"

  // The search.
  forms::ComboBox tiporeg{tsconsulta, "tiporeg"};
  forms::Label lpedido{tsconsulta, "lpedido"};
  forms::Edit Edit1{tsconsulta, "Edit1"};  // order number
  forms::Label lnf{tsconsulta, "lnf"};
  forms::Edit ednf{tsconsulta, "ednf"};  // invoice number
  forms::Label lprod{tsconsulta, "lprod"};
  forms::Edit edprod{tsconsulta, "edprod"};  // product code
  forms::Label lpesquisa{tsconsulta, "lpesquisa"};
  forms::Edit editpesquisa{tsconsulta, "editpesquisa"};  // product or client name
  forms::CheckBox chdesc{tsconsulta, "chdesc"};          // "Selecionar toda a descrição"
  forms::CheckBox chper{tsconsulta, "chper"};            // "Período"
  forms::DateTimePicker perini{tsconsulta, "perini"};
  forms::DateTimePicker perfim{tsconsulta, "perfim"};
  forms::Label lvendedor{tsconsulta, "lvendedor"};
  forms::DBLookupComboBox lvende{tsconsulta, "lvende"};  // the seller filter
  forms::Button BitBtn11{tsconsulta, "BitBtn11"};        // "Geral"
  forms::Button btnpesquisar{tsconsulta, "btnpesquisar"};  // "Consultar"
  forms::DBGrid dbitens{tsconsulta, "dbitens"};
  forms::ProgressBar pro1{tsconsulta, "pro1"};
  forms::Button btndel{tsconsulta, "btndel"};          // "Excluir"
  forms::Button BitBtn8{tsconsulta, "BitBtn8"};        // "Total"
  forms::Button BitBtn9{tsconsulta, "BitBtn9"};        // "Parcial"
  forms::Button btcusto{tsconsulta, "btcusto"};        // "Ajuste custo"
  forms::Button BitBtn10{tsconsulta, "BitBtn10"};      // "Imprimir"
  forms::Button BitBtn5{tsconsulta, "BitBtn5"};        // "Conferir"
  forms::Button BitBtn13{tsconsulta, "BitBtn13"};      // "InformaNF"
  forms::Button btntrocaitem{tsconsulta, "btntrocaitem"};  // "Trocar"
  forms::Label Label44{tsconsulta, "Label44"};         // "Indicação (Pontos)"
  forms::Button Novo{tsconsulta, "Novo"};              // "Clientes"
  forms::Button BitBtn1{tsconsulta, "BitBtn1"};        // "Fornecedor"
  forms::Button BitBtn3{tsconsulta, "BitBtn3"};        // "Vendedor"
  forms::Button BitBtn4{tsconsulta, "BitBtn4"};        // "Produto"

  // The line in hand.
  forms::Label lregistro{tsregistro, "lregistro"};
  static constexpr int kLineColumns = 30, kTaxColumns = 6;
  std::array<forms::Control*, kLineColumns> editors{};
  std::array<forms::DBEdit*, kTaxColumns> taxEditors{};
  forms::DBEdit* codprod = nullptr;  // the line's PRODUTO among the editors
  forms::Button BitBtn12{*this, "BitBtn12"};  // "Sair", over the tab strip: every tab leaves by it
  forms::Button BitBtn7{tsregistro, "BitBtn7"};  // "X" beside the deliverer

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void frameitensvdaChange();
  void btnpesquisarClick();
  void BitBtn11Click();
  void btndelClick();
  void BitBtn8Click();
  void BitBtn9Click();
  void btcustoClick();
  void BitBtn10Click();
  void BitBtn5Click();
  void BitBtn13Click();
  void btntrocaitemClick();
  void Label44Click();
  void BitBtn7Click();
  void NovoClick();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn12Click();

  // The search with the boxes as they stand; false when a number box holds
  // something else (the user was told, nothing ran).
  bool pesquisa();

 private:
  void layout();
  std::string flag(const char* name);
  // The user holds the flag "S"; otherwise "Opção não permitida" was shown.
  bool allowed(const char* name);
  std::int64_t listedCode();
  std::int64_t listedInt(const char* column);
  Decimal listedDecimal(const char* column);
  std::string listedText(const char* column);
  void reopenOnRow();
  void loadListed();
  // Runs work as one unit and commits it; a failure shows its text, changes
  // nothing and gives false.
  bool unit(const std::function<void()>& work);
  void recount(const std::set<std::int64_t>& products);
  // Posts the line in hand, recounting stock when a column that moves it changed.
  bool postInHand();
  void settle(const Decimal& devolucao, const std::string& done);
  bool returnOrExchange(const char* refusal);
  std::string sellerName();

  SoldItemsSql lastSearch_;
  bool prepared_ = false;
};

// Installs the tables hub's "Itens da venda".
void installSoldItemsBrowser(core::Session& session, SalesState& state);

}  // namespace lumenar::sales
