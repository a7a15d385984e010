// "Imp.XML": the open purchase filled from the supplier's NF-e file. The file
// is read and checked whole first, and refused when the state's answer it
// carries is no authorisation, when it is addressed to another company, when
// its key was entered already or another open purchase holds it (the key
// goes into the header, and the entry records it as entered); a purchase
// that held another document (its supplier or number) takes the file's in
// its place on the buyer's "Sim", its lines replaced whole; then the
// supplier is found or registered
// (with the supplier window's "Novo" right) and reviewed in the supplier
// window; then the header's supplier and invoice number, the products' NCM
// and CEST and the purchase lines are written as one unit, which the window's
// own commit makes durable; a supplier registered for an import that then
// does not happen is taken back. The items no product matched are listed in
// c:\txt1\itensXML.txt, which opens by itself where the desktop can (else
// the buyer is told where it is).
#include <filesystem>
#include <iterator>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_import.h"
#include "registrations/purchases/supplier_invoice.h"
#include "sales/flags/flags.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kAskRegister = "Fornecedor não encontrado. Deseja cadastrar?";
constexpr const char* kNotRegistered = "Fornecedor Não cadastrado";
constexpr const char* kMissesFile = R"(c:\txt1\itensXML.txt)";
constexpr const char* kMissesMessage = R"(Há itens não cadastrados, verifique na pasta c:\txt1\itensXML.txt)";

bool supplierExists(db::Transaction& tr, std::int64_t code) {
  return !db::isNull(db::selectValue(tr, "select codigo from fornecedor where codigo=:c", {{"c", code}}));
}

// Takes back a supplier an import registered and did not use; one the buyer
// already gave products, payables or purchases to stays.
void forgetSupplier(db::Transaction& tr, std::int64_t code) {
  db::execute(tr,
              "delete from fornecedor where codigo=:c and not exists (select 1 from produtos where fornecedor=:c) "
              "and not exists (select 1 from contapag where codcli=:c) and not exists (select 1 from itenscompra "
              "where fornecedor=:c) and not exists (select 1 from orcamento where codcli=:c and tipo='C')",
              {{"c", code}});
  tr.commitRetaining();
}

}  // namespace

std::optional<std::int64_t> TFrmcompras::invoiceSupplier(const InvoiceIssuer& issuer, bool& registered) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  forms::Dialogs& dialogs = session.app.dialogs();
  registered = false;
  if (const std::optional<std::int64_t> found = supplierByDocument(tr, issuer.taxId)) return found;
  if (!dialogs.confirm(kAskRegister) || !session.suppliers.pickSupplier) {
    dialogs.message(kNotRegistered);
    return std::nullopt;
  }
  const std::int64_t code = registerIssuer(tr, issuer);
  registered = true;
  session.suppliers.pickSupplier(code);
  // The buyer may have deleted it there.
  if (!supplierExists(tr, code)) {
    dialogs.message(kNotRegistered);
    return std::nullopt;
  }
  return code;
}

void TFrmcompras::btimpxmlClick() {
  if (headerCode() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string path = dialogs.openFile("Arquivos XML|*.xml|Todos os arquivos|*.*", {}, "Importar XML da NF-e");
  if (path.empty()) return;
  const InvoiceReading reading = readSupplierInvoiceFile(path);
  if (!reading.invoice) {
    dialogs.message(reading.error);
    return;
  }
  const SupplierInvoice& invoice = *reading.invoice;
  mmXML.setText(reading.text);
  core::postPending(line());
  db::DataSet& h = header();
  const std::int64_t empresa = h.fieldByName("EMPRESA").isNull() || h.fieldByName("EMPRESA").asInt64() == 0
                                   ? session.state.loginCompanyCode
                                   : h.fieldByName("EMPRESA").asInt64();
  if (const std::string refusal = invoiceRefusal(session.conexao.IB_TVKTAB, invoice, empresa, headerCode());
      !refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  bool registered = false;
  const std::optional<std::int64_t> supplier = invoiceSupplier(invoice.issuer, registered);
  if (!supplier) return;
  // A supplier registered for this import goes with it when it does not
  // happen. The supplier window made it durable, so taking it back is too.
  bool imported = false;
  try {
    imported = importInvoice(invoice, *supplier);
  } catch (...) {
    if (registered) forgetSupplier(session.conexao.IB_TVKTAB, *supplier);
    throw;
  }
  if (!imported && registered) forgetSupplier(session.conexao.IB_TVKTAB, *supplier);
}

bool TFrmcompras::importInvoice(const SupplierInvoice& invoice, std::int64_t supplier) {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& h = header();
  const std::int64_t currentSupplier = supplierPicked_ ? h.fieldByName("CODCLI").asInt64() : 0;
  const std::int64_t currentNf = h.fieldByName("NF").isNull() ? 0 : h.fieldByName("NF").asInt64();
  const bool otherSupplier = currentSupplier != 0 && currentSupplier != supplier;
  const bool otherNf = currentNf != 0 && currentNf != invoice.number;
  // Another document's purchase becomes this file's: its lines go whole, so
  // the entry holds the goods of the document whose number and key it names.
  const bool replacing = otherSupplier || otherNf;
  if (replacing) {
    std::string held = otherSupplier ? "o fornecedor " + std::to_string(currentSupplier) : std::string();
    if (otherNf) held += (held.empty() ? "" : " e ") + std::string("a nota fiscal ") + std::to_string(currentNf);
    if (!dialogs.confirm("Esta compra já tem " + held + ". Trocar pelo fornecedor " + std::to_string(supplier) +
                         " e pela nota " + std::to_string(invoice.number) +
                         " do XML? Os itens da compra serão substituídos pelos do XML."))
      return false;
  }

  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const ImportPlanning planning = planImport(tr, supplier, invoice, systemSwitch("O047") == "S");
  if (!planning.plan) {
    dialogs.message(planning.error);
    return false;
  }
  const ImportPlan& plan = *planning.plan;
  ImportTarget target;
  target.purchase = headerCode();
  target.empresa = h.fieldByName("EMPRESA").isNull() ? 0 : h.fieldByName("EMPRESA").asInt64();
  if (!h.fieldByName("ENTREGA").isNull()) target.entrega = h.fieldByName("ENTREGA").asDate();
  // The misses file first: a folder that cannot take it stops the import before any write.
  const std::filesystem::path misses = mapPath(kMissesFile);
  createFolders(misses.parent_path());
  writeFileAtomically(misses, missesFileBytes(plan));
  {
    db::Savepoint unit(tr);
    editHeader();
    h.fieldByName("CODCLI").setAsInteger(supplier);
    h.fieldByName("NF").setAsInteger(invoice.number);
    h.fieldByName("CHAVENFE").setAsString(invoice.key);
    h.fieldByName("DESTNFE").setAsString(invoice.recipientTaxId);
    h.post();
    if (replacing) db::execute(tr, "delete from itensorca where orcamento=:vorca", {{"vorca", target.purchase}});
    writeImport(tr, target, plan);
    unit.release();
  }
  supplierPicked_ = true;
  loadSupplier();
  itensxml.setText(importReport(plan));
  if (!plan.misses.empty()) {
    dialogs.message(kMissesMessage);
    if (!dialogs.openDocument(misses.string()))
      dialogs.message("Não há programa nesta estação para abrir a lista; o arquivo está em " + misses.string() + ".");
  }
  reopenItems();
  return true;
}

}  // namespace lumenar::registrations
