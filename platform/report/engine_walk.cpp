// The data walk: records in data order, groups cutting the record stream where
// their keys change, sub-details walking their own source per master record,
// and the sums fed once per record.
#include <algorithm>
#include <ctime>
#include <iterator>

#include "platform/report/engine.h"
#include "platform/report/page_pack.h"

namespace lumenar::report::detail {

// Walks the report's records and decides which bands print, in what order, and which sums each
// record feeds. The constructor first notes every band's source, group and kind and sets up the
// sums; run then drives runRecords, which calls runGroup or runRecord, and these come back to
// runRecords for nested bodies and sub-details. A Loop holds the position in one source, while
// groups_ stacks the open groups and sub-details: groupBroken reads it to end a group, and
// startPage to repeat headers. Page totals are filled in last, once the page count is known.
void Loop::first() {
  recNo = 0;
  if (data)
    data->first();
  else
    virtualEof = false;
}

void Loop::next() {
  if (data)
    data->next();
  else
    virtualEof = true;
}

bool Loop::eof() const { return data ? data->eof() : virtualEof; }

const db::Value* FieldSlot::find(ReportData* d, const std::string& name) {
  data = d;
  field = name;
  number = d->fieldNumber(name);
  return number < 0 ? nullptr : d->valueOf(number);
}

void Engine::fieldMissing(const std::string& field, const std::string& source) {
  throw ReportError("Campo \"" + field + "\" não encontrado em \"" + source + "\"");
}

void Accumulator::reset() {
  sum = Decimal();
  count = 0;
  min.reset();
  max.reset();
}

void Accumulator::feed(const db::Value& v) {
  // Counted before the null test, because feed passes a null for a sum with no field, and a Count
  // must still go up for that record.
  ++count;
  if (db::isNull(v)) return;
  Decimal d;
  if (const auto* dec = std::get_if<Decimal>(&v))
    d = *dec;
  else if (const auto* i = std::get_if<std::int64_t>(&v))
    d = Decimal::fromInt(*i);
  else if (const auto* f = std::get_if<double>(&v))
    d = Decimal::fromDouble(*f, 6);
  else if (auto parsed = Decimal::parse(db::toText(v)))
    d = *parsed;
  else
    return;
  sum += d;
  // Only a least or greatest value asked for is followed: a listing's sums
  // add a column row after row.
  if (function == SumFunction::Min && (!min || d < *min)) min = d;
  if (function == SumFunction::Max && (!max || d > *max)) max = d;
}

db::Value Accumulator::result() const {
  switch (function) {
    case SumFunction::Count: return static_cast<std::int64_t>(count);
    case SumFunction::Average:
      return count ? sum.divide(Decimal::fromInt(count), std::max(sum.scale(), 6)) : Decimal();
    // With no number fed, the least and greatest come out as zero, not as null.
    case SumFunction::Min: return min ? db::Value(*min) : db::Value(Decimal());
    case SumFunction::Max: return max ? db::Value(*max) : db::Value(Decimal());
    case SumFunction::Sum: break;
  }
  return sum;
}

Engine::Engine(Report& report, const RunOptions& options)
    : report_(report),
      layout_(report.layout()),
      metrics_(options.metrics ? *options.metrics : approximateMetrics()) {
  model_.table = std::make_shared<PageTable>();
  if (options.now) {
    now_ = *options.now;
  } else {
    now_ = {today(), timeNow()};
  }
  BandPlace root{layout_.dataSource, {}, BandKind::Detail, false};
  auto frame = [&](std::vector<Band>& bands, BandKind kind) {
    BandPlace p = root;
    p.kind = kind;
    collect(bands, p);
  };
  frame(layout_.pageHeaders, BandKind::PageHeader);
  frame(layout_.titles, BandKind::Title);
  frame(layout_.columnHeaders, BandKind::ColumnHeader);
  collectBody(layout_.body, root);
  frame(layout_.summaries, BandKind::Summary);
  frame(layout_.pageFooters, BandKind::PageFooter);
}

// Places and sums are keyed by the address of the band or element, so the layout's vectors must
// not grow or move after this. A handler name that is not registered throws here, before the first
// page is started.
void Engine::collect(std::vector<Band>& bands, const BandPlace& place) {
  for (Band& b : bands) {
    places_[&b] = place;
    if (!b.beforePrint.empty() && !report_.handler(b.beforePrint))
      throw ReportError("Evento \"" + b.beforePrint + "\" não registrado");
    if (!b.afterPrint.empty() && !report_.handler(b.afterPrint))
      throw ReportError("Evento \"" + b.afterPrint + "\" não registrado");
    for (Element& e : b.elements) {
      if (!e.beforePrint.empty() && !report_.handler(e.beforePrint))
        throw ReportError("Evento \"" + e.beforePrint + "\" não registrado");
      if (e.kind != ElementKind::Sum) continue;
      Accumulator a;
      a.source = e.dataSource.empty() ? place.source : e.dataSource;
      a.field = e.field;
      a.function = e.function;
      a.scope = e.scope;
      a.group = e.scopeGroup.empty() ? place.group : e.scopeGroup;
      // The order of the tests matters: a sum in the footer of a group inside a sub-detail has
      // both a group and a sub-detail around it, and takes the group.
      if (a.scope == SumScope::Auto) {
        if (place.kind == BandKind::PageFooter || place.kind == BandKind::PageHeader)
          a.scope = SumScope::Page;
        else if (!place.group.empty())
          a.scope = SumScope::Group;
        else if (place.inSubDetail)
          a.scope = SumScope::Loop;
        else
          a.scope = SumScope::Report;
      }
      sums_[&e] = a;
    }
    collect(b.children, place);
  }
}

void Engine::collectBody(Body& body, const BandPlace& place) {
  collect(body.details, place);
  for (Section& s : body.sections) {
    BandPlace inner = place;
    if (s.kind == SectionKind::Group) {
      inner.group = s.name;
      inner.inSubDetail = false;
    } else {
      inner.source = s.dataSource;
      // An outer group cuts the master's records, not this source's, so automatic sums in here
      // must not fall back on it.
      inner.group.clear();
      inner.inSubDetail = true;
    }
    BandPlace h = inner;
    h.kind = BandKind::Header;
    collect(s.headers, h);
    collectBody(s.body, inner);
    BandPlace f = inner;
    f.kind = BandKind::Footer;
    collect(s.footers, f);
  }
}

ReportData* Engine::source(const std::string& name) {
  ReportData* d = report_.data(name);
  if (!d) throw ReportError("Fonte de dados \"" + name + "\" não ligada ao relatório");
  return d;
}

Loop Engine::makeLoop(const std::string& name) {
  Loop loop;
  loop.name = name;
  if (!name.empty()) loop.data = source(name);
  // The loop keeps pointers into sums_, which the constructor has filled; adding or removing sums
  // during the walk could leave them dangling.
  for (auto& [element, acc] : sums_)
    if (acc.source == name) loop.sums.push_back(&acc);
  return loop;
}

PageModel Engine::run() {
  Loop root = makeLoop(layout_.dataSource);
  rootLoop_ = &root;
  // Goes to the first record before the first page starts, since the page headers and titles
  // printed there may show its fields.
  root.first();
  startPage();
  runRecords(root, layout_.body);
  printBodyBands(layout_.summaries, root);
  // Must come before fillPageTotals: the last page's footers can add texts that wait for the
  // total.
  finishPage(true);
  fillPageTotals();
  if (pageFile_) pageFile_->flush();
  return std::move(model_);
}

// "{pages}" is known once the walk is over: each page that shows it is
// filled in, a packed page through the texts it kept aside for it.
void Engine::fillPageTotals() {
  for (std::size_t i = 0; i < pendingTotals_.size();) {
    const int number = pendingTotals_[i].page;
    Page& page = model_.pages[static_cast<std::size_t>(number)];
    // The pages of the record the page belongs to (all pages when not per record).
    const auto next = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), number);
    const int end = next == sectionStarts_.end() ? static_cast<int>(model_.pages.size()) : *next;
    // With section starts 0, 3 and 5 and 7 pages in all, page 3 finds the next start 5 and gets 5
    // - 3 = 2, while page 6 finds none and gets 7 - 5 = 2.
    const std::string total = std::to_string(end - *std::prev(next));
    std::vector<std::string> late;
    for (; i < pendingTotals_.size() && pendingTotals_[i].page == number; ++i) {
      std::string text = pendingTotals_[i].templ;
      for (std::size_t at; (at = text.find("{pages}")) != std::string::npos;) text.replace(at, 7, total);
      if (page.packed)
        late.push_back(std::move(text));
      else
        std::get<TextItem>(page.items[pendingTotals_[i].item].shape).text = std::move(text);
    }
    if (page.packed) page.packed = withLateTexts(*page.packed, std::move(late));
  }
}

