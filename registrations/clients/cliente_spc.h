#pragma once
// The clients window's page "SPC": the credit-bureau query about the current
// client, its answer copied into the client's notes (OBS2). The connection
// lives for one query only and is closed at its end, whatever happens.
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/net/tls_line_client.h"

namespace lumenar::registrations {

class TFormcliente;

class ClienteSpc {
 public:
  explicit ClienteSpc(TFormcliente& form);

  TFormcliente& form;
  db::Query qconsulta;  // the consultation kinds (code list 'Spc')
  db::DataSource dsconsulta{"dsconsulta", &qconsulta};

  forms::Label ltipoconsulta, lTransacao, lResposta, lcheque, lqtde;
  forms::DBLookupComboBox tipoconsulta;
  forms::Memo Transacao;  // "String de envio": the request, password masked
  forms::Memo Resposta;   // "String de Resposta"
  forms::Edit cheque, qtde;
  forms::Button Consultar, Copiar, Limpar;
  net::TlsLineSettings line;  // time limits and authorities of the bureau connection

  void show();      // the page is shown
  void consultar();
  void limpar();
  void copiar();
};

}  // namespace lumenar::registrations
