// Bringing an older database up to date: SENHA as CHAR(6) with passwords as
// typed becomes VARCHAR(100) with hashes, and the portfolio's company code
// (CVT) VARCHAR(10) becomes VARCHAR(20), once, when the data module connects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <cctype>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/data/conexao.h"
#include "core/data/migrations.h"
#include "core/security/password.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {

constexpr int kFast = 1000;

class MigrationTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database db{"TVKTAB"};

  // The state of a database made before passwords were hashed and before
  // the company's code at the bank took Santander's 15 digits.
  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
    db::Transaction ddl(db);
    for (const char* sql : {"alter table vendedor drop senha", "alter table vendedor add senha char(6)",
                            "alter table carteira drop cvt", "alter table carteira add cvt varchar(10)"}) {
      db::execute(ddl, sql);
      ddl.commit();
    }
  }

  void addUser(std::int64_t code, const db::Value& password) {
    db::Transaction tr(db);
    db::execute(tr, "insert into vendedor (cod, nome, senha) values (:c, :n, :s)",
                {{"c", code}, {"n", "Usuário " + std::to_string(code)}, {"s", password}});
    tr.commit();
  }

  std::map<std::int64_t, std::string> passwords() {
    db::Transaction tr(db);
    db::Query q(tr, "q");
    q.setSql("select cod, senha from vendedor order by cod");
    std::map<std::int64_t, std::string> out;
    for (q.open(); !q.eof(); q.next()) out[q.fieldByName("COD").asInt64()] = q.fieldByName("SENHA").asString();
    return out;
  }

  // Whether the system table holds a row of that name.
  bool present(const char* catalogue, const char* column, const char* name) {
    db::Transaction tr(db);
    return !db::isNull(db::selectValue(
        tr, std::string("select first 1 1 from ") + catalogue + " where " + column + " = :n", {{"n", std::string(name)}}));
  }
  std::string columnType(const char* table = "VENDEDOR", const char* column = "SENHA") {
    db::Transaction tr(db);
    return db::toText(db::selectValue(
        tr,
        "select trim(iif(f.rdb$field_type = 37, 'VARCHAR', 'CHAR')) || '(' || f.rdb$character_length || ')' "
        "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where r.rdb$relation_name = :t and r.rdb$field_name = :c",
        {{"t", std::string(table)}, {"c", std::string(column)}}));
  }
};

TEST_F(MigrationTest, PlainPasswordsBecomeHashesOnceAndStillLogIn) {
  const std::string alreadyHashed = security::hashPassword("ok", kFast);
  struct Case {
    std::int64_t code;
    db::Value stored;
    std::string typed;  // what logs in afterwards
  };
  const Case cases[] = {
      {1, std::string("admin"), "admin"},  // CHAR(6) pads it with a blank
      {2, std::string("123456"), "123456"},
      {3, std::string(""), ""},
      {4, db::Value{}, ""},  // no password: still logs in without one
  };
  for (const Case& c : cases) addUser(c.code, c.stored);
  ASSERT_EQ(columnType(), "CHAR(6)");

  migrateDatabase(db, kFast);

  EXPECT_EQ(columnType(), "VARCHAR(100)");
  addUser(5, alreadyHashed);  // a row written by this version
  const auto first = passwords();
  for (const Case& c : cases) {
    EXPECT_TRUE(security::verifyPassword(c.typed, first.at(c.code))) << c.code;
    EXPECT_FALSE(security::verifyPassword(c.typed + "x", first.at(c.code))) << c.code;
  }

  migrateDatabase(db, kFast);
  EXPECT_EQ(passwords(), first) << "a second run changes nothing";
  EXPECT_EQ(first.at(5), alreadyHashed);
}

// A code typed before keeps its digits; Santander's transmission code of 15 fits after.
TEST_F(MigrationTest, ThePortfoliosCompanyCodeTakesTwentyDigitsAndKeepsTheOldCode) {
  {
    db::Transaction tr(db);
    db::execute(tr, "insert into carteira (codigo, nome, cvt) values (1, 'Cobrança', '4711')");
    tr.commit();
  }
  ASSERT_EQ(columnType("CARTEIRA", "CVT"), "VARCHAR(10)");
  migrateDatabase(db, kFast);
  EXPECT_EQ(columnType("CARTEIRA", "CVT"), "VARCHAR(20)");
  db::Transaction tr(db);
  EXPECT_EQ(db::toText(db::selectValue(tr, "select cvt from carteira where codigo=1")), "4711");
  db::execute(tr, "update carteira set cvt='123456789012345' where codigo=1");
  tr.commit();
  migrateDatabase(db, kFast);
  EXPECT_EQ(columnType("CARTEIRA", "CVT"), "VARCHAR(20)") << "a second run changes nothing";
  EXPECT_EQ(db::toText(db::selectValue(tr, "select cvt from carteira where codigo=1")), "123456789012345");
}

