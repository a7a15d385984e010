// One table of what a sale line does to its product's stock: the recount
// counts by it, and every road that moves stock by a line of a confirmed
// sale goes through its routine. The writers of PRODUTOS.ESTOQUE are walked
// in the source: a statement writing the stock anywhere else is a road
// around the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/funcoes/line_stock.h"
#include "core/funcoes/stock_balance_preview.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core {
namespace {

class LineStockTest : public test::SessionTest {
 protected:
  db::Transaction& tr() { return conexao.IB_TVKTAB; }
  Decimal stored(int product) {
    return db::toDecimal(value("select estoque from produtos where codigo=:c", {{"c", std::int64_t{product}}}), 3);
  }
  Decimal recount(int product) { return stockBalance(tr(), 0, 0, product, today()); }
};

// Each kind of line, moving stock or posted under a condition that does not,
// added, changed and deleted through the routine: the stored stock moves as
// the recount does, and the invariant names no product on the way.
TEST_F(LineStockTest, EveryKindMovesTheStockAsTheRecountCountsIt) {
  struct Case {
    const char* vd;
    const char* movestoque;  // "" for a line older than the column
    int stock;               // what one unit does
  } const cases[] = {
      {"V", "", -1}, {"V", "S", -1}, {"O", "", -1}, {"M", "", 0},   {"M", "N", 0}, {"D", "", 1},
      {"D", "S", 1}, {"D", "N", 0},  {"T", "", -1}, {"T", "S", -1}, {"T", "N", 0}, {"B", "", -1},
      {"B", "N", 0}, {"S", "", 0},   {"C", "", 0},  {"N", "", 0},
  };
  int product = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vd) + "/" + c.movestoque);
    ++product;
    exec("insert into produtos (codigo, nome, estoque) values (:c, 'P', 0)", {{"c", std::int64_t{product}}});
    Decimal before;
    for (const char* qtde : {"2", "5", "1.5", "0"}) {
      const Decimal after = *Decimal::parse(qtde);
      exec("delete from itenspedido where produto=:p", {{"p", std::int64_t{product}}});
      if (!after.isZero())
        exec(
            "insert into itenspedido (produto, vd, movestoque, qtde, datavenda) values (:p, :vd, :m, :q, "
            "current_date)",
            {{"p", std::int64_t{product}},
             {"vd", std::string(c.vd)},
             {"m", *c.movestoque ? db::Value{std::string(c.movestoque)} : db::Value{}},
             {"q", after}});
      moveLineStock(tr(), product, c.vd, c.movestoque, before, after);
      EXPECT_EQ(stored(product), recount(product)) << qtde;
      EXPECT_EQ(stored(product), after * Decimal::fromInt(c.stock)) << qtde;
      before = after;
    }
  }
  EXPECT_TRUE(stockDrifts(tr(), today()).empty());
  EXPECT_EQ(lineMoneySign("V"), 1);
  EXPECT_EQ(lineMoneySign("M"), 1);
  EXPECT_EQ(lineMoneySign("D"), -1);
  EXPECT_EQ(lineMoneySign("T"), 0);
  EXPECT_EQ(lineMoneySign("B"), 0);
}

// How a quote line is posted, by its letter and whether the condition moves
// stock: a line keeps its kind either way.
TEST_F(LineStockTest, APostedLineKeepsItsKindWhateverTheCondition) {
  struct Case {
    const char* item;
    bool moves;
    const char* vd;
    const char* movestoque;
  } const cases[] = {
      {"V", true, "V", "S"},  {"O", true, "V", "S"},  {"D", true, "D", "S"},  {"T", true, "T", "S"},
      {"B", true, "B", "S"},  {"V", false, "M", "N"}, {"O", false, "M", "N"}, {"D", false, "D", "N"},
      {"T", false, "T", "N"}, {"B", false, "B", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.moves ? " moving" : " not moving"));
    const PostedKind posted = postedKind(c.item, c.moves);
    EXPECT_EQ(posted.vd, c.vd);
    EXPECT_EQ(posted.movestoque, c.movestoque);
  }
  for (const auto& [movestoque, moves] : {std::pair{"", true}, {"S", true}, {"N", false}, {"X", false}})
    EXPECT_EQ(conditionMovesStock(movestoque), moves) << movestoque;
  for (const auto& [vd, out] : {std::pair{"V", true},
                                {"M", true},
                                {"T", true},
                                {"B", true},
                                {"O", true},
                                {"D", false},
                                {"S", false},
                                {"C", false}})
    EXPECT_EQ(lineTakesGoodsOut(vd), out) << vd;
}

