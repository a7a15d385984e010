#pragma once
// The laid-out report: pages of positioned primitives in layout units, and the
// list of band prints that produced them. Every output (PDF, image, printer,
// text, HTML, spreadsheet) draws from this model; tests query it by band and
// element instead of comparing bytes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/report/geometry.h"
#include "platform/report/layout.h"

namespace lumenar::report {

// One line of text, never wrapped by a renderer: aligned inside rect.
struct TextItem {
  Rect rect;
  std::string text;
  Font font;
  Color color;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  int rotation = 0;  // counter-clockwise, around the rect's centre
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
  int bandPrint = -1;    // index into PageModel::bands
  std::string element;   // the element it came from
};

struct Page {
  double width = 0;
  double height = 0;
  std::vector<PageItem> items;
};

struct BandPrint {
  std::string name;
  BandKind kind = BandKind::Detail;
  int page = 0;   // 0-based
  Rect rect;      // on the page
  int recNo = 0;  // record number within the loop it printed for (0 outside loops)
  bool continuation = false;  // the rest of a band split across pages
};

struct PageModel {
  std::vector<Page> pages;
  std::vector<BandPrint> bands;

  int pageCount() const { return static_cast<int>(pages.size()); }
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
