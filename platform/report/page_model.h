#pragma once
// The laid-out report: pages of positioned primitives in layout units, and the
// list of band prints that produced them. Every output (PDF, image, printer,
// text, HTML, spreadsheet) draws from this model; tests query it by band and
// element instead of comparing bytes.
//
// A large listing holds hundreds of thousands of items, so an item keeps only
// what is its own: the element names and fonts that many items repeat live
// once in the model's table, shared by the model's copies, and items point
// at them. A long report keeps its finished pages packed (page_pack.h), in a
// file of its own when the program named a page folder (page_file.h), so its
// memory does not grow with its pages' items; readers go through itemsOf().
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/report/geometry.h"
#include "platform/report/layout.h"

namespace lumenar::report {

// A text's font: an entry of the model's table (or any font that outlives
// the item); the default font when none is given.
class FontRef {
 public:
  FontRef() = default;
  FontRef(const Font* font) : font_(font) {}  // NOLINT(google-explicit-constructor): items are built in braces
  const Font& operator*() const { return font_ ? *font_ : standard(); }
  const Font* operator->() const { return &**this; }

 private:
  static const Font& standard();
  const Font* font_ = nullptr;
};

// What part of its value a text shows: all of it; the value shortened to fit
// its room ("…", a figure's "#" signs); the first line of a value wrapped to
// fit; a later line of it. A shortened value and a wrapped one keep their
// words whole in `whole` (on the first line).
enum class TextPart : std::uint8_t { Whole, Cut, First, Following };

// One line of text, never wrapped by a renderer: aligned inside rect.
struct TextItem {
  Rect rect;
  std::string text;
  FontRef font;
  Color color;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  std::int16_t rotation = 0;  // counter-clockwise, around the rect's centre (small: a listing holds many)
  TextPart part = TextPart::Whole;
  // The value the page fitted (TextPart::Cut and First): a spreadsheet or an
  // HTML save carries it whole, while the page shows what its room holds.
  std::shared_ptr<const std::string> whole{};

  // The words of the value this line belongs to: its own, or the whole value's.
  const std::string& value() const { return whole ? *whole : text; }
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 1;
  Color color;
};

// A rectangle: bar-code bars are filled boxes without a pen.
struct BoxItem {
  Rect rect;
  double penWidth = 0;
  Color pen;
  std::optional<Color> fill;
};

// An encoded picture (JPEG or PNG bytes), already fitted into rect.
struct ImageItem {
  Rect rect;
  std::shared_ptr<const std::string> data;
};

using Primitive = std::variant<TextItem, LineItem, BoxItem, ImageItem>;

struct PageItem {
  Primitive shape;
  int bandPrint = -1;        // index into PageModel::bands
  std::string_view element;  // the element it came from: a name of the model's table (or a literal)
};

struct PackedItems;

struct Page {
  Page() = default;
  Page(double w, double h, std::vector<PageItem> pageItems = {}) : width(w), height(h), items(std::move(pageItems)) {}

  double width = 0;
  double height = 0;
  // Empty while the page is packed: read a page's items through PageItems.
  std::vector<PageItem> items;
  // The items in their compact form (page_pack.h), when the report kept them so.
  std::shared_ptr<const PackedItems> packed;
};

// The items of one page as a reader sees them: the page's own, or a copy
// unpacked from its compact form, held as long as this view.
class PageItems {
 public:
  explicit PageItems(const Page& page);
  const std::vector<PageItem>& items() const { return page_->packed ? unpacked_ : page_->items; }
  std::vector<PageItem>::const_iterator begin() const { return items().begin(); }
  std::vector<PageItem>::const_iterator end() const { return items().end(); }
  std::size_t size() const { return items().size(); }

 private:
  const Page* page_;
  std::vector<PageItem> unpacked_;
};

struct BandPrint {
  std::string name;
  BandKind kind = BandKind::Detail;
  int page = 0;   // 0-based
  Rect rect;      // on the page
  int recNo = 0;  // record number within the loop it printed for (0 outside loops)
  bool continuation = false;  // the rest of a band split across pages
};

// The band prints of a model, in print order, read back by value. A listing
// prints a band per record: each print keeps only its top, its record and
// what it shares with the prints of its band (name, kind, column, width,
// height), kept once; the pages are kept once per run of prints on one page.
// A print takes 16 bytes, in blocks, so a long listing never holds two
// copies of its prints while they grow.
class BandPrints {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = BandPrint;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = BandPrint;
    const_iterator() = default;
    const_iterator(const BandPrints* prints, std::size_t at) : prints_(prints), at_(at) {}
    BandPrint operator*() const { return (*prints_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }

   private:
    const BandPrints* prints_ = nullptr;
    std::size_t at_ = 0;
  };

  std::size_t size() const { return prints_.size(); }
  bool empty() const { return prints_.empty(); }
  BandPrint operator[](std::size_t i) const;
  BandPrint at(std::size_t i) const;  // throws std::out_of_range
  // The band's name and kind alone, without making the whole print.
  const std::string& nameOf(std::size_t i) const { return shapes_[prints_[i].shape].name; }
  BandKind kindOf(std::size_t i) const { return shapes_[prints_[i].shape].kind; }
  int pageOf(std::size_t i) const;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, prints_.size()}; }
  void push_back(const BandPrint& print);

 private:
  struct Shape {
    std::string name;
    BandKind kind = BandKind::Detail;
    double x = 0, w = 0, h = 0;
    bool continuation = false;
  };
  struct Stored {
    double y = 0;
    std::int32_t recNo = 0;
    std::uint32_t shape = 0;
  };
  struct PageRun {
    std::size_t first = 0;  // the first print of the run
    int page = 0;
  };
  std::uint32_t shapeOf(const BandPrint& print);
  std::vector<Shape> shapes_;
  std::unordered_map<std::size_t, std::vector<std::uint32_t>> shapesByHash_;
  std::deque<Stored> prints_;
  std::vector<PageRun> pages_;
  std::uint32_t lastShape_ = 0;  // consecutive prints mostly share one
};

// The names and fonts the items of one model share. Entries never move once
// made, so items keep plain pointers and views into them.
class PageTable {
 public:
  std::string_view name(std::string_view text);
  const Font* font(const Font& f);

 private:
  std::set<std::string, std::less<>> names_;
  std::deque<Font> fonts_;
};

struct PageModel {
  std::vector<Page> pages;
  BandPrints bands;
  std::shared_ptr<PageTable> table;  // what the items point into; copies of the model share it
  // The elements whose text counts pages ("Pág. 2/5"): a page header that
  // differs from the last one only in them says the same.
  std::set<std::string, std::less<>> pageCounters;

  int pageCount() const { return static_cast<int>(pages.size()); }
  // A page's items, packed or not (0-based; throws std::out_of_range).
  PageItems itemsOf(int page) const { return PageItems(pages.at(static_cast<std::size_t>(page))); }
  // Indexes of the prints of a band, in print order.
  std::vector<int> printsOf(std::string_view band) const;
  // The text an element showed in one band print (memo lines joined by "\n").
  std::string text(int bandPrint, std::string_view element) const;
  // The text of an element in every print of its band.
  std::vector<std::string> texts(std::string_view band, std::string_view element) const;
  // Every text on a page, top to bottom then left to right, one line per item.
  std::string pageText(int page) const;
};

}  // namespace lumenar::report
