/*
 * Builds and queries the laid-out report. BandPrints splits a print into a shared shape, a page
 * run and its own few numbers, and puts them together again when read. The PageModel queries find
 * prints by band name, then walk the items of the page a print lies on, unpacking that page when
 * it is packed. PageTable holds the names and fonts that items point into, so it must outlive
 * them.
 */
#include "platform/report/page_model.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/report/page_pack.h"

namespace lumenar::report {

const Font& FontRef::standard() {
  static const Font font;
  return font;
}

std::string_view PageTable::name(std::string_view text) {
  auto found = names_.find(text);
  // Set nodes stay put as the set grows, so the returned view remains valid.
  if (found == names_.end()) found = names_.emplace(text).first;
  return *found;
}

const Font* PageTable::font(const Font& f) {
  for (const Font& known : fonts_)
    if (known == f) return &known;
  // Adding at the end of a deque leaves references to its elements valid, so earlier pointers
  // hold.
  return &fonts_.emplace_back(f);
}

PageItems::PageItems(const Page& page) : page_(&page) {
  // The view keeps a pointer to the page, which must outlive it.
  if (page.packed) unpacked_ = unpackItems(*page.packed);
}

BandPrint BandPrints::operator[](std::size_t i) const {
  const Stored& p = prints_[i];
  const Shape& s = shapes_[p.shape];
  return {s.name, s.kind, pageOf(i), {s.x, p.y, s.w, s.h}, p.recNo, s.continuation};
}

BandPrint BandPrints::at(std::size_t i) const {
  if (i >= prints_.size()) throw std::out_of_range("BandPrints::at");
  return (*this)[i];
}

int BandPrints::pageOf(std::size_t i) const {
  // With runs starting at prints 0, 3 and 7, print 5 finds the run at 7 and steps back to the one
  // at 3. The first run starts at 0, so any valid i has a run to step back to.
  const auto run = std::upper_bound(pages_.begin(), pages_.end(), i,
                                    [](std::size_t at, const PageRun& r) { return at < r.first; });
  return std::prev(run)->page;
}

namespace {

// Coordinates compared bit for bit: a print reads back exactly as placed.
std::uint64_t bitsOf(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

}  // namespace

std::uint32_t BandPrints::shapeOf(const BandPrint& b) {
  auto same = [&](const Shape& s) {
    return s.name == b.name && s.kind == b.kind && bitsOf(s.x) == bitsOf(b.rect.x) &&
           bitsOf(s.w) == bitsOf(b.rect.w) && bitsOf(s.h) == bitsOf(b.rect.h) && s.continuation == b.continuation;
  };
  if (lastShape_ < shapes_.size() && same(shapes_[lastShape_])) return lastShape_;
  std::size_t hash = std::hash<std::string>{}(b.name);
  for (std::uint64_t part : {bitsOf(b.rect.x), bitsOf(b.rect.w), bitsOf(b.rect.h),
                             std::uint64_t{static_cast<unsigned>(b.kind)}, std::uint64_t{b.continuation}})
    hash = hash * 1000003u ^ std::hash<std::uint64_t>{}(part);
  // Different shapes can share a hash, so a bucket lists candidates that same() still compares in
  // full.
  std::vector<std::uint32_t>& known = shapesByHash_[hash];
  for (std::uint32_t k : known)
    if (same(shapes_[k])) return lastShape_ = k;
  known.push_back(static_cast<std::uint32_t>(shapes_.size()));
  shapes_.push_back({b.name, b.kind, b.rect.x, b.rect.w, b.rect.h, b.continuation});
  return lastShape_ = known.back();
}

void BandPrints::push_back(const BandPrint& b) {
  // Runs before the print is stored, while prints_.size() is still the new print's index.
  if (pages_.empty() || pages_.back().page != b.page) pages_.push_back({prints_.size(), b.page});
  prints_.push_back({b.rect.y, b.recNo, shapeOf(b)});
}

std::vector<int> PageModel::printsOf(std::string_view band) const {
  std::vector<int> out;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands.nameOf(i) == band) out.push_back(static_cast<int>(i));
  return out;
}

std::string PageModel::text(int bandPrint, std::string_view element) const {
  if (bandPrint < 0 || bandPrint >= static_cast<int>(bands.size())) return {};
  std::string out;
  bool first = true;
  for (const PageItem& item : itemsOf(bands.pageOf(static_cast<std::size_t>(bandPrint)))) {
    if (item.bandPrint != bandPrint || item.element != element) continue;
    if (const auto* t = std::get_if<TextItem>(&item.shape)) {
      // A flag rather than out.empty(), so an empty first line still gets its line break.
      if (!first) out += '\n';
      out += t->text;
      first = false;
    }
  }
  return out;
}

std::vector<std::string> PageModel::texts(std::string_view band, std::string_view element) const {
  std::vector<std::string> out;
  for (int i : printsOf(band)) out.push_back(text(i, element));
  return out;
}

std::string PageModel::pageText(int page) const {
  // Held by name because the pointers below lead into its items, which a packed page keeps in this
  // view alone.
  const PageItems all = itemsOf(page);
  std::vector<const TextItem*> items;
  for (const PageItem& item : all)
    if (const auto* t = std::get_if<TextItem>(&item.shape)) items.push_back(t);
  std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
    // Heights are compared exactly: a text at y 10.1 follows all those at 10.0, whatever their x.
    if (a->rect.y != b->rect.y) return a->rect.y < b->rect.y;
    return a->rect.x < b->rect.x;
  });
  std::string out;
  for (const TextItem* t : items) out += t->text + "\n";
  return out;
}

}  // namespace lumenar::report
