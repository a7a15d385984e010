// The search page: the list rebuilt from the search controls, the check that
// something was asked, the filter reset and the listed codes.
#include "core/data/conexao.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"
#include "registrations/clients/client_search.h"
#include "registrations/clients/formcliente.h"
#include "registrations/listed_codes.h"

namespace lumenar::registrations {
namespace {

// A lookup filters only while it shows a text; its value is then the
// current user's CODIGOS column the lookup is bound to.
std::optional<std::int64_t> lookupFilter(const forms::DBLookupComboBox& box, db::DataSet& codes) {
  if (box.text().empty() || !codes.active() || codes.isEmpty()) return std::nullopt;
  return codes.fieldByName(box.dataField()).asInt64();
}

}  // namespace

bool TFormcliente::parameterGiven() {
  return !editpesquisa.text().empty() || !Edit1.text().empty() || !listacidade.text().empty() ||
         !listavendedor.text().empty() || !cbtipocobra.text().empty() || !vtipoend.text().empty() ||
         !dbtipocli.text().empty() || !dbregiao.text().empty() || !edestado.text().empty() || chedia.checked() ||
         chemes.checked() || listamala.checked() || tipoform.checked();
}

void TFormcliente::btnpesquisarEnter() {
  if (!parameterGiven()) {
    session.app.dialogs().message("Defina pelo menos um parametro para pesquisa");
    return;
  }
  pesqclie();
}

bool TFormcliente::pesqclie() {
  db::DataSet& codes = dm().codigos;
  ClientSearchInput in;
  in.text = editpesquisa.text();
  in.code = Edit1.text();
  in.anywhere = chdesc.checked();
  in.city = listacidade.text();
  if (!listavendedor.text().empty()) in.seller = db::toInt64(listavendedor.keyValue());
  in.order = listaordem.text();
  in.collection = cbtipocobra.text();
  in.block = cbtipobloqueio.text();
  in.clientType = lookupFilter(dbtipocli, codes);
  in.mailing = listamala.checked();
  in.sector = lookupFilter(dbregiao, codes);
  in.state = edestado.text();
  in.monthTicked = chemes.checked();
  in.month = edmes.text();
  in.dayTicked = chedia.checked();
  in.day = eddia.text();
  in.withoutSector = semregiao.checked();
  in.period = opdtacad.checked();
  in.from = cad1.date();
  in.to = cad2.date();
  if (tabcad.itemIndex() != 0) in.table = tabcad.text();

  forms::Dialogs& dialogs = session.app.dialogs();
  for (const std::string* typed : {&in.text, &in.city})
    if (!forms::searchTextAccepted(dialogs, dm().TVKTAB, *typed)) return false;
  const ClientSearch search = buildClientSearch(in);
  if (!search.error.empty()) {
    dialogs.message(search.error);
    return false;
  }
  cliente.close();
  cliente.setSql(search.sql);
  for (const auto& [name, value] : search.params) cliente.paramByName(name).setValue(value);
  cliente.open();
  if (visible()) dbcliente.setFocus();
  return true;
}

void TFormcliente::ExcFiltroClick() {
  cbtipobloqueio.setItemIndex(-1);
  cbtipocobra.setItemIndex(-1);
  db::DataSet& codes = dm().codigos;
  if (codes.active() && !codes.isEmpty()) {
    codes.edit();
    for (const char* column : {"SUBGPOPRO", "VENDEDOR", "SETOR"}) codes.fieldByName(column).clear();
  }
  tabcad.setItemIndex(0);
  listavendedor.setKeyValue(kNoSeller);
  listacidade.clear();
  listamala.setChecked(false);
  semregiao.setChecked(false);
}

std::vector<std::int64_t> TFormcliente::listedCodes() { return registrations::listedCodes(cliente); }

}  // namespace lumenar::registrations
