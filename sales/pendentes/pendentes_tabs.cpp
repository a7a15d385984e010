// The hub's tabs besides the list: the selected document's lines ("Itens"),
// the carrier applied to the listed documents ("Transportadora") and every
// pending document by number ("Geral").
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/errors.h"
#include "sales/document/cancelaos.h"
#include "sales/document/quote_document.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"

namespace lumenar::sales {

void TFrmpendentes::pgorcamentosChanging(bool& allowChange) {
  previousPage_ = pgorcamentos.activePage();
  if (previousPage_ == &tsgeral && !saveGeral()) allowChange = false;
}

void TFrmpendentes::pgorcamentosChange() {
  forms::TabSheet* page = pgorcamentos.activePage();
  if (page == &tsitens) {
    openQuery(itens,
              {"select produtos.nome,marca.nome nome1,itensorca.*,produtos.codfabrica,produtos.qtembala,"
               "produtos.codbarra1,produtos.unidade from itensorca join produtos on itensorca.produto=produtos.codigo "
               "left join marca on produtos.marca=marca.codigo where itensorca.orcamento=:vorca order by produtos.nome",
               {{"vorca", qorcamentoCODIGO()}}});
  } else if (page == &tsgeral) {
    if (salesWindowHoldsDocument()) {
      pgorcamentos.setActivePage(previousPage_);
      return;
    }
    openGeral(1);
  }
}

void TFrmpendentes::openGeral(int recNo) {
  const bool compras = purchases();
  std::string sql = "select * from orcamento where ";
  db::NamedValues params;
  const auto add = [&](std::string_view kind) {
    const std::string name = "vtipo" + std::to_string(params.size() + 1);
    sql += (params.empty() ? "orcamento.tipo=:" : " or orcamento.tipo=:") + name;
    params.emplace_back(name, std::string(kind));
  };
  if (compras)
    for (std::string_view k : tipo::kPurchaseGeral) add(k);
  else
    for (std::string_view k : tipo::kSalesGeral) add(k);
  sql += " order by orcamento.codigo";
  openQuery(orcager, {sql, params});
  orcager.setRecNo(recNo);
}

bool TFrmpendentes::saveGeral() {
  if (orcager.state() != db::DataSetState::Edit && orcager.state() != db::DataSetState::Insert) return true;
  try {
    orcager.post();
    return true;
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    return false;
  }
}

std::optional<std::int64_t> TFrmpendentes::askedNumber(std::string_view caption, std::string_view prompt) {
  std::string typed = "0";
  if (!session.app.dialogs().inputQuery(caption, prompt, typed)) return std::nullopt;
  const std::int64_t numero = db::toInt64(db::Value{typed});
  if (numero <= 0) return std::nullopt;
  return numero;
}

// A number past the generator's current value would collide with a document
// F2 creates later; one in use is another document's.
bool TFrmpendentes::numberAllowed(std::int64_t numero) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::int64_t last = db::toInt64(db::selectValue(tr, "select gen_id(gen_orcamento_id, 0) from rdb$database"));
  if (numero > last) {
    session.app.dialogs().message("Número maior que o último orçamento gerado");
    return false;
  }
  if (!db::isNull(db::selectValue(tr, "select codigo from orcamento where codigo=:c", {{"c", numero}}))) {
    session.app.dialogs().message("Já existe um orçamento com o número " + std::to_string(numero));
    return false;
  }
  return true;
}

void TFrmpendentes::geralInclui() {
  if (!saveGeral()) return;
  const std::optional<std::int64_t> numero = askedNumber("Orçamento a incluir", "Numero");
  if (!numero || !numberAllowed(*numero)) return;
  const bool compras = purchases();
  db::execute(session.conexao.IB_TVKTAB,
              "insert into orcamento (codigo, dtorca, tipo, vo) values (:vcod, :vdt, :vtipo, :vvo)",
              {{"vcod", *numero},
               {"vdt", today()},
               {"vtipo", session.state.vtipoorca},
               {"vvo", std::string(compras ? vo::kCompra : vo::kVenda)}});
  sales.vregorcamento = orcager.recNo();
  openGeral(sales.vregorcamento);
  session.app.dialogs().message("Incluido");
}

