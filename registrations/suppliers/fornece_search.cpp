// The search page: the list rebuilt from the search controls and the filter reset.
#include "core/data/conexao.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"
#include "registrations/list_search.h"
#include "registrations/suppliers/fornece.h"
#include "registrations/suppliers/supplier_search.h"

namespace lumenar::registrations {

bool TFormfornece::pesqfor() {
  SupplierSearchInput in;
  in.text = editpesquisa.text();
  in.code = vedcod.text();
  in.anywhere = chpesq.checked();
  in.city = listacidade.text();
  in.buyer = chosenKey(listacomprador);
  in.order = listaordem.text();
  forms::Dialogs& dialogs = session.app.dialogs();
  for (const std::string* typed : {&in.text, &in.city})
    if (!forms::searchTextAccepted(dialogs, dm().TVKTAB, *typed)) return false;
  const SupplierSearch search = buildSupplierSearch(in);
  if (!search.error.empty()) {
    dialogs.message(search.error);
    return false;
  }
  if (!openList(dialogs, achafor, search.sql, search.params)) return false;
  // A search by code leaves the focus where it is.
  if (in.code.empty() && visible()) DBGrid3.setFocus();
  return true;
}

// The buyer choice is the user's CODIGOS row; it is written at once.
void TFormfornece::btfiltroClick() {
  db::DataSet& codes = dm().codigos;
  if (codes.active() && !codes.isEmpty()) {
    if (codes.state() == db::DataSetState::Browse) codes.edit();
    codes.fieldByName("VENDEDOR").clear();
    codes.post();
  }
  listacidade.clear();
}

}  // namespace lumenar::registrations
