#pragma once
// The tables hub's menu bar as data: every entry with its caption, what it
// opens and the user flag that enables it (an entry is enabled only when the
// flag is "S"; entries without a flag always are).
#include <functional>
#include <span>
#include <string_view>

#include "core/motivo/code_table_call.h"
#include "core/session.h"

namespace lumenar::core {

class TFormtabela;

enum class HubAction {
  Menu,            // a menu holding the entries below it
  MainMenuWindow,  // the window of a main-menu button (Session::menuWindows)
  SharedWindow,    // a window other windows open too (Session::windows)
  TableEntry,      // a window or utility only the hub opens (Session::tableEntries, by handler)
  CodeTable,       // the code-table editor on one list
  Routine,         // a step of the hub itself
  Nothing,         // an entry that does nothing
};

using Opener = std::function<void()>;

struct HubEntry {
  int level;                 // 0: on the menu bar
  std::string_view handler;  // "Clientes1Click"; a menu's component name
  std::string_view caption;
  HubAction action;
  std::string_view flag{};  // "O036"; empty: always enabled
  Opener Session::MenuWindows::*menuWindow = nullptr;
  Opener Session::SharedWindows::*sharedWindow = nullptr;
  void (TFormtabela::*routine)() = nullptr;
  std::string_view type{};           // code tables: the list's type
  std::string_view windowCaption{};  // code tables: the editor's caption
  CodeTableExtra extra = CodeTableExtra::None;

  // The menu item's name: the handler without "Click".
  std::string_view componentName() const;
};

std::span<const HubEntry> hubEntries();
// Null for an unknown component name.
const HubEntry* findHubEntry(std::string_view componentName);

}  // namespace lumenar::core
