// "Gerar arquivo texto": the open document's order files for the supplier's
// web ordering system, at the drive root, discounts as stored. The document
// is written as stored: what the window has not posted yet is not in them.
// The hub's list is narrowed to the document first, as its own "Ped.Txt"
// reads it.
#include "core/data/conexao.h"
#include "platform/forms/application.h"
#include "sales/document/supplier_order_files.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {

void TFormvenda::BitBtn7Click() {
  const std::int64_t code = headerCode();
  if (code == 0) return;
  if (session.pendentes.showDocument) session.pendentes.showDocument(code);
  writeSupplierOrderFiles(session.conexao.IB_TVKTAB, session.app.dialogs(), code,
                          companyAccountingCode(session.conexao.empresa), "c:\\", DiscountSign::AsStored);
}

}  // namespace lumenar::sales
