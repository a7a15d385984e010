// The random walk over the shop's actions (shop_walk_engine.h) as the suite
// runs it: a few seeds, each in a ctest entry of its own, long enough to pass
// every action several times; then a check that every action of the
// catalogue was reached and changed something on some seed. The same program
// replays a failure and runs the long walks:
//   LUMENAR_WALK_SEED=N [LUMENAR_WALK_STEPS=S] ... --gtest_filter=ShopWalk.Seed
//   LUMENAR_WALK_REPLAY='seed:3,8,12' ...        --gtest_filter=ShopWalk.Replay
//   LUMENAR_WALK_HOURS=H [LUMENAR_WALK_FIRST_SEED=N] [LUMENAR_WALK_TWO=1] ... --gtest_filter=ShopWalk.Long
// (scripts/shop_walk.sh starts the long one; docs/benchmarks.md says how).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/shop_walk_catalogue.h"
#include "tests/app/shop_walk_engine.h"
#include "tests/support/test_db.h"

namespace lumenar::app::walk {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name, const std::string& fallback = {}) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// Where each seed of the suite leaves its tally for the coverage check.
fs::path tallyFolder() { return lumenar::test::scratchDir() / "shop-walk"; }

void writeTally(std::uint64_t seed, const WalkResult& r) {
  fs::create_directories(tallyFolder());
  std::ofstream out(tallyFolder() / ("seed-" + std::to_string(seed) + ".txt"));
  for (const auto& [action, t] : r.tally)
    out << t.ran << '\t' << t.changed << '\t' << t.refused << '\t' << t.silent << '\t' << t.declined << '\t' << action
        << '\n';
}

std::string tallyTable(const std::map<std::string, Tally>& tally) {
  std::ostringstream out;
  out << "ação\tpassou\tmudou\trecusou\tnada\tsem alvo\n";
  for (const CatalogueEntry& e : kCatalogue) {
    const auto found = tally.find(e.name);
    const Tally t = found == tally.end() ? Tally{} : found->second;
    out << e.name << '\t' << t.ran << '\t' << t.changed << '\t' << t.refused << '\t' << t.silent << '\t' << t.declined
        << '\n';
  }
  return out.str();
}

// A failing walk: shrunk to its shortest failing steps, printed with the
// command that replays them.
void fail(const WalkOptions& o, const WalkResult& r) {
  std::cout << report(o, r);
  const WalkResult shrunk = shrink(o, r);
  ADD_FAILURE() << "A caminhada da semente " << o.seed << " falhou depois do passo " << r.failedAt << " de "
                << r.steps.size() << ": " << r.failure << "\nReduzida a " << shrunk.steps.size() << " passos:\n"
                << report(o, shrunk);
}

TEST(ShopWalkCatalogue, EveryActionIsImplementedOnce) {
  std::map<std::string, int> implemented;
  for (const ActionImpl& a : allActions()) ++implemented[a.name];
  std::set<std::string> names;
  for (const CatalogueEntry& e : kCatalogue) {
    EXPECT_TRUE(names.insert(e.name).second) << "twice in the catalogue: " << e.name;
    EXPECT_EQ(implemented[e.name], 1) << e.name;
    EXPECT_TRUE(*e.menu) << e.name;
  }
  for (const auto& [name, n] : implemented) EXPECT_TRUE(inCatalogue(name)) << name << " is in no catalogue entry";
}

TEST(ShopWalkCatalogue, EveryRoadLeftAsideNamesItsIssueFaultAndSeed) {
  for (const Awaiting& a : awaitingIssues()) {
    EXPECT_GE(a.issue, 176) << a.road;
    EXPECT_LE(a.issue, 180) << a.road;
    EXPECT_TRUE(*a.fault && *a.seed) << a.road;
  }
}

// One seed of the suite (LUMENAR_WALK_SEED, steps LUMENAR_WALK_STEPS).
TEST(ShopWalk, Seed) {
  WalkOptions o;
  o.seed = std::stoull(env("LUMENAR_WALK_SEED", "1"));
  o.steps = std::stoi(env("LUMENAR_WALK_STEPS", std::to_string(3 * kCatalogueSize)));
  o.twoWorkstations = env("LUMENAR_WALK_TWO") == "1";
  const WalkResult r = runWalk(o);
  std::cout << "semente " << o.seed << ": " << r.steps.size() << " passos, " << r.invariantChecks
            << " verificações de invariantes\n"
            << tallyTable(r.tally);
  if (!env("LUMENAR_WALK_VERBOSE").empty()) std::cout << report(o, r);
  if (!r.failure.empty()) return fail(o, r);
  writeTally(o.seed, r);
}

