// Tab "Trocar": the current line's product replaced through the products
// window, and a copy of the quote whose lines take the linked product of the
// chosen brand.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/item_lines.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

// The secondary products of brand vmar linked to the principal vpro (vs),
// then the principals of brand vmar linked to the secondary vpro (vp).
constexpr const char* kVs =
    "select first 1 vinculo.secundario from vinculo, marca, produtos where vinculo.secundario=produtos.codigo and "
    "marca.codigo=produtos.marca and vinculo.principal=:vpro and marca.codigo=:vmar";
constexpr const char* kVp =
    "select first 1 vinculo.principal from vinculo, marca, produtos where vinculo.principal=produtos.codigo and "
    "marca.codigo=produtos.marca and vinculo.secundario=:vpro and marca.codigo=:vmar";
// The columns vo and tabela get the fixed values 'O' and 1 and are not taken from the source
// quote; the date is the day of the copy.
constexpr const char* kNewHeader =
    "insert into orcamento (codigo,dtorca,vo,tabela,vendedor,entregador,comissao,codcli,codpagto,rcp,empresa,tipo) "
    "values (:vcod,:vdt,'O',1,:vvend,:ventr,:vcom,:vcli,:vpagto,:vrcp,:vempre,:vtipo)";
// New lines start with letter 'R', the one the tsretira sub-tab lists, and with no discount,
// whatever the source line had.
constexpr const char* kNewLine =
    "insert into itensorca (orcamento,qtde,ree,produto,vd,empresa,unitario,desconto,total) "
    "values (:vorca,:vqtde,'R',:vprod,'V',:vempre,:vunit,0,:vtotal)";

}  // namespace

// The products window writes its pick into the current line while
// vescolheitem is "s"; it is "n" again however the window ends.
void TFormvenda::btescolheitemClick() {
  if (currentLine() == 0) return;
  // The destructor sets the flag back on the early return below and also when the products window
  // throws.
  struct Reset {
    std::string& flag;
    ~Reset() { flag = "n"; }
  } reset{sales.vescolheitem};
  sales.vescolheitem = "s";
  if (!session.products.pickProduct) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  session.products.pickProduct({});
  voidNetValue();
  // Goes to the items tab and reads the lines again, so the product just picked is what the user
  // sees.
  pgitens.setActivePage(&tsitens);
  reopenItems();
}

// Copies the quote under a new number and leaves the source quote's products as they are. Checks
// come first, then header and lines are written as one unit. The window closes only when the copy
// was committed; after a refusal or a database error it stays open.
void TFormvenda::btcriaorcaClick() {
  const std::int64_t source = headerCode();
  if (source == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  core::Tconexao& dm = session.conexao;
  // Lines and header are posted first, because the lines are copied by a query that reads the
  // database, not the grid.
  core::postPending(dm.itensorcamento);
  db::DataSet& h = header();
  if (h.state() != db::DataSetState::Browse) h.post();
  const db::Value brand = cbmarca.keyValue();
  if (db::isNull(brand)) {
    dialogs.message("Escolha a marca");
    return;
  }
  if (h.fieldByName("VENDEDOR").asInt64() == 0) {
    dialogs.message("Escolha o vendedor");
    return;
  }
  if (h.fieldByName("CODPAGTO").asInt64() == 0) {
    dialogs.message("Escolha a cond pagto");
    return;
  }
  if (session.pendentes.showDocument) session.pendentes.showDocument(source);

  db::Transaction& tr = dm.IB_TVKTAB;
  const db::Value company = h.fieldByName("EMPRESA").value();
  std::int64_t created = 0;
  try {
    db::Savepoint unit(tr);
    // A generator is not rolled back with the transaction, so a copy that fails after this point
    // leaves a gap in the numbers. The number is fetched first because the header and each new
    // line carry it.
    created = db::toInt64(db::selectValue(tr, "select gen_id(gen_orcamento_id, 1) from rdb$database"));
    db::execute(tr, kNewHeader,
                {{"vcod", created},
                 {"vdt", today()},
                 {"vvend", h.fieldByName("VENDEDOR").value()},
                 {"ventr", h.fieldByName("ENTREGADOR").value()},
                 {"vcom", h.fieldByName("COMISSAO").value()},
                 {"vcli", h.fieldByName("CODCLI").value()},
                 {"vpagto", h.fieldByName("CODPAGTO").value()},
                 {"vrcp", h.fieldByName("RCP").value()},
                 {"vempre", company},
                 {"vtipo", h.fieldByName("TIPO").value()}});
    // Reads through the same transaction that writes the copy. The parameter is the source number,
    // so the lines being inserted under the new number do not enter this loop.
    db::Query lines(tr, "trocalinhas");
    lines.setSql(std::string(kItemLinesSelect) + "ORDER BY " + sales.vordemitens);
    lines.setParam("vporca", source);
    lines.open();
    for (; !lines.eof(); lines.next()) {
      const std::int64_t own = lines.fieldByName("PRODUTO").asInt64();
      // The line's product is first taken as the principal of a link and, if that finds nothing in
      // the chosen brand, as the secondary. When both searches come back null the line keeps its
      // own product, so the copy has as many lines as were read.
      db::Value linked = db::selectValue(tr, kVs, {{"vpro", own}, {"vmar", brand}});
      if (db::isNull(linked)) linked = db::selectValue(tr, kVp, {{"vpro", own}, {"vmar", brand}});
      const Decimal qtde = lines.fieldByName("QTDE").asDecimal();
      const Decimal unit = lines.fieldByName("UNITARIO").asDecimal();
      // Quantity and unit price come from the source line even when the product changes. The total
      // is worked out anew without discount: 3 at 12.35 gives 37.05, kept to two decimals.
      db::execute(tr, kNewLine,
                  {{"vorca", created},
                   {"vqtde", qtde},
                   {"vprod", db::isNull(linked) ? db::Value{own} : linked},
                   {"vempre", company},
                   {"vunit", unit},
                   {"vtotal", (qtde * unit).rescaled(2)}});
    }
    unit.release();
    tr.commitRetaining();
  } catch (const db::DbError& e) {
    // The number in created is not shown in this case, since the header it belongs to was not
    // committed.
    dialogs.message(db::unitFailureText(e));
    return;
  }
  dialogs.message("Orçamento criado " + std::to_string(created));
  close();
}

}  // namespace lumenar::sales
