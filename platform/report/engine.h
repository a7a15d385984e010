#pragma once
// Internal: the single pass that walks the data and lays bands out on pages.
// Only report.cpp and the engine's own files include this header.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/identifier.h"
#include "platform/base/decimal.h"
#include "platform/report/band_growth.h"
#include "platform/report/report.h"
#include "platform/report/text_fit.h"
#include "platform/report/text_metrics.h"
#include "platform/report/text_widths.h"

namespace lumenar::report {
class PageFile;
}

namespace lumenar::report::detail {

// The same as a == b, asked for every cell of a listing: the numbers first
// and the family compared in line (a field added to Font belongs here too).
inline bool sameFont(const Font& a, const Font& b) {
  return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
         sameIdentifier(a.family, b.family);
}

// A source walked by the engine. Without data it yields one record, so a
// layout bound to nothing prints its body once.
struct Accumulator;

struct Loop {
  std::string name;
  ReportData* data = nullptr;
  std::vector<Accumulator*> sums;  // the sums fed from its records
  bool virtualEof = false;
  int recNo = 0;

  void first();
  void next();
  bool eof() const;
};

// Where a band sits in the layout.
struct BandPlace {
  std::string source;  // the loop it prints for
  std::string group;   // innermost enclosing group ("" outside groups)
  BandKind kind = BandKind::Detail;
  bool inSubDetail = false;
};

// A field of a source, looked up by name on first use and read by number
// after that (the binding is checked on each read: handlers may change it).
struct FieldSlot {
  ReportData* data = nullptr;
  std::string field;
  int number = -1;

  const db::Value* read(ReportData* d, const std::string& name) {
    if (d == data && number >= 0 && sameIdentifier(name, field)) return d->valueOf(number);  // as found before
    return find(d, name);
  }
  const db::Value* find(ReportData* d, const std::string& name);
};

struct Accumulator {
  std::string source;
  std::string field;
  FieldSlot slot;
  SumFunction function = SumFunction::Sum;
  SumScope scope = SumScope::Report;
  std::string group;
  Decimal sum;
  std::int64_t count = 0;
  std::optional<Decimal> min;
  std::optional<Decimal> max;

  void reset();
  void feed(const db::Value& v);
  db::Value result() const;
};

// A band's items for one print. They are written onto the current page
// where they stay, at the band's own coordinates until put() places them (a
// listing's row is neither built aside nor moved item by item): the page's
// items from first on, count of them. A band that may not stay there (a page
// break ahead, a split, a column of a label sheet) takes them off the page
// first (Engine::detach) and keeps them in items.
struct BandContent {
  double height = 0;
  bool splittable = false;
  bool onPage = true;
  std::size_t first = 0, count = 0;  // on the page
  std::vector<PageItem> items;       // taken off the page
  // By place among the band's items: the memo lines that may go to the next
  // page (ascending), and texts with {page}/{pages} still to fill.
  std::vector<std::size_t> memoLines;
  std::vector<std::pair<std::size_t, std::string>> pageTemplates;
};

struct ActiveGroup {
  Section* group;
  Loop* loop;
  std::string key;
};

class Engine {
 public:
  // A picture file a layout names: its bytes, or why it cannot be shown.
  struct PictureFile {
    std::shared_ptr<const std::string> bytes;
    std::string why;
  };
  Engine(Report& report, const RunOptions& options);
  PageModel run();

 private:
  // Data walk (engine_walk.cpp).
  void collect(std::vector<Band>& bands, const BandPlace& place);
  void collectBody(Body& body, const BandPlace& place);
  Loop makeLoop(const std::string& source);
  void runRecords(Loop& loop, Body& body);
  void runRecord(Loop& loop, Body& body);
  void runGroup(Section& group, Loop& loop);
  void runSubDetail(Section& sub);
  std::string groupKey(Section& group, Loop& loop);
  bool groupBroken(Loop& loop);
  void feed(Loop& loop);
  void resetSums(SumScope scope, const std::string& name);

  // Bands (engine_band.cpp).
  bool printBodyBands(std::vector<Band>& bands, Loop& loop);
  bool printBand(Band& band, Loop& loop);
  std::optional<BandContent> prepare(Band& band, Loop& loop, PrintEvent& ev);
  void finish(Band& band, Loop& loop, PrintEvent& ev);
  bool runHandler(const std::string& name, PrintEvent& ev);
  PrintEvent event(Band& band, Loop& loop);
  struct ElementField;
  // ef: what was found for the element last time (its band's cache). Asked
  // for every cell: the usual answer, the source as found before, is read
  // here and the rest looked up in rebind().
  const db::Value& fieldValue(const Element& e, const Band& band, ElementField& ef);
  const db::Value& rebind(const Element& e, const Band& band, ElementField& ef);
  ReportData* source(const std::string& name);
  std::string systemText(const std::string& templ, const Loop& loop) const;

  // Content (band_content.cpp).
  // Writes the band's items onto the current page.
  BandContent resolve(Band& band, Loop& loop, const std::vector<char>& suppressed);
  FitBand fitBandOf(const Band& band) const;
  void cellText(const Element& e, const Band& band, const Loop& loop, ElementField& ef, std::string& out);