// Every action of the catalogue ran on some seed of the suite, and changed
// something on some seed.
TEST(ShopWalk, EveryActionReached) {
  std::map<std::string, Tally> total;
  int seeds = 0;
  ASSERT_TRUE(fs::exists(tallyFolder())) << "no seed of the walk left its tally";
  for (const fs::directory_entry& f : fs::directory_iterator(tallyFolder())) {
    ++seeds;
    std::ifstream in(f.path());
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      Tally t;
      std::string action;
      fields >> t.ran >> t.changed >> t.refused >> t.silent >> t.declined;
      fields.get();
      std::getline(fields, action);
      Tally& sum = total[action];
      sum.ran += t.ran, sum.changed += t.changed, sum.refused += t.refused, sum.silent += t.silent;
      sum.declined += t.declined;
    }
  }
  std::cout << seeds << " sementes\n" << tallyTable(total);
  for (const CatalogueEntry& e : kCatalogue) {
    EXPECT_GT(total[e.name].ran, 0) << e.name << ": never reached on the suite's seeds";
    EXPECT_GT(total[e.name].changed, 0) << e.name << ": never changed anything on the suite's seeds";
  }
}

// Replays exactly the steps of a key "seed:n1,n2,..." (a failure prints it).
TEST(ShopWalk, Replay) {
  const std::string key = env("LUMENAR_WALK_REPLAY");
  if (key.empty()) GTEST_SKIP() << "LUMENAR_WALK_REPLAY='seed:steps' names the walk to replay";
  WalkOptions o;
  o.seed = std::stoull(key.substr(0, key.find(':')));
  std::istringstream steps(key.substr(key.find(':') + 1));
  for (std::string n; std::getline(steps, n, ',');) o.only.push_back(std::stoi(n));
  o.twoWorkstations = env("LUMENAR_WALK_TWO") == "1";
  const WalkResult r = runWalk(o);
  std::cout << report(o, r);
  EXPECT_TRUE(r.failure.empty()) << r.failure;
}

// Many seeds for hours (LUMENAR_WALK_HOURS), each LUMENAR_WALK_STEPS long:
// prints, per seed and in total, the actions taken, refusals, changes and
// invariants checked; stops at the first failing seed, shrunk.
TEST(ShopWalk, Long) {
  const std::string hours = env("LUMENAR_WALK_HOURS");
  if (hours.empty()) GTEST_SKIP() << "LUMENAR_WALK_HOURS=H runs the long walk";
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double, std::ratio<3600>>(std::stod(hours)));
  std::uint64_t seed = std::stoull(env("LUMENAR_WALK_FIRST_SEED", "1000"));
  const int steps = std::stoi(env("LUMENAR_WALK_STEPS", std::to_string(6 * kCatalogueSize)));
  std::map<std::string, Tally> total;
  long taken = 0, checks = 0, seeds = 0;
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < until) {
    WalkOptions o;
    o.seed = seed++;
    o.steps = steps;
    o.twoWorkstations = env("LUMENAR_WALK_TWO", "1") == "1";
    o.quiet = true;
    const WalkResult r = runWalk(o);
    ++seeds;
    taken += static_cast<long>(r.steps.size());
    checks += r.invariantChecks;
    int refused = 0, changed = 0;
    for (const auto& [action, t] : r.tally) {
      Tally& sum = total[action];
      sum.ran += t.ran, sum.changed += t.changed, sum.refused += t.refused, sum.silent += t.silent;
      sum.declined += t.declined;
      refused += t.refused, changed += t.changed;
    }
    const double elapsed =
        std::chrono::duration<double, std::ratio<3600>>(std::chrono::steady_clock::now() - started).count();
    std::cout << "semente " << o.seed << ": " << r.steps.size() << " passos, " << changed << " mudaram, " << refused
              << " recusados, " << r.invariantChecks << " verificações" << (r.failure.empty() ? "" : ", FALHOU")
              << " | total: " << seeds << " sementes, " << taken << " passos, " << checks << " verificações, "
              << elapsed << " h" << std::endl;
    if (!r.failure.empty()) return fail(o, r);
  }
  std::cout << tallyTable(total);
}

}  // namespace
}  // namespace lumenar::app::walk
