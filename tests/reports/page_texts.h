#pragma once
// The printed texts of one element of a previewed report, in print order.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/report/page_model.h"

namespace lumenar::reports::test {

inline std::vector<std::string> pageTexts(const report::PageModel& m, std::string_view element) {
  std::vector<std::string> out;
  for (const report::Page& page : m.pages)
    for (const report::PageItem& item : page.items)
      if (item.element == element)
        if (const auto* t = std::get_if<report::TextItem>(&item.shape)) out.push_back(t->text);
  return out;
}

}  // namespace lumenar::reports::test
