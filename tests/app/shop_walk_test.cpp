// The random walk over the shop's actions (shop_walk_engine.h) as the suite
// runs it: a few seeds, each in a ctest entry of its own, long enough to pass
// every action several times; then a check that every action of the
// catalogue was reached and changed something on some seed. The same program
// replays a failure and runs the long walks:
//   LUMENAR_WALK_SEED=N [LUMENAR_WALK_STEPS=S] ... --gtest_filter=ShopWalk.Seed
//   LUMENAR_WALK_REPLAY='seed:3,8,12' ...        --gtest_filter=ShopWalk.Replay
//   LUMENAR_WALK_HOURS=H [LUMENAR_WALK_FIRST_SEED=N] [LUMENAR_WALK_SEED_STRIDE=K] [LUMENAR_WALK_TWO=0] ...
//                                                 --gtest_filter=ShopWalk.Long
// LUMENAR_WALK_TWO=1 puts a second workstation on the seed's walk;
// LUMENAR_WALK_DAY=yyyy-mm-dd the program's clock on that day (a replay
// command names the day of its failure; today otherwise).
// (scripts/shop_walk.sh starts the long one; docs/benchmarks.md says how).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// The walk's day: LUMENAR_WALK_DAY (yyyy-mm-dd, as a failure's replay
// command gives it), else today.
Date walkDay() {
  const std::string text = env("LUMENAR_WALK_DAY");
  int y = 0;
  unsigned m = 0, d = 0;
  if (text.empty()) return today();
  if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3 || !makeDate(y, m, d).ok())
    throw std::invalid_argument("LUMENAR_WALK_DAY=" + text + ": a day as yyyy-mm-dd");
  return makeDate(y, m, d);
}

// Where each seed of the suite leaves its tally for the coverage check.
fs::path tallyFolder() { return lumenar::test::scratchDir() / "shop-walk"; }