TEST_F(MigrationTest, AnOlderDatabaseWithoutSalesGivesItsFirstSaleNumberTwo) {
  const auto generator = [&] {
    db::Transaction tr(db);
    return db::toInt64(db::selectValue(tr, "select gen_id(seqvenda, 0) from rdb$database"));
  };
  const auto setGenerator = [&](std::int64_t value) {
    db::Transaction tr(db);
    db::selectValue(tr, "select gen_id(seqvenda, " + std::to_string(value) + " - gen_id(seqvenda, 0)) from rdb$database");
    tr.commit();
  };
  EXPECT_EQ(generator(), 1) << "a new database starts there";
  for (const auto& [before, after] : {std::pair{0, 1}, std::pair{7, 7}}) {
    setGenerator(before);
    migrateDatabase(db, kFast);
    EXPECT_EQ(generator(), after) << before;
  }
}

// A database made before remittance files were recorded gets the record and
// its index; a second run finds them.
TEST_F(MigrationTest, AnOlderDatabaseGetsTheRecordOfRemittanceFiles) {
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop table remessaarq");
    ddl.commit();
  }
  ASSERT_FALSE(present("rdb$relations", "rdb$relation_name", "REMESSAARQ"));
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    EXPECT_TRUE(present("rdb$relations", "rdb$relation_name", "REMESSAARQ")) << run;
    EXPECT_TRUE(present("rdb$indices", "rdb$index_name", "IX_REMESSAARQ_ARQUIVO")) << run;
  }
}

TEST_F(MigrationTest, AnOlderDatabaseGetsTheTableOfTheNumbersTheStateHolds) {
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop table nfenumeros");
    ddl.commit();
  }
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    db::Transaction tr(db);
    db::execute(tr, "insert into nfenumeros (empresa, serie, nnfini, nnffin) values (1, '1', 5, 6)");
    EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from nfenumeros")), run + 1);
    tr.commit();
  }
  EXPECT_EQ(columnType("NFENUMEROS", "CHAVE"), "VARCHAR(44)");
}

// A line's PIS and COFINS rates of two places become four, the amount per
// unit of a product taxed by quantity; a rate stored before keeps its value.
TEST_F(MigrationTest, TheLinesPisAndCofinsRatesTakeFourPlacesAndKeepTheirValues) {
  {
    db::Transaction ddl(db);
    for (const char* column : {"PISP", "COFINSP"}) {
      db::execute(ddl, std::string("alter table itenspedido drop ") + column);
      ddl.commit();
      db::execute(ddl, std::string("alter table itenspedido add ") + column + " numeric(9,2)");
      ddl.commit();
    }
    db::execute(ddl, "insert into itenspedido (codigo, pisp, cofinsp) values (1, 1.65, 7.6)");
    ddl.commit();
  }
  const auto scale = [&](const char* column) {
    db::Transaction tr(db);
    return db::toText(db::selectValue(
        tr,
        "select f.rdb$field_precision || ',' || -f.rdb$field_scale from rdb$relation_fields r join rdb$fields f on "
        "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'ITENSPEDIDO' and r.rdb$field_name = :c",
        {{"c", std::string(column)}}));
  };
  ASSERT_EQ(scale("PISP"), "9,2");
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    EXPECT_EQ(scale("PISP"), "18,4") << run;
    EXPECT_EQ(scale("COFINSP"), "18,4") << run;
  }
  db::Transaction tr(db);
  EXPECT_EQ(db::toText(db::selectValue(tr, "select pisp || ' ' || cofinsp from itenspedido where codigo=1")),
            "1.6500 7.6000");
  db::execute(tr, "update itenspedido set pisp=0.0204 where codigo=1");
  EXPECT_EQ(db::toText(db::selectValue(tr, "select '' || pisp from itenspedido where codigo=1")), "0.0204");
}

TEST_F(MigrationTest, AnOlderDatabaseGetsTheInvoicesPlaceOfExport) {
  {
    db::Transaction ddl(db);
    for (const char* column : {"UFSAIDAPAIS", "LOCEXPORTA"}) {
      db::execute(ddl, std::string("alter table notas drop ") + column);
      ddl.commit();
    }
  }
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    EXPECT_EQ(columnType("NOTAS", "UFSAIDAPAIS"), "VARCHAR(2)") << run;
    EXPECT_EQ(columnType("NOTAS", "LOCEXPORTA"), "VARCHAR(60)") << run;
  }
}

// A database made before the numbers the state holds kept their environment
// and fate gets both columns, empty on the rows it had: such a row holds its
// number in either environment, as it did.
TEST_F(MigrationTest, AnOlderDatabaseGetsTheEnvironmentAndFateOfTheNumbersTheStateHolds) {
  {
    db::Transaction ddl(db);
    for (const char* column : {"TPAMB", "CSTAT"}) {
      db::execute(ddl, std::string("alter table nfenumeros drop ") + column);
      ddl.commit();
    }
    db::execute(ddl, "insert into nfenumeros (empresa, serie, nnfini, nnffin, chave) values (1, '1', 7, 7, 'K')");
    ddl.commit();
  }
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    EXPECT_EQ(columnType("NFENUMEROS", "TPAMB"), "VARCHAR(1)") << run;
    EXPECT_EQ(columnType("NFENUMEROS", "CSTAT"), "VARCHAR(3)") << run;
    db::Transaction tr(db);
    EXPECT_EQ(
        db::toText(db::selectValue(
            tr,
            "select nnfini || ' ' || chave || ' ' || coalesce(tpamb, '-') || coalesce(cstat, '-') from nfenumeros")),
        "7 K --")
        << run;
  }
}

