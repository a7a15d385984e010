#pragma once
// The user flags VENDEDOR.O001..O089 as the permission pages show them: which
// control stands for each flag, on which sub-page, with which captions. Every
// reader of a flag states its own test ("S" or not "N"); this table only says
// how the flag is edited. O090 has no control.
#include <span>
#include <string_view>

namespace lumenar::core {

enum class FlagControl {
  Check,          // stores "S" ticked, "N" not
  ReadOnlyCheck,  // shown, not editable here
  Combo,          // stores the first character of the chosen item
  Edit,           // stores what is typed (one character)
};

struct PermissionFlag {
  std::string_view column;  // "O001"
  FlagControl control;
  int page;                                 // sub-page index: 0 is "Opções 1"
  std::string_view caption;                 // the check box's or edit's caption; a combo's title
  std::string_view number;                  // a combo's number label ("031-")
  std::span<const std::string_view> items;  // a combo's items
  std::string_view menuButton;              // menu flags: the caption of the mock button above
};

std::span<const PermissionFlag> permissionFlags();
// Null for a column without a control.
const PermissionFlag* findPermissionFlag(std::string_view column);

}  // namespace lumenar::core
