/*
 * Keeps a report's layout together with the data sources and handlers registered for it by name,
 * and runs it through the engine. Bands, sections and elements are looked up in the layout, and an
 * unknown name throws ReportError; data and handler return null instead. The layout holds only
 * handler names, so registering a handler may first have to give its band or element one.
 */
#include "platform/report/report.h"

#include "platform/report/engine.h"

namespace lumenar::report {

// An event without data and a record without the field end in the same error.
const db::Value& PrintEvent::value(std::string_view field) const {
  const db::Value* v = data ? data->find(field) : nullptr;
  if (!v) throw ReportError("Campo \"" + std::string(field) + "\" não encontrado");
  return *v;
}

Element& PrintEvent::operator[](std::string_view elementName) const {
  return report.element(elementName);
}

Report::Report(Layout layout) : layout_(std::move(layout)) {}

Band& Report::band(std::string_view name) {
  Band* b = layout_.findBand(name);
  if (!b) throw ReportError("Banda \"" + std::string(name) + "\" não existe no relatório " + layout_.name);
  return *b;
}

Section& Report::section(std::string_view name) {
  Section* s = layout_.findSection(name);
  if (!s) throw ReportError("Grupo \"" + std::string(name) + "\" não existe no relatório " + layout_.name);
  return *s;
}

Element& Report::element(std::string_view name) {
  // While the report runs its elements stay where they are: a handler's
  // lookups, made for every record, are found again by name.
  if (running_)
    if (const auto known = runElements_.find(name); known != runElements_.end()) return *known->second;
  Element* e = layout_.findElement(name);
  if (!e) throw ReportError("Elemento \"" + std::string(name) + "\" não existe no relatório " + layout_.name);
  // Reached only when the element exists, so a failed lookup is not remembered. The pointer leads
  // into layout_ and is kept only until the run ends.
  if (running_) runElements_.emplace(std::string(name), e);
  return *e;
}

// Only the address is kept: the caller owns the data and must keep it alive while the report may
// use it. The version rises at every call, even when the same source is set again.
void Report::setData(std::string name, ReportData& data) {
  data_[std::move(name)] = &data;
  ++dataVersion_;
}

ReportData* Report::data(std::string_view name) const {
  auto it = data_.find(name);
  return it == data_.end() ? nullptr : it->second;
}

void Report::setHandler(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

Handler* Report::handler(std::string_view name) {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

// A name already in the layout is kept, so bands that share it share the new handler too. Without
// one, a band named "Itens" gets "ItensBeforePrint".
void Report::onBeforePrint(std::string_view bandName, Handler h) {
  Band& b = band(bandName);
  if (b.beforePrint.empty()) b.beforePrint = b.name + "BeforePrint";
  setHandler(b.beforePrint, std::move(h));
}

void Report::onAfterPrint(std::string_view bandName, Handler h) {
  Band& b = band(bandName);
  if (b.afterPrint.empty()) b.afterPrint = b.name + "AfterPrint";
  setHandler(b.afterPrint, std::move(h));
}

void Report::onElementPrint(std::string_view elementName, Handler h) {
  Element& e = element(elementName);
  if (e.beforePrint.empty()) e.beforePrint = e.name + "BeforePrint";
  setHandler(e.beforePrint, std::move(h));
}

// Drops a key function set earlier, whereas setGroupKey leaves the key fields in place.
void Report::setGroupFields(std::string_view group, std::vector<std::string> fields) {
  Section& s = section(group);
  s.keyFields = std::move(fields);
  s.keyFunction = nullptr;
}

void Report::setGroupKey(std::string_view group, GroupKey key) { section(group).keyFunction = std::move(key); }

PageModel Report::run(const RunOptions& options) {
  // The destructor ends the running state even when the engine throws, so remembered element
  // pointers do not outlast the run.
  struct Running {
    Report& r;
    explicit Running(Report& report) : r(report) { r.running_ = true; }
    ~Running() {
      r.running_ = false;
      r.runElements_.clear();
    }
  } running(*this);
  return detail::Engine(*this, options).run();
}

}  // namespace lumenar::report
