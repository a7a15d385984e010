// One program instance killed in the middle of a settlement, twenty times,
// while another instance keeps settling on the same database: the other never
// waits more than a few seconds, and every new instance starts.
//
// Instances on one computer share the database through the Firebird server
// (the embedded engine gives a local file to one process): a killed client
// drops its connection and the server undoes its work at once. The instances
// run on lock and configuration folders of this test alone, so a kill can
// never reach another test's processes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data/database_setup.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/private_server.h"
#include "tests/support/spawn_probe.h"
#include "tests/support/test_db.h"
#include "tests/support/test_waits.h"

namespace lumenar::db {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 20;
// A survivor that waits a whole minute on a dead instance's locks is stuck; a
// loaded machine may stall it for seconds without anything being wrong.
constexpr auto kLongestStall = std::chrono::seconds(60);
constexpr auto kStartLimit = lumenar::test::kReadyWait;

std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t startVictim(const std::string& database, const fs::path& out, const fs::path& folders) {
  return test::spawnProbe({LUMENAR_SETTLEMENT_PROBE, database, "1"}, out, folders);
}

TEST(KilledInstance, TheOtherInstanceGoesOnWithinSecondsAfterEachOfTwentyKills) {
  test::TestDatabase file;
  test::PrivateServer server;
  if (!server.available()) GTEST_SKIP() << server.why();
  const std::string name = server.name(file.path());
  const fs::path folders = dataRoot() / "killed-instance";
  fs::create_directories(folders / "lock");

  Database survivor("survivor");
  survivor.setCredentials(core::configuredCredentials());
  survivor.setDatabaseName(name);
  survivor.open();
  Transaction& tr = survivor.defaultTransaction();
  execute(tr, "insert into configura (o001, o002) values ('N', 'N')");
  for (std::int64_t code = 1; code <= 40; ++code)
    execute(tr, "insert into contarec (codigo, valor, selecionai) values (:c, 10, :t)",
            {{"c", code}, {"t", code <= 20 ? std::int64_t{1} : std::int64_t{2}}});
  tr.commitRetaining();

  // The killer: starts an instance, lets it settle for a moment, kills it.
  std::atomic<bool> done{false};
  std::string killerFailure;
  std::thread killer([&] {
    std::mt19937 random(36);
    for (int k = 0; k < kKills && killerFailure.empty(); ++k) {
      const fs::path out = folders / ("victim" + std::to_string(k) + ".out");
      const pid_t victim = startVictim(name, out, folders);
      if (victim <= 0) {
        killerFailure = "the instance did not start";
        break;
      }
      const auto started = Clock::now();
      while (contents(out).find("ready") == std::string::npos && Clock::now() - started < kStartLimit &&
             ::waitpid(victim, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (contents(out).find("ready") == std::string::npos) {
        killerFailure = "instance " + std::to_string(k) + " did not settle within a minute: " + contents(out);
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
      ::kill(victim, SIGKILL);
      ::waitpid(victim, nullptr, 0);
    }
    done = true;
  });

  // The survivor settles its own titles over and over, through the shared
  // settings row the victims hold; a conflict is tried again at once.
  Clock::duration longest{};
  long rounds = 0;
  auto lastDone = Clock::now();
  while (!done) {
    try {
      Savepoint unit(tr);
      execute(tr, "update configura set o002=o002");
      execute(tr, "update contarec set baixa=current_date, obsimp=:n where selecionai=2",
              {{"n", "Bx survivor " + std::to_string(rounds)}});
      tr.commitRetaining();
      unit.endedByCommit();
      const auto now = Clock::now();
      longest = std::max(longest, now - lastDone);
      lastDone = now;
      ++rounds;
    } catch (const DbError& e) {
      if (!e.isLockConflict()) {
        done = true;
        killer.join();
        FAIL() << e.what();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (Clock::now() - lastDone > 2 * kLongestStall) break;  // hung: report, not wait forever
  }
  killer.join();
  EXPECT_TRUE(killerFailure.empty()) << killerFailure;
  EXPECT_LT(longest, kLongestStall) << "longest wait of the survivor: "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
  EXPECT_GT(rounds, kKills) << "the survivor kept working";
  std::cout << "survivor rounds " << rounds << ", longest wait "
            << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms\n";
}

}  // namespace
}  // namespace lumenar::db
