// Every layout the program ships (the reports', the documents', the DANFE's
// and the CF-e extracts') filled twice, with the demo shop's values and with
// a busy shop's (names as wide as their columns, every seventh one longer),
// and laid out with the fonts' own metrics, as the preview lays it out: no
// text is wider than the room its item has on the page (where the screen,
// a PDF or a picture would cut letters the text save still shows), and none
// is drawn over another element's text or across a vertical rule that its
// own element does not reach. What the program's handlers write is filled
// too: every title or header label the layout leaves empty names a report's
// filters, ending in its period, which the page keeps whole however it fits
// it; every memo it leaves empty lists thirteen titles, a block that grows
// and takes what lies below it down. The counts go to the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data/demo_data.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/layout_json.h"
#include "platform/report/render/render.h"
#include "platform/report/text_fit.h"
#include "tests/reports/filled_layout.h"
#include "tests/reports/layout_files.h"
#include "tests/support/gui_app.h"
#include "tests/support/test_db.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

// Closer than this, two edges touch: no letter is lost or covered.
constexpr double kSlack = 0.5;

// Every layout file: the reports' and documents' and the printed fiscal
// documents' (the DANFE, the CC-e, the CF-e extracts).
std::vector<fs::path> shippedLayouts() {
  std::vector<fs::path> files = test::layoutFiles();
  for (const char* top : {"nfe_services", "sat"})
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(LUMENAR_SOURCE_ROOT) / top))
      if (e.path().extension() == ".rtm") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A field's value as the demo shop holds it: the longest of any table's
// column of that name.
std::map<std::string, db::Value> demoSamples(const std::set<std::string>& fields) {
  test::TestDatabase file;
  db::Database database("demo");
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  core::loadDemoData(tr, 1);
  tr.commitRetaining();
  std::map<std::string, db::Value> samples;
  for (const std::string& field : fields) {
    db::Query tables(tr, "tables");
    tables.setSql(
        "select trim(rf.rdb$relation_name) from rdb$relation_fields rf join rdb$relations r on "
        "r.rdb$relation_name=rf.rdb$relation_name where rf.rdb$field_name=:f and coalesce(r.rdb$system_flag, 0)=0 "
        "and r.rdb$view_blr is null");
    tables.paramByName("f").setValue(std::string(field));
    tables.open();
    std::size_t longest = 0;
    for (; !tables.eof(); tables.next()) {
      const std::string table = tables.fields()[0]->asString();
      try {
        const db::Value v = db::selectValue(tr, "select first 1 \"" + field + "\" from \"" + table + "\" where \"" +
                                                    field + "\" is not null order by char_length(cast(\"" + field +
                                                    "\" as varchar(2000))) desc");
        const std::size_t length = db::toText(v).size();
        if (!db::isNull(v) && length > longest) {
          longest = length;
          samples[field] = v;
        }
      } catch (const std::exception&) {
        // a column no text can be made of (a picture's bytes)
      }
    }
  }
  return samples;
}

struct Drawn {
  double left, right, top, bottom;
};

// Where a text's glyphs stand: across, as wide as the words drawn (w),
// placed by the alignment; down, a line of its font placed as the text save
// places it.
Drawn drawnOf(const TextItem& t, double w) {
  double left = t.rect.x;
  if (t.align == HAlign::Right) left = t.rect.right() - w;
  if (t.align == HAlign::Center) left = t.rect.x + (t.rect.w - w) / 2;
  const double h = std::min(t.rect.h, t.font->size * kUnitsPerPoint * 1.17);
  double top = t.rect.y;
  if (t.valign == VAlign::Middle) top += (t.rect.h - h) / 2;
  if (t.valign == VAlign::Bottom) top = t.rect.bottom() - h;
  return {left, left + w, top, top + h};
}

bool overlap(double a0, double a1, double b0, double b1) { return std::min(a1, b1) - std::max(a0, b0) > kSlack; }

// What a handler writes into a title's or header's empty label: the
// report's filters, its period last (the panel's title of the client list).
constexpr const char* kFilterTitle =
    "Vendas de Clientes Carlos Eduardo Souza Casa Bela Vista Materiais de Construção Ltda 18/01/2020 a 18/12/2026";
constexpr const char* kPeriod = "18/01/2020 a 18/12/2026";
// Wide enough for a title: narrower empty labels hold a number or a code.
constexpr double kTitleWidth = 150;

