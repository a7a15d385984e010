// Start-up: terminal.txt, the data module's objects and the created schema.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "core/schema/schema.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/embedded.h"
#include "platform/db/error.h"
#include "tests/support/private_server.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {
namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class ConexaoTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  CoreState state;
  void SetUp() override {
    fs::remove(mapPath(R"(c:\txt1\terminal.txt)"));
    fs::remove(mapPath(R"(c:\terminal.txt)"));
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ConexaoTest, TerminalFileLines) {
  struct Case {
    const char* where;
    std::string content;  // "{db}" stands for the test database
    const char* terminal;
  };
  const Case cases[] = {
      {R"(c:\txt1\terminal.txt)", "{db}\r\n01-Vendas\r\n", "01-Vendas"},
      {R"(c:\txt1\terminal.txt)", "{db}\r\n", ""},
      {R"(c:\terminal.txt)", "{db}\n02-Caixa\nsobra\nmais\n", "02-Caixa"},
      {R"(c:\txt1\terminal.txt)", "{db}\r\n03-Ger\xEAncia\r\n", "03-Gerência"},  // WIN1252 on disk
  };
  for (const Case& c : cases) {
    SetUp();
    std::string content = c.content;
    content.replace(content.find("{db}"), 4, file.path());
    writeFile(mapPath(c.where), content);
    Tconexao conexao(state);
    bool failed = false;
    conexao.DataModuleCreate([&](const std::exception&) { failed = true; });
    EXPECT_FALSE(failed) << c.where;
    EXPECT_TRUE(conexao.TVKTAB.connected()) << c.content;
    EXPECT_EQ(state.vcaminhobd, file.path());
    EXPECT_EQ(state.vterminal, c.terminal);
  }
}

TEST_F(ConexaoTest, MissingTerminalFileLeavesDesignNameAndEmptyTerminal) {
  state.vterminal = "antigo";
  Tconexao conexao(state);
  conexao.DataModuleCreate([](const std::exception&) { FAIL() << "no error is reported here"; });
  EXPECT_FALSE(conexao.TVKTAB.connected());
  EXPECT_EQ(state.vterminal, "antigo");
  EXPECT_EQ(conexao.TVKTAB.databaseName(), R"(C:\Talvik\dados\TVKTAB.GDB)");
  EXPECT_EQ(db::Database::resolveName(conexao.TVKTAB.databaseName()),
            (dataRoot() / "c" / "Talvik" / "dados" / "TVKTAB.GDB").string());
}

TEST_F(ConexaoTest, UnreachableDatabaseIsReportedAndStartGoesOn) {
  writeFile(mapPath(R"(c:\txt1\terminal.txt)"), "127.0.0.1/1:/nada/TVKTAB.GDB\r\n01-Vendas\r\n");
  Tconexao conexao(state);
  std::string shown;
  conexao.DataModuleCreate([&](const std::exception& e) { shown = e.what(); });
  EXPECT_FALSE(shown.empty());
  EXPECT_FALSE(conexao.TVKTAB.connected());
  EXPECT_EQ(state.vterminal, "01-Vendas");
  EXPECT_THROW(conexao.colabora.open(), db::DbError);
}

TEST_F(ConexaoTest, DatasetsQueriesAndNamedFields) {
  writeFile(mapPath(R"(c:\txt1\terminal.txt)"), file.path() + "\n01-Vendas\n");
  Tconexao conexao(state);
  conexao.DataModuleCreate([](const std::exception& e) { FAIL() << e.what(); });
  EXPECT_EQ(conexao.allDataSets().size(), 57u);
  // Every design-time statement is valid against the schema.
  for (db::Query* q : conexao.allDataSets()) {
    if (q->name() == "qorcabk" || q->name() == "qitensorcabk") continue;  // backup copy not connected
    EXPECT_NO_THROW(q->open()) << q->name();
    q->close();
  }
  conexao.colabora.open();
  conexao.colabora.insert();
  conexao.colabora["NOME"].setAsString("Ana");
  conexao.colabora.post();
  ASSERT_NE(conexao.findField("colaboraO041"), nullptr);
  EXPECT_EQ(conexao.findField("colaboraNOME")->asString(), "Ana");
  EXPECT_EQ(conexao.findDataSource("ds_colabora")->dataSet(), &conexao.colabora);
  EXPECT_EQ(conexao.findDataSet("Condpagto"), &conexao.Condpagto);
}

