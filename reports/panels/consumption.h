#pragma once
// The panel frameconsumo ("Itens faturados por cliente/Fornecedor"): the
// items clients bought (sale lines of one kind) or the shop bought from
// suppliers in a period, grouped by client or supplier, or by seller or
// buyer, then by product, on the stock list "consumo"; on the sale side the
// clients' quoted items of the period follow in a second preview.
//
// The client, supplier and product are picked through their windows and kept
// here by code at pick time; the read-only edits only show them.
#include <cstdint>
#include <optional>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/consumption_query.h"
#include "reports/panels/picks.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageConsumo = 17;

class ConsumptionPanel {
 public:
  explicit ConsumptionPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;

  forms::Label lper{box, "lper"};
  forms::DateTimePicker itensini{box, "itensini"};
  forms::DateTimePicker itensfim{box, "itensfim"};
  forms::Label ltipo{box, "ltipo"};
  forms::ComboBox cbtipopedido{box, "cbtipopedido"};
  forms::Label lcliente{box, "lcliente"};
  forms::Label lfornecedor{box, "lfornecedor"};
  forms::Edit cocliente{box, "cocliente"};
  forms::Label lproduto{box, "lproduto"};
  forms::Edit coproduto{box, "coproduto"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox cogrupo{box, "cogrupo"};
  forms::Label lsub{box, "lsub"};
  forms::DBLookupComboBox cosub{box, "cosub"};
  forms::Label lcontr{box, "lcontr"};
  forms::DBLookupComboBox dbcontr{box, "dbcontr"};
  forms::Label lmarca{box, "lmarca"};
  forms::DBLookupComboBox dbmarcaconsumo{box, "dbmarcaconsumo"};
  forms::Label lvende{box, "lvende"};
  forms::DBLookupComboBox dbvende{box, "dbvende"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox dbempresaconsumo{box, "dbempresaconsumo"};
  forms::Label lfatura{box, "lfatura"};
  forms::ComboBox icfatura{box, "icfatura"};
  forms::Label lagrupa{box, "lagrupa"};
  forms::ComboBox icagrupa{box, "icagrupa"};
  forms::CheckBox opcoana{box, "opcoana"};
  forms::CheckBox itenscusto{box, "itenscusto"};
  forms::BitBtn BitBtn34{box, "BitBtn34"};
  forms::BitBtn BitBtn35{box, "BitBtn35"};

  void Relaodeconsumo1Click();
  void lclienteClick();
  void lfornecedorClick();
  void lprodutoClick();
  void BitBtn34Click();

 private:
  void design();
  ConsumptionInput input();
  // Shows a kind when the user may pick it; else the first one he may.
  void showKind(const char* kind);
  void pickParty(const PanelPick& chosen, bool supplier);

  // The picks, as chosen: the party is a client or a supplier.
  struct Party {
    std::int64_t code = 0;
    bool supplier = false;
  };
  std::optional<Party> party_;
  std::optional<std::int64_t> product_;
};

}  // namespace lumenar::reports