// The layout with what handlers write filled in: a list of thirteen titles
// in its empty memos and, with filters, the filters of a report in the empty
// labels of its titles and headers (their names returned).
std::set<std::string> fillHandlersTexts(Layout& layout, bool withFilters) {
  std::set<std::string> filters;
  std::string titles;
  for (int n = 1; n <= 13; ++n)
    titles += (n > 1 ? "\n" : "") + std::string("Ped 1203 NF ") + std::to_string(n) + " Dt.Venda: 02/05/2024 Vencto: 02/06/2024";
  const auto fill = [&](std::vector<Band>& bands, bool heading) {
    for (Band& band : bands)
      for (Element& e : band.elements) {
        if (!e.text.empty() || !e.field.empty() || !e.visible) continue;
        if (e.kind == ElementKind::Memo) e.text = titles;
        if (e.kind == ElementKind::Label && withFilters && heading && e.rotation == 0 && e.rect.w >= kTitleWidth) {
          e.text = kFilterTitle;
          filters.insert(e.name);
        }
      }
  };
  fill(layout.pageHeaders, true);
  fill(layout.titles, true);
  fill(layout.columnHeaders, true);
  fill(layout.summaries, false);
  fill(layout.pageFooters, false);
  std::function<void(Body&)> body = [&](Body& b) {
    fill(b.details, false);
    for (Section& s : b.sections) {
      fill(s.headers, true);
      body(s.body);
      fill(s.footers, false);
    }
  };
  body(layout.body);
  return filters;
}

struct Sweep {
  int cut = 0, overprinted = 0, shortened = 0, filtersLost = 0, filters = 0;
  std::set<std::string> cutTexts, cutCaptions;  // captions: the layouts' own labels
  std::vector<std::string> faults;
  void fault(const std::string& text) {
    if (faults.size() < 80) faults.push_back(text);
  }
};

// An element's own columns in its band (texts whose elements overlap there
// are alternatives a handler chooses between, not texts run over), and
// whether it is a caption of the layout's own.
struct Place {
  double left = 0, right = 0;
  bool caption = false;
};

std::map<std::string, Place> placesOf(Layout layout) {
  std::map<std::string, Place> out;
  layout.forEachBand([&](Band& band) {
    for (const Element& e : band.elements) out[e.name] = {e.rect.x, e.rect.right(), e.kind == ElementKind::Label};
  });
  return out;
}

// Each print of a filter label says the whole period, on one line or over
// the lines it was wrapped to.
void filtersKept(const std::string& name, const PageModel& m, const std::set<std::string>& filters, Sweep& s) {
  for (int p = 0; p < m.pageCount(); ++p) {
    std::map<std::pair<int, std::string>, std::string> said;  // by band print and element
    for (const PageItem& item : PageItems(m.pages[static_cast<std::size_t>(p)]))
      if (const auto* t = std::get_if<TextItem>(&item.shape); t && filters.contains(std::string(item.element)))
        said[{item.bandPrint, std::string(item.element)}] += " " + t->text;
    for (const auto& [where, text] : said) {
      ++s.filters;
      if (text.find(kPeriod) != std::string::npos) continue;
      ++s.filtersLost;
      s.fault(name + " page " + std::to_string(p + 1) + " " + where.second + " lost the period: [" + text + "]");
    }
  }
}

