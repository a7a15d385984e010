// "Ped.Txt" (purchase list): the selected document's order files for the
// supplier's web ordering system, in the folder "c:\pedidos", discounts
// negated as the supplier's system reads them from this list.
#include "core/data/conexao.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/supplier_order_files.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"

namespace lumenar::sales {

namespace {
std::string companyAccountingCode(core::Tconexao& dm) {
  if (!dm.empresa.active() || dm.empresa.isEmpty()) return {};
  db::Field* f = dm.empresa.findField("CODCONTABILIDADE");
  return f ? f->asString() : std::string();
}
}  // namespace

void TFrmpendentes::btnarqpedClick() {
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    session.app.dialogs().message(kChooseDocument);
    return;
  }
  writeSupplierOrderFiles(session.conexao.IB_TVKTAB, session.app.dialogs(), codigo,
                          companyAccountingCode(session.conexao), "c:\\pedidos", DiscountSign::Negated);
}

}  // namespace lumenar::sales
