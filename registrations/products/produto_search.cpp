// The page "Controle": the check that something was asked, the list rebuilt
// from the filter controls, the filter reset, the stock balance, the stock
// figures of the "Estoque" filter page and the listed codes.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/list_search.h"
#include "registrations/listed_codes.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/product_search.h"
#include "registrations/products/short_decimal.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

StockFilter stockFilter(const forms::CheckBox& on, const forms::ComboBox& kind) {
  if (!on.checked()) return StockFilter::Any;
  const std::string& k = kind.text();
  return k == "Positivo"   ? StockFilter::Positive
         : k == "Negativo" ? StockFilter::Negative
         : k == "Zerado"   ? StockFilter::Zero
                           : StockFilter::Any;
}

}  // namespace

// The stock filter alone is no criterion; the sector boxes count only for a click.
bool TFormproduto::parameterGiven(bool click) {
  const bool any = !editpesquisa.text().empty() || !edpesqcod.text().empty() || !dbmarca.text().empty() ||
                   !dbgrupo.text().empty() || !dbsubgrupo.text().empty() || !dbfornece.text().empty() ||
                   opuvda.checked() || opucpa.checked() || !dbnempresa.text().empty() || !dbcontrole.text().empty() ||
                   dtatualiza.checked() || !edcf.text().empty() || oppro1.checked() || oppro2.checked() ||
                   oppro3.checked() || oppro4.checked() || oppro5.checked() || !edobs.text().empty();
  return any || (click && (!edtSetor1.text().empty() || !edtSetor2.text().empty()));
}

void TFormproduto::btnpesquisarEnter() {
  if (!parameterGiven(true)) {
    session.app.dialogs().message("Defina pelo menos um parametro");
    return;
  }
  pesqpro();
}

bool TFormproduto::pesqpro() {
  ProductSearchInput in;
  in.text = editpesquisa.text();
  in.code = edpesqcod.text();
  in.anywhere = ckdesc.checked();
  in.brand = chosenKey(dbmarca);
  in.group = chosenKey(dbgrupo);
  in.subgroup = chosenKey(dbsubgrupo);
  in.supplier = chosenKey(dbfornece);
  in.company = chosenKey(dbnempresa);
  in.control = chosenKey(dbcontrole);
  in.onlyListed = userFlag("O028") != "S";
  const forms::CheckBox* controls[] = {&oppro1, &oppro2, &oppro3, &oppro4, &oppro5};
  for (int i = 0; i < 5; ++i) in.controls[i] = controls[i]->checked();
  if (dtatualiza.checked()) in.updatedOn = vdtatualiza.date();
  if (opuvda.checked()) in.lastSaleUntil = dtuvda.date();
  if (opucpa.checked()) in.lastPurchaseUntil = dtucpa.date();
  in.observation = edobs.text();
  in.fiscalClass = edcf.text();
  in.stock = stockFilter(posestoque, comboestoque);
  in.sector1 = edtSetor1.text();
  in.sector2 = edtSetor2.text();
  in.order = listaordem.itemIndex();

  const ProductSearch search = buildProductSearch(in);
  if (!search.error.empty()) {
    session.app.dialogs().message(search.error);
    return false;
  }
  RegistrationsState::Products& values = state.products;
  values.savedRow = qproduto.active() ? qproduto.recNo() : 0;
  if (!runSearch(search)) return false;
  if (!search.namePattern.empty()) values.namePattern = search.namePattern;
  // The same text again stays on the row the user was on.
  if (in.text == values.lastSearchText) qproduto.setRecNo(values.savedRow);
  values.lastSearchText = in.text;
  if (Form::visible()) dbgrid1.setFocus();
  return true;
}

// A select the database refuses is shown; the list is then empty.
bool TFormproduto::runSearch(const ProductSearch& search) {
  return openList(session.app.dialogs(), qproduto, search.sql, search.params);
}

void TFormproduto::BitBtn21Click() {
  posestoque.setChecked(false);
  for (forms::DBLookupComboBox* box : {&dbmarca, &dbfornece, &dbsubgrupo, &dbgrupo, &dbcontrole, &dbnempresa})
    box->setKeyValue(kNoKey);
  for (forms::Edit* e : {&edtSetor1, &edtSetor2, &edobs, &edpesqcod, &edcf}) e->clear();
  for (forms::CheckBox* c : {&oppro1, &oppro2, &oppro3, &oppro4, &oppro5, &opuvda, &opucpa, &dtatualiza})
    c->setChecked(false);
  if (Form::visible()) editpesquisa.setFocus();
}

// The current product's stock from its movements, up to today.
void TFormproduto::BitBtn9Click() {
  const std::int64_t code = listedCode();
  if (code == 0 || !session.frmfuncoes) return;
  session.frmfuncoes->RecalcProductStock(0, 0, code, today());
  dm().IB_TVKTAB.commitRetaining();
  qproduto.refresh();
}

// With O088 the "Estoque" filter page shows the clicked product's stock up to
// each date: by delivery date, delivered only, and all of it.
void TFormproduto::dbgrid1CellClick() {
  const std::int64_t code = listedCode();
  if (configSwitch("O088") != "S" || code == 0 || !session.frmfuncoes) return;
  core::Tfrmfuncoes& f = *session.frmfuncoes;
  edeentrega.setText(shortDecimal(f.RecalcStockByDeliveryDate(0, 0, code, dtaestentrega.date())));
  edeentregaconf.setText(shortDecimal(f.RecalcStockDeliveredOnly(0, 0, code, dtaentregaconf.date())));
  edeger.setText(shortDecimal(f.RecalcProductStock(0, 0, code, today())));
  edcoditem.setText(std::to_string(code));
}

std::vector<std::int64_t> TFormproduto::listedCodes() { return registrations::listedCodes(qproduto); }
std::vector<std::int64_t> TFormproduto::listedCodesFromCurrent() {
  return registrations::listedCodes(qproduto, ListedFrom::Current);
}

}  // namespace lumenar::registrations
