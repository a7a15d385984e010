// What a counter sale sends to the database, counted through the statement
// log: from the third sale on nothing is prepared again, the lists the
// window offers (conditions, sellers, companies) and its empty receivables
// row are read once per showing, not for each sale, what the first sale
// prepared is not prepared again for the second (eleven statements were,
// pushed out of the statement cache by the first sale's others), and a sale
// of twenty scans sends no more statements than it needs (284 before the window kept
// them, 240 while F6 wrote each line to three tables apart and a scan looked
// its product's line up on its own, 164 while F6 read the lines' list three
// times).
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/db/statement_log.h"
#include "tests/sales/balcao_fixture.h"

namespace lumenar::sales::test {
namespace {

constexpr int kScans = 20;

// Read once per showing of the window.
constexpr const char* kWindowLists[] = {
    "select * from condpagto where condpagto.bloqueado<>'B' order by nome",
    "select cod, nome, comissao, o031, o041 from VENDEDOR where O041='2' or O041='3' or O041='S' order by nome",
    "select * from empresa order by nome",
    "select * from contarec where contarec.codigo=1",
};

// The sales window's list of the order's lines, whatever its order.
constexpr std::string_view kListed = "select itensorca.*,produtos.obs2 descricao,produtos.*";

class BalcaoStatementsTest : public BalcaoTest {
 protected:
  // Every text the log names, by the program's statement.
  std::map<std::uint64_t, std::string> texts;

  struct Sent {
    int steps = 0, prepares = 0;
    std::set<std::string> prepared;     // texts
    std::map<std::string, int> opened;  // cursors by text
  };

  Sent count(const db::StatementLog& log) {
    Sent sent;
    for (const db::LoggedStep& s : log.steps) {
      if (!s.sql.empty()) texts[s.statement] = s.sql;
      ++sent.steps;
      if (s.kind == db::LoggedStep::Kind::Prepare) {
        ++sent.prepares;
        sent.prepared.insert(s.sql);
      }
      if (s.kind == db::LoggedStep::Kind::OpenCursor) ++sent.opened[texts[s.statement]];
    }
    return sent;
  }

  // F2, twenty scans of different products, F6.
  Sent sale() {
    db::StatementLog log;
    {
      const db::StatementLog::Scope scope(log);
      EXPECT_TRUE(balcao->userKeyDown(forms::VK_F2));
      for (int p = 0; p < kScans; ++p) scan(std::to_string(3000 + p));
      EXPECT_TRUE(balcao->userKeyDown(forms::VK_F6));
    }
    return count(log);
  }

  // Executions at F6 of a sale of the given scans, by the table each writes
  // line by line.
  std::map<std::string, int> writesAtF6(int scans) {
    EXPECT_TRUE(balcao->userKeyDown(forms::VK_F2));
    for (int p = 0; p < scans; ++p) scan(std::to_string(3000 + p));
    db::StatementLog log;
    {
      const db::StatementLog::Scope scope(log);
      EXPECT_TRUE(balcao->userKeyDown(forms::VK_F6));
    }
    count(log);
    std::map<std::string, int> writes;
    for (const db::LoggedStep& s : log.steps) {
      if (s.kind != db::LoggedStep::Kind::Execute) continue;
      for (const char* table :
           {"insert into itenspedido", "update produtos set dtvenda", "update itensorca set unitario"})
        if (texts[s.statement].find(table) != std::string::npos) ++writes[table];
    }
    return writes;
  }

  // Products 3000 to 3019, every message answered.
  void stockTwentyProducts() {
    dialogs.setAcceptUnscriptedMessages(true);
    for (int p = 0; p < kScans; ++p)
      product(3000 + p, "Produto " + std::to_string(p), {"10", "11", "12", "13", "14", "15"});
    conexao.IB_TVKTAB.commitRetaining();
  }

