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

// Each letter's line, added, changed and deleted through the routine: the
// stored stock moves as the recount does.
TEST_F(LineStockTest, EveryKindMovesTheStockAsTheRecountCountsIt) {
  int product = 0;
  for (const char* vd : {"V", "D", "T", "B", "O", "M", "S", "C"}) {
    SCOPED_TRACE(vd);
    ++product;
    exec("insert into produtos (codigo, nome, estoque) values (:c, 'P', 0)", {{"c", std::int64_t{product}}});
    const Decimal drift = stored(product) - recount(product);
    Decimal before;
    for (const char* qtde : {"2", "5", "1.5", "0"}) {
      const Decimal after = *Decimal::parse(qtde);
      exec("delete from itenspedido where produto=:p", {{"p", std::int64_t{product}}});
      if (!after.isZero())
        exec("insert into itenspedido (produto, vd, qtde, datavenda) values (:p, :vd, :q, current_date)",
             {{"p", std::int64_t{product}}, {"vd", std::string(vd)}, {"q", after}});
      moveLineStock(tr(), product, vd, before, after);
      EXPECT_EQ(stored(product) - recount(product), drift) << qtde;
      EXPECT_EQ(stored(product), lineStockEffect(vd, after)) << qtde;
      before = after;
    }
  }
  EXPECT_EQ(lineMoneySign("V"), 1);
  EXPECT_EQ(lineMoneySign("M"), 1);
  EXPECT_EQ(lineMoneySign("D"), -1);
  EXPECT_EQ(lineMoneySign("T"), 0);
  EXPECT_EQ(lineMoneySign("B"), 0);
}

// A sale's condition there and back: only its sale lines change letter, and
// the stock follows each line that changed.
TEST_F(LineStockTest, TheStockLetterOfASaleKeepsReturnsAndMovesWithTheLines) {
  exec("insert into produtos (codigo, nome, estoque) values (1, 'P', 0)");
  for (const auto& [vd, qtde] : {std::pair{"V", 3}, {"D", 1}, {"T", 2}, {"B", 1}})
    exec("insert into itenspedido (pedido, produto, vd, qtde, datavenda) values (77, 1, :vd, :q, current_date)",
         {{"vd", std::string(vd)}, {"q", std::int64_t{qtde}}});
  exec("update produtos set estoque=:e where codigo=1", {{"e", recount(1)}});
  const std::string letters = "select list(vd, '') from (select vd from itenspedido where pedido=77 order by codigo)";
  EXPECT_EQ(setSaleStockLetter(tr(), 77, false), 1);
  EXPECT_EQ(text(letters), "MDTB");
  EXPECT_EQ(stored(1), recount(1));
  EXPECT_EQ(setSaleStockLetter(tr(), 77, false), 0) << "twice changes nothing";
  EXPECT_EQ(setSaleStockLetter(tr(), 77, true), 1);
  EXPECT_EQ(text(letters), "VDTB");
  EXPECT_EQ(stored(1), recount(1));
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
// recount's own writes, the sale and purchase postings (each line's kind by
// its own rule: an exchange stays at posting, a purchase line adds), the
// cancelled transfer (the table's term summed in one statement) and the
// demo's first stock. Every other road moves stock through the line routine.
TEST(StockWriters, OnlyTheReviewedPlacesWriteTheStock) {
  const std::set<std::string> reviewed = {
      "core/funcoes/line_stock.cpp",           "core/funcoes/stock_balance.cpp",
      "sales/reconta/stock_recount.cpp",       "sales/confirm/posting_lines.cpp",
      "registrations/purchases/purchase_entry.cpp", "core/data/demo_purchases.cpp",
      "core/data/demo_report_panels.cpp",      "finance/receivables/order_operations.cpp",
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
