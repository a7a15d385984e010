#include "platform/report/page_model.h"

#include <algorithm>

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

std::vector<int> PageModel::printsOf(std::string_view band) const {
  std::vector<int> out;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands[i].name == band) out.push_back(static_cast<int>(i));
  return out;
}

std::string PageModel::text(int bandPrint, std::string_view element) const {
  if (bandPrint < 0 || bandPrint >= static_cast<int>(bands.size())) return {};
  std::string out;
  bool first = true;
  for (const PageItem& item : itemsOf(bands[static_cast<std::size_t>(bandPrint)].page)) {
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
