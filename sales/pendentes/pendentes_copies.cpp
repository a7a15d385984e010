// "Copiar" and "Orc1+Orc2": a new document copied from the selected one, or a
// second document's lines added to the selected one. Each is one unit on a
// savepoint, committed at its end: a line that fails leaves no copy and adds
// nothing.
#include <cctype>
#include <string>

#include "core/data/conexao.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_copy.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"

namespace lumenar::sales {

namespace {

// The typed document number: digits only, above 0.
std::optional<std::int64_t> wholeNumber(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  text = text.substr(start);
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const std::int64_t n = std::stoll(text);
  if (n <= 0) return std::nullopt;
  return n;
}
}  // namespace

void TFrmpendentes::btncopiarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  if (!dialogs.confirm("Deseja realmente duplicar orcamento ?")) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::optional<std::int64_t> novo;
  try {
    db::Savepoint unit(tr);
    novo = copyQuote(tr, codigo);
    if (!novo) {
      unit.rollback();
    } else {
      tr.commitRetaining();
      unit.endedByCommit();
    }
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return;
  }
  if (!novo) {
    dialogs.message(kDocumentGone);
    return;
  }
  rereadList(qorcamento.recNo());
  dialogs.message("Orçamento copiado número " + std::to_string(*novo));
}

void TFrmpendentes::btnjuntarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  std::string typed = "0";
  if (!dialogs.inputQuery("Juntar 2 orçamentos", "N.Orçamento", typed)) return;
  // The answer passes through the number search field, which must not keep
  // it: the next search would list that number alone.
  cpopesos.setText(typed);
  const std::optional<std::int64_t> outro = wholeNumber(cpopesos.text());
  cpopesos.clear();
  if (!outro) {
    dialogs.message("Defina um orçamento a ser copiado");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  enum class Merge { Done, TargetGone, SourceGone, InUse } outcome = Merge::Done;
  try {
    db::Savepoint unit(tr);
    try {
      // The target is locked and read again: another terminal editing it
      // keeps its document as it was.
      if (db::isNull(db::selectValue(tr, "select codigo from orcamento where codigo=:vcod with lock",
                                     {{"vcod", codigo}})))
        outcome = Merge::TargetGone;
      else if (db::isNull(db::selectValue(tr, "select codigo from orcamento where codigo=:vcod", {{"vcod", *outro}})))
        outcome = Merge::SourceGone;
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      outcome = Merge::InUse;
    }
    if (outcome != Merge::Done) {
      unit.rollback();
    } else {
      copyQuoteLines(tr, *outro, codigo);
      tr.commitRetaining();
      unit.endedByCommit();
    }
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return;
  }
  switch (outcome) {
    case Merge::TargetGone:
      dialogs.message(kDocumentGone);
      return;
    case Merge::SourceGone:
      dialogs.message("Orçamento " + std::to_string(*outro) + " não encontrado");
      return;
    case Merge::InUse:
      dialogs.message(db::kRowInUse);
      return;
    case Merge::Done:
      break;
  }
  if (itens.active()) itens.reopen();
  dialogs.message("Orçamento " + std::to_string(codigo) + " foi associado ao " + std::to_string(*outro));
}

}  // namespace lumenar::sales
