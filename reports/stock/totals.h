#pragma once
// The running totals of the stock layouts, kept in the reports state: named
// fixed-point amounts and the remembered texts of the previous row (order,
// city, group). A layout clears them as its first page starts, so two
// previews in a row never carry totals over.
#include <map>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::reports::stock {

struct StockTotals {
  std::map<std::string, Decimal, std::less<>> amounts;
  std::map<std::string, std::string, std::less<>> memos;
  // Counts clear(): an amount found by name stays where it is until then.
  unsigned clears = 0;

  Decimal& operator[](std::string_view name) {
    auto found = amounts.find(name);
    if (found == amounts.end()) found = amounts.emplace(std::string(name), Decimal()).first;
    return found->second;
  }
  std::string& memo(std::string_view name) {
    auto found = memos.find(name);
    if (found == memos.end()) found = memos.emplace(std::string(name), std::string()).first;
    return found->second;
  }
  void clear() {
    amounts.clear();
    memos.clear();
    ++clears;
  }
};

}  // namespace lumenar::reports::stock
