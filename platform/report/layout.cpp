/*
 * Holds the parts of the layout model that need code: colour parsing, page measures, searches
 * through the band tree and factories for elements and bands. forEachBand fixes the walking order,
 * and Layout's band and element searches are built on it, so the first match in that order wins.
 * Found pointers lead into the layout's own vectors and can go stale once those vectors grow or
 * shrink.
 */
#include "platform/report/layout.h"

#include <stdexcept>

namespace lumenar::report {

std::optional<Color> Color::parse(std::string_view text) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 255}},       {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
      {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},      {"gray", {128, 128, 128, 255}},
      {"silver", {192, 192, 192, 255}}, {"navy", {0, 0, 128, 255}},     {"maroon", {128, 0, 0, 255}},
  };
  for (const Named& n : kNames)
    if (n.name == text) return n.color;
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  auto hex = [&](std::size_t i) -> int {
    const char c = text[i];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 255 and is replaced only by a fourth pair: seven characters run the loop for p
  // = 0 to 2, nine for p = 0 to 3. "#ff8000" gives 255, 128, 0, 255.
  std::uint8_t parts[4] = {0, 0, 0, 255};
  for (std::size_t p = 0; p * 2 + 1 < text.size(); ++p) {
    const int hi = hex(1 + p * 2);
    const int lo = hex(2 + p * 2);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[p] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

PageSetup PageSetup::paper(std::string_view name, Orientation o) {
  PageSetup p;
  if (name == "A4")
    p.setSizeMm(210, 297);
  else if (name == "A5")
    p.setSizeMm(148, 210);
  else if (name == "Letter")
    p.setSizeMm(215.9, 279.4);
  else if (name == "Legal")
    p.setSizeMm(215.9, 355.6);
  else
    throw std::invalid_argument("unknown paper " + std::string(name));
  // The sizes above are upright, so landscape A4 becomes 297 by 210 mm. The margins keep their
  // sides.
  if (o == Orientation::Landscape) std::swap(p.width, p.height);
  return p;
}

void PageSetup::setSizeMm(double widthMm, double heightMm) {
  width = mmToUnits(widthMm);
  height = mmToUnits(heightMm);
}

void PageSetup::setMarginsMm(double left, double top, double right, double bottom) {
  marginLeft = mmToUnits(left);
  marginTop = mmToUnits(top);
  marginRight = mmToUnits(right);
  marginBottom = mmToUnits(bottom);
}

// The gaps lie between columns, so n columns have n - 1 of them: 190 mm of content in 3 columns
// with 5 mm gaps gives (190 - 10) / 3 = 60 mm. A count below 1 is taken as 1, which avoids
// dividing by zero.
double PageSetup::columnWidth() const {
  const int n = columns < 1 ? 1 : columns;
  return (contentWidth() - columnGap * (n - 1)) / n;
}

// Searches the band's own elements before its children, depth first; an empty name matches the
// first unnamed element.
Element* Band::findElement(std::string_view name) {
  for (Element& e : elements)
    if (e.name == name) return &e;
  for (Band& c : children)
    if (Element* e = c.findElement(name)) return e;
  return nullptr;
}

namespace {

// Visits a band before its children. The callback may change the band it gets, even its children,
// but must not add or remove bands in the list being walked, which would invalidate the loop.
void visitBands(std::vector<Band>& bands, const std::function<void(Band&)>& visit) {
  for (Band& b : bands) {
    visit(b);
    visitBands(b.children, visit);
  }
}

// Declared ahead because sections hold bodies and bodies hold sections, so the two functions call
// each other.
void visitBody(Body& body, const std::function<void(Band&)>& visit);

void visitSection(Section& s, const std::function<void(Band&)>& visit) {
  visitBands(s.headers, visit);
  visitBody(s.body, visit);
  visitBands(s.footers, visit);
}

void visitBody(Body& body, const std::function<void(Band&)>& visit) {
  visitBands(body.details, visit);
  for (Section& s : body.sections) visitSection(s, visit);
}

Section* findIn(Body& body, std::string_view name) {
  for (Section& s : body.sections) {
    if (s.name == name) return &s;
    if (Section* inner = findIn(s.body, name)) return inner;
  }
  return nullptr;
}

}  // namespace

void Layout::forEachBand(const std::function<void(Band&)>& visit) {
  visitBands(pageHeaders, visit);
  visitBands(titles, visit);
  visitBands(columnHeaders, visit);
  visitBody(body, visit);
  visitBands(summaries, visit);
  visitBands(pageFooters, visit);
}

Band* Layout::findBand(std::string_view name) {
  Band* found = nullptr;
  // forEachBand cannot stop early, so the test on found keeps later matches from replacing the
  // first.
  forEachBand([&](Band& b) {
    if (!found && b.name == name) found = &b;
  });
  return found;
}

Section* Layout::findSection(std::string_view name) { return findIn(body, name); }

Element* Layout::findElement(std::string_view name) {
  Element* found = nullptr;
  forEachBand([&](Band& b) {
    // Children need no search of their own here, as forEachBand visits them as bands.
    for (Element& e : b.elements)
      if (!found && e.name == name) found = &e;
  });
  return found;
}

// Base of the other element factories, which call it directly or through one another and then
// overwrite the kind.
Element makeLabel(std::string name, Rect r, std::string text) {
  Element e;
  e.kind = ElementKind::Label;
  e.name = std::move(name);
  e.rect = r;
  e.text = std::move(text);
  return e;
}

Element makeField(std::string name, Rect r, std::string field, std::string mask) {
  Element e = makeLabel(std::move(name), r, {});
  e.kind = ElementKind::Field;
  e.field = std::move(field);
  e.mask = std::move(mask);
  return e;
}

Element makeMemo(std::string name, Rect r, std::string text) {
  Element e = makeLabel(std::move(name), r, std::move(text));
  e.kind = ElementKind::Memo;
  return e;
}

Element makeSum(std::string name, Rect r, std::string field, std::string mask, SumScope scope) {
  Element e = makeField(std::move(name), r, std::move(field), std::move(mask));
  e.kind = ElementKind::Sum;
  e.scope = scope;
  return e;
}

Element makeSystem(std::string name, Rect r, std::string templateText) {
  Element e = makeLabel(std::move(name), r, std::move(templateText));
  e.kind = ElementKind::System;
  return e;
}

Element makeImage(std::string name, Rect r, std::string file) {
  Element e = makeLabel(std::move(name), r, {});
  e.kind = ElementKind::Image;
  e.file = std::move(file);
  return e;
}

Element makeLine(std::string name, Rect r, double penWidth) {
  Element e = makeLabel(std::move(name), r, {});
  e.kind = ElementKind::Line;
  e.penWidth = penWidth;
  // A line keeps its designed size when the band grows; makeBox inherits this.
  e.stretch = false;
  return e;
}

Element makeBox(std::string name, Rect r, double penWidth) {
  Element e = makeLine(std::move(name), r, penWidth);
  e.kind = ElementKind::Box;
  return e;
}

Element makeBarcode(std::string name, Rect r, Symbology symbology, std::string field) {
  Element e = makeField(std::move(name), r, std::move(field));
  e.kind = ElementKind::Barcode;
  e.symbology = symbology;
  return e;
}

Band makeBand(BandKind kind, std::string name, double height, std::vector<Element> elements) {
  Band b;
  b.kind = kind;
  b.name = std::move(name);
  b.height = height;
  b.elements = std::move(elements);
  return b;
}

}  // namespace lumenar::report
