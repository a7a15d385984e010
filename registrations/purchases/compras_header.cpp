// The purchase header: the supplier picked in the suppliers window, the
// condition's bank and accounts, direct billing to a client, the
// classification pages' sizes and the clearing of instalment groups.
#include "core/data/conexao.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "sales/totals/instalment_split.h"

namespace lumenar::registrations {
namespace {

constexpr int kRightEdge = 783;  // the classification pages keep their right edge

}  // namespace

void TFrmcompras::btfornecedoresClick() {
  if (headerCode() == 0) return;
  const std::int64_t current = supplierPicked_ ? header().fieldByName("CODCLI").asInt64() : 0;
  if (!core::windowAvailable(session, static_cast<bool>(session.suppliers.pickSupplier))) return;
  const std::optional<core::SupplierWindows::Picked> picked = session.suppliers.pickSupplier(current);
  if (!picked) return;
  editHeader();
  header().fieldByName("CODCLI").setAsInteger(picked->codigo);
  header().post();
  supplierPicked_ = true;
  loadSupplier();
}

void TFrmcompras::dbcondpagtocompraClick() {
  if (headerCode() == 0) return;
  const std::int64_t code = header().fieldByName("CODPAGTO").asInt64();
  if (!condpagto.active()) condpagto.open();
  if (!condpagto.locate("CODIGO", db::Value{code})) return;
  editHeader();
  const std::pair<const char*, const char*> copied[] = {
      {"BANCO", "BANCO"}, {"CARTEIRA", "CARTEIRA"}, {"GRUPO", "GRUPO"}, {"CONTA", "CONTA"}, {"SUBCONTA", "SUBGRUPO"}};
  for (auto [from, to] : copied) header().fieldByName(to).setValue(condpagto.fieldByName(from).value());
}

// Only a client with a code for direct billing (CODANT) is taken; the
// picker never hands back a blocked client.
void TFrmcompras::btclienteClick() {
  if (headerCode() == 0) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.clients.pickClient))) return;
  const std::optional<core::Session::ClientWindow::Picked> picked = session.clients.pickClient({});
  if (!picked) return;
  if (picked->codant == 0) {
    session.app.dialogs().message("Cliente sem código para fatura direta");
    return;
  }
  editHeader();
  header().fieldByName("FATDIR").setAsInteger(picked->codant);
  fatdir.setText(picked->nome);
}

void TFrmcompras::btcancelaClick() {
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("FATDIR").setAsInteger(0);
  fatdir.clear();
}

void TFrmcompras::PgclassChange() {
  const bool wide = Pgclass.activePage() != &tsfornecedor;
  if (Pgclass.activePage() == &tsdetalhe && headerCode() != 0 && header().fieldByName("FATDIR").asInt64() > 0)
    loadDirectBilling();
  const int width = wide ? 441 : 281, height = wide ? 377 : 153;
  Pgclass.setBounds(kRightEdge - width, wide ? 4 : 78, width, height);
}

void TFrmcompras::clearInstalments(int group) {
  if (headerCode() == 0) return;
  editHeader();
  for (int n = group * 6 + 1; n <= group * 6 + 6; ++n) {
    header().fieldByName(sales::instalmentColumn("VC", n)).clear();
    header().fieldByName(sales::instalmentColumn("VL", n)).setAsInteger(0);
  }
}

}  // namespace lumenar::registrations