  // What every item of an element shares, looked up once per element and
  // checked on each use (handlers may change an element's font): its name
  // and font as the model's table keeps them, and the font's line height.
  struct ElementStyle {
    std::string_view name;
    const Font* font = nullptr;
    double lineHeight = 0;
  };
  // s: what was found for the element last time (empty the first time).
  const ElementStyle& style(const Element& e, ElementStyle& s) {
    // Asked for every cell: the usual answer, nothing changed, is checked here.
    const Font* f = s.font;
    if (f && sameFont(*f, e.font) && sameIdentifier(s.name, e.name)) return s;
    return restyle(e, s);
  }
  const ElementStyle& restyle(const Element& e, ElementStyle& s);

  // Pages (engine_page.cpp).
  void startPage();
  void finishPage(bool last);
  void packFinishedPages();
  void fillPageTotals();
  void newPage();
  void placeBody(Band& band, BandContent content, Loop& loop);
  // Takes the content's items off the page they were written on.
  void detach(BandContent& content);
  // Places the content's items on the page at (x, y).
  void put(Band& band, BandContent& content, double x, double y, int recNo, bool continuation);
  void flushRow();
  double available() const { return bottomLimit_ - y_; }
  void ensureSpace(double height);
  double footerReserve();

  // How an element's field was resolved in this run.
  struct ElementField {
    bool resolved = false;
    std::string dataSource;  // the element's own binding it was resolved for
    std::string source;      // the source it reads: its own or its band's
    ReportData* data = nullptr;  // that source, as bound when the report's data version was
    unsigned dataVersion = 0;
    FieldSlot slot;
  };
  // Throws ReportError when the source has no such field.
  const db::Value& readField(ReportData* d, const std::string& field, FieldSlot& slot, const std::string& source) {
    if (const db::Value* v = slot.read(d, field)) return *v;
    fieldMissing(field, source);
  }
  [[noreturn]] static void fieldMissing(const std::string& field, const std::string& source);

  Report& report_;
  Layout& layout_;
  const TextMetrics& metrics_;
  TextWidths widths_{metrics_};  // every text measured once per font
  Timestamp now_;
  std::map<const Band*, BandPlace> places_;
  std::map<const Element*, Accumulator> sums_;
  std::unordered_map<const Section*, std::vector<FieldSlot>> groupFields_;
  // What each element of a band was found to be, by its place in the band:
  // looked up once per band print, not once per cell.
  struct BandElements {
    std::vector<ElementStyle> styles;
    std::vector<ElementField> fields;
  };
  std::unordered_map<const Band*, BandElements> bandElements_;
  std::vector<std::vector<std::string>> lines_;  // resolve()'s lines per element, reused
  // resolve()'s scratch per item of the band: how each text is fitted,
  // whether a box or rule stretches, and the blocks that grew.
  std::vector<FitRole> roles_;
  std::vector<char> stretches_;
  BandGrowth growth_;
  // A band print's scratch, kept from row to row: which elements a handler
  // suppressed and which resolve() shows.
  std::vector<char> suppressed_, shown_;  // bytes: read and written once per cell
  std::map<std::string, PictureFile> pictureFiles_;  // read once per run
  std::vector<std::string> wrappedInPlace(const Element& e, const Font& font, const std::string& text,
                                          double lineHeight);
  std::vector<ActiveGroup> groups_;
  std::map<const Section*, int> groupInstances_;

  PageModel model_;
  struct PendingTotal {
    int page;
    std::size_t item;
    std::string templ;
  };
  std::vector<PendingTotal> pendingTotals_;  // in page order, a page's in item order
  std::size_t latePacked_ = 0;               // pending totals of pages already packed
  std::size_t packedPages_ = 0;  // pages before this one are packed
  std::shared_ptr<PageFile> pageFile_;  // where packed pages go (none: they stay in memory)
  bool pageFileAsked_ = false;
  std::vector<PageItem> spare_;  // a packed page's item vector, kept for the next page
  int page_ = -1;
  // Pages numbered per record of the main source: where the current record's
  // pages start, every record's start, and a start waiting for the next page.
  int sectionStart_ = 0;
  std::vector<int> sectionStarts_{0};
  bool sectionPending_ = false;
  int pageNumber() const { return page_ - sectionStart_ + 1; }
  double y_ = 0;
  double bottomLimit_ = 0;
  bool pageHasBody_ = false;
  bool pendingBreak_ = false;
  bool inFrame_ = false;  // printing page headers/footers: no page breaks
  int column_ = 0;
  double rowTop_ = 0;
  double rowHeight_ = 0;
  Loop* rootLoop_ = nullptr;
};

inline const db::Value& Engine::fieldValue(const Element& e, const Band& band, ElementField& ef) {
  if (ef.resolved && ef.dataVersion == report_.dataVersion() && ef.dataSource == e.dataSource) [[likely]]
    return readField(ef.data, e.field, ef.slot, ef.source);
  return rebind(e, band, ef);
}

}  // namespace lumenar::report::detail

namespace lumenar::report::detail {

// Bars of a bar code element as filled boxes (and its text line, in font),
// or nothing for a value the symbology cannot hold (barcode_items.cpp).
void barcodeItems(const Element& e, std::string_view value, std::string_view name, FontRef font, double lineHeight,
                  std::vector<PageItem>& out);

}  // namespace lumenar::report::detail
