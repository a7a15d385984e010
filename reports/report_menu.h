#pragma once
// The reports window's menu bar as data: every entry with its caption, what
// kind of entry it is and the user flags that enable it (all of them "S").
// Items run the panel opener registered under their handler name; an item
// whose opener is not registered yet says the window is not available.
#include <span>
#include <string_view>

namespace lumenar::reports {

enum class MenuKind {
  Menu,  // holds the entries below it
  Item,  // runs the opener registered under its handler
  Idle,  // an entry without a handler: shown disabled
  Exit,  // closes the window
};

struct ReportMenuEntry {
  int level;                 // 0: on the menu bar
  std::string_view handler;  // "Maisvendidos1Click"; a menu's or idle item's component name
  std::string_view caption;
  MenuKind kind;
  std::string_view flag{};   // "O005"; empty: always enabled
  std::string_view flag2{};  // a second flag that must be "S" too

  // The menu item's name: the handler without "Click".
  std::string_view componentName() const;
};

std::span<const ReportMenuEntry> reportMenuEntries();

}  // namespace lumenar::reports