// A sale's condition there and back: every line keeps its kind, the stock
// follows each line whose term changed, and a return stays a return.
TEST_F(LineStockTest, TheStockLetterOfASaleKeepsReturnsAndMovesWithTheLines) {
  exec("insert into produtos (codigo, nome, estoque) values (1, 'P', 0)");
  for (const auto& [vd, qtde] : {std::pair{"V", 3}, {"D", 1}, {"T", 2}, {"B", 1}, {"S", 4}})
    exec("insert into itenspedido (pedido, produto, vd, qtde, datavenda) values (77, 1, :vd, :q, current_date)",
         {{"vd", std::string(vd)}, {"q", std::int64_t{qtde}}});
  exec("update produtos set estoque=:e where codigo=1", {{"e", recount(1)}});
  EXPECT_EQ(stored(1), *Decimal::parse("-5"));
  const std::string letters =
      "select list(vd || coalesce(movestoque, '-'), ' ') from (select vd, movestoque from itenspedido where "
      "pedido=77 order by codigo)";
  EXPECT_EQ(setSaleStockLetter(tr(), 77, false), 4);
  EXPECT_EQ(text(letters), "MN DN TN BN S-");
  EXPECT_EQ(stored(1), recount(1));
  EXPECT_EQ(stored(1), Decimal::fromScaled(0, 3)) << "nothing moves stock now";
  EXPECT_EQ(setSaleStockLetter(tr(), 77, false), 0) << "twice changes nothing";
  EXPECT_EQ(setSaleStockLetter(tr(), 77, true), 4);
  EXPECT_EQ(text(letters), "VS DS TS BS S-");
  EXPECT_EQ(stored(1), recount(1));
  EXPECT_EQ(stored(1), *Decimal::parse("-5"));
}

// The invariant names each product whose stored stock is not its recount,
// with both figures, and nothing else.
TEST_F(LineStockTest, TheInvariantNamesEachProductOffItsRecount) {
  exec("insert into produtos (codigo, nome, estoque) values (1, 'Certo', -2)");
  exec("insert into produtos (codigo, nome, estoque) values (2, 'Errado', 7)");
  exec("insert into produtos (codigo, nome) values (3, 'Vazio')");
  exec("insert into itenspedido (pedido, produto, vd, qtde, datavenda) values (5, 1, 'V', 2, current_date)");
  exec("insert into itenspedido (pedido, produto, vd, qtde, datavenda) values (5, 2, 'T', 1, current_date)");
  const std::vector<StockDrift> drifts = stockDrifts(tr(), today());
  ASSERT_EQ(drifts.size(), 1u);
  EXPECT_EQ(drifts[0].produto, 2);
  EXPECT_EQ(drifts[0].stored, *Decimal::parse("7"));
  EXPECT_EQ(drifts[0].counted, *Decimal::parse("-1"));
}

// The file's text in lower case, a statement continued over several
// literals read as one.
std::string statements(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::regex_replace(text, std::regex("\"\\s*\\n\\s*\""), "");
}

// An update of PRODUTOS that sets ESTOQUE before the statement ends.
bool writesStock(const std::string& text) {
  for (std::size_t at = text.find("update produtos"); at != std::string::npos;
       at = text.find("update produtos", at + 1)) {
    const std::string statement = text.substr(at, text.find_first_of(";\"", at + 15) - at);
    if (std::regex_search(statement, std::regex("[^a-z_.]estoque\\s*=|\\.estoque\\s*="))) return true;
  }
  return false;
}

// The statements that write PRODUTOS.ESTOQUE, by file: the line routine, the
// recount's own writes, the sale and purchase postings (a sale line by the
// routine's table, a purchase line adds), the
// cancelled or deleted transfer (the table's term summed in one statement), the bulk
// activation of pending purchases (the same) and the demo's first stock. Every other road moves stock through the line routine.
TEST(StockWriters, OnlyTheReviewedPlacesWriteTheStock) {
  const std::set<std::string> reviewed = {
      "core/funcoes/line_stock.cpp",           "core/funcoes/stock_balance.cpp",
      "sales/reconta/stock_recount.cpp",       "sales/confirm/posting_lines.cpp",
      "registrations/purchases/purchase_entry.cpp", "core/data/demo_purchases.cpp",
      "core/data/demo_report_panels.cpp",      "core/funcoes/sale_transfer.cpp",
      // Pending purchases activated in bulk: the recount's own term for the
      // lines, after less before.
      "core/maintenance/bulk_corrections.cpp",
  };
  const std::filesystem::path root(LUMENAR_SOURCE_DIR);
  std::set<std::string> found;
  for (const char* folder : {"app", "core", "finance", "invoices", "nfe_model", "nfe_services", "registrations",
                             "reports", "sales", "sat"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
      if (entry.is_regular_file() && entry.path().extension() == ".cpp" && writesStock(statements(entry.path())))
        found.insert(std::filesystem::relative(entry.path(), root).generic_string());
  for (const std::string& file : found) EXPECT_TRUE(reviewed.count(file)) << file << " writes the stock by itself";
  EXPECT_TRUE(found.count("core/funcoes/line_stock.cpp")) << "the walk finds the routine itself";
}

}  // namespace
}  // namespace lumenar::core
