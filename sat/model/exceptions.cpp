#include "sat/model/exceptions.h"

#include <cstdio>
#include <mutex>

#include "nfe_model/exception_log.h"
#include "sat/model/clock.h"

namespace lumenar::sat {
namespace {

std::mutex folderMutex;
std::string logFolder;

}  // namespace

void SetDiretorioLogExcecao(std::string_view pasta) {
  const std::lock_guard lock(folderMutex);
  logFolder = pasta;
}

std::string GetDiretorioLogExcecao() {
  const std::lock_guard lock(folderMutex);
  return logFolder;
}

std::string CarimboLogExcecao(const Instant& instante) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d:%03d", static_cast<unsigned>(instante.date.day()),
                static_cast<unsigned>(instante.date.month()), static_cast<int>(instante.date.year()), instante.hour,
                instante.minute, instante.second, instante.millisecond);
  return buf;
}

EqelException::EqelException(ClassTag tag, const std::string& message)
    : std::runtime_error(message), className_(tag.name), logFileName_(tag.logFileName) {
  if (*logFileName_ == '\0') return;
  try {
    nfe::detail::appendExceptionLine(GetDiretorioLogExcecao(), logFileName_,
                                     nfe::detail::exceptionLine(CarimboLogExcecao(now()), threadId(), className_,
                                                                message));
  } catch (...) {
    // A line that cannot be made is dropped: the exception is what matters.
  }
}

}  // namespace lumenar::sat
