#include "nfe_model/exception_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "nfe_model/format.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar::nfe::detail {
namespace {

std::string timeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d:%03d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return buf;
}

}  // namespace

std::string exceptionLine(std::string_view stamp, std::int64_t thread, std::string_view className,
                          std::string_view message) {
  return FormatFmt("[%s] %d - %s : %s", {stamp, thread, className, message});
}

void appendExceptionLine(std::string_view folderText, std::string_view fileName, std::string_view line) noexcept {
  try {
    const std::filesystem::path folder = folderText.empty() ? programDir() : mapProgramPath(folderText);
    createFolders(folder);
    utils::AppendToFile(line, folder / fileName);
  } catch (...) {
    // Deliberately swallowed: logging must never replace the failure being reported.
  }
}

void logException(std::string_view folderText, std::string_view fileName, std::string_view className,
                  std::string_view message) noexcept {
  try {
    appendExceptionLine(folderText, fileName,
                        exceptionLine(timeStamp(), static_cast<std::int64_t>(::gettid()), className, message));
  } catch (...) {
    // Deliberately swallowed: see the header.
  }
}

}  // namespace lumenar::nfe::detail
