// Selection: this terminal marks documents in ORCAMENTO.LIBERADO with its
// name, one by one ("Seleciona"), or, in purchases, every purchase document of
// the selected supplier with their lines ("Seleciona" at the bottom, with
// "Todos itens"). Marks of other terminals and releases of sales quotes are
// left alone, so several terminals can hold selections in one list.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/key_list.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_document.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"

namespace lumenar::sales {

void TFrmpendentes::btnselecionaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  if (heldBySalesWindow(codigo)) return;
  if (qorcamento.fieldByName("VENDEDOR").asInt64() != session.state.authenticatedUserCode) {
    dialogs.message("Não pode selecionar um orçamento que não é do usuário");
    return;
  }
  const std::string& terminal = session.state.vterminal;
  // A second click takes the mark off; a release or another mark is replaced.
  const bool marked = qorcamento.fieldByName("LIBERADO").asString() == terminal;
  const int row = qorcamento.recNo();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::execute(tr, "update orcamento set liberado=:vtermi where orcamento.codigo=:vcod",
              {{"vtermi", marked ? std::string() : terminal}, {"vcod", codigo}});
  tr.commitRetaining();
  rereadList(row);
}

void TFrmpendentes::cliigualClick() {
  session.app.dialogs().message("Clique agora no botão Seleciona para Desmarcar/Marcar os itens");
}

// A first click marks the supplier's headers; their lines are marked by the
// next click, for the listed documents that by then carry the mark.
void TFrmpendentes::cliigual2Click() {
  if (!purchases()) return;  // "Vda.Ext." in sales
  forms::Dialogs& dialogs = session.app.dialogs();
  if (qorcamentoCODIGO() == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  const db::Value supplier = qorcamento.fieldByName("CODCLI").value();
  const std::string& terminal = session.state.vterminal;
  const bool all = cliigual.checked();
  const int row = qorcamento.recNo();

  std::vector<std::int64_t> markedRows;
  qorcamento.disableControls();
  for (qorcamento.first(); !qorcamento.eof(); qorcamento.next())
    if (db::valuesEqual(qorcamento.fieldByName("CODCLI").value(), supplier) &&
        qorcamento.fieldByName("TIPO").asString() == tipo::kCompra &&
        qorcamento.fieldByName("LIBERADO").asString() == terminal)
      markedRows.push_back(qorcamento.fieldByName("CODIGO").asInt64());
  qorcamento.setRecNo(row);
  qorcamento.enableControls();

  db::Transaction& tr = session.conexao.IB_TVKTAB;
  {
    db::Savepoint unit(tr);
    const db::NamedValues headers{{"vlib", terminal}, {"vcod", supplier}, {"vtipo", std::string(tipo::kCompra)}};
    if (all)
      db::execute(tr,
                  "update orcamento set liberado=:vlib where orcamento.codcli=:vcod and orcamento.tipo=:vtipo and "
                  "(orcamento.liberado is null or orcamento.liberado='' or orcamento.liberado=:vlib)",
                  headers);
    else
      db::execute(tr,
                  "update orcamento set liberado='' where orcamento.codcli=:vcod and orcamento.tipo=:vtipo and "
                  "orcamento.liberado=:vlib",
                  headers);
    const db::NamedValues lines{{"vlib", terminal}};
    if (all)
      db::executeForKeys(tr, "update itensorca set obs=:vlib where itensorca.orcamento in (:keys)", markedRows, lines);
    else
      db::executeForKeys(tr, "update itensorca set obs='' where itensorca.orcamento in (:keys) and itensorca.obs=:vlib",
                         markedRows, lines);
    unit.release();
  }
  tr.commitRetaining();
  rereadList(row);
  dialogs.message(all ? "Todos os itens do orçamento desejado estão marcados"
                      : "Todos os itens do orçamento desejado estão desmarcados");
}

}  // namespace lumenar::sales
