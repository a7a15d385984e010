/*
 * Turns a financial layout and the settings of one run into pages, shows them in the preview and
 * settles the database writes made while printing. previewFinancial drives it: buildPages joins
 * the layout, the heading, the run's overrides, the data and the handlers, and running the report
 * fires those handlers. They share a FinancialRun, through which they read options, leave messages
 * and write. The writes stand or fall together in PrintWrites, which is finished only after the
 * preview call returns. The number and text helpers are used by the handlers of the single
 * reports, so a change to their rounding shows in all of those.
 */
#include "reports/financial/financial.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/layout_json.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "reports/state.h"
#include "finance/titles/empty_date.h"

namespace lumenar::reports::financial {

namespace {

// The places a mask prints: the digits after its first point.
int maskPlaces(std::string_view mask) {
  // Only the first section counts: "##,###,##0.00;-##,###,##0.00;0.00" gives 2. A mask without a
  // point gives 0, and counting stops at the first character that is neither 0 nor #, so "0.0%"
  // gives 1.
  const std::string_view first = mask.substr(0, mask.find(';'));
  const auto dot = first.find('.');
  if (dot == std::string_view::npos) return 0;
  int n = 0;
  for (std::size_t i = dot + 1; i < first.size() && (first[i] == '0' || first[i] == '#'); ++i) ++n;
  return n;
}

// A size of 0 keeps the base font's size, whereas bold is always set from the argument, whatever
// the base font has.
report::Element label(const report::Font& base, std::string name, report::Rect r, std::string text, double size = 0,
                      bool bold = false, report::HAlign align = report::HAlign::Left) {
  report::Element e = report::makeLabel(std::move(name), r, std::move(text));
  e.font = base;
  if (size > 0) e.font.size = size;
  e.font.bold = bold;
  e.align = align;
  return e;
}

}  // namespace

std::string masked(const char* mask, const Decimal& value) {
  return formatWithMask(mask, value.rescaled(maskPlaces(mask), Decimal::Rounding::HalfEven));
}

// A null column counts as zero, so sums and products need no null test of their own.
Decimal money(const db::Value& v) {
  return db::isNull(v) ? Decimal::fromScaled(0, kMoneyPlaces) : db::toDecimal(v, kMoneyPlaces);
}
Decimal money(const report::PrintEvent& ev, std::string_view field) { return money(ev.value(field)); }

// Multiplies and divides in one step with kProductPlaces; the rounding to printed places is left
// to masked(), so sums are built from the finer figures.
Decimal percentOf(const Decimal& percent, const Decimal& value) {
  return percent.mulDiv(value, Decimal::fromInt(100), kProductPlaces);
}

// How far a lies above b, in percent: 100 over 80 gives (1.25 − 1) × 100 = 25. b must not be zero,
// so callers test it first. The quotient carries four extra places because the multiplication by
// 100 moves its error two places up.
Decimal margin(const Decimal& a, const Decimal& b) {
  return (a.divide(b, kProductPlaces + 4) - Decimal::fromInt(1))
      .mulDiv(Decimal::fromInt(100), Decimal::fromInt(1), kProductPlaces);
}

// With nothing counted the sum itself comes back, which avoids a division by zero.
Decimal averageOr(const Decimal& sum, std::int64_t count) {
  return count > 0 ? sum.divide(Decimal::fromInt(count), kProductPlaces) : sum;
}

bool settled(const db::Value& baixa) { return !finance::isEmptyDate(baixa); }

std::string dateText(const db::Value& v) { return db::isNull(v) ? std::string() : toBr(db::toDate(v)); }

std::string text(const report::PrintEvent& ev, std::string_view field) { return db::toText(ev.value(field)); }

// A trade name made only of spaces counts as missing; one that is used comes back with its spaces
// untouched.
std::string displayName(const report::PrintEvent& ev, std::string_view tradeName, std::string_view name) {
  const std::string trade = text(ev, tradeName);
  return trade.find_first_not_of(' ') != std::string::npos ? trade : text(ev, name);
}

// --- writes while printing ---

PrintWrites::PrintWrites(db::Transaction& tr) : tr_(tr) {}

// Covers a run that never reached finish(), for instance because building the pages threw: its
// writes are taken back.
PrintWrites::~PrintWrites() {
  if (!finished_ && savepoint_) savepoint_->rollback();
}

// The savepoint is opened with the first write, so a report that writes nothing sets none. After a
// failure or after finish() further calls do nothing and return 0; a caller that needs to tell
// this from "no row matched" asks failed(). The first error is the one kept.
std::int64_t PrintWrites::run(std::string_view sql, const db::NamedValues& params) {
  if (failed_ || finished_) return 0;
  try {
    if (!savepoint_) savepoint_.emplace(tr_);
    return db::execute(tr_, sql, params);
  } catch (const db::DbError& e) {
    failed_ = true;
    lockConflict_ = e.isLockConflict();
    error_ = e.what();
    return 0;
  }
}

// Commits all the writes or takes all of them back; a repeated call only returns the first
// outcome.
bool PrintWrites::finish() {
  if (finished_) return !failed_;
  finished_ = true;
  // No savepoint means nothing was written, yet failed_ can be set even so, when opening the
  // savepoint was itself what failed.
  if (!savepoint_) return !failed_;
  if (failed_) {
    // Goes back only to the savepoint, so work done earlier in the same transaction stays.
    savepoint_->rollback();
    return false;
  }
  try {
    // This commits the whole transaction, not just these writes, and keeps it usable. The commit
    // also ends the savepoint, which is why the savepoint object is told so next.
    tr_.commitRetaining();
    savepoint_->endedByCommit();
    return true;
  } catch (const db::DbError& e) {
    failed_ = true;
    error_ = e.what();
    savepoint_->rollback();
    return false;
  }
}

// --- the run ---

std::string FinancialRun::option(std::string_view name) const {
  // An option that was not set reads as an empty string, so callers cannot tell it from one left
  // blank.
  const auto it = run.options.find(std::string(name));
  return it == run.options.end() ? std::string() : it->second;
}

db::Transaction& FinancialRun::tr() { return session.conexao.IB_TVKTAB; }

std::optional<db::Value> FinancialRun::param(std::string_view name) const {
  // The first query that has a parameter of this name wins.
  for (const LayoutQuery& q : run.queries)
    for (const auto& [n, v] : q.params)
      if (n == name) return v;
  return std::nullopt;
}

// The seller chosen on the panel goes before the vvend parameter of the run's queries. With no
// code, a null one or no matching row, the row comes back without found set. A chosen code must be
// numeric, since stoll throws on other text.
SellerRow readSeller(FinancialRun& fr) {
  SellerRow row;
  std::optional<db::Value> code;
  if (const std::string chosen = fr.option("vvend"); !chosen.empty())
    code = db::Value{std::int64_t{std::stoll(chosen)}};
  if (!code) code = fr.param("vvend");
  if (!code || db::isNull(*code)) return row;
  db::Query q(fr.tr(), "vendedorrel");
  q.setSql("select * from vendedor where cod=:vcod");
  q.setParam("vcod", *code);
  q.open();
  if (q.isEmpty()) return row;
  row.found = true;
  row.cod = db::toInt64(q.fieldByName("COD").value());
  row.nome = q.fieldByName("NOME").asString();
  row.comissao = money(q.fieldByName("COMISSAO").value());
  row.fiva = q.fieldByName("FIVA").asString();
  // The columns count from 1 and the arrays from 0: k = 0 reads MAR1I, MAR1F and COM01.
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string n = std::to_string(k + 1);
    row.marI[k] = money(q.fieldByName("MAR" + n + "I").value());
    row.marF[k] = money(q.fieldByName("MAR" + n + "F").value());
    row.com[k] = money(q.fieldByName("COM0" + n).value());
  }
  return row;
}

