#pragma once
// Test databases: the full schema is created once per build into a template
// file, and each test works on its own copy (copying is far faster than
// creating). Every test process gets its own data root under the build's
// test folder, and all share one embedded-engine configuration.
#include <filesystem>
#include <string>

namespace lumenar::test {

// The per-run scratch folder ($LUMENAR_TEST_TMP, else /tmp/lumenar-test).
std::filesystem::path scratchDir();

// Sets the environment up before anything touches Firebird (the run's own
// engine configuration and lock folder, a data root per process); idempotent.
void prepareTestEnvironment();

class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The path of the template database, created when missing or out of date.
std::string templateDatabase();

}  // namespace lumenar::test