void sweep(const std::string& name, const PageModel& m, const std::map<std::string, Place>& places, Sweep& s) {
  const auto placeOf = [&](std::string_view element) {
    const auto p = places.find(std::string(element));
    return p == places.end() ? Place{} : p->second;
  };
  const TextMetrics& metrics = render::fontMetrics();
  for (int p = 0; p < m.pageCount(); ++p) {
    const PageItems items(m.pages[static_cast<std::size_t>(p)]);
    struct Text {
      const PageItem* item;
      const TextItem* t;
      Drawn drawn;
    };
    std::vector<Text> texts;
    std::vector<const PageItem*> rules;
    for (const PageItem& item : items) {
      if (const auto* l = std::get_if<LineItem>(&item.shape); l && std::abs(l->x1 - l->x2) < kSlack) rules.push_back(&item);
      const auto* t = std::get_if<TextItem>(&item.shape);
      if (!t || t->rotation != 0 || t->text.find_first_not_of(' ') == std::string::npos) continue;
      // A word wider than its item is cut at its edge, the letters beyond
      // lost; a figure is drawn whole, beyond it. A text no room holds is
      // shortened in the page model itself ("…", a figure as "#" signs), so
      // every way out, the text save among them, says the same: counted apart.
      const double need = metrics.width(*t->font, t->text);
      if (t->text.ends_with("…") || t->text.find_first_not_of('#') == std::string::npos) ++s.shortened;
      const bool cut = need > t->rect.w + kSlack && !isFigure(t->text);
      if (cut) {
        ++s.cut;
        s.cutTexts.insert(t->text);
        if (placeOf(item.element).caption) s.cutCaptions.insert(t->text);
        s.fault(name + " page " + std::to_string(p + 1) + " " + std::string(item.element) + " cut: [" + t->text + "]");
      }
      texts.push_back({&item, t, drawnOf(*t, cut ? t->rect.w : need)});
    }
    for (std::size_t a = 0; a < texts.size(); ++a) {
      bool over = false;
      const Place own = placeOf(texts[a].item->element);
      for (std::size_t b = 0; b < texts.size() && !over; ++b) {
        if (a == b || texts[a].item->element == texts[b].item->element) continue;
        const Drawn& x = texts[a].drawn;
        const Drawn& y = texts[b].drawn;
        if (!overlap(x.left, x.right, y.left, y.right) || !overlap(x.top, x.bottom, y.top, y.bottom)) continue;
        const Place other = placeOf(texts[b].item->element);
        if (overlap(own.left, own.right, other.left, other.right)) continue;  // alternatives in one place
        over = true;
        s.fault(name + " page " + std::to_string(p + 1) + " [" + texts[a].t->text + "] over [" + texts[b].t->text + "]");
      }
      for (const PageItem* rule : rules) {
        if (over) break;
        if (rule->element == texts[a].item->element) continue;
        const auto* l = std::get_if<LineItem>(&rule->shape);
        const Drawn& x = texts[a].drawn;
        const double within = texts[a].t->rect.x + kSlack, beyond = texts[a].t->rect.right() - kSlack;
        const bool crossed = l->x1 > x.left + kSlack && l->x1 < x.right - kSlack && (l->x1 < within || l->x1 > beyond);
        if (crossed && overlap(std::min(l->y1, l->y2), std::max(l->y1, l->y2), x.top, x.bottom)) {
          over = true;
          s.fault(name + " page " + std::to_string(p + 1) + " [" + texts[a].t->text + "] across a rule");
        }
      }
      s.overprinted += over;
    }
  }
}

TEST(TextFitSweep, NoTextOfAShippedLayoutIsCutOrDrawnOverAnother) {
  test::ensureGuiApplication();
  const std::vector<fs::path> files = shippedLayouts();
  ASSERT_GT(files.size(), 150u);
  std::vector<Layout> layouts;
  for (const fs::path& f : files) layouts.push_back(loadLayout(f));
  const std::map<std::string, db::Value> demo = demoSamples(test::FilledLayout::fieldsOf(layouts));
  EXPECT_GT(demo.size(), 100u) << "the demo shop fills most fields";
  for (const bool busy : {false, true}) {
    Sweep s;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The demo shop's pages carry its reports' filters in their titles as
      // well; a busy shop's, names as wide as their columns everywhere, keep
      // the titles the layouts print.
      Layout layout = layouts[i];
      const std::set<std::string> filters = fillHandlersTexts(layout, !busy);
      test::FilledLayout filled(layout, busy ? std::map<std::string, db::Value>{} : demo);
      const PageModel m = filled.run(&render::fontMetrics());
      sweep(files[i].filename().string(), m, placesOf(layouts[i]), s);
      filtersKept(files[i].filename().string(), m, filters, s);
    }
    const char* data = busy ? "a busy shop's data" : "the demo shop's data";
    std::cout << files.size() << " layouts, " << data << ": " << s.cut << " texts cut (" << s.cutTexts.size()
              << " distinct, " << s.cutCaptions.size() << " of them the layouts' own captions), " << s.overprinted
              << " drawn over another, " << s.shortened << " shortened alike on every way out, " << s.filtersLost
              << " of " << s.filters << " filter titles without their period\n";
    std::string listed;
    for (const std::string& f : s.faults) listed += f + "\n";
    EXPECT_EQ(s.cut, 0) << data << "\n" << listed;
    EXPECT_EQ(s.overprinted, 0) << data << "\n" << listed;
    if (!busy) EXPECT_GT(s.filters, 50) << "the titles handlers write are swept";
    EXPECT_EQ(s.filtersLost, 0) << data << "\n" << listed;
  }
}

}  // namespace
}  // namespace lumenar::report
