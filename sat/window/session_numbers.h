#pragma once
// The call numbers the SAT device takes (100000-999999). Each is drawn from
// one generator seeded once, and none repeats any of the last numbers this
// workstation used: the device answers a repeated number with the earlier
// call's answer. The history is kept in the program folder ("sessoesSat.txt",
// one number a line, newest last), read before and written whole after each
// draw, so a second program on the workstation and the next run see it too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace lumenar::sat {

class SessionNumbers {
 public:
  static constexpr int kMenor = 100000;
  static constexpr int kMaior = 999999;
  static constexpr std::size_t kHistorico = 100;

  // Seeded from the program's random source (platform/base/random_source.h).
  SessionNumbers();
  // The same draws for the same seed, for a run that must be repeatable.
  explicit SessionNumbers(std::uint32_t semente);
  // A number of the range that is not in the history; the history gains it.
  // Throws FileReadError naming the history file when something other than
  // a regular file of at most 64 KB stands there (a pipe, a device).
  int proxima();
  // The history file of this workstation.
  static std::filesystem::path arquivo();

 private:
  std::mt19937 gerador_;
};

}  // namespace lumenar::sat
