#include "nfe_model/velq_utils.h"

#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe::utils {

// The model keeps one utility object for its lifetime, as the rules and data
// sets do; the operations it uses hold no state between calls.
static fiscal::TqelVelqUtils& velq() {
  static fiscal::TqelVelqUtils utils;
  return utils;
}

void AppendToFile(std::string_view line, const std::filesystem::path& file) {
  velq().AppendToFile(line, file.string());
}

std::string PadLeftWithZeros(std::string_view digits, std::size_t width) {
  return velq().PadLeftWithZeros(digits, static_cast<int>(width));
}

}  // namespace lumenar::nfe::utils