// A database made before invoices kept their NF-e's environment: each row
// with a key takes its kept XML's tpAmb (a homologation NF-e this
// workstation keeps), else production, which it counted as until then; a
// paper invoice names none. A number the state holds under a key that the
// older version recorded with words alone takes the fate those words name,
// else the one the workstation's kept files of the key name (a registered
// cancellation, in either file style, over the NF-e's own protocol): a
// denial's protocol is then never taken for an authorisation's.
TEST_F(MigrationTest, AnOlderDatabaseGetsEachNfesEnvironmentAndEachHeldKeysFate) {
  const std::string kept(44, '2'), unkept(44, '1');
  const std::string denied = std::string(43, '3') + "9", cancelled = std::string(43, '4') + "9";
  const std::filesystem::path folder = storedXmlFolder(1);
  std::ofstream(folder / (kept + "-nfe.xml"), std::ios::binary)
      << "<nfeProc><NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe></nfeProc>";
  // Keys whose words name no code, each with the files kept of it, in the
  // order of the keys; a protocol of another key tells nothing.
  const auto keyOf = [](char digit) { return std::string(43, digit) + "9"; };
  const auto protocol = [](const std::string& key, const char* cStat) {
    return "<nfeProc><protNFe><infProt><tpAmb>1</tpAmb><chNFe>" + key + "</chNFe><cStat>" + cStat +
           "</cStat></infProt></protNFe></nfeProc>";
  };
  const auto cancellation = [](const std::string& key, const char* cStat) {
    return "<procEventoNFe><retEvento><infEvento><tpAmb>1</tpAmb><cStat>" + std::string(cStat) +
           "</cStat><chNFe>" + key + "</chNFe><tpEvento>110111</tpEvento></infEvento></retEvento></procEventoNFe>";
  };
  struct KeptCase {
    std::string key;
    std::vector<std::pair<std::string, std::string>> files;  // name after the key, text
  };
  const KeptCase keptCases[] = {
      {keyOf('5'), {{"-den.xml", protocol(keyOf('5'), "302")}}},
      {keyOf('6'), {{"-nfe.xml", protocol(keyOf('6'), "100")}, {"-caneve.xml", cancellation(keyOf('6'), "135")}}},
      {keyOf('7'),
       {{"-nfe.xml", protocol(keyOf('7'), "100")}, {"_110111_02-procEventoNFe.xml", cancellation(keyOf('7'), "155")}}},
      {keyOf('8'), {{"-nfe.xml", protocol(keyOf('8'), "100")}}},
      {keyOf('9'), {{"-nfe.xml", protocol(keyOf('1'), "100")}}}};
  for (const KeptCase& c : keptCases)
    for (const auto& [name, text] : c.files) std::ofstream(folder / (c.key + name), std::ios::binary) << text;
  {
    db::Transaction ddl(db);
    db::execute(ddl, "alter table notas drop tpamb");
    ddl.commit();
    for (const auto& [code, key] : {std::pair{1, kept}, std::pair{2, unkept}, std::pair{3, std::string()}})
      db::execute(ddl, "insert into notas (codigo, nota, empresa, chave) values (:k, :k, 1, nullif(:c, ''))",
                  {{"k", std::int64_t{code}}, {"c", key}});
    for (const auto& [key, motivo] :
         {std::pair{denied, "autorizada nesta estação, fora do banco de dados: 302 - Uso Denegado: Irregularidade "
                            "fiscal do destinatario"},
          std::pair{cancelled, "consultada sem nota no banco de dados: 101 - Cancelamento de NF-e homologado"},
          std::pair{unkept, "NF-e 7 com outra chave"}, std::pair{keyOf('5'), "Quebra de sequência"},
          std::pair{keyOf('6'), "Quebra de sequência"}, std::pair{keyOf('7'), "Quebra de sequência"},
          std::pair{keyOf('8'), "Quebra de sequência"}, std::pair{keyOf('9'), "Quebra de sequência"}})
      db::execute(ddl,
                  "insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, protocolo, motivo) values (1, '1', "
                  "7, 7, :c, '135240000000007', :m)",
                  {{"c", key}, {"m", std::string(motivo)}});
    ddl.commit();
  }
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    db::Transaction tr(db);
    EXPECT_EQ(db::toText(db::selectValue(
                  tr, "select list(codigo || ':' || coalesce(tpamb, '-'), ' ') from (select codigo, tpamb from notas "
                      "order by codigo)")),
              "1:2 2:1 3:-")
        << run;
    EXPECT_EQ(db::toText(db::selectValue(tr,
                                         "select list(coalesce(cstat, '-'), ' ') from (select cstat from nfenumeros "
                                         "order by chave)")),
              "- 302 101 302 135 155 100 -")
        << run;
  }
  std::filesystem::remove_all(folder);
}

