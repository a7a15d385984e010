#pragma once
// The exchange templates (the integrator's requests, the device's network
// document) are texts whose "%s" placeholders take values in order.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::sat {

// Each "%s" takes the next value, "%%" gives "%". A template with more
// placeholders than values, or any other directive, is refused
// (std::invalid_argument): a broken template never goes to the device.
std::string PreencherModelo(std::string_view modelo, const std::vector<std::string>& valores);

}  // namespace lumenar::sat
