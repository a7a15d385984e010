/*
 * Reads a report layout from JSON, refusing keys and band types it does not recognise instead of
 * skipping them. loadLayout reads the file and calls parseLayout, which parses the text and gives
 * the tree to a fresh Reader. The Reader descends recursively: layout calls items, items calls
 * band or section, section calls items again for its own bands, and band calls element. Along the
 * way it keeps the path for error messages, the default font and the names already used.
 */
#include "platform/report/layout_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <set>
#include <sstream>

#include "platform/base/file_read.h"

namespace lumenar::report {

namespace {

using nlohmann::json;

// Bounds no real layout comes near; beyond them a file is broken or hostile.
constexpr int kMaxNesting = 64;
// The largest layout the program ships is under 20 KB.
constexpr std::uintmax_t kMaxLayoutFileBytes = 4u << 20;
constexpr double kMaxFontPoints = 400;
constexpr double kMaxLengthMm = 10'000;  // 10 m, for positions and sizes alike

class Reader {
 public:
  Layout layout(const json& j);

 private:
  [[noreturn]] void fail(const std::string& what) const { throw LayoutError(path_ + ": " + what); }
  void allow(const json& j, std::initializer_list<std::string_view> keys) const;
  template <class T>
  T get(const json& j, const char* key, T fallback) const;
  std::string text(const json& j, const char* key) const { return get<std::string>(j, key, {}); }
  template <class E>
  E choice(const json& j, const char* key, E fallback, std::initializer_list<std::pair<std::string_view, E>> options) const;
  Color color(const json& j, const char* key, Color fallback) const;
  // A position or size in layout units, or in millimetres, within 10 m.
  double length(const json& j, const char* key, double fallback) const;
  double lengthMm(const json& j, const char* key, double fallback) const;
  void withinReach(double mm, const std::string& what) const;

  PageSetup page(const json& j);
  Font font(const json& j, Font base) const;
  void items(const json& list, bool topLevel, Layout* layout, Section* owner, Body& body);
  Band band(const json& j, BandKind kind);
  Section section(const json& j, SectionKind kind);
  Element element(const json& j);
  void uniqueName(const std::string& name, std::set<std::string>& seen);

  // Where the reader stands, for example layout.bands[2].elements[0]; fail puts it in front of the
  // message.
  std::string path_ = "layout";
  Font defaultFont_;
  // Shared by bands and sections, so a group and a band cannot have the same name; elements have a
  // set of their own.
  std::set<std::string> bandNames_;
  std::set<std::string> elementNames_;
};

// Adds one step to the path and puts the old text back when the scope ends, also when an exception
// leaves it. By then fail has already copied the longer path into its message.
struct PathGuard {
  std::string& path;
  std::string saved;
  PathGuard(std::string& p, const std::string& add) : path(p), saved(p) { path += add; }
  ~PathGuard() { path = saved; }
};

// The objects of a layout pass this check, so a misspelt "heigth" is an error and not a silent
// default. A key that a reader below starts to use must be added to its list too.
void Reader::allow(const json& j, std::initializer_list<std::string_view> keys) const {
  if (!j.is_object()) fail("an object was expected");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (std::string_view k : keys) known = known || k == it.key();
    if (!known) fail("unknown key \"" + it.key() + "\"");
  }
}

// The fallback applies only when the key is missing: a null or a value that does not convert
// fails. No return is needed after fail, which never returns.
template <class T>
T Reader::get(const json& j, const char* key, T fallback) const {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    fail(std::string("wrong type for \"") + key + "\"");
  }
}

template <class E>
E Reader::choice(const json& j, const char* key, E fallback,
                 std::initializer_list<std::pair<std::string_view, E>> options) const {
  const std::string v = text(j, key);
  if (v.empty()) return fallback;
  for (const auto& [name, value] : options)
    if (name == v) return value;
  fail(std::string("unknown value \"") + v + "\" for \"" + key + "\"");
}

// Empty text gives the caller's fallback, so an empty "background" is white and an empty "fill" is
// black.
Color Reader::color(const json& j, const char* key, Color fallback) const {
  const std::string v = text(j, key);
  if (v.empty()) return fallback;
  std::optional<Color> c = Color::parse(v);
  if (!c) fail("bad colour \"" + v + "\"");
  return *c;
}