// Looking for the files kept of an older database's keys makes no folder:
// the companies whose NF-e this workstation never kept get none from the
// start, and their keys the environment and fate they had (production's,
// none).
TEST_F(MigrationTest, LookingForTheKeptFilesOfTheKeysMakesNoFolder) {
  for (int company : {2, 3}) std::filesystem::remove_all(storedXmlFolderPath(company));
  {
    db::Transaction ddl(db);
    db::execute(ddl, "alter table notas drop tpamb");
    ddl.commit();
    db::execute(ddl, "insert into notas (codigo, nota, empresa, chave) values (1, 1, 2, :c)", {{"c", std::string(44, '2')}});
    db::execute(ddl,
                "insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, motivo) values (3, '1', 7, 7, :c, "
                "'Quebra de sequência')",
                {{"c", std::string(44, '3')}});
    ddl.commit();
  }
  migrateDatabase(db, kFast);
  for (int company : {2, 3}) EXPECT_FALSE(std::filesystem::exists(storedXmlFolderPath(company))) << company;
  db::Transaction tr(db);
  EXPECT_EQ(db::toText(db::selectValue(tr, "select tpamb from notas where codigo=1")), "1");
  EXPECT_TRUE(db::isNull(db::selectValue(tr, "select cstat from nfenumeros")));
}

// A database made before sale lines and titles kept the environment of the
// invoice they belong to, where homologation NF-e 1 and production NF-e 1 of
// company 1 shared them: a title the homologation key names, a line of an
// order whose titles are homologation's, and a row of a number only a
// homologation invoice stands under become homologation's; every other row
// stays production's (no environment), which it counted as until then.
TEST_F(MigrationTest, AnOlderDatabasesSaleLinesAndTitlesGetTheirInvoicesEnvironment) {
  const std::string homologation(44, '2'), production(44, '1');
  {
    db::Transaction ddl(db);
    for (const char* table : {"itenspedido", "contarec"}) {
      db::execute(ddl, std::string("alter table ") + table + " drop tpambnota");
      ddl.commit();
    }
    // Invoices: code, number, environment, cancelled, key.
    struct Invoice {
      int code, nota;
      const char *tpamb, *cancelada;
      std::string chave;
    };
    for (const Invoice& n : {Invoice{1, 1, "2", "", homologation}, Invoice{2, 1, "1", "", production},
                             Invoice{3, 2, "2", "", ""}, Invoice{4, 3, "1", "", ""}, Invoice{5, 4, "2", "S", ""}})
      db::execute(ddl,
                  "insert into notas (codigo, nota, empresa, tpamb, cancelada, chave) values (:k, :n, 1, :t, "
                  "nullif(:c, ''), nullif(:ch, ''))",
                  {{"k", std::int64_t{n.code}}, {"n", std::int64_t{n.nota}}, {"t", std::string(n.tpamb)},
                   {"c", std::string(n.cancelada)}, {"ch", n.chave}});
    // Titles: code, order, number, company, key.
    struct Title {
      int code, pedido, nota, empresa;
      std::string chave;
    };
    for (const Title& t : {Title{1, 10, 1, 1, homologation}, Title{2, 20, 1, 1, production}, Title{3, 30, 1, 1, ""},
                           Title{4, 40, 2, 1, ""}, Title{5, 50, 3, 1, ""}, Title{6, 60, 2, 2, ""},
                           Title{7, 70, 4, 1, ""}})
      db::execute(ddl,
                  "insert into contarec (codigo, pedido, nota, empresa, chavenfe) values (:k, :p, :n, :e, "
                  "nullif(:c, ''))",
                  {{"k", std::int64_t{t.code}}, {"p", std::int64_t{t.pedido}}, {"n", std::int64_t{t.nota}},
                   {"e", std::int64_t{t.empresa}}, {"c", t.chave}});
    // Lines: code, order, number.
    for (const auto& [code, pedido, nota] : {std::tuple{1, 10, 1}, std::tuple{2, 20, 1}, std::tuple{3, 80, 2},
                                            std::tuple{4, 90, 1}, std::tuple{5, 10, 0}})
      db::execute(ddl, "insert into itenspedido (codigo, pedido, nota, empresa) values (:k, :p, :n, 1)",
                  {{"k", std::int64_t{code}}, {"p", std::int64_t{pedido}}, {"n", std::int64_t{nota}}});
    ddl.commit();
  }
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    db::Transaction tr(db);
    const auto environments = [&](const char* table) {
      return db::toText(db::selectValue(
          tr, std::string("select list(codigo || ':' || coalesce(tpambnota, '-'), ' ') from (select codigo, "
                          "tpambnota from ") + table + " order by codigo)"));
    };
    EXPECT_EQ(environments("contarec"), "1:2 2:- 3:- 4:2 5:- 6:- 7:-") << run;
    EXPECT_EQ(environments("itenspedido"), "1:2 2:- 3:2 4:- 5:-") << run;
  }
}

