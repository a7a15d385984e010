#pragma once
// The workstation identifier: what a terminal row's NREGPC holds while this
// computer is logged in on it. Stable for one computer, different between
// computers, at most 10 characters.
//
// By default it is derived from the system's machine id (/etc/machine-id, set
// once when the system is installed): a hash of it, so the id itself is not
// written to the shared database, as 10 letters and digits. The setting
// "workstation_id" overrides it, for a computer cloned from another (same
// machine id) or one whose identifier must be known in advance.
#include <string>

namespace lumenar::core {

std::string workstationId();

namespace settings_keys {
inline constexpr const char* kWorkstationId = "workstation_id";
}

}  // namespace lumenar::core
