// "Restaura": the deleted quotes brought back from the backup copy under
// their own numbers, or every backup quote added again under new ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "tests/sales/hub_actions_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::sales::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kQuestion = "SIM=Restaurar os excluidos NÃO=Adicionar todos CANCELAR=Abordar operação ?";

// Live: quote 10 (two lines left of three, instalments), purchase 11, and a
// sale line that consumed quote 12. The backup copy holds 10 with its third
// line, 12, 13 (two lines, due dates) and 14 without a client.
class RestoreTest : public HubActionsTest {
 protected:
  fs::path backupFile;
  void SetUp() override {
    HubActionsTest::SetUp();
    const auto fill = [](db::Transaction& tr, bool backup) {
      const auto header = [&](std::int64_t c, const char* vo, const char* codcli) {
        db::execute(tr,
                    std::string("insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela, "
                                "dtorca, obs, vc01, vc02, vc03, vc04) values (:c, 'P', :vo, 'R', 2, ") +
                        codcli + ", 3, 1, '2026-03-10', 'obs', '2026-04-10', '2026-05-10', '2026-06-10', '2026-07-10')",
                    {{"c", c}, {"vo", std::string(vo)}});
      };
      const auto line = [&](std::int64_t c, std::int64_t doc, const char* qtde) {
        db::execute(tr,
                    "insert into itensorca (codigo, orcamento, produto, qtde, unitario, total, vd, ree, qts) "
                    "values (:c, :o, 10, :q, 2.5, 5, 'V', 'R', 4)",
                    {{"c", c}, {"o", doc}, {"q", std::string(qtde)}});
      };
      header(10, "V", "7");
      line(1001, 10, "1");
      line(1002, 10, "2");
      if (backup) {
        line(1003, 10, "3");
        header(12, "V", "7");
        line(1201, 12, "1");
        header(13, "V", "7");
        line(1301, 13, "4");
        line(1302, 13, "5");
        header(14, "O", "null");
        line(1401, 14, "6");
      } else {
        header(11, "C", "7");
        db::execute(tr, "insert into itenspedido (codigo, pedido, orcamento, produto, qtde) values (1, 500, 12, 10, 1)");
      }
    };
    fill(conexao.IB_TVKTAB, false);
    conexao.IB_TVKTAB.commitRetaining();
    lumenar::test::TestDatabase made;
    {
      db::Database bk;
      bk.setDatabaseName(made.path());
      bk.open();
      fill(bk.defaultTransaction(), true);
      bk.defaultTransaction().commit();
    }
    backupFile = mapPath("c:\\bk\\TVKTAB.GDB");
    fs::create_directories(backupFile.parent_path());
    fs::copy_file(made.path(), backupFile, fs::copy_options::overwrite_existing);
    exec("update vendedor set o036='S' where cod=1");
    conexao.IB_TVKTAB.commitRetaining();
    funcoes->LoadUserByCode(kAna);
  }
  void TearDown() override {
    conexao.bkdb.close();
    fs::remove(backupFile);
    HubActionsTest::TearDown();
  }
  void restore() {
    use(false, [&](TFrmpendentes& h) { ASSERT_TRUE(h.btnrestaura.userClick()); });
  }
  std::int64_t lines(std::int64_t doc) {
    return count("select count(*) from itensorca where orcamento=" + std::to_string(doc));
  }
  std::int64_t documents() { return count("select count(*) from orcamento"); }
};

constexpr const char* kRestoredOneSold = "Orçamentos restaurados\n1 orçamento já vendido não foi restaurado.";

TEST_F(RestoreTest, YesBringsBackTheDeletedQuotesUnderTheirOwnNumbersOnce) {
  const std::int64_t before = documents();
  dialogs.expectQuestion(kQuestion, forms::DialogResult::Yes).expectMessage(kRestoredOneSold);
  restore();
  EXPECT_EQ(text("select vo || '/' || codcli || '/' || vendedor || '/' || codpagto || '/' || obs || '/' || "
                 "vc02 || '/' || coalesce(vc03, '-') from orcamento where codigo=13"),
            "O/7/2/3/obs/2026-05-10/-");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=13 and codigo in (1301, 1302) and qts is null "
                  "and unitario=2.5 and vd='V'"),
            2);
  EXPECT_EQ(lines(10), 2) << "a document still here gets no line";
  EXPECT_EQ(count("select count(*) from orcamento where codigo in (12, 14)"), 0) << "sold, and without client";
  EXPECT_EQ(documents(), before + 1);

  dialogs.expectQuestion(kQuestion, forms::DialogResult::Yes).expectMessage(kRestoredOneSold);
  restore();
  EXPECT_EQ(documents(), before + 1);
  EXPECT_EQ(lines(13), 2) << "a second run adds nothing";
}

TEST_F(RestoreTest, NoAddsEveryBackupQuoteUnderNewNumbers) {
  const std::int64_t first = lastGenerated() + 1;
  dialogs.expectQuestion(kQuestion, forms::DialogResult::No).expectMessage("Orçamentos restaurados");
  restore();
  // Backup 10, 12, 13 and 14 in their order, each with its own lines.
  for (auto [novo, count] : {std::pair{first, 3}, {first + 1, 1}, {first + 2, 2}, {first + 3, 1}})
    EXPECT_EQ(lines(novo), count) << novo;
  EXPECT_EQ(text("select vo || '/' || vc04 from orcamento where codigo=" + std::to_string(first + 2)),
            "O/2026-07-10");
  EXPECT_EQ(count("select count(*) from itensorca where codigo in (1301, 1302)"), 0) << "new line numbers";
  EXPECT_EQ(lines(10), 2);
}

// Nothing is written when the user may not, cancels, or the backup cannot be read.
TEST_F(RestoreTest, RefusalsWriteNothing) {
  const std::int64_t before = documents();
  exec("update vendedor set o036='N' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(kAna);
  use(false, [&](TFrmpendentes& h) {
    EXPECT_FALSE(h.btnrestaura.enabled());
    h.btnrestauraClick();  // the handler holds the right too
  });
  exec("update vendedor set o036='S' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(kAna);
  dialogs.expectQuestion(kQuestion, forms::DialogResult::Cancel);
  restore();
  std::ofstream(backupFile, std::ios::binary | std::ios::trunc) << "not a database";
  dialogs.expectQuestion(kQuestion, forms::DialogResult::Yes)
      .expectMessage("O arquivo de backup não é um banco de dados que o sistema consiga abrir: C:\\bk\\TVKTAB.GDB");
  restore();
  fs::remove(backupFile);
  dialogs.expectQuestion(kQuestion, forms::DialogResult::No)
      .expectMessage("Arquivo de backup não encontrado: C:\\bk\\TVKTAB.GDB");
  restore();
  EXPECT_EQ(documents(), before);
}

}  // namespace
}  // namespace lumenar::sales::test
