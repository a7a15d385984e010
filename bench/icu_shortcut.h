#pragma once
// The engine looks for the ICU library at a process's first attachment
// through some 160 names, and the program's process answers at once the ones
// no library folder holds (platform/db/icu_search.h). The references that run
// in processes of their own get the same answer, so neither side pays a
// search the other skips: replay_run holds it as the program does, isql-fb
// is started with a small library preloaded that holds it (icu_preload.cpp).
#include <string>

namespace lumenar::bench {

// The value of LD_PRELOAD for isql-fb: that library, then whatever
// LD_PRELOAD held.
std::string icuShortcutPreload();

}  // namespace lumenar::bench
