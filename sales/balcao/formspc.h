#pragma once
// "Consulta de crédito": the counter sale's credit-bureau panel tspc. The
// cashier asks the bureau about a CPF, CNPJ, RG or cheque before selling on
// credit and reads the answer; the boxes keep their texts between queries
// while the counter sale stays open.
#include <functional>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/net/tls_line_client.h"

namespace lumenar::sales {

class TFormspc : public forms::Form {
 public:
  // clientName gives the counter sale's client name (nomecli) at each query.
  TFormspc(core::Session& session, std::function<std::string()> clientName);

  core::Session& session;
  db::Query qconsulta;
  db::DataSource dsconsulta{"dsconsulta", &qconsulta};

  forms::Panel tspc{*this, "tspc"};
  forms::Label lconsulta{tspc, "lconsulta"}, lcpf{tspc, "lcpf"}, lrg{tspc, "lrg"}, luf{tspc, "luf"},
      lnasc{tspc, "lnasc"}, lbanco{tspc, "lbanco"}, lagencia{tspc, "lagencia"}, lconta{tspc, "lconta"},
      lcheque{tspc, "lcheque"}, lqtde{tspc, "lqtde"};
  forms::DBLookupComboBox dbconsulta{tspc, "dbconsulta"};
  forms::Edit edcpf{tspc, "edcpf"}, edrg{tspc, "edrg"}, eduf{tspc, "eduf"}, edbanco{tspc, "edbanco"},
      edagencia{tspc, "edagencia"}, edconta{tspc, "edconta"}, edcheque{tspc, "edcheque"}, edqtde{tspc, "edqtde"};
  forms::MaskEdit ednasc{tspc, "ednasc"};
  forms::Memo resposta{tspc, "resposta"};
  forms::BitBtn btok{tspc, "btok"};      // "F11-&Ok"
  forms::BitBtn btsair{tspc, "btsair"};  // "F12-Sair"
  forms::ActionList teclas{*this, "teclas"};
  forms::Action F11{teclas, "F11"}, F12{teclas, "F12"};
  net::TlsLineSettings line;  // time limits and authorities of the bureau connection

  // Prepares the kinds and the user's default kind, then shows the panel modally.
  void open();
  void consultaspc();

 private:
  std::function<std::string()> clientName_;
  bool queriedOnEntry_ = false;  // the focus entry already queried: the click that caused it does not
};

}  // namespace lumenar::sales
