#pragma once
// The system switches of CONFIGURA as the settings window shows them: which
// control stands for each switch, on which page, with which captions. Every
// reader of a switch states its own test ("S" or not "N"); this table only
// says how the switch is edited.
#include <span>
#include <string_view>

namespace lumenar::core {

enum class SwitchControl {
  Check,  // stores "S" ticked, "N" not
  Combo,  // stores the first character of the chosen item
  Edit,   // stores what is typed
  Label,  // no control: the caption stands alone
};

struct SystemSwitch {
  std::string_view column;  // "O001"
  SwitchControl control;
  int page;                                 // 0 is "Configuração 1"
  std::string_view caption;                 // the check box's or edit's caption; a combo's number ("011-")
  std::string_view title;                   // a combo's title
  std::span<const std::string_view> items;  // a combo's items
};

std::span<const SystemSwitch> systemSwitches();

// The edits on the row of O018: up to three client types whose NF-e XML is copied.
inline constexpr std::string_view kXmlCopyClientTypes[] = {"POS01", "POS02", "POS03"};

}  // namespace lumenar::core
