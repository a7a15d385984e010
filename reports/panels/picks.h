#pragma once
// The picks the report panels make through other subsystems' windows: any
// client (inactive ones too: a filter, not a document), a supplier, a
// product. Each gives the code and name chosen; nothing when the window is
// not there yet (the user is told so) or the user chose nothing.
#include <cstdint>
#include <optional>
#include <string>

namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

struct PanelPick {
  std::int64_t code = 0;
  std::string name;
};

std::optional<PanelPick> pickAnyClient(core::Session& session);
std::optional<PanelPick> pickSupplier(core::Session& session);
std::optional<PanelPick> pickProduct(core::Session& session);

}  // namespace lumenar::reports
