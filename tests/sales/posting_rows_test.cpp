// A sale of one, two or many lines (more than one statement's worth), with a
// return and a product on two lines: the totals pass rewrites every line, the
// posting writes every line once in the quote's order, and each product's
// stock moves once by all its lines, its last sale taken from its last line.
#include <map>
#include <vector>

#include "platform/db/query.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

struct SoldLine {
  std::int64_t produto;
  int qtde;
  std::string unitario;  // four places, as the line keeps it
  const char* vd;
};

class PostingRowsTest : public ConfirmTest {
 protected:
  std::int64_t nextQuote = kQuote;

  Decimal stockOf(std::int64_t produto) {
    return db::toDecimal(value("select estoque from produtos where codigo=:c", {{"c", produto}}), 3);
  }

  // The posted lines in the order they were written.
  std::vector<std::string> posted(std::int64_t pedido) {
    db::Query q(conexao.IB_TVKTAB, "vendidos");
    q.setSql(
        "select produto || ' ' || vd || ' ' || qtde || ' ' || unitario || ' ' || total || ' ' || q2 linha "
        "from itenspedido where pedido=:p order by codigo");
    q.paramByName("p").setAsInteger(pedido);
    std::vector<std::string> rows;
    for (q.open(); !q.eof(); q.next()) rows.push_back(q.fieldByName("LINHA").asString());
    return rows;
  }
};

TEST_F(PostingRowsTest, EveryLineIsWrittenOnceAndEveryProductMovedOnce) {
  for (int p = 0; p < 110; ++p) product(2000 + p, "Item " + std::to_string(p), {"1", "1", "1", "1", "1", "1"});
  exec("update produtos set estoque=500 where codigo >= 2000");
  exec("update vendedor set o019='S' where cod=1");  // may take returns
  conexao.IB_TVKTAB.commitRetaining();

  std::vector<SoldLine> many;
  for (int i = 0; i < 110; ++i) many.push_back({2000 + i, 1 + i % 3, std::to_string(1 + i % 7) + ".5000", "V"});
  for (int i = 0; i < 20; ++i) many.push_back({2000 + i, 1, std::to_string(2 + i % 5) + ".2500", i % 4 ? "V" : "D"});
  struct Case {
    const char* name;
    std::vector<SoldLine> lines;
  };
  const Case cases[] = {
      {"one line", {{kCimento, 2, "10.0000", "V"}}},
      {"a product on two lines, the second a return", {{kCimento, 3, "10.0000", "V"}, {kCimento, 1, "9.5000", "D"}}},
      {"130 lines of 110 products", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::int64_t, Decimal> expectedStock;
    std::map<std::int64_t, std::string> lastSale;
    std::vector<Line> quoted;
    std::vector<std::string> expected;
    for (const SoldLine& l : c.lines) {
      if (!expectedStock.count(l.produto)) expectedStock[l.produto] = stockOf(l.produto);
      const Decimal q = Decimal::fromInt(l.qtde);
      expectedStock[l.produto] += std::string(l.vd) == "D" ? q : -q;
      const Decimal unit = *Decimal::parse(l.unitario);
      lastSale[l.produto] = unit.rescaled(2).toString() + " " + q.rescaled(3).toString();
      // Written with no total: the totals pass gives it.
      quoted.push_back({l.produto, "1", "1", l.vd,
                        "qtde=" + std::to_string(l.qtde) + ", unitario=" + l.unitario + ", total=0, qt2=0"});
      const Decimal cost = l.produto == kCimento ? Decimal::fromInt(8) : Decimal::fromInt(4);
      const Decimal margin = ((unit.divide(cost, 8) - Decimal::fromInt(1)) * Decimal::fromInt(100)).rescaled(3);
      expected.push_back(std::to_string(l.produto) + " " + l.vd + " " + q.rescaled(3).toString() + " " +
                         unit.rescaled(4).toString() + " " + (unit * q).rescaled(2).toString() + " " +
                         margin.toString());
    }
    const std::int64_t code = nextQuote++;
    quote(kThree, quoted, "", code);
    confirm(totalled(code));
    dialogs.verifyAllConsumed();
    const std::int64_t pedido = sales.vultimavenda;
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(posted(pedido), expected);
    for (const auto& [produto, stock] : expectedStock) {
      EXPECT_EQ(stockOf(produto), stock) << produto;
      EXPECT_EQ(text("select vlvenda || ' ' || qtvendido from produtos where codigo=:c", {{"c", produto}}),
                lastSale[produto])
          << produto;
    }
    EXPECT_EQ(count("select count(*) from itensorca where orcamento=:c", {{"c", code}}), 0) << "the quote is consumed";
  }
}

}  // namespace
}  // namespace lumenar::sales::test