std::string configSwitch(FinancialRun& fr, std::string_view column) {
  // The column is one of our own switch names, never outside input.
  const db::Value v = db::selectValue(fr.tr(), "select first 1 " + std::string(column) + " from configura");
  // A null switch reads as an empty string, so a comparison with "S" takes it as off.
  return db::isNull(v) ? std::string() : db::toText(v);
}

Decimal FinancialRun::totped(std::string_view sql, const db::NamedValues& params) {
  // Counts calls, including those that find no row and return zero.
  ++totpedReads;
  db::Query q(tr(), "totped");
  q.setSql(std::string(sql));
  for (const auto& [name, v] : params) q.setParam(name, v);
  q.open();
  return q.isEmpty() ? Decimal::fromScaled(0, kMoneyPlaces) : money(q.fieldByName("TOTPED").value());
}

// Takes down the SQL text and the current parameter values, from which buildPages can open a query
// of its own.
LayoutQuery layoutQuery(const char* name, db::Query& q) {
  LayoutQuery out{name, q.sql().text(), {}};
  for (const db::Param& p : q.params()) out.params.emplace_back(p.name(), p.value());
  return out;
}

// --- layouts ---

const FinancialLayout& layoutNamed(std::span<const FinancialLayout> table, std::string_view name) {
  for (const FinancialLayout& e : table)
    if (name == e.name) return e;
  // An unknown name is a programming error, so it throws. The reference returned points into the
  // table, which must outlive it.
  throw std::logic_error("financial layout missing: " + std::string(name));
}

