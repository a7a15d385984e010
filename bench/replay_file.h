#pragma once
// A statement log kept in a file, so a process of its own can replay what
// another process sent (the heavy reports measure whole processes).
#include <string>

#include "platform/db/statement_log.h"

namespace lumenar::bench {

void writeStatementLog(const db::StatementLog& log, const std::string& path);
// Throws std::runtime_error when the file is not a log this build wrote.
db::StatementLog readStatementLog(const std::string& path);

}  // namespace lumenar::bench
