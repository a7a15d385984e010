// The reference client as a process of its own: replays a statement log on
// a database and prints "seconds=<s> rows=<n>", so a benchmark can set its
// wall time and peak memory beside the program's process. The database is
// the reference's own copy of the file the program started from; the page
// cache is the program's (its "cache_pages"), the engine's own when not given;
// the engine's ICU search is answered as the program's process answers it
// (platform/db/icu_search.h), so neither side pays what the other skips.
//   replay_run <database> <log> [<cache pages>]
// A replay that fails prints why and ends with status 1.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "bench/replay.h"
#include "bench/replay_file.h"
#include "platform/db/icu_search.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "uso: %s <banco> <registro> [<páginas de cache>]\n", argv[0]);
    return 2;
  }
  std::optional<int> pages;
  if (argc == 4) {
    try {
      pages = std::stoi(argv[3]);
    } catch (const std::exception&) {
      std::fprintf(stderr, "páginas de cache inválidas: %s\n", argv[3]);
      return 2;
    }
  }
  lumenar::db::StatementLog log;
  try {
    log = lumenar::bench::readStatementLog(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // The library folders read before the first attachment looks for ICU, as
  // the program reads them.
  lumenar::db::installedIcuLibraries();
  // The client outlives the message: its reason is printed before it lets
  // the file go.
  lumenar::bench::ReplayClient client(argv[1], pages);
  try {
    const double seconds = client.replay(log).wall;
    std::printf("seconds=%.6f rows=%llu\n", seconds, static_cast<unsigned long long>(client.rowsFetched()));
    client.detach();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fflush(stderr);
    return 1;
  }
}
