#pragma once
// The start of a worker process that a multi-process test runs: it attaches
// to the database the test names (through a server the password comes from
// $ISC_PASSWORD) and sleeps until the start time the test gave every worker,
// so they all begin at once.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/db/database.h"

namespace lumenar::test {

inline void attachAndWaitForStart(db::Database& database, const std::string& path, const std::string& startMs) {
  if (const char* password = std::getenv("ISC_PASSWORD")) database.setCredentials({"SYSDBA", password});
  database.setDatabaseName(path);
  database.open();
  std::this_thread::sleep_until(std::chrono::system_clock::time_point{std::chrono::milliseconds(std::stoll(startMs))});
}

}  // namespace lumenar::test