// Tests for being inside the limit and negates that, so a NaN, which fails such a comparison, is
// refused too. Negative positions pass down to -10 m.
void Reader::withinReach(double mm, const std::string& what) const {
  if (!(std::abs(mm) <= kMaxLengthMm)) fail(what + " lies beyond 10 m");
}

// The value is turned into millimetres for the check alone and returned in layout units: 37795
// passes, while 37796 is about 10000.2 mm and fails.
double Reader::length(const json& j, const char* key, double fallback) const {
  const double v = get<double>(j, key, fallback);
  withinReach(unitsToMm(v), std::string("\"") + key + "\"");
  return v;
}

double Reader::lengthMm(const json& j, const char* key, double fallback) const {
  const double v = get<double>(j, key, fallback);
  withinReach(v, std::string("\"") + key + "\"");
  return v;
}

PageSetup Reader::page(const json& j) {
  PathGuard g(path_, ".page");
  allow(j, {"paper", "orientation", "width", "height", "margins", "continuous", "columns", "columnGap", "pagesPerRecord"});
  const Orientation o = choice(j, "orientation", Orientation::Portrait,
                               {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}});
  PageSetup p;
  try {
    p = PageSetup::paper(get<std::string>(j, "paper", "A4"), o);
  } catch (const std::invalid_argument&) {
    fail("unknown paper \"" + text(j, "paper") + "\"");
  }
  if (j.contains("width") || j.contains("height")) {
    // A lone width would leave the height at the fallback of 0.
    if (!j.contains("width") || !j.contains("height")) fail("width and height go together");
    p.setSizeMm(lengthMm(j, "width", 0), lengthMm(j, "height", 0));
    // setSizeMm has replaced the size that paper had turned, so the turn is made here again, but
    // only for a size given upright: landscape 100 by 150 becomes 150 by 100, and 150 by 100
    // stays. Portrait leaves the numbers as given.
    if (o == Orientation::Landscape && p.width < p.height) std::swap(p.width, p.height);
  }
  if (j.contains("margins")) {
    const auto m = get<std::vector<double>>(j, "margins", {});
    // Checked before the indexing below; without the key the setup keeps its 10 mm margins.
    if (m.size() != 4) fail("margins are [left, top, right, bottom]");
    for (double mm : m) withinReach(mm, "\"margins\"");
    p.setMarginsMm(m[0], m[1], m[2], m[3]);
  }
  p.continuous = get<bool>(j, "continuous", false);
  p.columns = get<int>(j, "columns", 1);
  p.pagesPerRecord = get<bool>(j, "pagesPerRecord", false);
  if (p.columns < 1) fail("columns must be at least 1");
  p.columnGap = mmToUnits(lengthMm(j, "columnGap", 0));
  return p;
}

// Keys left out keep the value from base, so an element that sets only "bold" keeps the layout's
// family and size.
Font Reader::font(const json& j, Font base) const {
  allow(j, {"family", "size", "bold", "italic", "underline"});
  base.family = get<std::string>(j, "family", base.family);
  base.size = get<double>(j, "size", base.size);
  if (!(base.size >= 1 && base.size <= kMaxFontPoints)) fail("font size must be 1 to 400 points");
  base.bold = get<bool>(j, "bold", base.bold);
  base.italic = get<bool>(j, "italic", base.italic);
  base.underline = get<bool>(j, "underline", base.underline);
  return base;
}

void Reader::uniqueName(const std::string& name, std::set<std::string>& seen) {
  if (!name.empty() && !seen.insert(name).second) fail("the name \"" + name + "\" is used twice");
}

Layout Reader::layout(const json& j) {
  allow(j, {"name", "page", "font", "dataSource", "bands"});
  Layout l;
  l.name = text(j, "name");
  if (j.contains("page")) l.page = page(j.at("page"));
  if (j.contains("font")) l.font = font(j.at("font"), l.font);
  // Must be set before items runs, because elements copy it while being read.
  defaultFont_ = l.font;
  l.dataSource = text(j, "dataSource");
  if (j.contains("bands")) items(j.at("bands"), true, &l, nullptr, l.body);
  return l;
}

