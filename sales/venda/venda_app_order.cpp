// "F5-Total" with text in the "Vda APP" memo: the mobile app's order fills
// the open quote before the totals run. The text is kept in the working file
// "vdaAPP.txt", read whole and checked against the registers first; then the
// lines and the header change together or not at all.
#include <filesystem>

#include "core/data/conexao.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"
#include "registrations/clients/client_block.h"
#include "core/layout/record_save.h"
#include "sales/document/quote_document.h"
#include "sales/venda/app_order.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kWorkingFile = "c:\\txt1\\vdaAPP.txt";
// When the quote holds the product on several lines, the one with the lowest code is taken.
constexpr const char* kFindLine = "select first 1 codigo from itensorca where produto=:vprod and orcamento=:vorca order by codigo";
// Discount and total start at zero; the totals pass that follows works out the total.
constexpr const char* kInsertLine =
    "insert into itensorca (orcamento,produto,ree,vd,empresa,qtde,unitario,desconto,total) "
    "values (:vorca,:vprod,:vree,:vvd,:vempre,:vqtde,:vunit,0,0)";
// A null quantity or price keeps what the line has, while ree, kind and company are always
// overwritten.
constexpr const char* kUpdateLine =
    "update itensorca set ree=:vree,vd=:vvd,empresa=:vempre,qtde=coalesce(:vqtde,qtde),"
    "unitario=coalesce(:vunit,unitario) where codigo=:vcod";

bool exists(db::Transaction& tr, const char* sql, std::int64_t code) {
  // Works because each query selects the very column it searches by: a row found cannot give null.
  return !db::isNull(db::selectValue(tr, sql, {{"vcod", code}}));
}

db::Value optionalValue(const std::optional<Decimal>& d) { return d ? db::Value{*d} : db::Value{}; }

}  // namespace

// Gives false when the text was refused: the totals do not run then.
bool TFormvenda::importAppOrder() {
  const std::string text = memoapp.text();
  // Nothing to import is no refusal: true lets the totals run.
  if (text.empty() || headerCode() == 0) return true;
  forms::Dialogs& dialogs = session.app.dialogs();
  // The text is kept before it is read, so a refused order is in the file too. If it cannot be
  // written, the import ends with the database untouched.
  try {
    const std::filesystem::path file = mapPath(kWorkingFile);
    createFolders(file.parent_path());
    writeFileAtomically(file, text + "\r\n");
  } catch (const std::exception& e) {
    dialogs.message(std::string("Não foi possível gravar o arquivo do pedido do aplicativo: ") + e.what());
    return false;
  }

  const AppOrderReading reading = readAppOrder(text);
  if (!reading.error.empty()) {
    dialogs.message(reading.error);
    return false;
  }
  const AppOrder& order = reading.order;
  core::Tconexao& dm = session.conexao;
  db::Transaction& tr = dm.IB_TVKTAB;
  // Gives false in every case, so that a failed check can report and leave in one return.
  const auto refuse = [&](std::string_view field, std::int64_t code) {
    dialogs.message("Pedido do aplicativo: " + std::string(field) + " " + std::to_string(code) +
                    " não encontrado. Nada foi importado.");
    return false;
  };
  if (order.cliente) {
    // The coalesce tells two cases apart: null means there is no such client, an empty text a
    // client without a block.
    const db::Value block =
        db::selectValue(tr, "select coalesce(bloqueio,'') from clientes where codigo=:vcod", {{"vcod", *order.cliente}});
    if (db::isNull(block)) return refuse("Cliente", *order.cliente);
    if (const char* refusal = registrations::blockRefusal(db::toText(block))) {
      dialogs.message(refusal);
      return false;
    }
  }
  // Only what the text brought is checked; a missing field leaves the header's value as it is.
  if (order.codpagto && !exists(tr, "select codigo from condpagto where codigo=:vcod", *order.codpagto))
    return refuse("Condição de pagamento", *order.codpagto);
  if (order.vendedor && !exists(tr, "select cod from vendedor where cod=:vcod", *order.vendedor))
    return refuse("Vendedor", *order.vendedor);
  for (const AppOrderLine& l : order.lines)
    if (!exists(tr, "select codigo from produtos where codigo=:vcod", l.produto)) return refuse("Produto", l.produto);
  db::DataSet& h = header();
  if (order.obs) {
    const db::Field& f = h.fieldByName("OBS");
    // Checked against the column's character set and size now, because the header is stored only
    // after the lines are in.
    const std::string problem = forms::storableTextProblem(*order.obs, f.characterSet(), f.size());
    if (!problem.empty()) {
      dialogs.message(problem);
      return false;
    }
  }

  // Stays null when the company query is closed or empty, and the lines then get no company.
  const db::Value company = nempresa.active() && !nempresa.isEmpty() ? nempresa.fieldByName("CODIGO").value() : db::Value{};
  // A line still being edited has to be in the table, or kFindLine would miss it and the product
  // would be inserted a second time.
  core::postPending(dm.itensorcamento);
  try {
    db::Savepoint unit(tr);
    for (const AppOrderLine& l : order.lines) {
      // Searched inside the unit, so it also finds lines inserted a moment ago. A product listed
      // twice, with 2 and then 3, ends as one line of 3: quantities replace, they do not add up.
      const db::Value found = db::selectValue(tr, kFindLine, {{"vprod", l.produto}, {"vorca", headerCode()}});
      const db::NamedValues common{{"vree", std::string(ree::kRetirado)},
                                   {"vvd", std::string(vo::kVenda)},
                                   {"vempre", company},
                                   {"vunit", optionalValue(l.unitario)}};
      db::NamedValues params = common;
      if (db::isNull(found)) {
        params.push_back({"vorca", headerCode()});
        params.push_back({"vprod", l.produto});
        // A new line has no former values to fall back on: a missing quantity becomes 1 and a
        // missing price 0.
        params.push_back({"vqtde", l.qtde ? *l.qtde : Decimal::fromInt(1)});
        // Index 3 is vunit's place in common, so the order of that list matters.
        if (!l.unitario) params[3] = {"vunit", Decimal()};
        db::execute(tr, kInsertLine, params);
      } else {
        params.push_back({"vqtde", optionalValue(l.qtde)});
        params.push_back({"vcod", found});
        db::execute(tr, kUpdateLine, params);
      }
    }
    unit.release();
  } catch (const db::DbError& e) {
    // The header has not been touched yet, so a database failure among the lines leaves nothing of
    // the order in it.
    dialogs.message(db::unitFailureText(e));
    return false;
  }
  // The lines are in; the header takes its fields and is stored with the totals.
  editHeader();
  if (order.cliente) h.fieldByName("CODCLI").setAsInteger(*order.cliente);
  if (order.obs) h.fieldByName("OBS").setAsString(*order.obs);
  if (order.codpagto) h.fieldByName("CODPAGTO").setAsInteger(*order.codpagto);
  if (order.vendedor) h.fieldByName("VENDEDOR").setAsInteger(*order.vendedor);
  // Shows the imported lines at once, whichever page is open when the totals start.
  reopenItems();
  return true;
}

}  // namespace lumenar::sales