// A database made before titles kept their remittance's number (and the
// number a bank that numbers the slips gave back, and the last instruction
// asked of the bank) gets the columns, empty on
// the titles already sent, and the titles' index by file.
TEST_F(MigrationTest, AnOlderDatabaseGetsTheRemittanceNumberOfItsTitles) {
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop index ix_contarec_arqrem");
    ddl.commit();
    db::execute(ddl, "alter table contarec drop numrem");
    ddl.commit();
    db::execute(ddl, "alter table contarec drop nossonumbanco");
    ddl.commit();
    db::execute(ddl, "alter table contarec drop arqmov");
    ddl.commit();
    db::execute(ddl, "alter table contarec drop nummov");
    ddl.commit();
    db::execute(ddl, "insert into contarec (codigo, condpagto, arqrem) values (1, 1, 'R1-1512-01.REM')");
    ddl.commit();
  }
  ASSERT_FALSE(present("rdb$relation_fields", "rdb$field_name", "NUMREM"));
  for (int run = 0; run < 2; ++run) {
    migrateDatabase(db, kFast);
    EXPECT_TRUE(present("rdb$relation_fields", "rdb$field_name", "NUMREM")) << run;
    EXPECT_TRUE(present("rdb$relation_fields", "rdb$field_name", "NOSSONUMBANCO")) << run;
    EXPECT_TRUE(present("rdb$relation_fields", "rdb$field_name", "ARQMOV")) << run;
    EXPECT_TRUE(present("rdb$relation_fields", "rdb$field_name", "NUMMOV")) << run;
    EXPECT_TRUE(present("rdb$indices", "rdb$index_name", "IX_CONTAREC_ARQREM")) << run;
    db::Transaction tr(db);
    EXPECT_EQ(db::toText(db::selectValue(tr, "select coalesce(numrem, 0) || ' ' || arqrem from contarec")),
              "0 R1-1512-01.REM")
        << run;
  }
}

// Every start of a current database runs the steps: once they brought it up
// to date, a start reads its stamp and the users, and sends no statement
// that reads or changes the schema. A database whose stamp is another
// version's (a restored copy, a column an older program dropped) runs them.
TEST_F(MigrationTest, ASecondStartOnACurrentDatabaseRunsNoSchemaStatement) {
  const auto schemaStatements = [&] {
    db::StatementLog log;
    {
      db::StatementLog::Scope scope(log);
      migrateDatabase(db, kFast);
    }
    std::vector<std::string> found;
    for (const db::LoggedStep& step : log.steps) {
      if (step.kind != db::LoggedStep::Kind::Prepare) continue;
      std::string sql = step.sql;
      for (char& c : sql) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* word : {"rdb$relation", "rdb$indices", "rdb$fields", "alter ", "create ", "gen_id"})
        if (sql.find(word) != std::string::npos) found.push_back(step.sql);
    }
    return found;
  };
  EXPECT_FALSE(schemaIsCurrent(db));
  EXPECT_FALSE(schemaStatements().empty()) << "the first start brings the database up to date";
  EXPECT_TRUE(schemaIsCurrent(db));
  EXPECT_EQ(columnType(), "VARCHAR(100)");
  for (int start = 0; start < 2; ++start) EXPECT_EQ(schemaStatements(), std::vector<std::string>{}) << start;

  // A copy an older version stamped, or one whose stamp went with a restore.
  for (const char* stamp : {"'Lumenar schema 0000000000000000'", "null"}) {
    {
      db::Transaction ddl(db);
      db::execute(ddl, "alter table carteira drop cvt");
      ddl.commit();
      db::execute(ddl, "alter table carteira add cvt varchar(10)");
      ddl.commit();
      db::execute(ddl, std::string("comment on database is ") + stamp);
      ddl.commit();
    }
    EXPECT_FALSE(schemaIsCurrent(db)) << stamp;
    migrateDatabase(db, kFast);
    EXPECT_EQ(columnType("CARTEIRA", "CVT"), "VARCHAR(20)") << stamp;
    EXPECT_TRUE(schemaIsCurrent(db)) << stamp;
  }
}

