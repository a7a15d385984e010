// Stock recounted from sale and purchase lines: which lines count, with what
// sign, per company, invoiced only, up to a date; the count written to
// PRODUTOS.ESTOQUE (or only read), and a write the database refuses does not stop it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core {
namespace {

const Date kDay1 = makeDate(2024, 3, 1);
const Date kDay2 = makeDate(2024, 3, 2);
const Date kDay3 = makeDate(2024, 3, 3);

class StockBalanceTest : public test::SessionTest {
 protected:
  Tfrmfuncoes* funcoes = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    funcoes = &app.createForm<Tfrmfuncoes>(session);
    for (int p = 1; p <= 4; ++p)
      exec("insert into produtos (codigo, nome, estoque) values (:c, :n, 99)",
           {{"c", std::int64_t{p}}, {"n", "Produto " + std::to_string(p)}});
  }

  void sale(int product, int company, const char* vd, const char* qtde, Date sold, std::int64_t nota = 0,
            std::int64_t cupom = 0, db::Value delivered = {}, const char* status = "") {
    exec(
        "insert into itenspedido (produto, empresa, vd, qtde, datavenda, nota, cupom, dtentrega, statusstr) "
        "values (:p, :e, :vd, :q, :d, :n, :c, :de, :s)",
        {{"p", std::int64_t{product}},
         {"e", std::int64_t{company}},
         {"vd", std::string(vd)},
         {"q", std::string(qtde)},
         {"d", sold},
         {"n", nota},
         {"c", cupom},
         {"de", delivered},
         {"s", std::string(status)}});
  }
  void purchase(int product, int company, const char* vd, const char* qtde, Date bought, std::int64_t nota = 0,
                db::Value delivered = {}) {
    exec(
        "insert into itenscompra (produto, empresa, vd, qtde, datacompra, nota, dtentrega) "
        "values (:p, :e, :vd, :q, :d, :n, :de)",
        {{"p", std::int64_t{product}},
         {"e", std::int64_t{company}},
         {"vd", std::string(vd)},
         {"q", std::string(qtde)},
         {"d", bought},
         {"n", nota},
         {"de", delivered}});
  }
  Decimal stored(int product) {
    return db::toDecimal(value("select estoque from produtos where codigo=:c", {{"c", std::int64_t{product}}}), 3);
  }
};

Decimal qty(const char* text) { return *Decimal::parse(text); }

TEST_F(StockBalanceTest, CountsSalesOutReturnsAndPurchasesInPerCompanyInvoicedAndDate) {
  // Product 1 in two companies.
  sale(1, 1, "V", "5", kDay1, 100);      // invoiced sale
  sale(1, 1, "D", "2", kDay1);           // a return counts plus
  sale(1, 2, "T", "1", kDay2, 0, 7);     // exchange with a coupon: invoiced
  sale(1, 2, "X", "9", kDay2);           // unknown letter counts nothing
  sale(1, 1, "V", "3", kDay3);           // after the limit of most cases
  purchase(1, 1, "C", "10", kDay1, 55);  // invoiced purchase
  purchase(1, 2, "C", "4", kDay2);
  purchase(1, 1, "M", "6", kDay1);  // stock not moved
  purchase(1, 2, "C", "8", kDay3);
  sale(3, 1, "D", "2.5", kDay1);  // product 3: only a return
  sale(2, 1, "B", "1", kDay3);    // product 2: a bonus after day 2
  sale(2, 1, "O", "4", kDay1);    // and a line of letter O, counted out like a sale

  struct Case {
    int product, invoicedOnly, company;
    Date upTo;
    const char* balance;
  } const cases[] = {
      {1, 0, 0, kDay2, "10"},                                                 // -5 +2 -1 +10 +4
      {1, 0, 1, kDay2, "7"},                                                  // -5 +2 +10
      {1, 0, 2, kDay2, "3"},                                                  // -1 +4
      {1, 1, 0, kDay2, "4"},                                                  // -5 -1 +10
      {1, 1, 2, kDay2, "-1"},                                                 // the coupon line only
      {1, 0, 0, kDay3, "15"},                                                 // -3 +8 more
      {3, 0, 0, kDay2, "2.5"}, {2, 0, 0, kDay2, "-4"}, {2, 0, 0, kDay3, "-5"},  // every letter the statement counts
      {4, 0, 0, kDay3, "0"},                                                   // no movements at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "product " << c.product << " invoiced " << c.invoicedOnly << " company "
                                    << c.company);
    exec("update produtos set estoque=99 where codigo=:c", {{"c", std::int64_t{c.product}}});
    EXPECT_EQ(funcoes->StockBalance(c.invoicedOnly, c.company, c.product, c.upTo), qty(c.balance));
    EXPECT_EQ(stored(c.product), qty("99")) << "the balance only read writes nothing";
    EXPECT_EQ(funcoes->RecalcProductStock(c.invoicedOnly, c.company, c.product, c.upTo), qty(c.balance));
    EXPECT_EQ(stored(c.product), qty(c.balance));
  }
}