  Sent showing() {
    db::StatementLog log;
    {
      const db::StatementLog::Scope scope(log);
      balcao->show();
    }
    return count(log);
  }
};

TEST_F(BalcaoStatementsTest, ASaleSendsWhatChangesAndPreparesNothingAgain) {
  stockTwentyProducts();
  const std::int64_t before = db::toInt64(value("select count(*) from itenspedido", {}));

  const Sent shown = showing();
  for (const char* list : kWindowLists) EXPECT_EQ(shown.opened.count(list), 1u) << list;
  const Sent first = sale();
  const Sent second = sale();
  for (const std::string& text : second.prepared)
    EXPECT_EQ(first.prepared.count(text), 0u) << "prepared again: " << text;
  const Sent third = sale();
  EXPECT_EQ(third.prepares, 0) << "every statement of a sale was prepared before";
  for (const char* list : kWindowLists) EXPECT_EQ(third.opened.count(list), 0u) << list;
  EXPECT_LE(third.steps, 162);
  EXPECT_EQ(db::toInt64(value("select count(*) from itenspedido", {})), before + 3 * kScans) << "three sales posted";

  // Shown again, the window reads its lists again.
  balcao->hide();
  const Sent again = showing();
  for (const char* list : kWindowLists) EXPECT_EQ(again.opened.count(list), 1u) << list;
}

// However many lines a sale has, F6 writes the sale lines, the quote's
// repriced lines and the products' stock and last sale with one statement
// each (it was one per line and table).
TEST_F(BalcaoStatementsTest, F6WritesEachTableInOneStatementForAllLines) {
  stockTwentyProducts();
  showing();
  for (const int scans : {1, 2, kScans}) {
    SCOPED_TRACE(std::to_string(scans) + " scans");
    const std::int64_t before = db::toInt64(value("select count(*) from itenspedido", {}));
    const std::map<std::string, int> writes = writesAtF6(scans);
    EXPECT_EQ(writes, (std::map<std::string, int>{{"insert into itenspedido", 1},
                                                  {"update produtos set dtvenda", 1},
                                                  {"update itensorca set unitario", 1}}));
    EXPECT_EQ(db::toInt64(value("select count(*) from itenspedido", {})), before + scans) << "the sale posted";
  }
}

// F6 reads the sale's lines for the list once, when the totals end: the
// totals opened the list twice (before and after re-pricing the lines), and
// the posted sale's lines were opened once more just before the next sale
// opened its own.
TEST_F(BalcaoStatementsTest, F6OpensTheLinesListOnceAndTheNextSaleItsOwn) {
  stockTwentyProducts();
  showing();
  for (const int scans : {1, kScans}) {
    SCOPED_TRACE(std::to_string(scans) + " scans");
    EXPECT_TRUE(balcao->userKeyDown(forms::VK_F2));
    for (int p = 0; p < scans; ++p) scan(std::to_string(3000 + p));
    const std::int64_t posted = conexao.orcamento.fieldByName("CODIGO").asInt64();
    db::StatementLog log;
    {
      const db::StatementLog::Scope scope(log);
      EXPECT_TRUE(balcao->userKeyDown(forms::VK_F6));
    }
    count(log);
    int listed = 0;
    for (const db::LoggedStep& s : log.steps)
      listed += s.kind == db::LoggedStep::Kind::OpenCursor && texts[s.statement].starts_with(kListed) &&
                texts[s.statement].find("ORDER BY") != std::string::npos;
    EXPECT_NE(conexao.orcamento.fieldByName("CODIGO").asInt64(), posted) << "the next sale started";
    EXPECT_EQ(listed, 2) << "the posted sale's lines once, the next sale's once";
    EXPECT_EQ(venda->qitensorca.recordCount(), 0) << "the next sale's list is empty";
  }
}

// A scan sends the look-up of the product with the order's line of it, the
// new or added line with its commit, the list and the total: a first scan
// of a product and a rescan of it alike (it was one more, the line looked
// up apart).
TEST_F(BalcaoStatementsTest, AScanSendsTheProductWithItsLineTheWriteTheListAndTheTotal) {
  stockTwentyProducts();
  showing();
  sale();
  EXPECT_TRUE(balcao->userKeyDown(forms::VK_F2));
  const std::int64_t order = conexao.orcamento.fieldByName("CODIGO").asInt64();
  scan("3000");
  for (const char* code : {"3001", "3001", "3000"}) {
    SCOPED_TRACE(code);
    db::StatementLog log;
    {
      const db::StatementLog::Scope scope(log);
      scan(code);
    }
    const Sent sent = count(log);
    int sentToRun = 0;
    for (const db::LoggedStep& s : log.steps)
      sentToRun += s.kind == db::LoggedStep::Kind::Execute || s.kind == db::LoggedStep::Kind::OpenCursor ||
                   s.kind == db::LoggedStep::Kind::CommitRetaining;
    EXPECT_EQ(sentToRun, 5);
    EXPECT_EQ(sent.opened.size(), 3u) << "the product with its line, the list, the total";
  }
  EXPECT_EQ(db::toText(value("select list(produto || ' ' || qtde, ', ') from (select produto, qtde from itensorca "
                             "where orcamento=:o order by codigo)",
                             {{"o", order}})),
            "3000 2.000, 3001 2.000")
      << "a rescan adds to the product's line";
}

}  // namespace
}  // namespace lumenar::sales::test
