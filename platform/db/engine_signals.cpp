#include "platform/db/engine_signals.h"

#include <ibase.h>

#include <csignal>

#include "platform/db/error.h"
#include "platform/db/fb_api.h"

namespace lumenar::db {
namespace {

// The engine's answers to a confirmation request.
constexpr int kConfirm = 0;
constexpr int kRefuse = 1;

void (*notifyStop)(int) noexcept = nullptr;

// Asked before the engine shuts anything down; a refusal keeps every connection.
int confirmShutdown(const int reason, const int, void*) {
  if (reason != fb_shutrsn_signal) return kConfirm;
  // The engine does not say which signal; both it handles mean "stop".
  if (notifyStop) notifyStop(SIGTERM);
  return kRefuse;
}

}  // namespace

void keepConnectionsOnSignal(void (*notify)(int signal) noexcept) {
  notifyStop = notify;
  detail::master();  // the engine's configuration is in place before the library starts
  ISC_STATUS_ARRAY status{};
  if (fb_shutdown_callback(status, confirmShutdown, fb_shut_confirmation, nullptr) != 0)
    throw DbError("cannot register the shutdown callback");
}

}  // namespace lumenar::db
