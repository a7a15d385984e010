#pragma once
// The workstation identifier: what a terminal row's NREGPC holds while this
// program instance is logged in on it. Each data root is one instance (its
// own terminal.txt, folders and engine), so each data root has its own
// identifier, made once and kept in <data root>/workstation-id: two windows
// on one computer, each on its data root, are two workstations to the
// login's preselection and to its "O registro são de PCS diferentes"
// question. At most 10 characters.
//
// The file also records which computer and folder it was made for (a hash,
// so neither is written to the shared database): a data root copied to make
// another window, or moved to another computer, gets an identifier of its
// own when its login window opens. The setting "workstation_id" overrides
// it, as it always did. Anything at that name but a regular file of a few
// kilobytes (a pipe, a device) is refused naming it (FileReadError) instead
// of blocking the login or filling the memory.
#include <string>

namespace lumenar::core {

std::string workstationId();

namespace settings_keys {
inline constexpr const char* kWorkstationId = "workstation_id";
}

}  // namespace lumenar::core
