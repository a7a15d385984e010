#pragma once
// A finished page's items in a compact form, and back. A long listing holds a
// few hundred items a page, most of them texts of the same few elements that
// differ from the element's previous text only in their line and words: the
// compact form keeps, for such a text, its line position, its words and what
// it shares with the element's previous one; about a fifth of the items'
// memory. Unpacking gives the items back exactly (every coordinate bit for
// bit), so a page drawn from either form is the same page.
//
// Names, fonts and pictures are not copied: the packed items point at the
// model's table (page_model.h) and share the pictures, as the items did.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page_model.h"

namespace lumenar::report {

struct PackedItems {
  std::string bytes;
  std::vector<std::string_view> elements;  // the element names the items index
  std::vector<std::shared_ptr<const std::string>> pictures;
  std::size_t count = 0;
};

std::shared_ptr<const PackedItems> packItems(const std::vector<PageItem>& items);
std::vector<PageItem> unpackItems(const PackedItems& packed);

}  // namespace lumenar::report
