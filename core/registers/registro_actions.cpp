// What the small registrations do to other tables: deletion (refused while
// rows refer to the row; a brand's products move to a replacement), the
// "Aplicar" of groups, sub-groups and controls to products, the carrier's
// save and its pick into the invoice open on the documents desk. Each write
// that touches several rows is one unit under a savepoint: a row another
// workstation holds leaves everything as it was.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/layout/whole_number_edit.h"
#include "core/registers/registro.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

constexpr const char* kInUse = "Registro em uso por outro usuário. Tente novamente.";

// Runs the unit under a savepoint; a lock conflict is told and gives false.
bool asOneUnit(Session& session, const char* name, const std::function<void(db::Transaction&)>& unit) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    db::Savepoint all(tr, name);
    unit(tr);
    all.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message(kInUse);
    return false;
  }
  return true;
}

}  // namespace

std::int64_t TFormregistro::uses(std::int64_t code) {
  std::int64_t total = 0;
  for (const Reference& r : traits.references)
    total += db::toInt64(db::selectValue(
        session.conexao.IB_TVKTAB, "select count(*) from " + std::string(r.table) + " where " + r.column + "=:vcod",
        {{"vcod", code}}));
  return total;
}

void TFormregistro::btexcluirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!userMay("O002")) {
    dialogs.message("Opção não permitida");
    return;
  }
  if (!post()) return;
  const std::int64_t code = currentCode();
  if (code == 0) {
    dialogs.message("Nenhum registro listado.");
    return;
  }
  const std::int64_t count = uses(code);
  if (count > 0) {
    dialogs.message("Registro usado em " + std::to_string(count) +
                    " lançamento(s) ou cadastro(s): não pode ser excluído.");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  if (traits.deletion == Deletion::Replace) {
    replaceBrand(code);
    return;
  }
  db::DataSet& d = dataset();
  const int row = d.recNo();
  if (!deleteRow(code)) return;
  d.reopen();
  d.setRecNo(row);
}

bool TFormregistro::deleteRow(std::int64_t code) {
  const bool done = asOneUnit(session, "EXCLUI_REGISTRO", [&](db::Transaction& tr) {
    db::execute(tr, "delete from " + std::string(traits.table) + " where codigo=:vcod", {{"vcod", code}});
  });
  if (done) session.conexao.IB_TVKTAB.commitRetaining();
  return done;
}

bool TFormregistro::replaceBrand(std::int64_t code) {
  forms::Dialogs& dialogs = session.app.dialogs();
  dialogs.message("Os itens que compõem essa marca que será excluída, deverão ser substituídos.");
  std::string typed = "1";
  if (!dialogs.inputQuery("Nova Marca", "Cód.novo", typed)) return false;
  const std::optional<std::int64_t> replacement = wholeNumber(typed);
  if (!replacement) {
    dialogs.message("Código inválido: digite somente números. A marca não foi excluída.");
    return false;
  }
  if (*replacement == code) {
    dialogs.message("Informe outra marca: os itens não podem ficar com a marca excluída.");
    return false;
  }
  db::Transaction& tr0 = session.conexao.IB_TVKTAB;
  if (db::toInt64(db::selectValue(tr0, "select count(*) from marca where codigo=:vcod", {{"vcod", *replacement}})) ==
      0) {
    dialogs.message("Nova marca não existe, portanto, não será excluído a marca atual");
    return false;
  }
  const bool done = asOneUnit(session, "EXCLUI_MARCA", [&](db::Transaction& tr) {
    db::execute(tr, "update produtos set produtos.marca=:vnova where produtos.marca=:vvelha",
                {{"vnova", *replacement}, {"vvelha", code}});
    db::execute(tr, "delete from marca where codigo=:vcod", {{"vcod", code}});
  });
  if (!done) return false;
  tr0.commitRetaining();
  db::DataSet& d = dataset();
  d.close();
  d.setSql("select * from marca where marca.codigo=:vcod");
  d.paramByName("vcod").setAsInteger(*replacement);
  d.open();
  return true;
}

void TFormregistro::btaplicarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!post()) return;
  if (currentCode() == 0) {
    dialogs.message("Nenhum registro listado.");
    return;
  }
  if (traits.apply == Apply::Control)
    applyControl();
  else
    applyToProducts();
}

void TFormregistro::applyToProducts() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const bool group = traits.apply == Apply::Group;
  if (!session.products.listedCodesFromCurrent) {
    dialogs.message("Nenhuma tela de produtos com itens listados: abra os produtos, pesquise e tente novamente.");
    return;
  }
  const std::string name = dataset().fieldByName("NOME").asString();
  if (!dialogs.confirm(std::string(group ? "Aplicar esse grupo (" : "Aplicar esse Sub-Grupo (") + name +
                       ") a todos os itens da tela de produtos ?"))
    return;
  const std::vector<std::int64_t> codes = session.products.listedCodesFromCurrent();
  const std::int64_t code = currentCode();
  const std::string sql = group ? "update produtos set produtos.grupo=:vgpo where produtos.codigo=:vcod"
                                : "update produtos set produtos.subgrupo=:vgpo where produtos.codigo=:vcod";
  const bool done = asOneUnit(session, "APLICA_GRUPO", [&](db::Transaction& tr) {
    for (const std::int64_t product : codes) db::execute(tr, sql, {{"vgpo", code}, {"vcod", product}});
  });
  if (!done) return;
  session.conexao.IB_TVKTAB.commitRetaining();
  dialogs.message(group ? "Todos os itens listados estão com novo grupo"
                        : "Todos os itens listados estão com novo sub-grupo");
}

void TFormregistro::applyControl() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente atualizar todos os controles dos produtos ?")) return;
  const std::int64_t code = currentCode();
  const bool done = asOneUnit(session, "APLICA_CONTROLE", [&](db::Transaction& tr) {
    db::execute(tr, "update produtos set produtos.controle=:vctr", {{"vctr", code}});
  });
  if (!done) return;
  session.conexao.IB_TVKTAB.commitRetaining();
  dialogs.message("Controle atualizado");
}

void TFormregistro::saveCarrier() {
  if (!post()) return;
  db::execute(session.conexao.IB_TVKTAB,
              "update transportadora set transportadora.fantasia=transportadora.nome where "
              "transportadora.fantasia is null or transportadora.fantasia=''");
  db::DataSet& d = dataset();
  const int row = d.recNo();
  d.reopen();
  d.setRecNo(row);
  paginas.setActivePage(&tscontroles);
}

// Only carriers, and only while the documents desk shows an invoice.
void TFormregistro::gridlistaDblClick() {
  if (traits.kind != RegisterKind::Transportadora || !session.windows.docVisible || !session.windows.docVisible()) return;
  const std::int64_t code = currentCode();
  db::DataSet& nota = session.conexao.nota;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (code == 0) return;
  if (!nota.active() || nota.isEmpty()) {
    dialogs.message("Nenhuma nota fiscal aberta nos documentos: a transportadora não foi definida.");
    return;
  }
  // Edits the desk had pending stay; a refused post takes back only the carrier.
  const bool browsing = nota.state() == db::DataSetState::Browse;
  const db::Value before = nota.fieldByName("TRANSPORTE").value();
  try {
    if (browsing) nota.edit();
    nota.fieldByName("TRANSPORTE").setAsInteger(code);
    nota.post();
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    if (browsing)
      nota.cancel();
    else
      nota.fieldByName("TRANSPORTE").setValue(before);
    return;
  }
  close();
}

}  // namespace lumenar::core
