/*
 * Keeps the filters in the controls themselves, with no second copy to hold in step. The handlers
 * change the controls, input() reads them into a ForecastInput, and BitBtn1Click carries that
 * through layoutRun and the statement builder to the preview. The openers load the lists the
 * lookups choose from, so one of them has to run before the panel is used.
 */
#pragma once
// The forecast and cost-centre panel filtroprevisao: receivables or payables
// of a period with their many filters, previewed on the layout "previsao"
// (forecast mode, the preview does not wait) or "centrocusto" (cost-centre
// mode, ordered by cost centre, nature and application first). The mode is
// the panel's caption, set by the opener that showed it.
#include <cstdint>
#include <optional>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "reports/panels/forecast_query.h"

namespace lumenar::reports {

class TFormrelatorios;
struct LayoutRun;

// Members are built in the order they are declared, so w and box come first and a group box stands
// before its buttons. Moving a control above its parent would hand it an object not yet built.
class ForecastPanel {
 public:
  explicit ForecastPanel(TFormrelatorios& window);

  TFormrelatorios& w;
  forms::GroupBox& box;
  // Held by the panel and not by BitBtn1Click, because the layout run points to it and the
  // forecast preview does not wait: the query has to outlive that call.
  db::Query qprevisao;
  db::DataSource dqprevisao{"dqprevisao", &qprevisao};

  forms::Label lper{box, "lper"};
  forms::DateTimePicker ini{box, "ini"};
  forms::DateTimePicker fim{box, "fim"};
  forms::GroupBox gpdata{box, "gpdata"};
  forms::RadioButton op4{gpdata, "op4"};
  forms::RadioButton op5{gpdata, "op5"};
  forms::RadioButton op6{gpdata, "op6"};
  forms::GroupBox gpsit{box, "gpsit"};
  forms::RadioButton op1{gpsit, "op1"};
  forms::RadioButton op2{gpsit, "op2"};
  forms::RadioButton op3{gpsit, "op3"};
  forms::GroupBox gparq{box, "gparq"};
  forms::RadioButton op8{gparq, "op8"};
  forms::RadioButton op7{gparq, "op7"};
  forms::Label lfatura{box, "lfatura"};
  // Read by position, not by text.
  forms::ComboBox fatura{box, "fatura"};
  forms::Label lordem{box, "lordem"};
  forms::ComboBox listaordem{box, "listaordem"};
  // Reads "Vendedor" or "Comprador" by side; the filter is on the title's vendedor column in both
  // cases.
  forms::Label Label2{box, "Label2"};
  forms::DBLookupComboBox nvende{box, "nvende"};
  forms::Label lempresa{box, "lempresa"};
  forms::DBLookupComboBox nempresa{box, "nempresa"};
  forms::Label lgrupo{box, "lgrupo"};
  forms::DBLookupComboBox ngrupo{box, "ngrupo"};
  forms::Label lconta{box, "lconta"};
  forms::DBLookupComboBox nconta{box, "nconta"};
  forms::Label lsubconta{box, "lsubconta"};
  forms::DBLookupComboBox nsubconta{box, "nsubconta"};
  forms::Label lbanco{box, "lbanco"};
  forms::DBLookupComboBox nbanco{box, "nbanco"};
  forms::Label lcarteira{box, "lcarteira"};
  forms::DBLookupComboBox ncarteira{box, "ncarteira"};
  forms::Label lsetor{box, "lsetor"};
  forms::DBLookupComboBox dblsetor{box, "dblsetor"};
  forms::Label lrota{box, "lrota"};
  forms::DBLookupComboBox dblrota{box, "dblrota"};
  forms::Label lcaixa{box, "lcaixa"};
  forms::DBLookupComboBox dbcodcaixa{box, "dbcodcaixa"};
  forms::Label lterminal{box, "lterminal"};
  forms::DBLookupComboBox dbnterminal{box, "dbnterminal"};
  forms::Label lpagto{box, "lpagto"};
  forms::DBLookupComboBox previpagto{box, "previpagto"};
  forms::Label Label49{box, "Label49"};
  forms::Label Label50{box, "Label50"};
  // Read-only: the text comes from the two pickers, and input() takes the party's code from its
  // leading digits.
  forms::Edit edncli{box, "edncli"};
  // While checked, adds a settlement range on top of the main period; otherwise the two dates
  // below are ignored.
  forms::CheckBox filtraQuita{box, "filtraQuita"};
  forms::DateTimePicker iniQuita{box, "iniQuita"};
  forms::DateTimePicker fimQuita{box, "fimQuita"};
  // Limits the titles to payment conditions whose receita is 'S'.
  forms::CheckBox op19{box, "op19"};
  // Adds the classification list to the layout and filters nothing.
  forms::CheckBox op18{box, "op18"};
  forms::GroupBox gpimp{box, "gpimp"};
  forms::CheckBox op9{gpimp, "op9"};
  forms::CheckBox op10{gpimp, "op10"};
  forms::CheckBox op11{gpimp, "op11"};
  forms::CheckBox op16{gpimp, "op16"};
  forms::CheckBox op17{gpimp, "op17"};
  forms::GroupBox gpcomi{box, "gpcomi"};
  forms::RadioButton op14{gpcomi, "op14"};
  forms::RadioButton op13{gpcomi, "op13"};
  // The one commission choice that filters: it keeps receivables whose commission is zero or null.
  forms::RadioButton op15{gpcomi, "op15"};
  forms::GroupBox gpcusto{box, "gpcusto"};
  forms::RadioButton op12{gpcusto, "op12"};
  forms::RadioButton op12c{gpcusto, "op12c"};
  forms::BitBtn BitBtn1{box, "BitBtn1"};
  forms::BitBtn BitBtn60{box, "BitBtn60"};
  forms::BitBtn BitBtn2{box, "BitBtn2"};

  void ReceitasDespesas1Click();
  void Financeiro3Click();
  void BitBtn60Click();
  void op8Click();
  void op7Click();
  void Label49Click();
  void Label50Click();
  void BitBtn2Click();
  void BitBtn1Click();

  // The filters as the statement builder takes them.
  ForecastInput input();

 private:
  void design();
  void resetLookups();
  void clearParty();
  // Both openers call this; forecastMode changes just the wording of the terminal statement.
  void openCommonLists(bool forecastMode);
  // Expects the result of input() and leaves the run's queries for BitBtn1Click to add.
  LayoutRun layoutRun(const ForecastInput& in);
};

}  // namespace lumenar::reports
