#pragma once
// What a report panel hands a layout: the statements of the queries the
// layout prints (already run by the panel, handed again so the layout reads
// exactly those rows), the texts of its labels, band heights, group fields,
// data fields and column visibility, the panel options its bands read by
// control name, and whether the preview waits. No layout reads a panel's
// controls: everything it needs travels here.
#include <map>
#include <string>
#include <vector>

#include "platform/db/statement.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::reports {

struct LayoutQuery {
  std::string name;  // the window's query the layout is bound to ("qprevisao")
  std::string sql;
  db::NamedValues params;
  // The caller's query, already open on this statement: the layout walks its
  // rows instead of running the statement a second time. Null: the layout
  // runs the statement itself.
  db::Query* open = nullptr;
};

struct LayoutRun {
  std::string layout;                       // "previsao"
  std::vector<LayoutQuery> queries{};         // in the order the layout reads them
  std::map<std::string, std::string> captions{};      // label -> text
  std::map<std::string, int> bandHeights{};           // band -> 1/96 inch, 0 hides it
  std::map<std::string, std::string> groupFields{};   // group band -> DataFields
  std::map<std::string, std::string> dataFields{};    // data-bound control -> field
  std::map<std::string, bool> visible{};              // control or column -> shown
  std::map<std::string, std::string> options{};       // panel control -> "S"/"N" or its text
  std::map<std::string, std::vector<std::string>> lines{};  // memo -> lines
  bool wait = true;  // false: the preview returns at once

  const LayoutQuery* query(const std::string& name) const {
    for (const LayoutQuery& q : queries)
      if (q.name == name) return &q;
    return nullptr;
  }
};

}  // namespace lumenar::reports
