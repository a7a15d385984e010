#include "platform/report/page_model.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/report/page_pack.h"

namespace lumenar::report {

const Font& FontRef::operator*() const {
  static const Font standard;
  return font_ ? *font_ : standard;
}

std::string_view PageTable::name(std::string_view text) {
  auto found = names_.find(text);
  if (found == names_.end()) found = names_.emplace(text).first;
  return *found;
}

const Font* PageTable::font(const Font& f) {
  for (const Font& known : fonts_)
    if (known == f) return &known;
  return &fonts_.emplace_back(f);
}

PageItems::PageItems(const Page& page) : page_(&page) {
  if (page.packed) unpacked_ = unpackItems(*page.packed);
}

BandPrint BandPrints::operator[](std::size_t i) const {
  const Stored& p = prints_[i];
  const Shape& s = shapes_[p.shape];
  return {s.name, s.kind, p.page, {s.x, p.y, s.w, p.h}, p.recNo, s.continuation};
}

BandPrint BandPrints::at(std::size_t i) const {
  if (i >= prints_.size()) throw std::out_of_range("BandPrints::at");
  return (*this)[i];
}

void BandPrints::push_back(const BandPrint& b) {
  // Coordinates compared bit for bit: a print reads back exactly as placed.
  auto sameBits = [](double a, double c) { return std::memcmp(&a, &c, sizeof a) == 0; };
  auto same = [&](const Shape& s) {
    return s.name == b.name && s.kind == b.kind && sameBits(s.x, b.rect.x) && sameBits(s.w, b.rect.w) &&
           s.continuation == b.continuation;
  };
  if (lastShape_ >= shapes_.size() || !same(shapes_[lastShape_])) {
    const auto found = std::find_if(shapes_.begin(), shapes_.end(), same);
    lastShape_ = static_cast<std::uint32_t>(found - shapes_.begin());
    if (found == shapes_.end()) shapes_.push_back({b.name, b.kind, b.rect.x, b.rect.w, b.continuation});
  }
  prints_.push_back({b.rect.y, b.rect.h, b.page, b.recNo, lastShape_});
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
  const PageItems all = itemsOf(page);
  std::vector<const TextItem*> items;
  for (const PageItem& item : all)
    if (const auto* t = std::get_if<TextItem>(&item.shape)) items.push_back(t);
  std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
    if (a->rect.y != b->rect.y) return a->rect.y < b->rect.y;
    return a->rect.x < b->rect.x;
  });
  std::string out;
  for (const TextItem* t : items) out += t->text + "\n";
  return out;
}

}  // namespace lumenar::report
