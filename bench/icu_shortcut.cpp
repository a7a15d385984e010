/*
 * Joins ICU_PRELOAD and the inherited preload list into one colon-separated value.
 */
#include "bench/icu_shortcut.h"

#include <cstdlib>

namespace lumenar::bench {

std::string icuShortcutPreload() {
  std::string value = ICU_PRELOAD;
  // An unset or empty variable adds nothing, not even the colon.
  if (const char* held = std::getenv("LD_PRELOAD"); held && *held) value += std::string(":") + held;
  return value;
}

}  // namespace lumenar::bench
