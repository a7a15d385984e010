// Remittances from several program instances at once, and instances killed
// (a real SIGKILL) in the middle of one: every committed remittance has its
// own number and exactly one file under its name, no run that was undone
// leaves a file, and a run killed between its commit and its file's name has
// the file published by the next run. The instances reach the database through
// the tests' private server, as a shop's workstations do, and share one data
// folder, as instances on one computer do.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data/database_setup.h"
#include "finance/receivables/remittance.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/private_server.h"
#include "tests/support/read_file.h"
#include "tests/support/spawn_probe.h"
#include "tests/support/test_db.h"
#include "tests/support/test_waits.h"

namespace lumenar::finance::test {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kInstances = 5;
constexpr int kRounds = 4;
constexpr int kKills = 10;

// The n-th line of a probe's output, from 0.
std::string line(const std::string& out, int n) {
  std::istringstream lines(out);
  std::string l;
  for (int i = 0; i <= n && std::getline(lines, l); ++i) {
  }
  return l;
}

class RemittanceProcesses : public ::testing::Test {
 protected:
  lumenar::test::TestDatabase file;
  lumenar::test::PrivateServer server;
  db::Database shop{"shop"};
  fs::path folders = dataRoot() / "remittance-processes";
  fs::path remittances = folders / "c" / "boleto";
  std::string name;

  void SetUp() override {
    if (!server.available()) GTEST_SKIP() << server.why();
    fs::remove_all(folders);
    fs::create_directories(folders / "lock");
    name = server.name(file.path());
    shop.setCredentials(core::configuredCredentials());
    shop.setDatabaseName(name);
    shop.open();
    db::Transaction& tr = shop.defaultTransaction();
    db::execute(tr, "insert into empresa (codigo, nome, cnpj) values (1, 'Loja', '11222333000181')");
    db::execute(tr, "insert into configura (o001, o083) values ('N', 'S')");
    db::execute(tr, "insert into banco (codigo, nome, codantes, nossonumerobco) values (1, 'Bradesco', '237', '0')");
    db::execute(tr,
                "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cvt, nossonumchr, tiporemessa, "
                "arquivo, remessa) values (1, 'Cobrança', 1, '1234-5', '12345-6', '9', '4711', '00000000', "
                "'CNAB400', '1', 0)");
    db::execute(tr,
                "insert into clientes (codigo, nome, endereco, numero, bairro, cidade, estado, cep, cpf) values "
                "(10, 'Cliente', 'Rua Um', '10', 'Centro', 'Campinas', 'SP', '13000-000', '12345678909')");
    for (std::int64_t t = 1; t <= 2 * kInstances; ++t)
      db::execute(tr,
                  "insert into contarec (codigo, pedido, codcli, parcela, valor, empresa, emissao, vencto, nota, "
                  "bancocart, cartbanco) values (:t, :t, 10, '01/01', 10, 1, '2026-03-01', '2026-04-10', 0, 1, 1)",
                  {{"t", t}});
    tr.commit();
  }

