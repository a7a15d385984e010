#include "platform/db/icu_search.h"

#include <dirent.h>
#include <dlfcn.h>
#include <glob.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/file_read.h"

namespace lumenar::db {
namespace {
namespace fs = std::filesystem;

// The loader's settings are a few lines a file; one that is no regular file
// of at most this size (a pipe, a device) is passed over, as one missing.
constexpr std::uintmax_t kMaxLoaderSettingsBytes = 1u << 20;

void addConfigured(const fs::path& file, std::vector<fs::path>& folders, int depth) {
  std::optional<LineReader> in;
  try {
    in.emplace(file, kMaxLoaderSettingsBytes);
  } catch (const FileReadError&) {
    return;
  }
  std::string line;
  for (;;) {
    try {
      if (!in->next(line)) return;
    } catch (const FileReadError&) {
      return;
    }
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (line.rfind("include", 0) == 0 && line.size() > 8 && (line[7] == ' ' || line[7] == '\t')) {
      if (depth >= 4) continue;
      glob_t found{};
      if (::glob(line.substr(8).c_str(), 0, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc; ++i) addConfigured(found.gl_pathv[i], folders, depth + 1);
      ::globfree(&found);
    } else if (line[0] == '/') {
      folders.emplace_back(line);
    }
  }
}

// Names read straight from the folder: the library folder holds a few
// thousand files, and making a path of each cost the start more than the
// engine's whole search.
void addIcuFiles(const fs::path& folder, std::set<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (std::strncmp(entry->d_name, "libicu", 6) == 0 && std::strstr(entry->d_name, ".so."))
      names.insert(entry->d_name);
  ::closedir(dir);
}

// The subfolders of glibc-hwcaps, where the loader looks first.
void addHwcapsIcuFiles(const fs::path& folder, std::set<std::string>& names) {
  const fs::path hwcaps = folder / "glibc-hwcaps";
  DIR* dir = ::opendir(hwcaps.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') addIcuFiles(hwcaps / entry->d_name, names);
  ::closedir(dir);
}

}  // namespace

std::vector<fs::path> loaderFolders() {
  std::vector<fs::path> folders;
  if (const char* extra = std::getenv("LD_LIBRARY_PATH")) {
    std::string_view rest(extra);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  addConfigured("/etc/ld.so.conf", folders, 0);
  for (const char* standard : {"/lib", "/usr/lib", "/lib64", "/usr/lib64"}) folders.emplace_back(standard);
  return folders;
}

const std::set<std::string>& installedIcuLibraries() {
  static const std::set<std::string> names = [] {
    std::set<std::string> found;
    std::set<fs::path> read;  // /lib is often /usr/lib: each folder once
    for (const fs::path& named : loaderFolders()) {
      std::error_code ec;
      const fs::path folder = fs::canonical(named, ec);
      if (ec || !read.insert(folder).second) continue;
      addIcuFiles(folder, found);
      addHwcapsIcuFiles(folder, found);
    }
    return found;
  }();
  return names;
}

bool icuNameMissing(const char* file) {
  if (!file || std::strncmp(file, "libicu", 6) != 0 || std::strchr(file, '/') || !std::strstr(file, ".so."))
    return false;
  const std::set<std::string>& installed = installedIcuLibraries();
  return !installed.empty() && !installed.count(file);
}

}  // namespace lumenar::db

// The process's dlopen: the program's definition comes first in the global
// lookup, so the engine's modules (loaded later) call this one.
extern "C" void* dlopen(const char* file, int mode) noexcept {
  using Loader = void* (*)(const char*, int);
  static const Loader loader = reinterpret_cast<Loader>(::dlsym(RTLD_NEXT, "dlopen"));
  if (lumenar::db::icuNameMissing(file)) return nullptr;
  return loader(file, mode);
}