// Sorts a "bands" list into the lists of its owner. At top level layout is set and owner is null,
// inside a section the reverse, and the topLevel tests in the branches keep the null one from
// being used. body belongs to whichever of them owns the list.
void Reader::items(const json& list, bool topLevel, Layout* layout, Section* owner, Body& body) {
  if (!list.is_array()) fail("\"bands\" must be a list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    PathGuard g(path_, ".bands[" + std::to_string(i) + "]");
    const json& j = list[i];
    // Tested before the type is read: find on a non-object reports a missing key, and the error
    // would then blame an empty band type.
    if (!j.is_object()) fail("an object was expected");
    const std::string type = text(j, "type");
    if (type == "group" || type == "subDetail") {
      const bool group = type == "group";
      // With the two tests below, this keeps a body to details plus sub-details or to a single
      // group, whatever order the file lists them in. Looking at the front section is enough,
      // since a group enters only an empty body and nothing may join it.
      if (group && (!body.sections.empty() || !body.details.empty()))
        fail("a group stands alone: no detail band, sub-detail or second group beside it");
      if (!group && !body.sections.empty() && body.sections.front().kind == SectionKind::Group)
        fail("a sub-detail cannot stand beside a group");
      body.sections.push_back(section(j, group ? SectionKind::Group : SectionKind::SubDetail));
    } else if (type == "detail") {
      if (!body.sections.empty() && body.sections.front().kind == SectionKind::Group)
        fail("a detail band cannot stand beside a group");
      body.details.push_back(band(j, BandKind::Detail));
    } else if (topLevel && type == "title") {
      layout->titles.push_back(band(j, BandKind::Title));
    } else if (topLevel && type == "pageHeader") {
      layout->pageHeaders.push_back(band(j, BandKind::PageHeader));
    } else if (topLevel && type == "columnHeader") {
      layout->columnHeaders.push_back(band(j, BandKind::ColumnHeader));
    } else if (topLevel && type == "summary") {
      layout->summaries.push_back(band(j, BandKind::Summary));
    } else if (topLevel && type == "pageFooter") {
      layout->pageFooters.push_back(band(j, BandKind::PageFooter));
    } else if (!topLevel && type == "header") {
      owner->headers.push_back(band(j, BandKind::Header));
    } else if (!topLevel && type == "footer") {
      owner->footers.push_back(band(j, BandKind::Footer));
    } else {
      fail("band type \"" + type + "\" not allowed here");
    }
  }
}

// The two kinds accept different keys, so "fields" on a sub-detail or "dataSource" on a group is
// refused. The reads below can then serve both kinds: a key the kind does not allow is absent and
// gives its default.
Section Reader::section(const json& j, SectionKind kind) {
  if (kind == SectionKind::Group)
    allow(j, {"type", "name", "fields", "newPageBefore", "newPageAfter", "keepTogether", "bands"});
  else
    allow(j, {"type", "name", "dataSource", "printIfEmpty", "bands"});
  Section s;
  s.kind = kind;
  s.name = text(j, "name");
  uniqueName(s.name, bandNames_);
  if (kind == SectionKind::SubDetail) {
    s.dataSource = text(j, "dataSource");
    if (s.dataSource.empty()) fail("a sub-detail needs a \"dataSource\"");
  }
  if (j.contains("fields")) {
    const json& f = j.at("fields");
    // "A;;B" gives the keys A and B, as empty parts are dropped; a JSON list is taken as it
    // stands.
    if (f.is_string()) {
      std::stringstream in(f.get<std::string>());
      for (std::string part; std::getline(in, part, ';');)
        if (!part.empty()) s.keyFields.push_back(part);
    } else {
      s.keyFields = get<std::vector<std::string>>(j, "fields", {});
    }
  }
  s.newPageBefore = get<bool>(j, "newPageBefore", false);
  s.newPageAfter = get<bool>(j, "newPageAfter", false);
  s.keepTogether = get<bool>(j, "keepTogether", false);
  s.printIfEmpty = get<bool>(j, "printIfEmpty", false);
  // s is still a local here, so the pointer to it holds for the whole nested read. Nested names go
  // into the same sets, so uniqueness spans all levels.
  if (j.contains("bands")) items(j.at("bands"), false, nullptr, &s, s.body);
  return s;
}

