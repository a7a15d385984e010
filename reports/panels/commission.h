#pragma once
// The commission-by-sales panel framecomi: a seller's commission of a period
// by one of eight bases, previewed on the commission layouts; with "Quitar
// comissão" and the user's own password the layouts pay off what they print
// (ReportsState::vquitacomissao).
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/commission_query.h"

namespace lumenar::reports {

class TFormrelatorios;

// What the pay-off says when another terminal holds one of the titles.
inline constexpr const char* kPayOffInUse =
    "Um título está em uso por outro terminal. Nenhuma comissão foi quitada: tente novamente.";

// What the pay-off says on a basis whose layouts mark nothing paid: only
// "Tipo de carteira" pays commissions off, title by title.
inline constexpr const char* kBasisPaysNothing =
    "Esta base de cálculo não quita comissões: o relatório é impresso sem quitar nenhuma. Para quitar, use "
    "\"Tipo de carteira\".";

class CommissionPanel {
 public:
  explicit CommissionPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  db::Query qcomissao;
  db::Query qcomissao2;
  db::Query inadi;
  db::Query descontos;
  db::DataSource dqcomissao{"dqcomissao", &qcomissao};
  db::DataSource dqcomissao2{"dqcomissao2", &qcomissao2};
  db::DataSource qinadi{"qinadi", &inadi};
  db::DataSource qdescontos{"qdescontos", &descontos};

  forms::Label lvendeco{box, "lvendeco"};
  forms::DBLookupComboBox nvendeco{box, "nvendeco"};
  forms::Label lper{box, "lper"};
  forms::DateTimePicker comini{box, "comini"};
  forms::DateTimePicker comfim{box, "comfim"};
  forms::GroupBox gpopcoes{box, "gpopcoes"};
  forms::RadioButton gpocart{gpopcoes, "gpocart"};
  forms::RadioButton gpodata{gpopcoes, "gpodata"};
  forms::RadioButton optabitens{gpopcoes, "optabitens"};
  forms::RadioButton oppedquita{gpopcoes, "oppedquita"};
  forms::RadioButton opdtbaixa{gpopcoes, "opdtbaixa"};
  forms::RadioButton opgpocomi{gpopcoes, "opgpocomi"};
  forms::RadioButton optitlib{gpopcoes, "optitlib"};
  forms::RadioButton opdiftab{gpopcoes, "opdiftab"};
  forms::ComboBox diftab{gpopcoes, "diftab"};
  forms::GroupBox gpimp{box, "gpimp"};
  forms::CheckBox cop1{gpimp, "cop1"};
  forms::CheckBox cop2{gpimp, "cop2"};
  forms::CheckBox cop3{gpimp, "cop3"};
  forms::CheckBox cop5{gpimp, "cop5"};
  forms::CheckBox cop6{gpimp, "cop6"};
  forms::CheckBox cop4{box, "cop4"};
  forms::Label lse{box, "lse"};
  forms::Edit ese{box, "ese"};
  forms::GroupBox pncuscpa{box, "pncuscpa"};
  forms::RadioButton rdcus{pncuscpa, "rdcus"};
  forms::RadioButton rdcpa{pncuscpa, "rdcpa"};
  forms::BitBtn BitBtn5{box, "BitBtn5"};
  forms::BitBtn BitBtn6{box, "BitBtn6"};

  void Comissoporvendas1Click();
  void cop4Click();
  void BitBtn6Click();
  void BitBtn5Click();

  CommissionBasis basis() const;

 private:
  void design();
  // The steps of "Imprimir" once the seller, the password and the pay-off
  // answer are settled; false when the user cancelled a prompt.
  bool run(CommissionInput& in, const std::string& sellerName);
  void open(db::Query& q, const LayoutQuery& lq);
  std::vector<LayoutQuery> opened_;
};

}  // namespace lumenar::reports
