#pragma once
// A report layout as data: page setup, bands and their elements. A layout is
// loaded from a JSON file (layout_json.h) or built in C++ with the factories
// below, and stays mutable while a report runs: band handlers change texts,
// visibility, heights, positions and bindings, and those changes last until a
// handler changes them again (callers set both sides of every choice).
//
// Structure of the body that walks the data:
//   Layout: page headers, titles, column headers, Body, summaries, page footers
//   Body:   detail bands (one print per record), then either one nested group
//           or any number of sub-details (printed after the record's details)
//   Section (group or sub-detail): header bands, Body, footer bands
// A group consumes records of its enclosing source while its key (and the key
// of every enclosing group) stays the same. A sub-detail walks its own source
// once per record of its master.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/geometry.h"

namespace lumenar::report {

class ReportData;

enum class ElementKind { Label, Field, Memo, Sum, System, Image, Line, Box, Barcode };
enum class SumFunction { Sum, Count, Average, Min, Max };
// Auto: the group of a group footer, the loop of a sub-detail footer, the page
// in a page footer, otherwise the whole report.
enum class SumScope { Auto, Group, Loop, Page, Report };
enum class Symbology { Ean13, Code128, Code128A, Code128B, Code128C, Interleaved2of5, QrCode };
enum class ImageFit { Stretch, KeepAspect, Center };

struct Borders {  // pen widths per side; 0 draws nothing
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  Color color;
  bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

struct Element {
  ElementKind kind = ElementKind::Label;
  std::string name;
  Rect rect;  // relative to the band's top left
  bool visible = true;
  std::string beforePrint;  // handler name, run after the band's handler

  // Text elements (label, field, memo, sum, system).
  Font font;
  Color color;
  std::optional<Color> background;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  int rotation = 0;  // 0, 90, 180 or 270 degrees, counter-clockwise
  Borders borders;
  // Label and memo: the text. System: a template in which {page}, {pages},
  // {date}, {time} and {recno} are replaced. Barcode: the value when no field.
  std::string text;
  std::string prefix;  // written before a field's or sum's formatted value
  std::string suffix;
  // Number mask ("#,###,##0.00;-#,###,##0.00;0.00") or date/time format
  // ("dd/mm/yyyy", "hh:mm"), chosen by the value's type.
  std::string mask;
  bool wordWrap = true;  // memo
  bool stretch = true;   // memo: the band grows with the text. Box/line: grows with the band

  // Data binding (field, memo, sum, barcode, image). An empty source is the
  // source the band walks.
  std::string dataSource;
  std::string field;

  // Sum.
  SumFunction function = SumFunction::Sum;
  SumScope scope = SumScope::Auto;
  std::string scopeGroup;  // SumScope::Group: the group's name; empty = innermost
  bool resetAfterPrint = false;

  // Image: a file read when the band prints, or bytes set by a handler.
  std::string file;
  std::shared_ptr<const std::string> imageData;
  ImageFit fit = ImageFit::KeepAspect;

  // Line (from the rect's top left to its bottom right) and box.
  double penWidth = 1;
  std::optional<Color> fill;

  // Barcode: bars fill the rect (or moduleWidth units each, left-aligned); the
  // human-readable text goes under them when showText.
  Symbology symbology = Symbology::Code128;
  bool showText = false;
  double moduleWidth = 0;
  double wideRatio = 3;  // interleaved 2 of 5
};

enum class BandKind { Title, PageHeader, ColumnHeader, Header, Detail, Footer, Summary, PageFooter, Child };

struct Band {
  std::string name;
  BandKind kind = BandKind::Detail;
  double height = 0;  // 0 hides the band (its handler still runs)
  bool visible = true;
  bool newPageBefore = false;
  bool newPageAfter = false;
  bool keepTogether = false;  // a stretched band moves whole to the next page instead of splitting
  // Column headers (default yes), group and sub-detail headers (default no):
  // printed again at the top of every page the data continues on.
  std::optional<bool> printOnEveryPage;
  std::string beforePrint;  // handler names
  std::string afterPrint;
  std::vector<Element> elements;
  std::vector<Band> children;  // printed right after this band, when it printed

  Element* findElement(std::string_view name);
};

struct Section;

struct Body {
  std::vector<Band> details;
  std::vector<Section> sections;  // one group, or sub-details
};

enum class SectionKind { Group, SubDetail };

using GroupKey = std::function<std::string(const ReportData&)>;

struct Section {
  SectionKind kind = SectionKind::Group;
  std::string name;
  std::string dataSource;               // sub-detail: the source it walks
  std::vector<std::string> keyFields;   // group: the key fields
  GroupKey keyFunction;                 // group: replaces keyFields when set
  bool newPageBefore = false;           // every instance after the first starts a page
  bool newPageAfter = false;            // a page break after the footer
  bool keepTogether = false;            // header kept on the page of the first detail
  bool printIfEmpty = false;            // sub-detail: header and footer without rows
  std::vector<Band> headers;
  Body body;
  std::vector<Band> footers;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
  double width = mmToUnits(210);
  double height = mmToUnits(297);
  double marginLeft = mmToUnits(10);
  double marginTop = mmToUnits(10);
  double marginRight = mmToUnits(10);
  double marginBottom = mmToUnits(10);
  // Continuous paper (coupon printers): one page as tall as its content.
  bool continuous = false;
  int columns = 1;  // label sheets: detail bands placed across, then down
  double columnGap = 0;
  // Each record of the main data source starts its own pages, and {page},
  // {pages} and a band's page number count that record's pages (a batch of
  // invoices, each "page 1/2, 2/2").
  bool pagesPerRecord = false;

  // "A4", "A5", "Letter", "Legal"; throws std::invalid_argument otherwise.
  static PageSetup paper(std::string_view name, Orientation o = Orientation::Portrait);
  void setSizeMm(double widthMm, double heightMm);
  void setMarginsMm(double left, double top, double right, double bottom);
  double contentWidth() const { return width - marginLeft - marginRight; }
  double columnWidth() const;
};

struct Layout {
  std::string name;
  PageSetup page;
  Font font;  // default for elements loaded from JSON
  std::string dataSource;  // the main source; none prints the body once
  std::vector<Band> pageHeaders;
  std::vector<Band> titles;
  std::vector<Band> columnHeaders;
  Body body;
  std::vector<Band> summaries;
  std::vector<Band> pageFooters;

  Band* findBand(std::string_view name);
  Section* findSection(std::string_view name);
  Element* findElement(std::string_view name);
  // Every band of the layout, children included, in layout order.
  void forEachBand(const std::function<void(Band&)>& visit);
};

// Factories for layouts written in C++.
Element makeLabel(std::string name, Rect r, std::string text);
Element makeField(std::string name, Rect r, std::string field, std::string mask = {});
Element makeMemo(std::string name, Rect r, std::string text);
Element makeSum(std::string name, Rect r, std::string field, std::string mask = {},
                SumScope scope = SumScope::Auto);
Element makeSystem(std::string name, Rect r, std::string templateText);
Element makeImage(std::string name, Rect r, std::string file);
Element makeLine(std::string name, Rect r, double penWidth = 1);
Element makeBox(std::string name, Rect r, double penWidth = 1);
Element makeBarcode(std::string name, Rect r, Symbology symbology, std::string field);
Band makeBand(BandKind kind, std::string name, double height, std::vector<Element> elements = {});

}  // namespace lumenar::report
