#pragma once
// A whole process as a benchmark measures it: its wall time from start to
// exit and its peak resident memory, its output kept in files.
#include <string>
#include <vector>

namespace lumenar::bench {

struct ChildRun {
  double seconds = -1;
  double peakMegabytes = 0;
  int exitCode = -1;  // -1: did not start or ended by a signal
  bool ok() const { return exitCode == 0; }
};

// Runs argv[0] (looked up in PATH) with argv, stdin from inputFile when not
// empty, stdout and stderr into their files, and waits for it.
ChildRun runChild(const std::vector<std::string>& argv, const std::string& inputFile, const std::string& outputFile,
                  const std::string& errorFile);

}  // namespace lumenar::bench