void Engine::runRecords(Loop& loop, Body& body) {
  Section* group = nullptr;
  for (Section& s : body.sections)
    if (s.kind == SectionKind::Group) group = &s;
  // Open groups are tested before each record, so an inner walk also stops when an outer group on
  // the same loop changes.
  while (!loop.eof() && !groupBroken(loop)) {
    if (group) {
      runGroup(*group, loop);
    } else {
      runRecord(loop, body);
      loop.next();
    }
  }
}

void Engine::runRecord(Loop& loop, Body& body) {
  if (layout_.page.pagesPerRecord && &loop == rootLoop_ && loop.recNo > 0) {
    // Only asks for the break; the next body band placed carries it out, so no page is started for
    // a record that prints nothing.
    pendingBreak_ = true;
    sectionPending_ = true;
  }
  ++loop.recNo;
  bool fed = false;
  for (Band& b : body.details) {
    if (printBand(b, loop) && !fed) {
      feed(loop);  // after placement, so a page sum counts the record on its page
      fed = true;
    }
  }
  // A record whose detail bands were all hidden or refused still counts in the sums, once.
  if (!fed) feed(loop);
  for (Section& s : body.sections)
    if (s.kind == SectionKind::SubDetail) runSubDetail(s);
}

namespace {

// Adds up the headers down through nested groups to the first detail band, at their set heights,
// before any stretching: headers of 20 and 10 over a detail of 5 ask for 35.
double firstLinesHeight(const Section& g) {
  double h = 0;
  for (const Band& b : g.headers)
    if (b.visible) h += b.height;
  if (!g.body.details.empty()) return h + g.body.details.front().height;
  for (const Section& s : g.body.sections)
    if (s.kind == SectionKind::Group) return h + firstLinesHeight(s);
  return h;
}

}  // namespace