// A list recounted at once gives and writes what each product's own recount
// does; a product row another terminal holds keeps its figure, the rest are written.
TEST_F(StockBalanceTest, ListOfProductsRecountedAtOnceAsOneByOne) {
  sale(1, 1, "V", "5", kDay1, 100);
  sale(1, 2, "D", "2", kDay1);
  purchase(1, 1, "C", "10", kDay1, 55);
  sale(2, 1, "V", "3", kDay3);
  purchase(3, 2, "C", "4", kDay2);
  const std::vector<std::int64_t> products{3, 1, 2, 1, 4, 77};  // a repeat and a product that does not exist
  for (const auto& [invoicedOnly, company] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 2}}) {
    SCOPED_TRACE(testing::Message() << "invoiced " << invoicedOnly << " company " << company);
    std::map<std::int64_t, Decimal> one;
    for (std::int64_t p : {1, 2, 3, 4}) one[p] = funcoes->RecalcProductStock(invoicedOnly, company, p, kDay2);
    exec("update produtos set estoque=99");
    EXPECT_EQ(funcoes->RecalcProductsStock(invoicedOnly, company, products, kDay2), one);
    for (std::int64_t p : {1, 2, 3, 4}) EXPECT_EQ(stored(static_cast<int>(p)), one[p]) << p;
  }

  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='em uso' where codigo=1");
  exec("update produtos set estoque=99 where codigo<>1");
  const auto counted = funcoes->RecalcProductsStock(0, 0, products, kDay2);
  EXPECT_EQ(counted.at(1), qty("7"));
  EXPECT_EQ(stored(3), qty("4")) << "the others are written";
  other.defaultTransaction().rollback();
}

TEST_F(StockBalanceTest, DeliveryDateVariantsCountByDeliveryAndStatus) {
  sale(1, 1, "V", "2", kDay1, 0, 0, kDay1, "OK-Entregue");
  sale(1, 1, "V", "3", kDay1, 0, 0, kDay1, "Pendente");
  sale(1, 1, "V", "5", kDay1, 0, 0, kDay3, "OK-Entregue");  // delivered after the limit
  purchase(1, 1, "C", "10", kDay1);                         // no delivery date: always counts
  purchase(1, 1, "C", "1", kDay1, 0, kDay3);

  // Lambdas rather than member pointers: GCC 12 with -fsanitize=vptr
  // miscompiles a call through a member pointer here (it reads freed memory).
  using Routine = std::function<Decimal(Tfrmfuncoes&)>;
  struct Case {
    const char* name;
    Routine routine;
    const char* balance;
  } const cases[] = {
      {"by sale date", [](Tfrmfuncoes& f) { return f.RecalcProductStock(0, 0, 1, kDay2); }, "1"},        // -10 +11
      {"by delivery", [](Tfrmfuncoes& f) { return f.RecalcStockByDeliveryDate(0, 0, 1, kDay2); }, "5"},  // -2 -3 +10
      {"delivered only", [](Tfrmfuncoes& f) { return f.RecalcStockDeliveredOnly(0, 0, 1, kDay2); }, "8"},  // -2 +10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.routine(*funcoes), qty(c.balance));
    EXPECT_EQ(stored(1), qty(c.balance));
  }
}

TEST_F(StockBalanceTest, RefusedWriteIsIgnoredAndTheBalanceStillReturned) {
  purchase(1, 1, "C", "4", kDay1);
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='em uso' where codigo=1");

  EXPECT_EQ(funcoes->RecalcProductStock(0, 0, 1, kDay2), qty("4"));
  EXPECT_EQ(stored(1), qty("99"));
  other.defaultTransaction().rollback();
}

}  // namespace
}  // namespace lumenar::core