// The caller decides the kind. A child may carry a "type", but it is not read, and children can
// have children of their own.
Band Reader::band(const json& j, BandKind kind) {
  allow(j, {"type", "name", "height", "visible", "newPageBefore", "newPageAfter", "keepTogether",
            "printOnEveryPage", "beforePrint", "afterPrint", "elements", "children"});
  Band b;
  b.kind = kind;
  b.name = text(j, "name");
  uniqueName(b.name, bandNames_);
  b.height = length(j, "height", 0);
  b.visible = get<bool>(j, "visible", true);
  b.newPageBefore = get<bool>(j, "newPageBefore", false);
  b.newPageAfter = get<bool>(j, "newPageAfter", false);
  b.keepTogether = get<bool>(j, "keepTogether", false);
  // Left unset when the key is absent, so the default that depends on the band's kind can still
  // apply; false is a choice of its own.
  if (j.contains("printOnEveryPage")) b.printOnEveryPage = get<bool>(j, "printOnEveryPage", false);
  b.beforePrint = text(j, "beforePrint");
  b.afterPrint = text(j, "afterPrint");
  if (j.contains("elements")) {
    const json& list = j.at("elements");
    if (!list.is_array()) fail("\"elements\" must be a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      PathGuard g(path_, ".elements[" + std::to_string(i) + "]");
      b.elements.push_back(element(list[i]));
    }
  }
  if (j.contains("children")) {
    const json& list = j.at("children");
    if (!list.is_array()) fail("\"children\" must be a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      PathGuard g(path_, ".children[" + std::to_string(i) + "]");
      b.children.push_back(band(list[i], BandKind::Child));
    }
  }
  return b;
}