// The steps that change rows run once per database. A second start tells
// no step and sends two statements (the stamp, the users). A later schema
// change (the stamp of another version) runs the schema steps again and no
// data step, so a row a step found nothing to do on is not read again; a
// copy with no record of them (a restore of one never migrated) takes them
// all. Each step's caption is told as it begins, to whoever shows the start.
TEST_F(MigrationTest, EachDataStepRunsOncePerDatabaseAndASecondStartRunsNoStep) {
  std::vector<std::string> told;
  const MigrationRunner runner = [&](const std::function<void(const MigrationNote&)>& steps) {
    steps([&](std::string_view caption) { told.emplace_back(caption); });
  };
  const std::vector<std::string> schemaSteps{"colunas", "tabelas", "índices"};
  const std::vector<std::string> everyStep{"colunas",
                                           "tabelas",
                                           "marcas do controle de entregas",
                                           "registro dos pedidos externos",
                                           "índices",
                                           "ambiente de cada NF-e",
                                           "destino das chaves que a SEFAZ guarda",
                                           "numeração dos pedidos",
                                           "ambiente das notas dos títulos e itens"};
  migrateDatabase(db, kFast, runner);
  EXPECT_EQ(told, everyStep);

  told.clear();
  db::StatementLog log;
  {
    db::StatementLog::Scope scope(log);
    migrateDatabase(db, kFast, runner);
  }
  const std::vector<std::string> expected{"select rdb$description from rdb$database", "select cod, senha from vendedor"};
  int sent = 0;
  for (const db::LoggedStep& step : log.steps) {
    if (step.kind == db::LoggedStep::Kind::Prepare)
      EXPECT_NE(std::find(expected.begin(), expected.end(), step.sql), expected.end()) << step.sql;
    if (step.kind == db::LoggedStep::Kind::Execute || step.kind == db::LoggedStep::Kind::OpenCursor) ++sent;
  }
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_EQ(sent, 2);

  // A quote with a mark where the older deliveries control wrote it, left
  // after its step ran: only a copy without the step's record moves it.
  {
    db::Transaction tr(db);
    db::execute(tr, "insert into orcamento (codigo, liberado) values (1, 'C-T1')");
    tr.commit();
  }
  const auto release = [&] {
    db::Transaction tr(db);
    return db::toText(db::selectValue(tr, "select coalesce(liberado, '-') || ':' || coalesce(seleciona, '-') from orcamento where codigo=1"));
  };
  const auto comment = [&] {
    db::Transaction tr(db);
    return db::toText(db::selectValue(tr, "select rdb$description from rdb$database"));
  };
  const auto setComment = [&](const std::string& text) {
    db::Transaction ddl(db);
    db::execute(ddl, "comment on database is " + (text.empty() ? std::string("null") : "'" + text + "'"));
    ddl.commit();
  };
  std::string record = comment();
  ASSERT_EQ(record.rfind("Lumenar schema ", 0), 0u) << record;
  record.replace(15, 16, "0000000000000000");  // another version's stamp, the steps' record kept
  setComment(record);
  told.clear();
  migrateDatabase(db, kFast, runner);
  EXPECT_EQ(told, schemaSteps);
  EXPECT_TRUE(schemaIsCurrent(db));
  EXPECT_EQ(release(), "C-T1:-");

  setComment("");
  told.clear();
  migrateDatabase(db, kFast, runner);
  EXPECT_EQ(told, everyStep);
  EXPECT_TRUE(schemaIsCurrent(db));
  EXPECT_EQ(release(), "-:C-T1");
}

// Two workstations starting at once on a database that needs its data
// steps: the first runs them; the second runs the schema steps, says it
// waits for the other one, runs no data step and goes on once they are
// recorded, the database stamped and the older marks moved once. The first
// is held inside its first data step until the second waits (or ended).
TEST_F(MigrationTest, TwoStartsAtOnceRunTheDataStepsOnOneWhileTheOtherWaits) {
  {
    db::Transaction tr(db);
    db::execute(tr, "insert into orcamento (codigo, liberado) values (1, 'C-T1')");
    db::execute(tr, "insert into itensorca (orcamento, obs) values (1, 'C-T1')");
    tr.commit();
  }
  db.close();
  const std::string firstDataStep = "marcas do controle de entregas";
  const std::string waiting = "aguardando a outra estação que o está atualizando";
  std::mutex guard;
  std::condition_variable changed;
  std::vector<std::string> firstTold, secondTold;
  bool secondWaitsOrEnded = false;
  const auto tellOne = [&](std::vector<std::string>& told, std::string_view caption) {
    const std::lock_guard lock(guard);
    told.emplace_back(caption);
    if (&told == &secondTold && caption == waiting) secondWaitsOrEnded = true;
    changed.notify_all();
  };
  const auto told = [&](const std::vector<std::string>& list, const std::string& caption) {
    return std::find(list.begin(), list.end(), caption) != list.end();
  };
  std::exception_ptr firstFailure;
  std::thread first([&] {
    try {
      db::Database one("TVKTAB");
      one.setDatabaseName(file.path());
      one.open();
      migrateDatabase(one, kFast, [&](const std::function<void(const MigrationNote&)>& steps) {
        steps([&](std::string_view caption) {
          tellOne(firstTold, caption);
          if (caption != firstDataStep) return;
          std::unique_lock lock(guard);
          changed.wait_for(lock, std::chrono::seconds(60), [&] { return secondWaitsOrEnded; });
        });
      });
    } catch (...) {
      firstFailure = std::current_exception();
    }
  });
  {
    std::unique_lock lock(guard);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return told(firstTold, firstDataStep); }));
  }
  std::string secondFailure;
  try {
    db::Database two("TVKTAB");
    two.setDatabaseName(file.path());
    two.open();
    migrateDatabase(two, kFast, [&](const std::function<void(const MigrationNote&)>& steps) {
      steps([&](std::string_view caption) { tellOne(secondTold, caption); });
    });
  } catch (const std::exception& e) {
    secondFailure = e.what();
  }
  {
    const std::lock_guard lock(guard);
    secondWaitsOrEnded = true;
    changed.notify_all();
  }
  first.join();
  EXPECT_FALSE(firstFailure);
  EXPECT_EQ(secondFailure, "");
  EXPECT_TRUE(told(firstTold, "ambiente das notas dos títulos e itens")) << "the first ran every data step";
  EXPECT_EQ(secondTold, (std::vector<std::string>{"colunas", "tabelas", waiting}));
  db.open();
  EXPECT_TRUE(schemaIsCurrent(db));
  db::Transaction tr(db);
  EXPECT_EQ(db::toText(db::selectValue(tr, "select coalesce(liberado, '-') || ':' || coalesce(seleciona, '-') from "
                                           "orcamento where codigo=1")),
            "-:C-T1");
  EXPECT_EQ(db::toText(db::selectValue(tr, "select coalesce(obs, '-') || ':' || coalesce(seleciona, '-') from "
                                           "itensorca where orcamento=1")),
            "-:C-T1");
}

