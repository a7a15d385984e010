// Preloaded into isql-fb by the benchmarks: the program's own answer to the
// engine's ICU search (platform/db/icu_search.cpp, built into this library
// too, defines the dlopen the engine's modules then bind to). The folders
// are read as the library loads, before the engine looks.
#include "platform/db/icu_search.h"

namespace {

[[gnu::constructor]] void readInstalledIcu() { lumenar::db::installedIcuLibraries(); }

}  // namespace
