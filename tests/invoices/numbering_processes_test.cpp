// Two program instances numbering invoices of one company at once, each
// issuing every draft it gets: no number is taken twice and none is skipped.
// The instances reach the database through a private server, as a shop's
// workstations do.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/data/database_setup.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/private_server.h"
#include "tests/support/spawn_probe.h"
#include "tests/support/test_db.h"

namespace lumenar::invoices {
namespace {
namespace fs = std::filesystem;

// Invoices per instance: two instances make the 40 numbers, 1 to 40, that the test expects.
constexpr int kEach = 20;

// The probe's output lands in the file out: one number per line, or a line starting with error.
pid_t startProbe(const std::string& database, const std::string& terminal, const fs::path& out,
                 const fs::path& folders) {
  return test::spawnProbe({LUMENAR_NUMBERING_PROBE, database, terminal, std::to_string(kEach)}, out, folders);
}

TEST(NumberingProcesses, TwoInstancesDraftFortyDistinctNumbers) {
  test::TestDatabase file;
  test::PrivateServer server;
  if (!server.available()) GTEST_SKIP() << server.why();
  const std::string name = server.name(file.path());
  const fs::path folders = dataRoot() / "numbering-processes";
  fs::create_directories(folders / "lock");

  db::Database shop("shop");
  shop.setCredentials(core::configuredCredentials());
  shop.setDatabaseName(name);
  shop.open();
  db::Transaction& tr = shop.defaultTransaction();
  db::execute(tr, "insert into empresa (codigo, nome, estado) values (1, 'Loja', 'SP')");
  db::execute(tr, "insert into condpagto (codigo, nome) values (1, 'A vista')");
  db::execute(tr, "insert into vendedor (cod, nome) values (1, 'Gerente')");
  db::execute(tr, "insert into clientes (codigo, nome, estado) values (10, 'Cliente', 'SP')");
  // One open title for each terminal, marked in selecionai with 1 or 2 to match the 01 and 02 that
  // open the terminal names below.
  for (std::int64_t terminal : {1, 2})
    db::execute(tr,
                "insert into contarec (codigo, pedido, codcli, vendedor, condpagto, empresa, valor, vencto, "
                "selecionai) values (:c, :c, 10, 1, 1, 1, 10, current_date, :t)",
                {{"c", terminal}, {"t", terminal}});
  // The probes use connections of their own and see these rows only once they are committed, so
  // this comes before they start.
  tr.commit();

  // Both are started before either is waited for, so that their numbering can overlap.
  const pid_t a = startProbe(name, "01-Vendas", folders / "a.out", folders);
  const pid_t b = startProbe(name, "02-Caixa", folders / "b.out", folders);
  // Checked before the waits, because waitpid with -1 would wait for any child.
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  int statusA = 0, statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);

  // A multiset keeps a number that was printed twice, which the comparison with the set below
  // needs.
  std::multiset<std::int64_t> numbers;
  for (const char* out : {"a.out", "b.out"}) {
    std::ifstream in(folders / out);
    for (std::string line; std::getline(in, line);) {
      // An error line stops the test here with its text, before stoll would throw on it.
      ASSERT_EQ(line.find("error"), std::string::npos) << line;
      numbers.insert(std::stoll(line));
    }
  }
  EXPECT_EQ(WEXITSTATUS(statusA), 0);
  EXPECT_EQ(WEXITSTATUS(statusB), 0);
  ASSERT_EQ(numbers.size(), 2u * kEach);
  std::set<std::int64_t> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), numbers.size()) << "a number taken twice";
  EXPECT_EQ(*distinct.begin(), 1);
  // 40 distinct numbers from 1 to 40 leave no gap: had 7 been skipped, the highest would be at
  // least 41.
  EXPECT_EQ(*distinct.rbegin(), 2 * kEach) << "no number skipped";
}

}  // namespace
}  // namespace lumenar::invoices