TEST_F(ConexaoTest, CreatedSchemaMatchesTheDeclaredTables) {
  db::Database database;
  database.setDatabaseName(file.path());
  database.open();
  db::Query cols(database.defaultTransaction(), "cols");
  cols.setSql(
      "select trim(rf.rdb$relation_name) tab, trim(rf.rdb$field_name) col, f.rdb$field_type typ, "
      "coalesce(f.rdb$character_length, 0) len, coalesce(f.rdb$field_precision, 0) prec, "
      "-coalesce(f.rdb$field_scale, 0) scl, coalesce(rf.rdb$null_flag, 0) nn "
      "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
      "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
      "where coalesce(r.rdb$system_flag, 0) = 0 order by 1, rf.rdb$field_position");
  cols.open();
  std::map<std::string, std::vector<std::string>> live;
  for (; !cols.eof(); cols.next())
    live[cols["TAB"].asString()].push_back(cols["COL"].asString() + "/" + cols["LEN"].asString() + "/" +
                                           cols["PREC"].asString() + "/" + cols["SCL"].asString() + "/" +
                                           cols["NN"].asString());
  ASSERT_EQ(live.size(), schema::tables().size());
  for (const schema::Table& t : schema::tables()) {
    std::vector<std::string> declared;
    for (const schema::Column& c : t.columns) {
      bool text = c.type == schema::ColType::Char || c.type == schema::ColType::Varchar;
      declared.push_back(std::string(c.name) + "/" + std::to_string(text ? c.length : 0) + "/" +
                         std::to_string(c.type == schema::ColType::Numeric ? c.precision : 0) + "/" +
                         std::to_string(c.scale) + "/" + (c.notNull ? "1" : "0"));
    }
    EXPECT_EQ(live[std::string(t.name)], declared) << t.name;
  }
}

// The probe process on a database name; gives its exit status and output.
int runProbe(const std::string& database, std::string& out) {
  std::string cmd = std::string(LUMENAR_DB_PROBE) + " '" + database + "' 'de lá' 2>&1";
  std::array<char, 512> buf{};
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  return pclose(p);
}

// A local file belongs to one process (a killed one can then freeze nobody);
// a second is told how instances share it, and through the server they do.
TEST_F(ConexaoTest, ASecondProcessOnALocalFileIsToldToUseTheServerWhereBothShareIt) {
  {
    db::Database mine;
    mine.setDatabaseName(file.path());
    mine.open();
    db::execute(mine.defaultTransaction(), "insert into marca (nome) values ('daqui')");
    mine.defaultTransaction().commitRetaining();
    std::string out;
    EXPECT_NE(runProbe(file.path(), out), 0);
    EXPECT_EQ(out, db::heldByAnotherProcessText(file.path()) + "\n");
    EXPECT_NE(out.find("localhost:" + file.path() + " na primeira linha do terminal.txt"), std::string::npos);
  }

  test::PrivateServer server;
  if (!server.available()) GTEST_SKIP() << server.why();
  db::Database mine;
  mine.setCredentials(configuredCredentials());
  mine.setDatabaseName(server.name(file.path()));
  mine.open();
  ::setenv("ISC_PASSWORD", configuredCredentials().password.c_str(), 1);  // for the probe
  std::string out;
  EXPECT_EQ(runProbe(server.name(file.path()), out), 0) << out;
  EXPECT_EQ(out, "2\n") << "the other process saw our committed row";
  EXPECT_EQ(db::toInt64(db::selectValue(mine.defaultTransaction(), "select count(*) from marca")), 2);
}

TEST(DatabaseSetup, MissingLocalDatabaseIsDetected) {
  test::prepareTestEnvironment();
  EXPECT_TRUE(isMissingLocalDatabase("/nao/existe.fdb"));
  EXPECT_TRUE(isMissingLocalDatabase(R"(c:\nao\existe.fdb)"));
  EXPECT_FALSE(isMissingLocalDatabase("servidor:/dados/TVKTAB.GDB"));
  EXPECT_FALSE(isMissingLocalDatabase("localhost/3050:C:\\dados\\TVKTAB.GDB"));
}

}  // namespace
}  // namespace lumenar::core