  pid_t start(const std::string& mode, const std::vector<std::int64_t>& titles, const std::string& out,
              std::int64_t startMs = 0) {
    std::vector<std::string> args = {LUMENAR_REMITTANCE_PROBE, name, std::to_string(startMs), mode};
    for (std::int64_t t : titles) args.push_back(std::to_string(t));
    return lumenar::test::spawnProbe(args, folders / out, folders);
  }
  // Waits (60 s at most) until the probe printed `what` or ended; its output.
  std::string waitFor(pid_t probe, const std::string& out, const std::string& what) {
    const auto started = Clock::now();
    while (lumenar::test::readFile(folders / out).find(what) == std::string::npos &&
           Clock::now() - started < std::chrono::seconds(60) && ::waitpid(probe, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lumenar::test::readFile(folders / out);
  }
  // Runs one remittance of the titles in a probe to its end; its output.
  std::string sendOnce(const std::vector<std::int64_t>& titles, const std::string& out) {
    const pid_t probe = start("rounds:1", titles, out);
    int status = 0;
    if (probe > 0) ::waitpid(probe, &status, 0);
    const std::string said = lumenar::test::readFile(folders / out);
    EXPECT_TRUE(probe > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    return said;
  }
  std::int64_t value(const std::string& sql) {
    return db::toInt64(db::selectValue(shop.defaultTransaction(), sql));
  }
  // Runs the next run's recovery as an instance on this computer would.
  void recoverAsTheNextRun() {
    const fs::path own = dataRoot();
    setDataRoot(folders);
    recoverRemittanceFiles(shop.defaultTransaction());
    setDataRoot(own);
  }
  // The remittance numbers of the files under their names (header 111-117),
  // failing on a hidden file left behind.
  std::multiset<std::int64_t> fileNumbers() {
    std::multiset<std::int64_t> numbers;
    if (!fs::exists(remittances)) return numbers;
    for (const fs::directory_entry& e : fs::directory_iterator(remittances)) {
      const std::string n = e.path().filename().string();
      EXPECT_NE(n.front(), '.') << "left behind: " << n;
      if (n.front() == '.') continue;
      numbers.insert(std::stoll(lumenar::test::readFile(e.path()).substr(110, 7)));
    }
    return numbers;
  }
  // Runs every instance from one start time, instance i on titles(i); their
  // outputs, once all ended.
  std::vector<std::string> runTogether(const std::string& mode,
                                       const std::function<std::vector<std::int64_t>(int)>& titles) {
    const auto startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             (std::chrono::system_clock::now() + std::chrono::milliseconds(700)).time_since_epoch())
                             .count();
    std::vector<pid_t> probes;
    for (int i = 0; i < kInstances; ++i)
      probes.push_back(start(mode, titles(i), "probe" + std::to_string(i) + ".out", startMs));
    std::vector<std::string> said;
    for (int i = 0; i < kInstances; ++i) {
      int status = 0;
      const pid_t probe = probes[static_cast<std::size_t>(i)];
      if (probe > 0) ::waitpid(probe, &status, 0);
      said.push_back(lumenar::test::readFile(folders / ("probe" + std::to_string(i) + ".out")));
      EXPECT_TRUE(probe > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << said.back();
    }
    return said;
  }
  // Every committed remittance (1 .. REMESSA) has exactly one file.
  void expectOneFilePerCommittedRemittance() {
    shop.defaultTransaction().commitRetaining();
    const std::int64_t last = value("select remessa from carteira");
    const std::multiset<std::int64_t> numbers = fileNumbers();
    std::multiset<std::int64_t> expected;
    for (std::int64_t n = 1; n <= last; ++n) expected.insert(n);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(value("select cast(arquivo as integer) from carteira"), last + 1);
  }
};

TEST_F(RemittanceProcesses, InstancesSendingAtOnceNeverShareARemittanceNumberOrAFile) {
  const std::vector<std::string> said = runTogether(
      "rounds:" + std::to_string(kRounds), [](int i) { return std::vector<std::int64_t>{2 * i + 1, 2 * i + 2}; });
  std::set<std::string> names;
  for (int i = 0; i < kInstances; ++i) {
    const std::string& out = said[static_cast<std::size_t>(i)];
    std::istringstream lines(out);
    int done = 0;
    for (std::string line; std::getline(lines, line); ++done) {
      EXPECT_EQ(line.find(' '), std::string::npos) << line;
      EXPECT_TRUE(names.insert(line).second) << "file taken twice: " << line;
    }
    EXPECT_EQ(done, kRounds) << out;
    // The instance's titles are stamped with its last file.
    EXPECT_EQ(db::toText(db::selectValue(shop.defaultTransaction(), "select arqrem from contarec where codigo=:t",
                                         {{"t", std::int64_t{2 * i + 1}}})),
              line(out, kRounds - 1));
  }
  EXPECT_EQ(value("select remessa from carteira"), kInstances * kRounds);
  expectOneFilePerCommittedRemittance();
}

// Workstations sending the same titles at once: one remittance goes to the
// bank, the others write its file again under its name and number.
TEST_F(RemittanceProcesses, InstancesSendingTheSameTitlesAtOnceWriteOneRemittance) {
  std::set<std::string> files;
  for (const std::string& out : runTogether("again", [](int) { return std::vector<std::int64_t>{1, 2}; })) {
    // A workstation held up longer than the wait for the other's file is told to try again.
    if (line(out, 0).find("está sendo gravado por outra estação: tente de novo.") == std::string::npos)
      files.insert(line(out, 0));
  }
  ASSERT_EQ(files.size(), 1u) << ::testing::PrintToString(files);
  EXPECT_EQ(files.begin()->rfind("R1-", 0), 0u) << *files.begin();
  EXPECT_EQ(value("select count(*) from contarec where arqrem='" + *files.begin() + "'"), 2);
  EXPECT_EQ(value("select count(*) from remessaarq"), 1);
  expectOneFilePerCommittedRemittance();
}

TEST_F(RemittanceProcesses, AnInstanceKilledAfterItsCommitHasItsFilePublishedByTheNextRun) {
  const pid_t probe = start("pause", {1, 2}, "pause.out");
  ASSERT_GT(probe, 0);
  const auto started = Clock::now();
  while (lumenar::test::readFile(folders / "pause.out").find("committed") == std::string::npos &&
         Clock::now() - started < lumenar::test::kReadyWait && ::waitpid(probe, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string out = lumenar::test::readFile(folders / "pause.out");
  ::kill(probe, SIGKILL);
  ::waitpid(probe, nullptr, 0);
  ASSERT_EQ(out.rfind("committed R1-", 0), 0u) << out;
  const std::string file = out.substr(10, out.find(' ', 10) - 10);
  EXPECT_FALSE(fs::exists(remittances / file));
  EXPECT_TRUE(fs::exists(remittances / ("." + file + ".part")));
  recoverAsTheNextRun();
  EXPECT_TRUE(fs::exists(remittances / file));
  expectOneFilePerCommittedRemittance();
}

// A file written again keeps the name and record of the remittance it
// rewrites, however old: killed between its commit and its name, the rewrite
// is published by the next run whether the record is 10, 299, 301 or 365 days
// old.
TEST_F(RemittanceProcesses, ARewriteKilledAfterItsCommitIsPublishedWhateverTheAgeOfItsRecord) {
  db::Transaction& tr = shop.defaultTransaction();
  for (const int age : {10, 299, 301, 365}) {
    SCOPED_TRACE(age);
    const Date then = addDays(today(), -age);
    const std::string earlier = "R1-" + dayMonth(then) + "-01.REM";
    fs::remove_all(remittances);
    db::execute(tr, "delete from remessaarq");
    db::execute(tr, "update contarec set arqrem=:f, numrem=1 where codigo in (1, 2)", {{"f", earlier}});
    db::execute(tr, "insert into remessaarq (arquivo, data, carteira, remessa) values (:f, :d, 1, 1)",
                {{"f", earlier}, {"d", then}});
    db::execute(tr, "update carteira set remessa=1, arquivo='2'");
    tr.commitRetaining();
    const std::string out = "rewrite" + std::to_string(age) + ".out";
    const pid_t probe = start("rewrite", {1, 2}, out);
    ASSERT_GT(probe, 0);
    const std::string said = waitFor(probe, out, "committed");
    ::kill(probe, SIGKILL);
    ::waitpid(probe, nullptr, 0);
    ASSERT_EQ(said.rfind("committed " + earlier + " ", 0), 0u) << said;
    EXPECT_FALSE(fs::exists(remittances / earlier));
    EXPECT_TRUE(fs::exists(remittances / ("." + earlier + ".part")));
    recoverAsTheNextRun();
    EXPECT_TRUE(fs::is_regular_file(remittances / earlier));
    expectOneFilePerCommittedRemittance();
  }
}

// Two workstations send the same titles: the first commits its remittance and
// dies before its file takes its name, while the second has stamped the titles
// with its own file. The next run still publishes the first one's file under
// its name and never gives that name to another remittance.
TEST_F(RemittanceProcesses, ARemittanceKilledAfterItsCommitKeepsItsFileWhenAnotherRestampedItsTitles) {
  constexpr int kTries = 20;
  for (int k = 0; k < kTries; ++k) {
    SCOPED_TRACE(k);
    const std::string paused = "paused" + std::to_string(k) + ".out";
    const pid_t first = start("pause", {1, 2}, paused);
    ASSERT_GT(first, 0);
    const std::string said = waitFor(first, paused, "committed");
    ASSERT_EQ(said.rfind("committed R1-", 0), 0u) << said;
    const std::string second = sendOnce({1, 2}, "second" + std::to_string(k) + ".out");
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    const std::string next = sendOnce({1, 2}, "next" + std::to_string(k) + ".out");
    const std::string firstFile = said.substr(10, said.find(' ', 10) - 10);
    EXPECT_TRUE(fs::exists(remittances / firstFile)) << firstFile;
    EXPECT_NE(next.substr(0, next.find('\n')), firstFile) << second;
  }
  expectOneFilePerCommittedRemittance();
  EXPECT_EQ(value("select count(*) from remessaarq"), 3 * kTries);
  EXPECT_EQ(value("select count(distinct arquivo) from remessaarq"), 3 * kTries);
}

TEST_F(RemittanceProcesses, InstancesKilledAtAnyMomentLeaveOneFilePerCommittedRemittance) {
  std::mt19937 random(109);
  for (int k = 0; k < kKills; ++k) {
    const std::string out = "loop" + std::to_string(k) + ".out";
    const pid_t probe = start("loop", {1, 2, 3}, out);
    ASSERT_GT(probe, 0);
    const auto started = Clock::now();
    while (lumenar::test::readFile(folders / out).find("ready") == std::string::npos &&
           Clock::now() - started < lumenar::test::kReadyWait && ::waitpid(probe, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
    ::kill(probe, SIGKILL);
    ::waitpid(probe, nullptr, 0);
    const std::string said = lumenar::test::readFile(folders / out);
    ASSERT_NE(said.find("ready"), std::string::npos) << said;
  }
  recoverAsTheNextRun();
  expectOneFilePerCommittedRemittance();
}

}  // namespace
}  // namespace lumenar::finance::test
