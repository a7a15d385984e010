/*
 * Text goes to the installed handler or, without one, into a single process-wide string, with a
 * mutex guarding both.
 */
#include "platform/forms/clipboard.h"

#include <mutex>

namespace lumenar::forms {
namespace {

struct Clipboard {
  std::mutex mutex;
  std::function<void(std::string_view)> handler;
  std::string text;
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

}  // namespace

void setClipboardText(std::string_view text) {
  Clipboard& c = clipboard();
  std::function<void(std::string_view)> handler;
  {
    std::lock_guard lock(c.mutex);
    // Copied under the lock and called after it is released, so a handler that calls back into
    // these functions does not deadlock.
    handler = c.handler;
    if (!handler) c.text = std::string(text);
  }
  if (handler) handler(text);
}

std::string clipboardText() {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.text;
}

void setClipboardHandler(std::function<void(std::string_view)> handler) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  c.handler = std::move(handler);
}

}  // namespace lumenar::forms
