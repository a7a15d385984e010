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

// The Qt platform of tests that draw windows: offscreen, on a screen of
// 1366 x 768 (a shop's screen; on the platform's own 800 x 600 the renderer
// rightly shrinks the 800-pixel windows to keep their frames on screen).
// Sets QT_QPA_PLATFORM to it unless the run asked for another platform.
void useOffscreenPlatform();
}  // namespace lumenar::test
