#include "core/registers/install.h"

#include "core/registers/registro.h"
#include "core/registers/vinculo.h"
#include "platform/forms/application.h"

namespace lumenar::core {
namespace {

std::function<void()> opener(Session& session, RegisterKind kind) {
  return [&session, kind] { forms::newForm<TFormregistro>(session, registerTraits(kind))->showModal(); };
}

}  // namespace

void installRegisterWindows(Session& session) {
  session.windows.transportadora = opener(session, RegisterKind::Transportadora);
  session.windows.gpocta = opener(session, RegisterKind::Gpocta);
  session.windows.ctagpo = opener(session, RegisterKind::Ctagpo);
  session.windows.gposub = opener(session, RegisterKind::Gposub);
  session.tableEntries["Marcadeprodutos1Click"] = opener(session, RegisterKind::Marca);
  session.tableEntries["Grupos1Click"] = opener(session, RegisterKind::Grupo);
  session.tableEntries["Subgrupo1Click"] = opener(session, RegisterKind::Subgrupo);
  session.tableEntries["Controleporprodutos1Click"] = opener(session, RegisterKind::Controle);
  session.tableEntries["Vinculocomprodutos1Click"] = [&session] { forms::newForm<TFormvinculo>(session)->showModal(); };
}

}  // namespace lumenar::core
