// The price table of the order: the list of the tables the user may sell on,
// choosing and leaving it, and re-pricing every line from the active table.
#include "sales/venda/price_tables.h"

#include <algorithm>
#include <vector>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/flags/flags.h"
#include "sales/totals/order_money.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kRefused = "Tabela não permitida para o usuário";

// The quote's lines as they stand, with their product's prices.
struct Line {
  std::int64_t codigo;
  Decimal qtde, desconto;
  std::array<Decimal, kPriceTables> prices;
  int decimaisv1;
};

std::vector<Line> readLines(db::Transaction& tr, std::int64_t quote) {
  db::Query q(tr, "linhas");
  q.setSql(
      "select itensorca.codigo,itensorca.qtde,itensorca.desconto,produtos.valor1,produtos.valor2,produtos.valor3,"
      "produtos.valor4,produtos.valor5,produtos.valor6,produtos.decimaisv1 from itensorca join produtos on "
      "produtos.codigo=itensorca.produto where itensorca.orcamento=:vporca order by itensorca.codigo");
  q.paramByName("vporca").setAsInteger(quote);
  q.open();
  std::vector<Line> lines;
  for (; !q.eof(); q.next()) {
    Line l{q["CODIGO"].asInt64(), q["QTDE"].asDecimal(), q["DESCONTO"].asDecimal(), {}, q["DECIMAISV1"].asInteger()};
    for (int t = 0; t < kPriceTables; ++t) l.prices[t] = q["VALOR" + std::to_string(t + 1)].asDecimal();
    lines.push_back(l);
  }
  return lines;
}

}  // namespace

std::string tableFlag(int table) { return "O01" + std::to_string(table); }

Right TFormvenda::rightOn(int table) { return userRight(session, tableFlag(table)); }

void TFormvenda::addtab() {
  listatabela.items().clear();
  for (int t = 1; t <= kPriceTables; ++t)
    if (rightOn(t) == Right::Granted) listatabela.items().add(std::to_string(t));
}

std::optional<int> TFormvenda::listedTable() const {
  const std::string& text = listatabela.text();
  if (text.empty() || text == "0") return 1;
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kPriceTables) return text[0] - '0';
  return std::nullopt;
}

void TFormvenda::setTable(int table) {
  listatabela.setText(std::to_string(table));
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("TABELA").setAsInteger(table);
}

void TFormvenda::alttab() {
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("TABELA").setAsInteger(listedTable().value_or(1));
  if (session.app.dialogs().confirm("Alterar valor de todos os itens ?")) alttabitem();
  db::DataSet& produtos = session.conexao.produtos;
  produtos.close();
  produtos.setSql("select * from produtos order by nome");
  produtos.open();
}

// Only a table refused to the user is refused, as are texts that name no
// table; the list then falls back on the first table he may sell on.
void TFormvenda::listatabelaExit() {
  const std::string text = listatabela.text();
  if (text.empty()) {
    if (headerCode() != 0) listatabela.setText(header().fieldByName("TABELA").asString());
    return;
  }
  const bool number = text.size() == 1 && text[0] >= '0' && text[0] <= '0' + kPriceTables;
  const int table = number ? text[0] - '0' : 0;
  if (!number || (table >= 1 && rightOn(table) == Right::Refused)) {
    int fallback = 1;
    for (int t = kPriceTables; t >= 1; --t)
      if (rightOn(t) == Right::Granted) fallback = t;
    setTable(fallback);
    session.app.dialogs().message(kRefused);
    return;
  }
  if (headerCode() != 0 && header().fieldByName("TABELA").asInteger() != table) setTable(table);
}

void TFormvenda::alttabitem() {
  labeltotal.setText("0");
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("TOTALLIQ").setAsInteger(0);
  const std::optional<int> table = listedTable();
  if (!table) return;
  const std::optional<Condition> c = headerCondition();
  repriceLines(*table, c && c->destacajuros == "N" ? std::optional<double>(c->juros) : std::nullopt, false, true);
}

// Every line of the header takes the table's price of its product, with the
// interest in the price when one is given: to four places, or (for the
// condition's re-pricing) to the product's price places, else two. All lines
// change or none; the item list is reopened on the row it stood on.
void TFormvenda::repriceLines(int table, std::optional<double> interest, bool roundByProduct, bool secondPrice) {
  core::Tconexao& dm = session.conexao;
  core::postPending(dm.itensorcamento);
  const std::int64_t quote = headerCode();
  const std::vector<Line> lines = readLines(dm.IB_TVKTAB, quote);
  const std::string update =
      secondPrice ? "update itensorca set unitario=:vunit,unitario2=:vunit,total=:vtotal where codigo=:vcod"
                  : "update itensorca set unitario=:vunit,total=:vtotal where codigo=:vcod";
  {
    db::Savepoint allLines(dm.IB_TVKTAB);
    for (const Line& l : lines) {
      const Decimal p = l.prices[table - 1];
      Decimal unit = p;
      if (interest) {
        const Decimal raised = withPercent(p, percentOf(*interest));
        unit = roundByProduct
                   ? roundTo(raised, l.decimaisv1 > 0 ? std::min(l.decimaisv1, kWorkingPlaces) : kMoneyPlaces)
                   : roundTo(raised, kWorkingPlaces);
      }
      const Decimal total = roundTo(lineValue(unit, l.desconto, l.qtde), kMoneyPlaces);
      db::execute(dm.IB_TVKTAB, update,
                  {{"vunit", roundTo(unit, kWorkingPlaces)}, {"vtotal", total}, {"vcod", l.codigo}});
    }
    allLines.release();
  }
  dm.IB_TVKTAB.commitRetaining();
  db::DataSet& items = dm.itensorcamento;
  items.close();
  items.setSql(
      "select itensorca.*,produtos.nome,produtos.ctr7,produtos.unidade,produtos.setor,marca.nome nmarca from itensorca "
      "join produtos on itensorca.produto=produtos.codigo join marca on marca.codigo=produtos.marca where  "
      "itensorca.orcamento=:vporca");
  items.paramByName("vporca").setAsInteger(quote);
  items.open();
  reopenItems();
}

}  // namespace lumenar::sales
