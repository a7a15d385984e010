#pragma once
// The session's database reached through a private server, for the tests in
// which worker processes share it; the workers find the password in
// $ISC_PASSWORD.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "tests/support/private_server.h"

namespace lumenar::test {

inline void attachThroughServer(core::Tconexao& conexao, const PrivateServer& server, const std::string& path) {
  conexao.TVKTAB.close();
  conexao.TVKTAB.setCredentials(core::configuredCredentials());
  conexao.TVKTAB.setDatabaseName(server.name(path));
  conexao.TVKTAB.open();
  ::setenv("ISC_PASSWORD", core::configuredCredentials().password.c_str(), 1);
}

// A session fixture (one with the attach() hook of core::test::SessionTest)
// whose database is reached through a private server from the start, so other
// program processes can share it; skipped where no server is installed.
template <class Session>
class ThroughServer : public Session {
 protected:
  PrivateServer server;

  void SetUp() override {
    if (!server.available()) GTEST_SKIP() << server.why();
    Session::SetUp();
  }
  void attach() override { attachThroughServer(this->conexao, server, this->file.path()); }
  void TearDown() override {
    Session::TearDown();
    this->conexao.TVKTAB.close();  // before the server stops
  }
};

// " 1000 1001 ..." : n document codes from `from`, as the workers take them.
inline std::string codeList(std::int64_t from, int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += " " + std::to_string(from + i);
  return list;
}

// What a worker printed for one document: the document, how it ended (0 done,
// 1 refused) and the number it was given.
struct WorkerLine {
  std::int64_t document = 0;
  int outcome = 0;
  std::int64_t number = 0;
};

// Worker processes on the database through the server, each given its own
// arguments (terminal and document codes), released at the same moment (700 ms
// from now, one more second per eight workers) so they contend; each must end
// with status 0. Gives every line they printed.
inline std::vector<WorkerLine> runWorkersAtOnce(const std::string& worker, const std::string& database,
                                                const std::vector<std::string>& terminalAndCodes) {
  const auto start =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          (std::chrono::system_clock::now() +
           std::chrono::milliseconds(700 + 1000 * static_cast<int>(terminalAndCodes.size() / 8)))
              .time_since_epoch())
          .count();
  std::vector<FILE*> pipes(terminalAndCodes.size());
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    const std::string command =
        worker + " '" + database + "' " + std::to_string(start) + " " + terminalAndCodes[i] + " 2>&1";
    pipes[i] = popen(command.c_str(), "r");
    EXPECT_NE(pipes[i], nullptr) << command;
  }
  std::vector<WorkerLine> lines;
  for (FILE* p : pipes) {
    if (!p) continue;
    std::array<char, 256> buf{};
    std::string out;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    EXPECT_EQ(pclose(p), 0) << out;
    std::istringstream in(out);
    for (WorkerLine l; in >> l.document >> l.outcome >> l.number;) {
      EXPECT_TRUE(l.outcome == 0 || l.outcome == 1) << l.document << " ended " << l.outcome;
      lines.push_back(l);
    }
  }
  return lines;
}

inline std::vector<WorkerLine> runTwoWorkersAtOnce(const std::string& worker, const std::string& database,
                                                   const std::array<std::string, 2>& terminalAndCodes) {
  return runWorkersAtOnce(worker, database, {terminalAndCodes[0], terminalAndCodes[1]});
}

}  // namespace lumenar::test
