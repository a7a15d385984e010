/*
 * Draws each number from the fixed source while one is set, otherwise from std::random_device.
 */
#include "platform/base/random_source.h"

#include <mutex>
#include <random>

namespace lumenar {
namespace {

std::mutex sourceMutex;
RandomSource fixedSource;

}  // namespace

void setRandomSource(RandomSource source) {
  const std::lock_guard lock(sourceMutex);
  fixedSource = std::move(source);
}

RandomBits::result_type RandomBits::operator()() {
  {
    const std::lock_guard lock(sourceMutex);
    // Called under the lock, so the source must not itself use RandomBits or setRandomSource.
    if (fixedSource) return fixedSource();
  }
  std::random_device system;
  return system();
}

}  // namespace lumenar
