#pragma once
// The engine looks for the ICU library at a process's first attachment by
// trying some 160 names, oldest version first (libicuuc.so.4 ... .so.72), and
// the dynamic loader walks every library folder, with its processor-specific
// subfolders, for each name that does not exist: thousands of failed opens,
// a tenth to a quarter of a start to the login window on a busy machine
// (bench/startup_bench). The engine's own settings
// cannot name the version (its intl module's icu_versions serves collations
// only). So this process's dlopen, which the engine's modules bind to, answers
// an ICU name that no library folder holds at once; every other name, and each
// ICU name that exists, goes to the loader as before.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace lumenar::db {

// The folders the loader searches for a name without a folder, in its order:
// LD_LIBRARY_PATH's, those /etc/ld.so.conf names (and the files it includes),
// then the default ones.
std::vector<std::filesystem::path> loaderFolders();

// The ICU file names (libicuuc.so.72, libicui18n.so.72, ...) in the loader's
// folders: LD_LIBRARY_PATH, those /etc/ld.so.conf names (and the files it
// includes), the default ones, and their glibc-hwcaps subfolders. Read once.
const std::set<std::string>& installedIcuLibraries();

// Whether a dlopen of this name may skip the loader's search: an ICU library
// name, without a folder, that none of those folders holds. Never when no ICU
// was found at all (the loader then says what is missing).
bool icuNameMissing(const char* file);

}  // namespace lumenar::db