// Parses the layout and puts the common heading above it: two side columns of 150 and the title
// between them, so a content width of 700 leaves 400 for the centre.
report::Layout financialLayout(const FinancialLayout& entry) {
  report::Layout layout = report::parseLayout(entry.json);
  const double width = layout.page.contentWidth();
  const double middle = 150, centre = width - 2 * middle;
  const report::Font f = layout.font;
  std::vector<report::Element> e;
  e.push_back(label(f, "marca", {0, 0, middle, 10}, "Lumenar", 6));
  e.push_back(label(f, "fonesuporte", {0, 10, middle, 10}, "", 6));
  e.push_back(label(f, "empnome", {middle, 0, centre, 16}, "", 11, true, report::HAlign::Center));
  e.push_back(label(f, "titulo", {middle, 17, centre, 14}, entry.title, 10, true, report::HAlign::Center));
  double y = 32;
  // Subtitles start empty under their own names, so that the run's captions can fill them, and
  // each takes 12 more in height.
  for (const char* sub : entry.subtitles) {
    e.push_back(label(f, sub, {middle - 60, y, centre + 120, 12}, "", 0, false, report::HAlign::Center));
    y += 12;
  }
  report::Element when = report::makeSystem("impressao", {width - middle, 0, middle, 12}, "{date} {time:hh:nn}");
  when.align = report::HAlign::Right;
  when.font = f;
  e.push_back(when);
  report::Element page = report::makeSystem("pagina", {width - middle, 13, middle, 12}, "Pág. {page}/{pages}");
  page.align = report::HAlign::Right;
  page.font = f;
  e.push_back(page);
  // The rule lies 2 below the last subtitle: two of them give y = 56, a rule at 58 and a band 61
  // high; none gives 34 and 37.
  const double rule = std::max(y, 32.0) + 2;
  e.push_back(report::makeLine("traco", {0, rule, width, 0}));
  // Inserted at the front so the heading comes before the page headers the layout brings itself.
  layout.pageHeaders.insert(layout.pageHeaders.begin(),
                            report::makeBand(report::BandKind::PageHeader, "cabecalho", rule + 3, std::move(e)));
  return layout;
}

namespace {

// Names the layout does not have are passed over, so a run may carry settings for elements that
// only some layouts contain.
void applyRun(report::Report& r, const LayoutRun& run) {
  report::Layout& l = r.layout();
  for (const auto& [name, text] : run.captions)
    if (report::Element* e = l.findElement(name)) e->text = text;
  for (const auto& [name, height] : run.bandHeights)
    if (report::Band* b = l.findBand(name)) b->height = height;
  for (const auto& [name, shown] : run.visible)
    if (report::Element* e = l.findElement(name)) e->visible = shown;
  for (const auto& [name, field] : run.dataFields)
    if (report::Element* e = l.findElement(name)) e->field = field;
  for (const auto& [name, fields] : run.groupFields) {
    if (!l.findSection(name)) continue;
    std::vector<std::string> keys;
    std::string::size_type from = 0;
    // Splits at semicolons: "A;B" gives A and B. The last piece has no semicolon after it, so the
    // failed search is cut to the text's length. An empty text gives one empty key.
    while (from <= fields.size()) {
      const auto to = std::min(fields.find(';', from), fields.size());
      keys.push_back(fields.substr(from, to - from));
      from = to + 1;
    }
    r.setGroupFields(name, keys);
  }
}

void fillHeading(report::Report& r, FinancialRun& fr) {
  db::Query q(fr.tr(), "empresarel");
  q.setSql("select nome, fonesuporte from empresa where codigo=:vcod");
  q.setParam("vcod", fr.session.state.loginCompanyCode);
  q.open();
  // Without a company row both labels keep the empty text they were made with.
  if (q.isEmpty()) return;
  r.element("empnome").text = q.fieldByName("NOME").asString();
  r.element("fonesuporte").text = q.fieldByName("FONESUPORTE").asString();
}

}  // namespace

