#pragma once
// A whole process as a benchmark measures it: its wall time from start to
// exit, its processor time (user and system, every thread; a busy machine
// disturbs it less) and its peak resident memory, its output kept in files.
#include <filesystem>
#include <string>
#include <vector>

namespace lumenar::bench {

struct ChildRun {
  double seconds = -1;
  double cpuSeconds = 0;
  double peakMegabytes = 0;
  int exitCode = -1;  // -1: did not start or ended by a signal
  bool ok() const { return exitCode == 0; }
};

// Runs argv[0] (looked up in PATH) with argv, stdin from inputFile when not
// empty, stdout and stderr into their files, and waits for it. Its
// environment is this process's with the assignments of extraEnvironment
// ("NAME=value") in place of the same names.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& inputFile, const std::string& outputFile,
                  const std::string& errorFile, const std::vector<std::string>& extraEnvironment = {});

// What a failed process wrote to that file (its first 600 characters, line
// ends trimmed), or that it wrote nothing there: a benchmark's reason.
std::string messagesIn(const std::filesystem::path& file);

}  // namespace lumenar::bench
