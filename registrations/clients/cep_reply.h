#pragma once
// The address service's answer to a postal code (CEP), read apart from the
// clients window so the reader of what the network says can be fuzzed alone.
#include <map>
#include <string>
#include <string_view>

namespace lumenar::registrations {

// The service's query-string reply as key = value, percent escapes and "+"
// decoded (a reply that is not UTF-8 is read as the shop's code page), each
// value on one line.
std::map<std::string, std::string> readCepReply(std::string_view body);

}  // namespace lumenar::registrations