// A step the server refuses now leaves the stamp off, so the next start
// tries it again: an index whose column the database lacks until it is
// given back.
TEST_F(MigrationTest, AStepRefusedLeavesTheDatabaseUnstampedUntilItIsDone) {
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop index ix_contarec_arqrem");
    ddl.commit();
    db::execute(ddl, "alter table contarec drop arqrem");
    ddl.commit();
  }
  for (int start = 0; start < 2; ++start) {
    migrateDatabase(db, kFast);
    EXPECT_FALSE(present("rdb$indices", "rdb$index_name", "IX_CONTAREC_ARQREM")) << start;
    EXPECT_FALSE(schemaIsCurrent(db)) << start;
  }
  {
    db::Transaction ddl(db);
    db::execute(ddl, "alter table contarec add arqrem varchar(15)");
    ddl.commit();
  }
  migrateDatabase(db, kFast);
  EXPECT_TRUE(present("rdb$indices", "rdb$index_name", "IX_CONTAREC_ARQREM"));
  EXPECT_TRUE(schemaIsCurrent(db));
}

// A database of the version whose deliveries control wrote its marks over
// the quote's release and its lines' notes: the marks move into their own
// columns (a long terminal name whole), and whatever the clerk wrote stays,
// a note that only begins like a mark included. Every mark column takes a
// mark of any terminal name.
TEST_F(MigrationTest, AnOlderDatabasesDeliveryMarksLeaveTheReleaseAndNotes) {
  const std::string longMark = "P-07-Caixa do balcão principal da loja";
  {
    db::Transaction ddl(db);
    for (const char* table : {"itensorca", "orcamento", "contarec", "itenspedido"}) {
      db::execute(ddl, std::string("alter table ") + table + " drop seleciona");
      ddl.commit();
    }
    // The sales' marks were as narrow as a terminal name alone.
    for (const char* table : {"contarec", "itenspedido"}) {
      db::execute(ddl, std::string("alter table ") + table + " add seleciona varchar(15)");
      ddl.commit();
    }
    struct Quote {
      std::int64_t codigo;
      std::string liberado;
      std::vector<std::string> notes;
    } const quotes[] = {{1, "C-T1", {"C-T1", "C-T1"}},
                        {2, longMark, {longMark}},
                        {3, "Lib.: Ana T1", {"sem cebola"}},
                        {4, "", {"C-3 caixas"}},
                        {5, "Blo.: Ana", {"C-T1"}}};
    for (const Quote& q : quotes) {
      db::execute(ddl, "insert into orcamento (codigo, liberado) values (:c, nullif(:l, ''))",
                  {{"c", q.codigo}, {"l", q.liberado}});
      for (const std::string& note : q.notes)
        db::execute(ddl, "insert into itensorca (orcamento, obs) values (:c, :o)", {{"c", q.codigo}, {"o", note}});
    }
    ddl.commit();
  }
  const std::string release = "select list(codigo || ':' || coalesce(liberado, '-') || ':' || coalesce(seleciona, "
                              "'-'), ' | ') from (select * from orcamento order by codigo)";
  const std::string notes = "select list(orcamento || ':' || coalesce(obs, '-') || ':' || coalesce(seleciona, '-'), "
                            "' | ') from (select * from itensorca order by codigo)";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    migrateDatabase(db, kFast);
    EXPECT_EQ(columnType("ORCAMENTO", "SELECIONA"), "VARCHAR(52)");
    EXPECT_EQ(columnType("ITENSORCA", "SELECIONA"), "VARCHAR(52)");
    EXPECT_EQ(columnType("CONTAREC", "SELECIONA"), "VARCHAR(52)");
    EXPECT_EQ(columnType("ITENSPEDIDO", "SELECIONA"), "VARCHAR(52)");
    db::Transaction tr(db);
    EXPECT_EQ(db::toText(db::selectValue(tr, release)),
              "1:-:C-T1 | 2:-:" + longMark + " | 3:Lib.: Ana T1:- | 4:-:- | 5:Blo.: Ana:-");
    EXPECT_EQ(db::toText(db::selectValue(tr, notes)),
              "1:-:C-T1 | 1:-:C-T1 | 2:-:" + longMark + " | 3:sem cebola:- | 4:C-3 caixas:- | 5:C-T1:-");
  }
}

