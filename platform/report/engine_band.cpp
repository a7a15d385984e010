// One band print: its handlers (exactly once), its content, its placement.
#include "platform/report/engine.h"
#include "platform/report/value_format.h"

namespace lumenar::report::detail {

// Prints one band for its loop's current record. printBand makes the band's event, and prepare
// runs the before-print handlers and resolves the content before anything is placed, so a page
// break or split moves finished content without running this band's handlers again. finish follows
// placement with the same event, and the children come after their parent. rebind ties an element
// to a field of its source, and systemText fills date, time and record marks.
PrintEvent Engine::event(Band& band, Loop& loop) {
  PrintEvent ev{report_, band};
  ev.data = loop.data;
  ev.recNo = loop.recNo;
  const bool breaking = pendingBreak_ && pageHasBody_;
  // A pending break is carried out only at placement, after the handlers ran, so the number is
  // foretold: on page 3 the event says 4, or 1 when the break also opens a new section.
  ev.page = breaking && sectionPending_ ? 1 : pageNumber() + (breaking ? 1 : 0);
  return ev;
}

bool Engine::runHandler(const std::string& name, PrintEvent& ev) {
  if (name.empty()) return true;
  Handler* h = report_.handler(name);
  if (!h) throw ReportError("Evento \"" + name + "\" não registrado");
  (*h)(ev);
  return ev.print;
}

std::optional<BandContent> Engine::prepare(Band& band, Loop& loop, PrintEvent& ev) {
  if (!band.visible) return std::nullopt;
  if (!runHandler(band.beforePrint, ev)) return std::nullopt;
  // Tested after the handler, so a height changed there counts; a hidden band has already returned
  // without running its handler.
  if (band.height <= 0) return std::nullopt;
  suppressed_.assign(band.elements.size(), 0);
  for (std::size_t i = 0; i < band.elements.size(); ++i) {
    Element& e = band.elements[i];
    if (e.beforePrint.empty() || !e.visible) continue;
    // A fresh event per element keeps one handler's refusal from hiding the elements after it, or
    // the band.
    PrintEvent eev = event(band, loop);
    eev.element = &e;
    suppressed_[i] = runHandler(e.beforePrint, eev) ? 0 : 1;
  }
  return resolve(band, loop, suppressed_);
}

void Engine::finish(Band& band, Loop& loop, PrintEvent& ev) {
  runHandler(band.afterPrint, ev);
  for (Element& e : band.elements) {
    if (e.kind != ElementKind::Sum || !e.resetAfterPrint) continue;
    auto it = sums_.find(&e);
    if (it != sums_.end()) it->second.reset();
  }
}

bool Engine::printBand(Band& band, Loop& loop) {
  PrintEvent ev = event(band, loop);
  std::optional<BandContent> content = prepare(band, loop, ev);
  if (!content) return false;
  placeBody(band, std::move(*content), loop);
  finish(band, loop, ev);
  for (Band& child : band.children) printBand(child, loop);
  return true;
}

bool Engine::printBodyBands(std::vector<Band>& bands, Loop& loop) {
  bool any = false;
  // printBand stands left of the ||, so the bands after a printed one still get their turn.
  for (Band& b : bands) any = printBand(b, loop) || any;
  return any;
}

const db::Value& Engine::rebind(const Element& e, const Band& band, ElementField& ef) {
  ef.dataSource = e.dataSource;
  ef.source = e.dataSource.empty() ? places_.at(&band).source : e.dataSource;
  if (ef.source.empty())
    throw ReportError("Elemento \"" + e.name + "\" ligado ao campo \"" + e.field + "\" sem fonte de dados");
  ef.data = source(ef.source);
  ef.dataVersion = report_.dataVersion();
  ef.resolved = true;
  return readField(ef.data, e.field, ef.slot, ef.source);
}

std::string Engine::systemText(const std::string& templ, const Loop& loop) const {
  std::string out;
  for (std::size_t i = 0; i < templ.size();) {
    const std::size_t open = templ.find('{', i);
    const std::size_t close = open == std::string::npos ? open : templ.find('}', open);
    if (close == std::string::npos) {
      out.append(templ, i, std::string::npos);
      break;
    }
    out.append(templ, i, open - i);
    const std::string token = templ.substr(open + 1, close - open - 1);
    const std::size_t colon = token.find(':');
    const std::string name = token.substr(0, colon);
    // Only the first colon divides: {time:hh:nn} gives the name time and the format hh:nn.
    const std::string format = colon == std::string::npos ? std::string() : token.substr(colon + 1);
    if (name == "date")
      out += formatDateTime(now_, format.empty() ? "dd/mm/yyyy" : format);
    else if (name == "time")
      out += formatDateTime(now_, format.empty() ? "hh:nn:ss" : format);
    else if (name == "recno")
      out += std::to_string(loop.recNo);
    else
      out.append(templ, open, close - open + 1);  // {page} and {pages} wait for placement
    i = close + 1;
  }
  return out;
}

}  // namespace lumenar::report::detail
