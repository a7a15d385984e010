// The engine's search for ICU: a name no library folder holds is refused at
// once, the installed ones and every other library still load, and the
// engine's modules meet the program's dlopen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/icu_search.h"

namespace lumenar::db {
namespace {

TEST(IcuSearch, OnlyMissingIcuNamesSkipTheLoader) {
  const std::set<std::string>& installed = installedIcuLibraries();
  ASSERT_FALSE(installed.empty()) << "the engine's package needs an ICU";
  for (const std::string& name : installed) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(icuNameMissing(name.c_str()));
  }
  struct Case {
    const char* name;
    bool missing;
  } const cases[] = {
      {"libicuuc.so.4", true},         {"libicuuc.so.419", true},        {"libicui18n.so.5", true},
      {"libicudata.so.40", true},      {"libz.so.1", false},             {"/nowhere/libicuuc.so.4", false},
      {"libicuuc.so", false},          {"icuuc.so.4", false},            {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    EXPECT_EQ(icuNameMissing(c.name), c.missing);
  }
}

TEST(IcuSearch, TheLoadersFoldersStartWithLdLibraryPath) {
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = before ? before : "";
  struct Case {
    const char* value;
    std::vector<std::filesystem::path> first;
  } const cases[] = {
      {"/opt/a:/opt/b", {"/opt/a", "/opt/b"}},
      {"/opt/a::/opt/b:", {"/opt/a", "/opt/b"}},
      {":/opt/c", {"/opt/c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("LD_LIBRARY_PATH", c.value, 1);
    const std::vector<std::filesystem::path> folders = loaderFolders();
    ASSERT_GT(folders.size(), c.first.size());
    EXPECT_EQ(std::vector(folders.begin(), folders.begin() + static_cast<long>(c.first.size())), c.first);
    EXPECT_NE(folders[c.first.size()].string().rfind("/opt/", 0), 0u);
  }
  ::unsetenv("LD_LIBRARY_PATH");
  const std::vector<std::filesystem::path> plain = loaderFolders();
  EXPECT_EQ(plain.back(), "/usr/lib64") << "the default folders come last";
  if (before) ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
}

TEST(IcuSearch, TheProcessDlopenAnswersAndForwards) {
  // The definition the engine's modules bind to is this program's.
  EXPECT_EQ(::dlsym(RTLD_DEFAULT, "dlopen"), reinterpret_cast<void*>(&::dlopen));
  EXPECT_EQ(::dlopen("libicuuc.so.4", RTLD_NOW), nullptr);
  for (const char* name : {"libz.so.1", "libc.so.6"}) {
    void* handle = ::dlopen(name, RTLD_NOW);
    EXPECT_NE(handle, nullptr) << name;
    if (handle) ::dlclose(handle);
  }
  for (const std::string& name : installedIcuLibraries()) {
    if (name.find("uc.so.") == std::string::npos) continue;
    void* handle = ::dlopen(name.c_str(), RTLD_NOW);
    EXPECT_NE(handle, nullptr) << name;
    if (handle) ::dlclose(handle);
  }
}

}  // namespace
}  // namespace lumenar::db
