#pragma once
// Installs Session::reports.arqEstoq: the pending-quotes hub's "Arq.Estoq"
// asks the model and its inputs, then writes estoque1.fml in c:\txt<company>.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports::fiscal {

void installStockExport(core::Session& session);

}  // namespace lumenar::reports::fiscal