// Two workstations that imported one device order at once before its record
// had a unique key left two records of it: the first one stays and the key
// (origin, seller, identification) is made, so the next import at once is
// refused. A database whose key knew no seller loses it: another seller's
// order numbered alike goes in.
TEST_F(MigrationTest, AnOlderDatabaseKeepsOneRecordPerDeviceOrderUnderAUniqueKey) {
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop index ux_vendaexterna_vendedor_ident");
    db::execute(ddl, "alter table vendaexterna drop vendedor");
    ddl.commit();
    for (const auto& [origem, ident, orcamento] :
         {std::tuple{"Plm", "Vda Ext 00000001", 11}, {"Plm", "Vda Ext 00000001", 10}, {"App", "Vda Ext 00000001", 12},
          {"App", "PED1", 13}, {"App", "PED1", 13}})
      db::execute(ddl, "insert into vendaexterna (origem, ident, orcamento) values (:o, :i, :q)",
                  {{"o", std::string(origem)}, {"i", std::string(ident)}, {"q", std::int64_t{orcamento}}});
    ddl.commit();
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    migrateDatabase(db, kFast);
    EXPECT_TRUE(present("rdb$indices", "rdb$index_name", "UX_VENDAEXTERNA_VENDEDOR_IDENT"));
    EXPECT_TRUE(schemaIsCurrent(db));
    db::Transaction tr(db);
    EXPECT_EQ(db::toText(db::selectValue(tr, "select list(origem || ' ' || ident || ' ' || orcamento, ' | ') from "
                                             "(select * from vendaexterna order by origem, ident)")),
              "App PED1 13 | App Vda Ext 00000001 12 | Plm Vda Ext 00000001 10");
  }
  {
    db::Transaction tr(db);
    db::execute(tr, "insert into vendaexterna (origem, vendedor, ident, orcamento) values ('App', 7, 'PED1', 14)");
    EXPECT_THROW(
        db::execute(tr, "insert into vendaexterna (origem, vendedor, ident, orcamento) values ('App', 7, 'PED1', 15)"),
        db::DbError);
    tr.rollback();
  }
  {
    db::Transaction ddl(db);
    db::execute(ddl, "drop index ux_vendaexterna_vendedor_ident");
    db::execute(ddl, "create unique index ux_vendaexterna_origem_ident on vendaexterna (origem, ident)");
    db::execute(ddl, "comment on database is null");
    ddl.commit();
  }
  migrateDatabase(db, kFast);
  EXPECT_FALSE(present("rdb$indices", "rdb$index_name", "UX_VENDAEXTERNA_ORIGEM_IDENT"));
  EXPECT_TRUE(present("rdb$indices", "rdb$index_name", "UX_VENDAEXTERNA_VENDEDOR_IDENT"));
  db::Transaction tr(db);
  for (int seller : {2, 7})
    db::execute(tr, "insert into vendaexterna (origem, vendedor, ident, orcamento) values ('App', :v, 'PED1', 16)",
                {{"v", std::int64_t{seller}}});
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from vendaexterna where ident='PED1'")), 3);
}

TEST_F(MigrationTest, DataModuleMigratesWhenItConnects) {
  addUser(1, std::string("caixa"));
  db.close();
  std::filesystem::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  std::filesystem::create_directories(terminal.parent_path());
  std::ofstream(terminal, std::ios::binary) << file.path() << "\r\n01-Vendas\r\n";

  CoreState state;
  Tconexao conexao(state);
  conexao.DataModuleCreate([](const std::exception& e) { FAIL() << e.what(); });
  std::filesystem::remove(terminal);

  db.open();
  EXPECT_EQ(columnType(), "VARCHAR(100)");
  EXPECT_EQ(columnType("CARTEIRA", "CVT"), "VARCHAR(20)");
  const std::string stored = passwords().at(1);
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$" + std::to_string(security::kDefaultIterations) + "$", 0), 0u)
      << "real users get the full work factor";
  EXPECT_TRUE(security::verifyPassword("caixa", stored));
}

}  // namespace
}  // namespace lumenar::core