void TFrmpendentes::geralExclui() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!saveGeral()) return;
  if (orcager.isEmpty()) {
    dialogs.message(kChooseDocument);
    return;
  }
  // Any document goes from here, whoever made it: only a user who may delete
  // any document deletes here.
  if (userFlag("O061") != "S") {
    dialogs.message("Não tem permissão pra deletar esse orçamento");
    return;
  }
  const std::string numero = orcager.fieldByName("CODIGO").asString();
  if (!dialogs.confirm("Deseja realmente excluir o orçamento " + numero + " ?")) return;
  sales.vregorcamento = orcager.recNo();
  deleteDocument(
      session.conexao.IB_TVKTAB, orcager,
      Deletion{.motivo = std::nullopt, .usuario = userCode(), .terminal = session.state.vterminal, .logged = false});
  openGeral(sales.vregorcamento);
  dialogs.message("Excluido");
}

void TFrmpendentes::gcodigoExit() {
  if (!orcager.active() || orcager.isEmpty()) return;
  const std::int64_t old = orcager.fieldByName("CODIGO").asInt64();
  const auto restore = [&] { gcodigo.setText(std::to_string(old)); };
  try {
    const std::int64_t numero = db::toInt64(db::Value{gcodigo.text()});
    if (numero == old) return;
    if (numero <= 0 || !numberAllowed(numero) || !saveGeral()) {
      restore();
      return;
    }
    // The lines and the delivery and order records go with their document.
    db::Transaction& tr = session.conexao.IB_TVKTAB;
    db::Savepoint unit(tr);
    const db::NamedValues codes{{"vnovo", numero}, {"vvelho", old}};
    db::execute(tr, "update orcamento set codigo=:vnovo where codigo=:vvelho", codes);
    db::execute(tr, "update itensorca set orcamento=:vnovo where orcamento=:vvelho", codes);
    db::execute(tr, "update entregas set orcamento=:vnovo where orcamento=:vvelho", codes);
    db::execute(tr, "update encomendas set orcamento=:vnovo where orcamento=:vvelho", codes);
    unit.release();
    openGeral(orcager.recNo());
    orcager.locate("CODIGO", db::Value{numero});
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    restore();
  }
}

void TFrmpendentes::lbtranspClick() {
  try {
    core::openWindow(session, session.windows.transportadora);
  } catch (const forms::FormsError&) {
    throw;
  } catch (const std::exception&) {
    session.app.dialogs().message("Não foi possível criar o form. Tente novamente");
  }
  session.conexao.transp.close();
  session.conexao.transp.open();
}

// Every listed document or none: a failure undoes the rows already written.
void TFrmpendentes::btnaplicarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (qorcamentoCODIGO() == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  const db::Value carrier = codentrega.itemIndex() >= 0 ? codentrega.keyValue() : db::Value{};
  const std::string carga = edcarga.text();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::vector<std::int64_t> listed;
  qorcamento.disableControls();
  for (qorcamento.first(); !qorcamento.eof(); qorcamento.next())
    listed.push_back(qorcamento.fieldByName("CODIGO").asInt64());
  qorcamento.first();
  qorcamento.enableControls();
  prog1.setRange(0, static_cast<int>(listed.size()));
  {
    db::Savepoint unit(tr);
    db::executeForKeys(tr, "update orcamento set entregador=:vent,carga=:vcar where orcamento.codigo in (:keys)",
                       listed, {{"vent", carrier}, {"vcar", carga}});
    unit.release();
  }
  prog1.setPosition(0);
  dialogs.message("Definido transportadora nos orçamentos");
}

}  // namespace lumenar::sales