void writeTally(const WalkOptions& o, const WalkResult& r) {
  fs::create_directories(tallyFolder());
  std::ofstream out(tallyFolder() / ("seed-" + std::to_string(o.seed) + (o.twoWorkstations ? "-two" : "") + ".txt"));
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

// A bad value counts as taken only when the field changed to what its text
// reads as (letters or nothing: to anything); a sound one never does.
TEST(ShopWalkEngine, ABadValueIsTakenWhenTheFieldHoldsIt) {
  const auto d = [](const char* text) { return Decimal::parse(text); };
  const std::optional<Decimal> none;
  struct Case {
    Typed typed;
    std::optional<Decimal> before, after;
    bool taken;
  };
  const Case cases[] = {
      {{"-3,001", none, "negativo"}, none, d("-3.001"), true},
      {{"-3,001", none, "negativo"}, d("2.000"), d("2.000"), false},  // refused: the field kept its value
      {{"-3,001", none, "negativo"}, none, none, false},              // refused: no row was written
      {{"-3,001", none, "negativo"}, none, d("3.001"), false},
      {{"0,00", none, "zero"}, d("10.00"), d("0.00"), true},
      {{"0,00", none, "zero"}, d("0.00"), d("0.00"), false},
      {{"2,00005", none, "cinco casas"}, none, d("2.000"), true},  // a quantity rounded to the field's places
      {{"2,00005", none, "cinco casas"}, none, d("2.00005"), true},
      {{"12,3456", none, "quatro casas"}, none, d("12.35"), false},  // money rounded to cents
      {{"12,3456", none, "quatro casas"}, none, d("12.3456"), true},
      {{"abc", none, "letras"}, d("5.00"), d("0.00"), true},
      {{"", none, "vazio"}, none, d("0.00"), true},
      {{"", none, "vazio"}, d("5.00"), d("5.00"), false},
      {{"12,34", d("12.34"), "certo"}, none, d("12.34"), false},
      {{"12,35", d("12.35"), "um centavo a mais"}, none, d("12.35"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tookBadValue(c.typed, c.before, c.after), c.taken)
        << c.typed.kind << " \"" << c.typed.text << "\" -> " << (c.after ? c.after->toString() : "nada");
}

// One seed of the suite (LUMENAR_WALK_SEED, steps LUMENAR_WALK_STEPS).
TEST(ShopWalk, Seed) {
  WalkOptions o;
  o.seed = std::stoull(env("LUMENAR_WALK_SEED", "1"));
  o.steps = std::stoi(env("LUMENAR_WALK_STEPS", std::to_string(3 * kCatalogueSize)));
  o.twoWorkstations = env("LUMENAR_WALK_TWO") == "1";
  o.day = walkDay();
  const WalkResult r = runWalk(o);
  std::cout << "semente " << o.seed << ": " << r.steps.size() << " passos, " << r.invariantChecks
            << " verificações de invariantes\n"
            << tallyTable(r.tally);
  if (!env("LUMENAR_WALK_VERBOSE").empty()) std::cout << report(o, r);
  if (!r.failure.empty()) return fail(o, r);
  writeTally(o, r);
}

// One seed decides the whole walk: the same seed walked twice in one
// process (the second after the first's folders, device history and mock
// state are gone) takes the same steps, is told the same and leaves the
// same tables and books.
TEST(ShopWalk, TheSameSeedWalksTheSameWay) {
  WalkOptions o;
  o.seed = std::stoull(env("LUMENAR_WALK_SEED", "3"));
  o.steps = 2 * static_cast<int>(kCatalogueSize);
  o.day = walkDay();
  o.quiet = true;
  const WalkResult first = runWalk(o), second = runWalk(o);
  ASSERT_EQ(first.steps.size(), second.steps.size()) << report(o, first) << report(o, second);
  // Each walk has folders of its own: a message naming a file says which.
  const auto told = [](const std::string& did) { return std::regex_replace(did, std::regex("/walk-[0-9]+/"), "/walk/"); };
  for (std::size_t i = 0; i < first.steps.size(); ++i) {
    const StepRecord &a = first.steps[i], &b = second.steps[i];
    if (a.number == b.number && a.action == b.action && told(a.did) == told(b.did) && a.outcome == b.outcome &&
        a.workstation == b.workstation)
      continue;
    ADD_FAILURE() << "step " << a.number << " went another way:\n  " << a.action << " -> " << outcomeName(a.outcome)
                  << ": " << a.did << "\n  " << b.action << " -> " << outcomeName(b.outcome) << ": " << b.did;
    break;
  }
  EXPECT_EQ(first.digest, second.digest);
  EXPECT_EQ(first.failure, second.failure);
  EXPECT_EQ(first.invariantChecks, second.invariantChecks);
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
  // Actions the suite's seeds reach but that change nothing yet, each with
  // why: printed on every run, to be emptied.
  const std::map<std::string, std::string> unchangedYet = {
      {"nfe: ambiente da emissão", "grava só o arquivo de configurações da NF-e"},
      {"nfe: XML do destinatário", "grava só o arquivo do XML do destinatário"},
      {"notas: arquivos NFPaulista e contábil", "escreve arquivos, não o banco: o livro dos arquivos os lê"},
      {"relatórios: EFD do mês", "escreve o arquivo do mês, não o banco: o livro dos arquivos o lê"},
  };
  for (const auto& [action, why] : unchangedYet) std::cout << "[walk] " << action << " muda nada ainda: " << why << "\n";
  // Actions whose target the suite's seeds seldom make since the areas' data
  // came together (sales of the second company, which has no NF-e settings in
  // the walk's shop; sale lines the invoice reads without a price), each with
  // why: printed on every run, to be emptied by giving the walk that data.
  const std::map<std::string, std::string> targetRareYet = {
      {"nfe: consultar uma NF-e", "poucas NF-e autorizadas nas sementes da suíte"},
      {"nfe: inutilizar uma pendente", "poucas NF-e emitidas nas sementes da suíte"},
  };
  for (const auto& [action, why] : targetRareYet) std::cout << "[walk] " << action << " quase sem alvo: " << why << "\n";
  for (const CatalogueEntry& e : kCatalogue) {
    if (targetRareYet.contains(e.name)) continue;
    EXPECT_GT(total[e.name].ran, 0) << e.name << ": never reached on the suite's seeds";
    if (unchangedYet.contains(e.name))
      EXPECT_EQ(total[e.name].changed, 0) << e.name << " changes now: take it off the list";
    else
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
  o.day = walkDay();
  const WalkResult r = runWalk(o);
  std::cout << report(o, r);
  EXPECT_TRUE(r.failure.empty()) << r.failure;
}

// Many seeds for hours (LUMENAR_WALK_HOURS), each LUMENAR_WALK_STEPS long,
// both workstations unless LUMENAR_WALK_TWO=0: prints, per seed and in
// total, the actions taken, refusals, changes and invariants checked. A
// failing seed is printed shrunk, with the command that replays it, and the
// run goes on with the next one, so a run of hours gives whole figures; the
// test fails at the end when any seed failed.
TEST(ShopWalk, Long) {
  const std::string hours = env("LUMENAR_WALK_HOURS");
  if (hours.empty()) GTEST_SKIP() << "LUMENAR_WALK_HOURS=H runs the long walk";
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double, std::ratio<3600>>(std::stod(hours)));
  // Processes side by side each take every stride-th seed from their first.
  const std::uint64_t first = std::stoull(env("LUMENAR_WALK_FIRST_SEED", "1000"));
  const std::uint64_t stride = std::max<std::uint64_t>(1, std::stoull(env("LUMENAR_WALK_SEED_STRIDE", "1")));
  const int steps = std::stoi(env("LUMENAR_WALK_STEPS", std::to_string(6 * kCatalogueSize)));
  std::map<std::string, Tally> total;
  long taken = 0, checks = 0, seeds = 0, refusals = 0, changes = 0;
  std::vector<std::string> failures;
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double, std::ratio<3600>>(std::chrono::steady_clock::now() - started).count();
  };
  for (std::uint64_t seed = first; std::chrono::steady_clock::now() < until; seed += stride) {
    WalkOptions o;
    o.seed = seed;
    o.steps = steps;
    o.twoWorkstations = env("LUMENAR_WALK_TWO", "1") == "1";
    o.day = walkDay();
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
    refusals += refused, changes += changed;
    std::cout << "semente " << o.seed << ": " << r.steps.size() << " passos, " << changed << " mudaram, " << refused
              << " recusados, " << r.invariantChecks << " verificações" << (r.failure.empty() ? "" : ", FALHOU")
              << " | total: " << seeds << " sementes, " << taken << " passos, " << checks << " verificações, "
              << failures.size() + (r.failure.empty() ? 0 : 1) << " falhas, " << elapsed() << " h" << std::endl;
    if (r.failure.empty()) continue;
    const WalkResult shrunk = shrink(o, r);
    std::cout << "FALHOU a semente " << o.seed << " depois do passo " << r.failedAt << ": " << r.failure
              << "\nReduzida a " << shrunk.steps.size() << " passos:\n"
              << report(o, shrunk) << std::flush;
    failures.push_back("semente " + std::to_string(o.seed) + ": " + r.failure + "\n  " +
                       replayCommand(o, shrunk.steps));
  }
  std::cout << tallyTable(total) << "\nsementes\tpassos\thoras\trecusas\tmudanças\tverificações\tfalhas\n"
            << seeds << '\t' << taken << '\t' << elapsed() << '\t' << refusals << '\t' << changes << '\t' << checks
            << '\t' << failures.size() << "\n";
  std::string all;
  for (const std::string& f : failures) all += "\n" + f;
  EXPECT_TRUE(failures.empty()) << failures.size() << " de " << seeds << " sementes falharam:" << all;
}

}  // namespace
}  // namespace lumenar::app::walk
