// A program killed while it holds uncommitted inserts, then eight program
// instances inserting at once through the dataset layer: every row is saved
// under its own key. The instances share the database through the Firebird
// server, as several instances on one computer do.
//
// The killed process never wrote the generator's page (the engine writes it
// at a commit), so the generator goes back to where it was and hands out the
// values the killed process used; some index entries of its lost rows were on
// disk already, and a new row under one of those values can be refused as a
// duplicate. Without the dataset's retry 5 to 6 of the 8 writers failed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data/database_setup.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/child_process.h"
#include "tests/support/private_server.h"
#include "tests/support/test_db.h"

extern char** environ;

namespace lumenar::db {
namespace {
namespace fs = std::filesystem;

constexpr int kHeld = 3000;
constexpr int kWriters = 8;
constexpr int kEach = 300;

// The probe with its output in a file.
pid_t startProbe(const std::string& mode, const std::string& database, int rows, const fs::path& out) {
  std::vector<std::string> args = {LUMENAR_DATASET_WRITER_PROBE, mode, database, "MARCA", "GEN_MARCA_ID",
                                   std::to_string(rows)};
  return test::spawnChild(std::move(args), {.out = out});
}

std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int exitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KilledWriter, EightWritersAfterItSaveEveryRowUnderItsOwnKey) {
  test::TestDatabase file;
  test::PrivateServer server;
  if (!server.available()) GTEST_SKIP() << server.why();
  const std::string name = server.name(file.path());
  ::setenv("ISC_PASSWORD", core::configuredCredentials().password.c_str(), 1);  // for the probes
  const fs::path dir = dataRoot();

  const fs::path heldOut = dir / "held.out";
  const pid_t held = startProbe("hold", name, kHeld, heldOut);
  ASSERT_GT(held, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (contents(heldOut).find("ready") == std::string::npos) {
    int status = 0;
    ASSERT_EQ(::waitpid(held, &status, WNOHANG), 0) << "the holding writer ended: " << contents(heldOut);
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(held, SIGKILL);
  ::waitpid(held, nullptr, 0);

  std::vector<pid_t> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.push_back(startProbe("write", name, kEach, dir / ("writer" + std::to_string(i) + ".out")));
  std::set<std::int64_t> keys;
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_GT(writers[static_cast<size_t>(i)], 0);
    const int code = exitCode(writers[static_cast<size_t>(i)]);
    const std::string out = contents(dir / ("writer" + std::to_string(i) + ".out"));
    EXPECT_EQ(code, 0) << out.substr(std::min(out.find("fail"), out.size()));
    std::istringstream lines(out);
    std::string word;
    std::int64_t key = 0;
    while (lines >> word)
      if (word == "key" && lines >> key) keys.insert(key);
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(kWriters * kEach)) << "every row under a key of its own";

  Database db;
  db.setCredentials(core::configuredCredentials());
  db.setDatabaseName(name);
  db.open();
  EXPECT_EQ(toInt64(selectValue(db.defaultTransaction(), "select count(distinct codigo) from marca")),
            kWriters * kEach);
}

}  // namespace
}  // namespace lumenar::db
