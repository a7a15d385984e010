/*
 * Saves a file of the products whose sale lines carry vd='O', then, on a Yes, turns those lines to
 * 'V' in one unit. The file comes first because the update erases the mark the list is selected
 * by. An error while making the folder, reading the lines or writing the file is shown and ends
 * the run with the lines unchanged.
 */
#include "core/maintenance/quote_lines.h"

#include <exception>
#include <filesystem>
#include <string>

#include "core/data/conexao.h"
#include "core/routines/text_routines.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

std::string quoteLinesList(db::Transaction& tr) {
  std::string text = "\xEF\xBB\xBFLista de itens finalizados como orcamentos\r\n";
  db::Query veritem(tr, "veritem");
  veritem.setSql(
      "select itenspedido.produto, (select produtos.nome from produtos where itenspedido.produto=produtos.codigo) nome "
      "from itenspedido where itenspedido.vd='O' group by itenspedido.produto");
  veritem.open();
  // With no marked line the file still gets its heading and this sentence, and the question is
  // still asked.
  if (veritem.eof()) return text + "Nao ha itens finalizados como orcamentos\r\n";
  // The code is padded to six digits: product 42 is listed as 000042.
  for (; !veritem.eof(); veritem.next())
    text += PadLeftZeros(6, veritem.fieldByName("PRODUTO").asString()) + "  " + veritem.fieldByName("NOME").asString() +
            "\r\n";
  return text;
}

}  // namespace

void convertQuoteLines(Session& session) {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::filesystem::path target = mapPath(kQuoteLinesList);
  try {
    createFolders(target.parent_path());
    writeFileAtomically(target, quoteLinesList(session.conexao.IB_TVKTAB));
  } catch (const std::exception& e) {
    dialogs.showException(e);
    return;
  }
  if (dialogs.askYesNo("Antes de continuar, Verifique se criou a lista de produtos para verificação na pasta C:\\TXT1",
                       "Atenção. Continua?") != forms::DialogResult::Yes) {
    dialogs.message("Itens nao foram ajustados");
    return;
  }
  // The update picks lines by their mark at the time it runs, not by the saved list.
  const bool ran = runUtility(session, [](db::Transaction& tr) {
    db::execute(tr, "update itenspedido set itenspedido.vd='V' where itenspedido.vd='O'");
    return true;
  });
  if (ran) dialogs.message("Itens ajustados");
}

}  // namespace lumenar::core::maintenance
