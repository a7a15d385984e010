// Settings written on many products at once from the list page: the
// stock-control flags of every product, a supplier's products with old
// prices, a filter value, the quantities of a listed family and the label
// counts. What the user types is read before the first write; each action is
// one unit that an error undoes whole, and the list comes back on its row.
// Only "Blq", "Min", "Neg" and the five "Def" take the right of operation
// control (O036); the others are every user's.
#include <cctype>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/login_text.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/listed_codes.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/short_decimal.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNoControlRight = "Usuário sem permissão de acesso, verifique opção 36 do perfil";
constexpr const char* kCancelled = "Ação cancelada";
constexpr int kWaitingForCount = 9999;

}  // namespace

bool TFormproduto::mayControl() {
  if (userFlag("O036") == "S") return true;
  session.app.dialogs().message(kNoControlRight);
  return false;
}

// The product being edited is posted first, so the unit neither loses nor
// overwrites it; it is read again afterwards with what the unit wrote.
bool TFormproduto::bulkUnit(const std::function<void()>& work) {
  if (!postProduct(PostFailure::Shown)) return false;
  db::Transaction& tr = dm().IB_TVKTAB;
  bool done = false;
  try {
    db::Savepoint unit(tr);
    work();
    tr.commitRetaining();
    unit.endedByCommit();
    done = true;
  } catch (const db::DbError& e) {
    if (e.isConnectionLost()) throw;
    session.app.dialogs().message(db::unitFailureText(e));
  }
  reopenListKeepingRow();
  return done;
}

void TFormproduto::reopenListKeepingRow() {
  if (!qproduto.active()) return;
  const int row = qproduto.recNo();
  qproduto.reopen();
  qproduto.setRecNo(row);
  if (listedCode() != 0) achapro();
}

void TFormproduto::btnnegbClick() {
  if (!mayControl()) return;
  std::string answer = "S";
  if (!session.app.dialogs().inputQuery("S-Vda/Orç N-Vendas L-Liberar B-N.itens", "Resposta", answer)) return;
  answer = core::login::trimmed(answer);
  const char letter = answer.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0]))) : 0;
  struct Choice {
    char letter;
    const char* sql;
    const char* done;
  };
  static constexpr Choice kChoices[] = {
      {'S', "update produtos set produtos.ctr5='S'", "Todos Bloqueados"},
      {'N', "update produtos set produtos.ctr5='N'", "Bloqueados só vendas"},
      {'L', "update produtos set produtos.ctr5=''", "Todos Liberados"},
      {'B', "update produtos set produtos.ctr5='' where produtos.ctr5<>'S'", "Bloqueados novos itens"}};
  for (const Choice& c : kChoices) {
    if (c.letter != letter) continue;
    if (bulkUnit([&] { db::execute(dm().IB_TVKTAB, c.sql); })) session.app.dialogs().message(c.done);
    return;
  }
  session.app.dialogs().message(kCancelled);
}

// Yes sets the flag on every product, No clears it, Cancel leaves them.
void TFormproduto::setEveryFlag(const char* question, const char* column) {
  if (!mayControl()) return;
  auto& dialogs = session.app.dialogs();
  const forms::DialogResult r = dialogs.askYesNoCancel(question);
  if (r != forms::DialogResult::Yes && r != forms::DialogResult::No) {
    dialogs.message(kCancelled);
    return;
  }
  const bool yes = r == forms::DialogResult::Yes;
  const std::string sql = std::string("update produtos set produtos.") + column + "=:v";
  if (bulkUnit([&] { db::execute(dm().IB_TVKTAB, sql, {{"v", std::string(yes ? "S" : "N")}}); }))
    dialogs.message(yes ? "Todos Bloqueados" : "Todos Desbloqueados");
}

void TFormproduto::btnminClick() {
  setEveryFlag("Qtde.Mínima=Sim   -  Não Avisar=Não  -  Nenhuma Ação=Cancelar", "ctr4");
}

void TFormproduto::btnnegClick() {
  setEveryFlag("Bloquear=Sim   -  Desbloquear=Não  -  Nenhuma Ação=Cancelar", "ctr3");
}

// A supplier's products whose prices were last updated on or before the date are blocked.
void TFormproduto::SpeedButton1Click() {
  auto& dialogs = session.app.dialogs();
  const db::Value& supplier = vdbfornece.keyValue();
  if (db::isNull(supplier) || db::toInt64(supplier) == kNoKey) {
    dialogs.message("Escolha um fornecedor");
    return;
  }
  const Date date = dtaatpreco.date();
  if (!dialogs.confirm("Produtos com data de atualização <= a " + toBr(date) + " serão desativados?")) return;
  if (bulkUnit([&] {
        db::execute(dm().IB_TVKTAB,
                    "update produtos set produtos.ctr5='S' where produtos.atualiza2<=:vat and produtos.fornecedor=:vf",
                    {{"vat", date}, {"vf", db::toInt64(supplier)}});
      }))
    dialogs.message("Atualização concluida");
}

