#pragma once
// A report: a mutable layout, the data it reads and the band handlers, laid out
// into a page model by run().
//
// Handler rule: run() walks the data once, in data order, and runs each
// handler exactly once per band print (a page header once per page, a detail
// band once per record, a reprinted group header once per reprint). A band
// moved to the next page, or split across pages, is not handled again, and the
// total page count ("{pages}") is filled in after the walk, so "page n/m"
// costs no second pass.
//
// Handlers may change any element, band height (0 hides the band), visibility
// and binding, group keys and the page setup of later pages, keep running
// totals, and read and write the database; they must not add or remove bands
// or elements while the report runs.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/report/data.h"
#include "platform/report/layout.h"
#include "platform/report/page_model.h"

namespace lumenar::report {

class Report;
class TextMetrics;

class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PrintEvent {
  Report& report;
  Band& band;
  Element* element = nullptr;  // set for an element's handler
  ReportData* data = nullptr;  // the source the band walks (null outside a loop)
  bool print = true;           // false: nothing of this band (or element) prints now
  int page = 1;                // 1-based page the band goes to, as far as known now
  bool lastPage = false;       // page footers: this is the report's last page
  int recNo = 0;               // record number within the band's loop

  // A field of the band's current record; throws ReportError when unknown.
  const db::Value& value(std::string_view field) const;
  Element& operator[](std::string_view elementName) const;
};

using Handler = std::function<void(PrintEvent&)>;

struct RunOptions {
  const TextMetrics* metrics = nullptr;  // the approximate metrics when null
  std::optional<Timestamp> now;          // system date and time; the clock when empty
};

class Report {
 public:
  explicit Report(Layout layout);

  Layout& layout() { return layout_; }
  // Lookups throw ReportError for unknown names.
  Band& band(std::string_view name);
  Section& section(std::string_view name);
  Element& element(std::string_view name);

  // Binds a source by the name bands and elements use (Layout::dataSource for
  // the main one). The report does not own it.
  void setData(std::string name, ReportData& data);
  ReportData* data(std::string_view name) const;
  // Changes whenever a source is bound: what was looked up before may be stale.
  unsigned dataVersion() const { return dataVersion_; }

  // Handlers by the name a band or element refers to.
  void setHandler(std::string name, Handler handler);
  // Register a handler and attach it to a band or element (naming it after
  // the band, e.g. "detalheBeforePrint", when the layout named none).
  void onBeforePrint(std::string_view band, Handler handler);
  void onAfterPrint(std::string_view band, Handler handler);
  void onElementPrint(std::string_view element, Handler handler);

  void setGroupFields(std::string_view group, std::vector<std::string> fields);
  void setGroupKey(std::string_view group, GroupKey key);

  // Lays the report out once. Throws ReportError for a handler or source the
  // layout names and nobody registered, or a field a source lacks.
  PageModel run(const RunOptions& options = {});

  Handler* handler(std::string_view name);

 private:
  Layout layout_;
  std::map<std::string, ReportData*, std::less<>> data_;
  unsigned dataVersion_ = 0;
  std::map<std::string, Handler, std::less<>> handlers_;
  bool running_ = false;
  std::map<std::string, Element*, std::less<>> runElements_;  // found while it runs
};

}  // namespace lumenar::report
