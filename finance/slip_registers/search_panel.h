#pragma once
// The search controls both registers of issued documents show beside their
// list, with the names the registers give them: client name ("Edit9", "pesq"),
// number ("Edit1"), period ("op1".."op3", "PeriodoI", "PeriodoF"), situation
// ("op4".."op6"), the bank and portfolio lookups of the "Filtro SQL" box and
// the payment date "dtbx".
#include <cstdint>
#include <optional>
#include <string>

#include "finance/slip_registers/register_search.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/check_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::finance {

struct RegisterSearchPanel {
  RegisterSearchPanel(forms::Control& parent, db::Transaction& tr, const char* portfolioOrder);

  db::Query bancos, carteiras;
  db::DataSource dbancos{"dbancos", &bancos};
  db::DataSource dcarteiras{"dcarteiras", &carteiras};
  forms::Label lEdit9;
  forms::Edit Edit9;
  forms::CheckBox pesq;
  forms::Label lEdit1;
  forms::Edit Edit1;
  forms::GroupBox gpperiodo;
  forms::RadioButton op1, op2, op3;
  forms::DateTimePicker PeriodoI, PeriodoF;
  forms::GroupBox gpsituacao;
  forms::RadioButton op4, op5, op6;
  forms::GroupBox gpfiltro;
  forms::Label lbanco;
  forms::DBLookupComboBox dbbanco;
  forms::Label lcarteira;
  forms::DBLookupComboBox dbcarteira;
  forms::Label ldtbx;
  forms::DateTimePicker dtbx;

  // Lays the controls out at the right of the list; codes is the data
  // module's codigos the lookups edit.
  void design(const char* numberCaption, db::DataSource& codes);
  void reopenLists();
  // The filters as typed and chosen (the lookups from the data module's codigos).
  RegisterFilter filter(core::Session& session) const;
  // The number box: empty when blank; a message, the list closed and false
  // when it is not a number.
  bool typedNumber(core::Session& session, db::Query& list, std::optional<std::int64_t>& number) const;
};

}  // namespace lumenar::finance
