// Database names as shops write them: accents and spaces in folders and file
// names, as a file path or a Windows drive path, open and are created; a
// creation that fails leaves nothing behind and never touches an existing file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {
namespace fs = std::filesystem;

// Creates the database, writes an accented row through one connection and
// reads it back through another.
std::string roundTrip(const std::string& name) {
  Database::create(name, {}, false);
  {
    Database db("TVKTAB");
    db.setDatabaseName(name);
    db.open();
    execute(db.defaultTransaction(), "create table loja (nome varchar(20))");
    db.defaultTransaction().commit();
    execute(db.defaultTransaction(), "insert into loja (nome) values (:n)", {{"n", std::string("Pão de Açúcar")}});
    db.defaultTransaction().commit();
  }
  Database again;
  again.setDatabaseName(name);
  again.open();
  return toText(selectValue(again.defaultTransaction(), "select nome from loja"));
}

TEST(DatabaseNames, AccentsAndSpacesOpenAndCreate) {
  test::prepareTestEnvironment();
  const fs::path file = dataRoot() / "Lojão" / "dir com espaço" / "ção.fdb";
  fs::create_directories(file.parent_path());
  fs::create_directories(dataRoot() / "c" / "Lojão" / "dir com espaço");
  EXPECT_EQ(roundTrip(file.string()), "Pão de Açúcar");
  EXPECT_TRUE(fs::exists(file));
  const std::string windows = R"(c:\Lojão\dir com espaço\Cadastro Çedilha.GDB)";
  EXPECT_EQ(roundTrip(windows), "Pão de Açúcar");
  EXPECT_TRUE(fs::exists(dataRoot() / "c" / "Lojão" / "dir com espaço" / "Cadastro Çedilha.GDB"));
  fs::remove_all(dataRoot() / "Lojão");
  fs::remove_all(dataRoot() / "c" / "Lojão");
}

TEST(DatabaseNames, AFailedCreationLeavesNothingAndKeepsAnExistingFile) {
  test::prepareTestEnvironment();
  const fs::path existing = dataRoot() / "existente.fdb";
  std::ofstream(existing, std::ios::binary) << "dados da loja";
  EXPECT_THROW(Database::create(existing.string(), {}, false), DbError);
  std::ifstream in(existing, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dados da loja");

  // A folder that does not exist is never made on a guess.
  const fs::path missing = dataRoot() / "Nova Loja" / "dados" / "loja.fdb";
  EXPECT_THROW(Database::create(missing.string(), {}, false), DbError);
  EXPECT_FALSE(fs::exists(dataRoot() / "Nova Loja"));
  // A name the file system cannot hold leaves nothing behind.
  fs::create_directories(dataRoot() / "Nova Loja");
  const fs::path tooLong = dataRoot() / "Nova Loja" / (std::string(300, 'x') + ".fdb");
  EXPECT_THROW(Database::create(tooLong.string(), {}, false), DbError);
  EXPECT_TRUE(fs::is_empty(dataRoot() / "Nova Loja"));
  fs::remove_all(dataRoot() / "Nova Loja");
  fs::remove(existing);
}

}  // namespace
}  // namespace lumenar::db
