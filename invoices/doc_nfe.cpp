// The desk's side of the NF-e generation: the snapshot of its invoice.
#include "core/data/conexao.h"
#include "core/invoice_environment.h"
#include "invoices/emission.h"
#include "invoices/formdoc.h"
#include "invoices/nfe_generation.h"
#include "invoices/state.h"

namespace lumenar::invoices {

std::optional<NfeSource> TFormdoc::nfeSource(bool producao) {
  NfeSourceKeys keys;
  keys.draftKey = state.draftKey;
  keys.client = dclientes.active() && !dclientes.isEmpty() ? dclientes.fieldByName("CODIGO").asInt64()
                                                           : session.conexao.nota.fieldByName("CLIENTE").asInt64();
  keys.terminal = terminalNo();
  keys.linesOrder = state.vordemitensnf;
  keys.ownCompanyLines = configSwitch("O078") == "S";
  std::optional<NfeSource> source = readNfeSource(session.conexao.IB_TVKTAB, keys);
  if (!source) return std::nullopt;
  source->topera = topera.itemIndex();
  source->topera1 = topera1.itemIndex();
  source->producao = producao;
  // The invoice is of the environment its NF-e is made for: that is where
  // its number is used. One issued in an environment stays in it (the
  // generation refuses the other).
  if (environmentRefusal(*source).empty()) {
    recordEnvironment(session.conexao.IB_TVKTAB, keys.draftKey, producao ? core::kProduction : core::kHomologation);
    session.conexao.IB_TVKTAB.commitRetaining();
  }
  return source;
}

}  // namespace lumenar::invoices
