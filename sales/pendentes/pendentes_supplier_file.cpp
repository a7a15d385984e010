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

void TFrmpendentes::btnarqpedClick() {
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    session.app.dialogs().message(kChooseDocument);
    return;
  }
  writeSupplierOrderFiles(session.conexao.IB_TVKTAB, session.app.dialogs(), codigo,
                          companyAccountingCode(session.conexao.empresa), "c:\\pedidos", DiscountSign::Negated);
}

}  // namespace lumenar::sales
