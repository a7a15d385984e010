#pragma once
// A shipped layout run over the data of a busy shop, whatever its handlers
// would read: every source it names holds every field it binds, as many rows
// as fill two pages of a listing, names as wide as their columns and every
// seventh one longer, and two clients (each group key changes halfway). Handlers are left out, so what prints is the
// layout's own captions and the data: what a way out of the report must keep.
// Given samples (a field's value by its name, as a shop's database holds
// it), every record shows those instead, where a field has one.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/report/data.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "platform/report/text_metrics.h"

namespace lumenar::test {

class FilledLayout {
 public:
  static constexpr int kRows = 90;   // a listing's main source
  static constexpr int kLinked = 3;  // each other source, walked once per record

  explicit FilledLayout(report::Layout layout, std::map<std::string, db::Value> samples = {})
      : report_(std::move(layout)), samples_(std::move(samples)) {
    report::Layout& l = report_.layout();
    std::set<std::string> handlers;
    sources_.insert(l.dataSource);
    l.forEachBand([&](report::Band& band) {
      handlers.insert(band.beforePrint);
      handlers.insert(band.afterPrint);
      for (report::Element& e : band.elements) {
        handlers.insert(e.beforePrint);
        sources_.insert(e.dataSource);
        if (e.kind == report::ElementKind::Barcode) e.visible = false;  // bars need codes, not names
        if (e.kind == report::ElementKind::Image) e.file.clear();
        if (e.field.empty()) continue;
        Kind& k = kinds_[e.field];
        room_.try_emplace(e.field, e.rect.w, e.font);
        if (e.mask.find("dd") != std::string::npos || e.mask.find("yy") != std::string::npos)
          k = Kind::Date;
        else if (k != Kind::Date && (e.kind == report::ElementKind::Sum || e.mask.find('0') != std::string::npos))
          k = Kind::Number;
      }
    });
    walkSections(l.body);
    handlers.erase("");
    sources_.erase("");
    for (const std::string& h : handlers) report_.setHandler(h, [](report::PrintEvent&) {});
    std::vector<std::string> fields;
    for (const auto& [name, kind] : kinds_) fields.push_back(name);
    for (const std::string& s : sources_) {
      tables_.push_back(std::make_unique<report::MemoryTable>(fields));
      const int rows = s == l.dataSource ? kRows : kLinked;
      for (int r = 0; r < rows; ++r) {
        std::vector<db::Value> row;
        for (const auto& [name, kind] : kinds_) row.push_back(value(name, kind, r, r >= rows / 2));
        tables_.back()->append(std::move(row));
      }
      tables_.back()->first();
      report_.setData(s, *tables_.back());
    }
  }

  report::PageModel run(const report::TextMetrics* metrics = nullptr) {
    report::RunOptions o;
    o.now = Timestamp{makeDate(2026, 12, 16), Time{14, 5, 9}};
    o.metrics = metrics;
    return report_.run(o);
  }
  const report::Layout& layout() { return report_.layout(); }

  // The fields every layout of the list binds, by name.
  static std::set<std::string> fieldsOf(const std::vector<report::Layout>& layouts) {
    std::set<std::string> out;
    for (report::Layout l : layouts)
      l.forEachBand([&](report::Band& band) {
        for (const report::Element& e : band.elements)
          if (!e.field.empty()) out.insert(e.field);
      });
    return out;
  }

 private:
  enum class Kind { Text, Number, Date };

  void walkSections(report::Body& body) {
    for (report::Section& s : body.sections) {
      sources_.insert(s.dataSource);
      for (const std::string& f : s.keyFields) {
        kinds_.try_emplace(f, Kind::Text);
        keys_.insert(f);
      }
      walkSections(s.body);
    }
  }

  // A name as wide as its element, or, on every seventh row, a long one.
  std::string name(const std::string& field, int n) const {
    std::string text = "Parafuso sextavado zincado com porca e arruela lisa inox";
    const auto room = room_.find(field);
    if (n % 7 != 3 && room != room_.end())
      while (text.size() > 1 && report::approximateMetrics().width(room->second.second,
                                                                   text + " " + std::to_string(n)) > room->second.first)
        text.pop_back();
    return text + " " + std::to_string(n);
  }

  db::Value value(const std::string& field, Kind kind, int row, bool secondClient) const {
    if (const auto sample = samples_.find(field); sample != samples_.end() && !keys_.count(field)) return sample->second;
    const int n = keys_.count(field) ? 100 + (secondClient ? 1 : 0) : row + 1;
    switch (kind) {
      case Kind::Date:
        return makeDate(2026, keys_.count(field) ? 11 + (secondClient ? 1 : 0) : 12, 1 + n % 28);
      case Kind::Number:
        return *Decimal::parse(std::to_string(n * 1037) + ".45");
      case Kind::Text:
        break;
    }
    if (keys_.count(field)) return "Cliente " + std::to_string(n) + " Comércio de Materiais Elétricos Ltda";
    return name(field, n);
  }

  report::Report report_;
  std::map<std::string, db::Value> samples_;
  std::map<std::string, Kind> kinds_;
  std::map<std::string, std::pair<double, report::Font>> room_;  // an element's width and font, by its field
  std::set<std::string> keys_;
  std::set<std::string> sources_;
  std::vector<std::unique_ptr<report::MemoryTable>> tables_;
};

}  // namespace lumenar::test
