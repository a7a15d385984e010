#pragma once
// "Ordem de Serviço": one service order (an ASSISTENCIA row, current in the
// data module's assistenciatec as the pending-quotes hub left it): client,
// serviced product with its serial number, technician, dates, labour and
// parts, and a plan of up to three instalments. "Finalizar" turns the plan
// into receivable titles under a new sale number; a finalized order is read
// only by every route of this window.
#include <array>
#include <cstdint>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::sales {

class TFormos : public forms::Form {
 public:
  TFormos(core::Session& session, const std::string& cliente, const std::string& produto);

  core::Session& session;
  db::Query tecnico, pagto, achacli, achapro;
  db::DataSource dstecnico{"dstecnico", &tecnico};
  db::DataSource dspagto{"dspagto", &pagto};

  forms::PageControl paginas{*this, "paginas"};
  forms::TabSheet tsdatas{paginas, "tsdatas"};
  forms::TabSheet tsservicos{paginas, "tsservicos"};
  forms::Label final{*this, "final"};  // "Aberto" / "Finalizado"
  forms::Button btcliente{tsdatas, "btcliente"}, btproduto{tsdatas, "btproduto"};
  forms::Edit nclios{tsdatas, "nclios"}, nproos{tsdatas, "nproos"};
  forms::Label ltecnico{tsdatas, "ltecnico"}, lpagto{tsservicos, "lpagto"}, lobs{tsservicos, "lobs"};
  forms::DBLookupComboBox dbtecnico{tsdatas, "dbtecnico"};
  forms::DBLookupComboBox dbpagto{tsservicos, "dbpagto"};  // "Condição de Pagamento"
  forms::DBMemo dbobs{tsservicos, "dbobs"};                // "Descrição dos serviços"
  // The boxes of the order's columns that an open order lets the user type in.
  std::vector<forms::DBEdit*> boxes;
  forms::DBEdit* valormo = nullptr;
  forms::DBEdit* valorpeca = nullptr;
  forms::Button btfinalizar{*this, "btfinalizar"}, btsalvar{*this, "btsalvar"}, btimprimir{*this, "btimprimir"},
      btsair{*this, "btsair"}, btpendente{*this, "btpendente"};

  void FormActivate();
  void clienteClick();
  void produtoClick();
  void pagtoExit();  // the instalment plan
  void valoresExit();
  void finalizarClick();
  void salvarClick();
  void imprimirClick();

 private:
  bool finalized();
  // Posts the order; false (the error shown) when the server refused it.
  bool post();
  void lockWhenFinalized();
  std::int64_t code();
};

// Installs the hub's "Ordem Serviço" editor: a window per call, modal.
void installServiceOrder(core::Session& session);

}  // namespace lumenar::sales