void TFormproduto::defClick(int k) {
  if (!mayControl()) return;
  const std::tuple<forms::DBLookupComboBox*, const char*, const char*> filters[] = {
      {&dbmarca, "marca", "Marca"},
      {&dbgrupo, "grupo", "Grupo"},
      {&dbsubgrupo, "subgrupo", "Sub-Grupo"},
      {&dbfornece, "fornecedor", "Fornecedor"},
      {&dbcontrole, "controle", "Controle"}};
  const auto& [box, column, caption] = filters[k - 1];
  const db::Value& key = box->keyValue();
  if (db::isNull(key) || db::toInt64(key) == kNoKey) {
    session.app.dialogs().message(std::string("Escolha um valor no filtro ") + caption);
    return;
  }
  deffiltro(column, db::toInt64(key));
}

void TFormproduto::deffiltro(const std::string& column, std::int64_t key) {
  if (!session.app.dialogs().confirm("Deseja realmente definir em todos itens relacionados na tela ?")) return;
  const std::vector<std::int64_t> codes = listedCodes();
  const std::string sql = "update produtos set produtos." + column + "=:v where produtos.codigo=:c";
  bulkUnit([&] {
    for (const std::int64_t code : codes) db::execute(dm().IB_TVKTAB, sql, {{"v", key}, {"c", code}});
  });
}

void TFormproduto::btfiltroClick() {
  for (forms::Edit* e : {&edqtmin, &edqturg, &edqtmax}) e->setText("0");
  gpoqtmin.setVisible(true);
  edqtmin.setFocus();
}

// The current product takes the three quantities; every other listed product
// loses its own, unless it does not look similar and the user keeps it. The
// questions all come before the unit, so no row is held while one shows.
void TFormproduto::btdefinirClick() {
  gpoqtmin.setVisible(false);
  auto& dialogs = session.app.dialogs();
  const std::optional<Decimal> minimum = typedQuantity(edqtmin.text());
  const std::optional<Decimal> urgency = typedQuantity(edqturg.text());
  const std::optional<Decimal> maximum = typedQuantity(edqtmax.text());
  if (!minimum || !urgency || !maximum || minimum->raw() < 0) {
    dialogs.message("Qtde não foi definida");
    return;
  }
  const std::int64_t current = listedCode();
  if (current == 0) return;
  const std::string family = core::login::trimmed(qproduto.fieldByName("CODFABRICA").asString());
  std::vector<std::int64_t> cleared;
  const int row = qproduto.recNo();
  qproduto.disableControls();
  for (qproduto.first(); !qproduto.eof(); qproduto.next()) {
    const std::int64_t code = qproduto.fieldByName("CODIGO").asInt64();
    if (code == current) continue;
    const bool similar = qproduto.fieldByName("OBS2").asString().find(family) != std::string::npos;
    if (!similar && !dialogs.confirm("O item " + qproduto.fieldByName("CODFABRICA").asString() +
                                     " não parece ser similar ao item " + family + "\n\rInformar a qtde mesmo assim? "))
      continue;
    cleared.push_back(code);
  }
  qproduto.setRecNo(row);
  qproduto.enableControls();
  const bool done = bulkUnit([&] {
    db::Transaction& tr = dm().IB_TVKTAB;
    db::execute(tr, "update produtos set qtminima=:a, qtminima2=:b, qtmaxima=:c where codigo=:k",
                {{"a", *minimum}, {"b", *urgency}, {"c", *maximum}, {"k", current}});
    for (const std::int64_t code : cleared)
      db::execute(tr, "update produtos set qtminima=0, qtminima2=0, qtmaxima=0 where codigo=:k", {{"k", code}});
  });
  if (done) dialogs.message("Qtdes configuradas para os itens listados");
}

void TFormproduto::BitBtn6Click() {
  auto& dialogs = session.app.dialogs();
  std::string typed = "1";
  if (!dialogs.inputQuery("Quantidade para impressão", "Etiquetas", typed)) return;
  const std::optional<std::int64_t> count = core::wholeNumber(core::login::trimmed(typed));
  if (!count || *count < 0 || *count >= kWaitingForCount) {
    dialogs.message("Quantidade de etiquetas inválida: digite um número de 0 a 9998.");
    return;
  }
  const bool all = dialogs.confirm("Deseja essa qtde pra todos os itens apresentados na tela ?");
  const std::vector<std::int64_t> codes = all ? listedCodes() : std::vector<std::int64_t>{listedCode()};
  const bool done = bulkUnit([&] {
    for (const std::int64_t code : codes)
      if (code != 0)
        db::execute(dm().IB_TVKTAB, "update produtos set etiqueta=:vetq where codigo=:vcod",
                    {{"vetq", *count}, {"vcod", code}});
  });
  if (done && all) dialogs.message("Todos os itens selecionados com a qtde " + std::to_string(*count));
}

}  // namespace lumenar::registrations
