// Pages: the frame bands (page headers, title, column headers, page footers),
// placement of body bands with page breaks, split memos, label-sheet columns
// and continuous paper.
#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/report/engine.h"
#include "platform/report/page_pack.h"
#include "platform/report/text_fit.h"

namespace lumenar::report::detail {

namespace {

// Reports up to this many pages keep every page's items as they are; a
// longer one packs each page as it is finished and keeps it in a page file
// (page_file.h), so its memory holds where each page lies, not its items.
constexpr std::size_t kWholePages = 16;

double topOf(const Primitive& p) {
  if (const auto* t = std::get_if<TextItem>(&p)) return t->rect.y;
  if (const auto* l = std::get_if<LineItem>(&p)) return std::min(l->y1, l->y2);
  if (const auto* b = std::get_if<BoxItem>(&p)) return b->rect.y;
  return std::get<ImageItem>(p).rect.y;
}

void move(Primitive& p, double dx, double dy) {
  if (auto* t = std::get_if<TextItem>(&p)) {
    t->rect.x += dx;
    t->rect.y += dy;
  } else if (auto* l = std::get_if<LineItem>(&p)) {
    l->x1 += dx;
    l->x2 += dx;
    l->y1 += dy;
    l->y2 += dy;
  } else if (auto* b = std::get_if<BoxItem>(&p)) {
    b->rect.x += dx;
    b->rect.y += dy;
  } else {
    auto& i = std::get<ImageItem>(p);
    i.rect.x += dx;
    i.rect.y += dy;
  }
}

void clipBottom(Primitive& p, double cutoff) {
  if (auto* l = std::get_if<LineItem>(&p)) {
    l->y1 = std::min(l->y1, cutoff);
    l->y2 = std::min(l->y2, cutoff);
  } else if (auto* b = std::get_if<BoxItem>(&p)) {
    b->rect.h = std::min(b->rect.h, cutoff - b->rect.y);
  }
}

// Adds item k of a detached content to another, with what is noted of it.
void carry(const BandContent& from, std::size_t k, bool memoLine, BandContent& to) {
  if (memoLine) to.memoLines.push_back(to.items.size());
  for (const auto& [at, templ] : from.pageTemplates)
    if (at == k) to.pageTemplates.emplace_back(to.items.size(), templ);
  to.items.push_back(from.items[k]);
}

// The part of a stretched band (taken off its page) that fits above cutoff,
// and the rest: memo lines below the cutoff, and whatever stood below them,
// moved up to the top.
std::optional<std::pair<BandContent, BandContent>> split(const BandContent& c, double cutoff) {
  BandContent first;
  BandContent rest;
  first.onPage = rest.onPage = false;
  first.height = cutoff;
  bool lineFits = false;
  double shift = std::numeric_limits<double>::max();
  for (std::size_t k = 0; k < c.items.size(); ++k) {
    const PageItem& item = c.items[k];
    const bool memoLine = std::binary_search(c.memoLines.begin(), c.memoLines.end(), k);
    const double top = topOf(item.shape);
    const auto* t = std::get_if<TextItem>(&item.shape);
    const bool below = memoLine ? t->rect.bottom() > cutoff + 0.01 : top >= cutoff;
    if (below) {
      carry(c, k, memoLine, rest);
      shift = std::min(shift, top);
      rest.splittable = rest.splittable || memoLine;
    } else {
      carry(c, k, memoLine, first);
      clipBottom(first.items.back().shape, cutoff);
      lineFits = lineFits || memoLine;
    }
  }
  if (!lineFits || rest.items.empty()) return std::nullopt;
  for (PageItem& item : rest.items) move(item.shape, 0, -shift);
  rest.height = c.height - shift;
  return std::make_pair(std::move(first), std::move(rest));
}

}  // namespace

// The page footers' height, a memo's lines taller than its element
// included (a list of due dates the caller wrote): the body stops above the
// footers as they will print, so no row lies under them.
double Engine::footerReserve() {
  double h = 0;
  for (const Band& b : layout_.pageFooters) {
    if (!b.visible || b.height <= 0) continue;
    BandGrowth grown;
    grown.reset(0);
    for (const Element& e : b.elements) {
      if (e.kind != ElementKind::Memo || !e.visible || !e.stretch || !e.field.empty() || e.text.empty()) continue;
      const Font& font = *model_.table->font(e.font);
      const std::size_t lines = e.wordWrap ? wrapText(e.text, e.rect.w, font, metrics_).size()
                                           : static_cast<std::size_t>(std::count(e.text.begin(), e.text.end(), '\n') + 1);
      const double block = static_cast<double>(lines) * widths_.lineHeight(font);
      if (block > e.rect.h) grown.add(e.rect.y, e.rect.bottom(), block - e.rect.h, {});
    }
    std::vector<PageItem> none;
    h += b.height + (grown.any() ? grown.apply(none, 0, 0, b.height, [](std::size_t) { return false; }) : 0);
  }
  return h;
}

void Engine::startPage() {
  const PageSetup& ps = layout_.page;
  Page p;
  p.width = ps.width;
  p.height = ps.continuous ? 0 : ps.height;
  p.items = std::move(spare_);
  p.items.clear();
  if (!model_.pages.empty()) p.items.reserve(model_.pages.back().items.size());
  model_.pages.push_back(std::move(p));
  ++page_;
  if (sectionPending_) {
    sectionPending_ = false;
    sectionStart_ = page_;
    sectionStarts_.push_back(page_);
  }
  y_ = ps.marginTop;
  bottomLimit_ = ps.continuous ? std::numeric_limits<double>::max() / 4
                               : ps.height - ps.marginBottom - footerReserve();
  column_ = 0;
  rowHeight_ = 0;
  resetSums(SumScope::Page, {});
  inFrame_ = true;
  Loop& loop = *rootLoop_;
  printBodyBands(layout_.pageHeaders, loop);
  if (page_ == 0) printBodyBands(layout_.titles, loop);
  for (Band& b : layout_.columnHeaders)
    if (page_ == 0 || b.printOnEveryPage.value_or(true)) printBand(b, loop);
  for (ActiveGroup& g : groups_)
    for (Band& b : g.group->headers)
      if (b.printOnEveryPage.value_or(false)) printBand(b, *g.loop);
  inFrame_ = false;
  pageHasBody_ = false;
}

void Engine::finishPage(bool last) {
  flushRow();
  const PageSetup& ps = layout_.page;
  Loop& loop = *rootLoop_;
  inFrame_ = true;
  struct Prepared {
    Band* band;
    PrintEvent ev;
    BandContent content;
  };
  std::vector<Prepared> footers;
  std::function<void(std::vector<Band>&)> prepareAll = [&](std::vector<Band>& bands) {
    for (Band& b : bands) {
      PrintEvent ev = event(b, loop);
      ev.page = pageNumber();
      ev.lastPage = last;
      std::optional<BandContent> c = prepare(b, loop, ev);
      if (!c) continue;
      footers.push_back({&b, ev, std::move(*c)});
      prepareAll(b.children);
    }
  };
  prepareAll(layout_.pageFooters);
  double total = 0;
  for (const Prepared& f : footers) total += f.content.height;
  double y = ps.continuous ? y_ : ps.height - ps.marginBottom - total;
  for (Prepared& f : footers) {
    put(*f.band, f.content, ps.marginLeft, y, loop.recNo, false);
    y += f.content.height;
  }
  for (Prepared& f : footers) finish(*f.band, loop, f.ev);
  Page& page = model_.pages.back();
  if (ps.continuous) page.height = y + ps.marginBottom;
  inFrame_ = false;
  packFinishedPages();
  // Pages are reserved at the size of the one before: one kept whole that
  // came out smaller gives the rest back.
  if (page.items.capacity() > page.items.size() + page.items.size() / 8) page.items.shrink_to_fit();
}

void Engine::packFinishedPages() {
  if (model_.pages.size() <= kWholePages) return;
  if (!pageFileAsked_) {
    pageFile_ = PageFile::create();
    pageFileAsked_ = true;
  }
  for (; packedPages_ < model_.pages.size(); ++packedPages_) {
    Page& page = model_.pages[packedPages_];
    // The texts waiting for the page total stay aside, so filling them in
    // later neither reads nor writes the page again.
    std::vector<std::size_t> late;
    for (; latePacked_ < pendingTotals_.size() && pendingTotals_[latePacked_].page <= static_cast<int>(packedPages_);
         ++latePacked_)
      if (pendingTotals_[latePacked_].page == static_cast<int>(packedPages_))
        late.push_back(pendingTotals_[latePacked_].item);
    page.packed = packItems(page.items, pageFile_, late);
    spare_ = std::move(page.items);
    page.items = {};
  }
}

void Engine::newPage() {
  finishPage(false);
  startPage();
}

void Engine::flushRow() {
  if (column_ == 0) return;
  y_ = rowTop_ + rowHeight_;
  column_ = 0;
}

void Engine::ensureSpace(double height) {
  if (pendingBreak_) {
    pendingBreak_ = false;
    if (pageHasBody_) newPage();
  }
  if (!inFrame_ && pageHasBody_ && height > available()) newPage();
}

void Engine::detach(BandContent& content) {
  if (!content.onPage) return;
  std::vector<PageItem>& items = model_.pages.back().items;
  const auto from = items.begin() + static_cast<std::ptrdiff_t>(content.first);
  const auto to = from + static_cast<std::ptrdiff_t>(content.count);
  content.items.assign(std::make_move_iterator(from), std::make_move_iterator(to));
  items.erase(from, to);
  content.onPage = false;
}

void Engine::placeBody(Band& band, BandContent content, Loop& loop) {
  const PageSetup& ps = layout_.page;
  if (inFrame_) {
    put(band, content, ps.marginLeft, y_, loop.recNo, false);
    y_ += content.height;
    return;
  }
  // A listing's row: no page break ahead and room left on this page, so its
  // items stay where they were written (the general way below, in short).
  const bool breakAhead = pageHasBody_ && (pendingBreak_ || band.newPageBefore);
  const bool inColumn = ps.columns > 1 && places_.at(&band).kind == BandKind::Detail;
  if (!breakAhead && !inColumn && column_ == 0 && content.height <= available()) {
    pendingBreak_ = false;
    put(band, content, ps.marginLeft, y_, loop.recNo, false);
    y_ += content.height;
    pageHasBody_ = true;
    if (band.newPageAfter) pendingBreak_ = true;
    return;
  }
  // Anything below may finish this page: the items leave it first.
  detach(content);
  ensureSpace(0);
  if (band.newPageBefore && pageHasBody_) newPage();
  if (inColumn) {
    if (column_ == 0) {
      if (content.height > available() && pageHasBody_) newPage();
      rowTop_ = y_;
      rowHeight_ = 0;
    }
    put(band, content, ps.marginLeft + column_ * (ps.columnWidth() + ps.columnGap), rowTop_, loop.recNo,
        false);
    rowHeight_ = std::max(rowHeight_, content.height);
    pageHasBody_ = true;
    if (++column_ == ps.columns) flushRow();
  } else {
    flushRow();
    bool continuation = false;
    while (true) {
      if (content.height <= available()) {
        put(band, content, ps.marginLeft, y_, loop.recNo, continuation);
        y_ += content.height;
        break;
      }
      if (content.splittable && (!band.keepTogether || !pageHasBody_)) {
        if (auto parts = split(content, available())) {
          put(band, parts->first, ps.marginLeft, y_, loop.recNo, continuation);
          y_ += parts->first.height;
          pageHasBody_ = true;
          newPage();
          content = std::move(parts->second);
          continuation = true;
          continue;
        }
      }
      if (!pageHasBody_) {  // taller than an empty page: printed as it is
        put(band, content, ps.marginLeft, y_, loop.recNo, continuation);
        y_ += content.height;
        break;
      }
      newPage();
    }
    pageHasBody_ = true;
  }
  if (band.newPageAfter) pendingBreak_ = true;
}

void Engine::put(Band& band, BandContent& content, double x, double y, int recNo, bool continuation) {
  const BandPlace& place = places_.at(&band);
  const bool inColumn = layout_.page.columns > 1 && place.kind == BandKind::Detail && !inFrame_;
  const double width = inColumn ? layout_.page.columnWidth() : layout_.page.contentWidth();
  const int index = static_cast<int>(model_.bands.size());
  model_.bands.push_back({band.name, place.kind, page_, {x, y, width, content.height}, recNo, continuation});
  Page& page = model_.pages.back();
  if (!content.onPage) {  // taken off a page: they go at the end of this one
    content.first = page.items.size();
    content.count = content.items.size();
    for (PageItem& item : content.items) page.items.push_back(std::move(item));
    content.items.clear();
    content.onPage = true;
  }
  const auto first = page.items.begin() + static_cast<std::ptrdiff_t>(content.first);
  for (auto item = first; item != first + static_cast<std::ptrdiff_t>(content.count); ++item) {
    item->bandPrint = index;
    move(item->shape, x, y);
  }
  for (const auto& [at, templ] : content.pageTemplates) {
    const std::size_t item = content.first + at;
    model_.pageCounters.emplace(page.items[item].element);
    std::string text = templ;
    const std::string number = std::to_string(pageNumber());
    for (std::size_t pos; (pos = text.find("{page}")) != std::string::npos;) text.replace(pos, 6, number);
    if (text.find("{pages}") != std::string::npos) pendingTotals_.push_back({page_, item, text});
    std::get<TextItem>(page.items[item].shape).text = std::move(text);
  }
  // A page's number, known now, takes the room its line leaves (the band's
  // other texts were fitted as it was made).
  if (!content.pageTemplates.empty()) {
    std::vector<FitRole> roles(content.count, FitRole::Skip);
    for (const auto& [at, templ] : content.pageTemplates) roles[at] = FitRole::Fit;
    FitBand fit;
    fit.left = x;
    fit.right = x + width;
    fit.height = content.height;
    BandGrowth none;
    fitTexts(page.items, content.first, content.count, fit, roles.data(), *model_.table, widths_, none);
  }
}

}  // namespace lumenar::report::detail