report::PageModel buildPages(FinancialRun& fr, const FinancialLayout& entry) {
  report::Report r(financialLayout(entry));
  fillHeading(r, fr);
  // Applied after the heading, so a caption of the run can replace the company's name or phone.
  applyRun(r, fr.run);
  // The report works on these objects while it runs, so they are held here until it is done; held
  // by pointer, they stay in place as the vectors grow.
  std::vector<std::unique_ptr<db::Query>> queries;
  std::vector<std::unique_ptr<report::DbData>> data;
  for (const char* name : entry.sources) {
    const LayoutQuery* lq = fr.run.query(name);
    // A query the caller has already opened is used as it stands; otherwise one is built from the
    // recorded text and values. A source the run does not mention gets a query that is never
    // opened.
    db::Query* q = lq && lq->open && lq->open->active() ? lq->open : nullptr;
    if (!q) {
      q = queries.emplace_back(std::make_unique<db::Query>(fr.tr(), name)).get();
      // The layout's own records are walked once, first to last: they are
      // read forward, one row held however long the list. A sub-list is
      // walked again for each record, so it keeps its rows.
      q->setForwardOnly(name == r.layout().dataSource);
      if (lq) {
        q->setSql(lq->sql);
        for (const auto& [p, v] : lq->params) q->setParam(p, v);
        q->open();
      }
    }
    data.push_back(std::make_unique<report::DbData>(*q));
    r.setData(name, *data.back());
  }
  if (entry.handlers) entry.handlers(r, fr);
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  options.now = fr.state.now;
  // The handlers fire inside this call, so the writes and messages of the run come about here.
  return r.run(options);
}

void previewFinancial(core::Session& session, ReportsState& state, const FinancialLayout& entry, const LayoutRun& run) {
  std::optional<PrintWrites> own;
  // Writes handed over in the state belong to whoever set them, who also finishes them; only a set
  // opened here is finished here.
  PrintWrites* writes = state.printWrites;
  if (!writes) writes = &own.emplace(session.conexao.IB_TVKTAB);
  FinancialRun fr{session, state, run, *writes, state.now ? state.now->date : today(), {}};
  report::PageModel pages = buildPages(fr, entry);
  for (const std::string& m : fr.messages) session.app.dialogs().message(m);
  // An empty title falls back to the layout's name.
  const std::string title = *entry.title ? entry.title : entry.name;
  report::preview::previewWithSpreadsheet(session.app, std::move(pages), title, kSpreadsheet);
  if (own && !own->finish()) session.app.dialogs().message(own->error());
}

// The stored functions keep references to the session, the state and the table's entries, so all
// three must outlive their use. A name registered twice keeps the later entry.
void registerFinancial(core::Session& session, ReportsState& state, std::span<const FinancialLayout> entries) {
  for (const FinancialLayout& entry : entries)
    state.layouts[entry.name] = [&session, &state, &entry](const LayoutRun& run) {
      previewFinancial(session, state, entry, run);
    };
}

// Leaves no caption of an earlier run behind; totocorre goes back to a printed zero instead of an
// empty text.
void resetFinancialForm(ReportsState& state) {
  for (const char* caption : {"vlqt", "vlpt", "impvlctotg", "totgpo"}) state.layoutCaptions[caption].clear();
  state.layoutCaptions["totocorre"] = "0,00";
}

}  // namespace lumenar::reports::financial