void Engine::runGroup(Section& group, Loop& loop) {
  const std::string key = groupKey(group, loop);
  // Instances are counted over the whole run, so the group's first one starts no new page.
  if (group.newPageBefore && ++groupInstances_[&group] > 1) pendingBreak_ = true;
  resetSums(SumScope::Group, group.name);
  if (group.keepTogether) ensureSpace(firstLinesHeight(group));
  printBodyBands(group.headers, loop);
  // Pushed only after the headers are printed and popped before the footers: a page started by
  // either would otherwise repeat the headers marked for every page.
  groups_.push_back({&group, &loop, key});
  runRecords(loop, group.body);
  groups_.pop_back();
  printBodyBands(group.footers, loop);
  if (group.newPageAfter) pendingBreak_ = true;
}

void Engine::runSubDetail(Section& sub) {
  // A new loop for each master record, so record numbers start again at 1 and the source is read
  // from its first record.
  Loop loop = makeLoop(sub.dataSource);
  loop.first();
  if (!loop.eof() || sub.printIfEmpty) {
    resetSums(SumScope::Loop, loop.name);
    printBodyBands(sub.headers, loop);
    // Its headers marked printOnEveryPage repeat on the pages its records continue on.
    groups_.push_back({&sub, &loop, groupKey(sub, loop)});
    runRecords(loop, sub.body);
    groups_.pop_back();
    printBodyBands(sub.footers, loop);
  }
}

std::string Engine::groupKey(Section& group, Loop& loop) {
  if (group.keyFunction) return loop.data ? group.keyFunction(*loop.data) : std::string();
  if (!loop.data) return {};
  std::string key;
  std::vector<FieldSlot>& slots = groupFields_[&group];
  slots.resize(group.keyFields.size());
  for (std::size_t i = 0; i < group.keyFields.size(); ++i) {
    key += db::toText(readField(loop.data, group.keyFields[i], slots[i], loop.name));
    // The separator keeps field borders in the key: "ab" with "c" differs from "a" with "bc",
    // though the joined letters are the same.
    key += '\x1f';
  }
  return key;
}

bool Engine::groupBroken(Loop& loop) {
  for (ActiveGroup& g : groups_)
    if (g.loop == &loop && groupKey(*g.group, loop) != g.key) return true;
  return false;
}

void Engine::feed(Loop& loop) {
  for (Accumulator* acc : loop.sums) {
    if (acc->field.empty() || !loop.data) {
      acc->feed(db::Value());
      continue;
    }
    acc->feed(readField(loop.data, acc->field, acc->slot, loop.name));
  }
}

void Engine::resetSums(SumScope scope, const std::string& name) {
  for (auto& [element, acc] : sums_) {
    if (acc.scope != scope) continue;
    // The name is a group's for Group scope and a source's for Loop scope; for other scopes it is
    // ignored.
    if ((scope == SumScope::Group && acc.group != name) || (scope == SumScope::Loop && acc.source != name))
      continue;
    acc.reset();
  }
}

}  // namespace lumenar::report::detail