// Keys are checked against one list for all kinds, so a barcode key on a label is accepted and
// stored. Without a "type" the element is a label.
Element Reader::element(const json& j) {
  allow(j, {"type", "name", "rect", "visible", "beforePrint", "font", "color", "background", "align",
            "valign", "rotation", "borders", "frame", "text", "prefix", "suffix", "mask", "wordWrap",
            "stretch", "dataSource", "field", "function", "scope", "group", "resetAfterPrint", "file",
            "fit", "penWidth", "fill", "symbology", "showText", "moduleWidth", "wideRatio"});
  Element e;
  e.kind = choice(j, "type", ElementKind::Label,
                  {{"label", ElementKind::Label}, {"field", ElementKind::Field}, {"memo", ElementKind::Memo},
                   {"sum", ElementKind::Sum}, {"system", ElementKind::System}, {"image", ElementKind::Image},
                   {"line", ElementKind::Line}, {"box", ElementKind::Box}, {"barcode", ElementKind::Barcode}});
  e.name = text(j, "name");
  uniqueName(e.name, elementNames_);
  const auto r = get<std::vector<double>>(j, "rect", {});
  // Also makes the rect compulsory: a missing one arrives as an empty list.
  if (r.size() != 4) fail("\"rect\" is [left, top, width, height]");
  for (double v : r) withinReach(unitsToMm(v), "\"rect\"");
  e.rect = {r[0], r[1], r[2], r[3]};
  e.visible = get<bool>(j, "visible", true);
  e.beforePrint = text(j, "beforePrint");
  e.font = j.contains("font") ? font(j.at("font"), defaultFont_) : defaultFont_;
  e.color = color(j, "color", Color::black());
  if (j.contains("background")) e.background = color(j, "background", Color::white());
  e.align = choice(j, "align", HAlign::Left,
                   {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right},
                    {"justify", HAlign::Justify}});
  e.valign = choice(j, "valign", VAlign::Top,
                    {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
  e.rotation = get<int>(j, "rotation", 0);
  if (e.rotation % 90 != 0) fail("rotation is 0, 90, 180 or 270");
  // Brings any quarter turn into 0 to 270: -90 gives -90 + 360 = 270, and 450 gives 90.
  e.rotation = ((e.rotation % 360) + 360) % 360;
  if (j.contains("frame")) {
    const double w = length(j, "frame", 0);
    e.borders = {w, w, w, w, Color::black()};
  }
  // Read after "frame" and replaces it whole: a frame of 1 together with borders that set only
  // left to 2 leaves 2 on the left and 0 on the other sides.
  if (j.contains("borders")) {
    const json& b = j.at("borders");
    allow(b, {"left", "top", "right", "bottom", "color"});
    e.borders = {length(b, "left", 0), length(b, "top", 0), length(b, "right", 0), length(b, "bottom", 0),
                 color(b, "color", Color::black())};
  }
  e.text = text(j, "text");
  e.prefix = text(j, "prefix");
  e.suffix = text(j, "suffix");
  e.mask = text(j, "mask");
  e.wordWrap = get<bool>(j, "wordWrap", true);
  const bool shape = e.kind == ElementKind::Line || e.kind == ElementKind::Box;
  e.stretch = get<bool>(j, "stretch", !shape);
  e.dataSource = text(j, "dataSource");
  e.field = text(j, "field");
  // A count needs no field. The raw text is compared because e.function is not set until further
  // down.
  if ((e.kind == ElementKind::Field || e.kind == ElementKind::Sum) && e.field.empty() &&
      text(j, "function") != "count")
    fail("a " + text(j, "type") + " needs a \"field\"");
  e.function = choice(j, "function", SumFunction::Sum,
                      {{"sum", SumFunction::Sum}, {"count", SumFunction::Count}, {"avg", SumFunction::Average},
                       {"min", SumFunction::Min}, {"max", SumFunction::Max}});
  e.scope = choice(j, "scope", SumScope::Auto,
                   {{"auto", SumScope::Auto}, {"group", SumScope::Group}, {"loop", SumScope::Loop},
                    {"page", SumScope::Page}, {"report", SumScope::Report}});
  e.scopeGroup = text(j, "group");
  e.resetAfterPrint = get<bool>(j, "resetAfterPrint", false);
  e.file = text(j, "file");
  e.fit = choice(j, "fit", ImageFit::KeepAspect,
                 {{"stretch", ImageFit::Stretch}, {"keepAspect", ImageFit::KeepAspect}, {"center", ImageFit::Center}});
  e.penWidth = length(j, "penWidth", 1);
  if (j.contains("fill")) e.fill = color(j, "fill", Color::black());
  e.symbology = choice(j, "symbology", Symbology::Code128,
                       {{"ean13", Symbology::Ean13}, {"code128", Symbology::Code128},
                        {"code128a", Symbology::Code128A}, {"code128b", Symbology::Code128B},
                        {"code128c", Symbology::Code128C}, {"i2of5", Symbology::Interleaved2of5},
                        {"qrcode", Symbology::QrCode}});
  e.showText = get<bool>(j, "showText", false);
  e.moduleWidth = length(j, "moduleWidth", 0);
  e.wideRatio = get<double>(j, "wideRatio", 3);
  if (!(e.wideRatio >= 2 && e.wideRatio <= 3)) fail("wideRatio must be 2 to 3");
  return e;
}

}  // namespace

// Takes the text through three stages: a depth check while parsing, syntax, then meaning in the
// Reader. The depth limit also bounds the recursion of items, section and band.
Layout parseLayout(std::string_view text) {
  json j;
  // Refused while parsing, before a deep document costs memory or stack.
  const json::parser_callback_t depthLimit = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxNesting) throw LayoutError("layout: nested deeper than 64 levels");
    return true;
  };
  try {
    j = json::parse(text, depthLimit);
  } catch (const json::exception& e) {
    // Bad syntax, and a number no double holds ("1e3088"), said alike.
    throw LayoutError(std::string("layout: invalid JSON: ") + e.what());
  }
  return Reader().layout(j);
}

// Callers get LayoutError for a file that cannot be read as well as for one that cannot be
// understood; the latter message starts with the file's path.
Layout loadLayout(const std::filesystem::path& file) {
  std::string text;
  try {
    text = readBoundedFile(file, kMaxLayoutFileBytes);
  } catch (const FileReadError& e) {
    throw LayoutError(e.what());
  }
  try {
    return parseLayout(text);
  } catch (const LayoutError& e) {
    throw LayoutError(file.string() + ": " + e.what());
  }
}

}  // namespace lumenar::report
