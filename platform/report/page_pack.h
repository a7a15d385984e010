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
// model's table (page_model.h) and share the pictures, as the items did. The
// bytes hold those pointers, so they are read back only by the process that
// wrote them (a page file has no name: page_file.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page_file.h"
#include "platform/report/page_model.h"

namespace lumenar::report {

struct PackedItems {
  std::string bytes;  // the compact form, when kept in memory
  std::shared_ptr<PageFile> file;  // else where it lies
  PageFile::Place place;
  std::vector<std::shared_ptr<const std::string>> pictures;
  std::size_t count = 0;
  // The texts of the items packed late (see packItems), in item order: they
  // stay in memory, so giving them their final words rewrites nothing.
  std::vector<std::string> lateTexts;
};

// Packs a page's items. Given a file, the bytes go there (and stay in memory
// when the file refuses them). The texts of the items named in late (text
// items, in ascending order: those that wait for the page total) are kept
// aside, to be filled in by withLateTexts.
std::shared_ptr<const PackedItems> packItems(const std::vector<PageItem>& items,
                                             const std::shared_ptr<PageFile>& file = nullptr,
                                             const std::vector<std::size_t>& late = {});
// The same packed page with the texts of its late items given (as many, in
// the same order); the bytes are shared, not read or written again.
std::shared_ptr<const PackedItems> withLateTexts(const PackedItems& packed, std::vector<std::string> texts);
// Throws ReportError when the page file cannot be read.
std::vector<PageItem> unpackItems(const PackedItems& packed);

}  // namespace lumenar::report
