// The reference client as a process of its own: replays a statement log on
// a database and prints "seconds=<s> rows=<n>", so a benchmark can set its
// wall time and peak memory beside the program's process.
//   replay_run <database> <log>
#include <cstdio>
#include <exception>

#include "bench/replay.h"
#include "bench/replay_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s <banco> <registro>\n", argv[0]);
    return 2;
  }
  try {
    const lumenar::db::StatementLog log = lumenar::bench::readStatementLog(argv[2]);
    lumenar::bench::ReplayClient client(argv[1]);
    const double seconds = client.replay(log);
    std::printf("seconds=%.6f rows=%llu\n", seconds, static_cast<unsigned long long>(client.rowsFetched()));
    client.detach();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
