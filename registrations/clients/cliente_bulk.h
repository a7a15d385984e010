#pragma once
// The clients window's changes to many clients at once: the "Todos" buttons
// that copy the current client's fiscal settings to every client, "CSOSN",
// the mailing marks ("Definir MD", "Exc MD"), blocking the listed clients
// ("Bloq."), handing a seller's clients to another ("Alterar") and the import
// of a client list written by an outside program ("Clientes").
//
// Each action is one unit of work committed at its end: it changes every
// client it names or, when another terminal holds one of them, none. Values
// are bound, never written into the statement. No action replaces or
// narrows the user's list; the list is reread on the row it stood on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "registrations/clients/client_import_line.h"

namespace lumenar::registrations {

class TFormcliente;

class ClienteBulk {
 public:
  explicit ClienteBulk(TFormcliente& form);

  TFormcliente& form;
  // Page "Mala D.".
  forms::Button btdefmd, btexcmd, btbloq;
  // Page "Vend.": the seller whose clients move and the one who gets them.
  db::Query qvdatual, qvdnovo;
  db::DataSource dsvdatual{"dsvdatual", &qvdatual};
  db::DataSource dsvdnovo{"dsvdnovo", &qvdnovo};
  forms::Label ldbvdatual, ldbvdnovo;
  forms::DBLookupComboBox dbvdatual, dbvdnovo;
  forms::Button btalterar;
  // Page "Cadastro": the import and its progress.
  forms::Button btimportar;
  forms::Edit poscli;
  // How long a unit waits for another terminal's lock before it gives up.
  db::RetryPolicy retry;

  void todos(int button);
  void csosn();
  void definirMD();
  void excMD();
  void bloquear();
  void alterar();
  void importar();
  // The seller lists of page "Vend.", read again as the page shows.
  void openSellers();

 private:
  // Runs the unit committed; false (with the message) when it did not take.
  bool runUnit(const std::function<void()>& unit);
  void reopenListAtRow();
  void setListed(const char* column, const std::string& value);
};

}  // namespace lumenar::registrations
