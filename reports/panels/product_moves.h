#pragma once
// Three small product reports of the reports window: "Produtos devolvidos"
// and "Produtos com ajustes de estoque" ask for a period and preview at
// once ("relproddev", "Ajustes"); "Compras suprimidas" opens the panel pgsup,
// whose supplier is kept in the user's CODIGOS row (FORNECEDOR), and
// previews "comprasup".
#include "platform/forms/button.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageComprasSuprimidas = 20;

class ProductMovesPanel {
 public:
  explicit ProductMovesPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lfornecedor{box, "lfornecedor"};
  forms::DBLookupComboBox DBLookupComboBox25{box, "DBLookupComboBox25"};
  forms::BitBtn BitBtn43{box, "BitBtn43"};
  forms::BitBtn BitBtn44{box, "BitBtn44"};

  void Produtosdevolvidos1Click();
  void ProdutosVinculados1Click();
  void N01Click();
  void BitBtn43Click();
};

}  // namespace lumenar::reports
