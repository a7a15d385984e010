#pragma once
// The panels gpanalise ("Config. de impressão Análise de preços") and
// gpcotacao ("Config. de impressão Cotação de Preços"): the products of a
// brand, group and sub-group with their applied prices, previewed on
// "analisepreco", or chosen by stock situation for suppliers' quotations,
// previewed on "cotacaoprecos". Both keep their choices in the user's
// CODIGOS row.
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/price_panels_query.h"

namespace lumenar::reports {

class TFormrelatorios;

inline constexpr int kPageAnalise = 7;
inline constexpr int kPageCotacao = 9;

class PriceAnalysisPanel {
 public:
  explicit PriceAnalysisPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  forms::Label lmar{box, "lmar"};
  forms::DBLookupComboBox commar{box, "commar"};
  forms::Label lgpo{box, "lgpo"};
  forms::DBLookupComboBox comgpo{box, "comgpo"};
  forms::Label lsub{box, "lsub"};
  forms::DBLookupComboBox comsub{box, "comsub"};
  forms::BitBtn BitBtn15{box, "BitBtn15"};
  forms::BitBtn BitBtn16{box, "BitBtn16"};

  void Anlisedepreos1Click();
  void BitBtn15Click();
};

class QuotationPanel {
 public:
  explicit QuotationPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  forms::Label lmar{box, "lmar"};
  forms::DBLookupComboBox DBLookupComboBox9{box, "DBLookupComboBox9"};
  forms::Label lgpo{box, "lgpo"};
  forms::DBLookupComboBox DBLookupComboBox7{box, "DBLookupComboBox7"};
  forms::Label lsub{box, "lsub"};
  forms::DBLookupComboBox DBLookupComboBox8{box, "DBLookupComboBox8"};
  forms::CheckBox opcota1{box, "opcota1"};
  forms::CheckBox opneg{box, "opneg"};
  forms::CheckBox opcota2{box, "opcota2"};
  forms::CheckBox opcota3{box, "opcota3"};
  forms::BitBtn BitBtn19{box, "BitBtn19"};
  forms::BitBtn BitBtn20{box, "BitBtn20"};

  void Cotaodepreos1Click();
  void BitBtn19Click();
};

}  // namespace lumenar::reports
