// The tab "XML CTE": a carrier's CT-e file becomes one payable classified by
// the window's filter lookups, when the state authorised it and the company
// chosen takes the service. Everything is read and checked before the
// first write; the carrier's registration, the purchase number and the
// payable are one unit, committed together.
#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "finance/payables/cte_import.h"
#include "finance/payables/formctapag.h"
#include "platform/base/paths.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

void TFormctapag::btnbuscaxmlClick() {
  const std::string path = session.app.dialogs().openFile("Arquivos XML|*.xml", mapPath(R"(c:\)").string());
  if (!path.empty()) xmlcte.setText(path);
}

void TFormctapag::btnimportaxmlClick() {
  if (!may("O004") || tmotivo.visible()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string path = core::login::trimmed(xmlcte.text());
  if (path.empty()) {
    dialogs.message("Escolha o arquivo xml CTE");
    return;
  }
  const CteReading reading = readCteFile(path);
  if (!reading.document) {
    dialogs.message(reading.error);
    return;
  }
  importCte(*reading.document);
}

bool TFormctapag::importCte(const CteDocument& cte) {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = dm().IB_TVKTAB;
  CteClassification c;
  const std::pair<forms::DBLookupComboBox*, std::int64_t*> lookups[] = {
      {&pggpo, &c.grupocta}, {&pgcta, &c.ctagrupo},  {&pgsub, &c.subctagpo}, {&pgbco, &c.bancocart},
      {&pgcar, &c.cartbanco}, {&pgempresa, &c.empresa}, {&pgcomp, &c.vendedor}, {&pgcondpg, &c.condpagto}};
  for (const auto& [box, key] : lookups) {
    const std::optional<std::int64_t> k = lookupKey(*box);
    if (!k) {
      dialogs.message("Defina Grupo/Conta/Banco/Carteira/Comprador/Empresa");
      return false;
    }
    *key = *k;
  }
  if (const std::string refusal = cteRefusal(tr, cte, c.empresa); !refusal.empty()) {
    dialogs.message(refusal);
    return false;
  }

  std::optional<std::int64_t> supplier = supplierByTaxId(tr, cte.taxId);
  const auto entered = [&](std::optional<std::int64_t> to) {
    const std::optional<std::int64_t> pedido = duplicateCte(tr, to, cte);
    if (pedido) dialogs.message("Já existe lançamento com os mesmos dados. Pedido " + std::to_string(*pedido));
    return pedido.has_value();
  };
  // The key before any question: a CT-e sent once to the catch-all supplier
  // is the same CT-e when its carrier is registered later.
  if (entered(supplier)) return false;
  bool registering = false;
  if (!supplier) {
    registering = dialogs.confirm("Cadastrar a transportadora como fornecedor ?");
    if (!registering) {
      supplier = catchAllSupplier(tr);
      if (!supplier) {
        dialogs.message("Não tem fornecedor Diverso Cadastrado");
        return false;
      }
      if (entered(supplier)) return false;
    }
  }

  db::Savepoint unit(tr);
  if (registering) supplier = registerCarrier(tr, cte, c.vendedor);
  const CtePayable written = writeCtePayable(tr, cte, *supplier, c);
  tr.commitRetaining();
  unit.endedByCommit();
  if (registering && dm().fornecedor.active()) dm().fornecedor.refresh();
  state.vfiltropag = false;
  showPayable(written.codigo);
  dialogs.message("Lançamento efetuado pedido n." + std::to_string(written.pedido));
  return true;
}

}  // namespace lumenar::finance
