// What a listing's rows read and add: each sum function over numbers of mixed
// kinds and scales, and handlers finding fields and elements by name in an
// order that changes from record to record (a field lookup tries the name
// after the last one found first, and names of one length differing in one
// letter must not be taken for each other).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/report.h"

namespace lumenar::report {
namespace {

// The texts of an element, page after page.
std::vector<std::string> textsOf(const PageModel& m, std::string_view element) {
  std::vector<std::string> out;
  for (const Page& page : m.pages)
    for (const PageItem& item : page.items)
      if (item.element == element)
        if (const auto* t = std::get_if<TextItem>(&item.shape)) out.push_back(t->text);
  return out;
}

TEST(ReportSums, EachFunctionGivesItsFigureOverValuesOfMixedKinds) {
  MemoryTable rows{{"V"}};
  // Scales of 2, 0 (a whole number), 3 and 1; a null, counted but not added;
  // the least and the greatest neither first nor last.
  rows.append({*Decimal::parse("10.50")});
  rows.append({std::int64_t{-7}});
  rows.append({db::Value{}});
  rows.append({*Decimal::parse("120.125")});
  rows.append({*Decimal::parse("-30.5")});
  rows.append({*Decimal::parse("3.00")});
  const struct {
    SumFunction function;
    const char* shown;
  } cases[] = {
      {SumFunction::Sum, "96,125"},      {SumFunction::Count, "6"},     {SumFunction::Average, "16,020833"},
      {SumFunction::Min, "-30,5"},       {SumFunction::Max, "120,125"},
  };
  for (const auto& c : cases) {
    Layout layout;
    layout.name = "somas";
    layout.dataSource = "rows";
    layout.body.details.push_back(makeBand(BandKind::Detail, "det", 14, {makeField("v", {0, 0, 100, 12}, "V")}));
    Element sum = makeSum("soma", {0, 0, 100, 12}, "V");
    sum.function = c.function;
    layout.summaries.push_back(makeBand(BandKind::Summary, "resumo", 14, {sum}));
    Report r(layout);
    r.setData("rows", rows);
    const PageModel m = r.run();
    EXPECT_EQ(textsOf(m, "soma"), std::vector<std::string>{c.shown}) << static_cast<int>(c.function);
  }
}

TEST(ReportLookups, HandlersFindFieldsAndElementsByNameInAnyOrder) {
  // Names of one length differing in their last, first or a middle letter,
  // short and longer than a word.
  const std::vector<std::string> fields = {"MES01", "MES02", "NES01", "VALOR_TOTAL_A", "VALOR_TOTAL_B", "X",
                                           "VALOR_TOTAL_DO_PERIODO_1", "VALOR_TOTAL_DO_PERIODO_2"};
  MemoryTable rows{fields};
  for (int record = 0; record < 6; ++record) {
    std::vector<db::Value> row;
    for (std::size_t f = 0; f < fields.size(); ++f) row.emplace_back(std::to_string(record * 100 + static_cast<int>(f)));
    rows.append(std::move(row));
  }
  Layout layout;
  layout.name = "nomes";
  layout.dataSource = "rows";
  std::vector<Element> cells;
  for (std::size_t f = 0; f < fields.size(); ++f)
    cells.push_back(makeLabel("l" + fields[f], {static_cast<double>(f) * 60, 0, 58, 12}, {}));
  layout.body.details.push_back(makeBand(BandKind::Detail, "det", 14, std::move(cells)));
  Report r(layout);
  r.setData("rows", rows);
  int record = 0;
  r.onBeforePrint("det", [&](PrintEvent& ev) {
    // Forwards on even records, backwards on odd ones, every third name
    // asked twice; each label shows its own field's value.
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::string& name = fields[record % 2 ? fields.size() - 1 - k : k];
      ev["l" + name].text = db::toText(ev.value(name));
      if (k % 3 == 0) ev["l" + name].text = db::toText(ev.value(name));
    }
    ++record;
  });
  const PageModel m = r.run();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    std::vector<std::string> expected;
    for (int rec = 0; rec < 6; ++rec) expected.push_back(std::to_string(rec * 100 + static_cast<int>(f)));
    EXPECT_EQ(textsOf(m, "l" + fields[f]), expected) << fields[f];
  }
}

}  // namespace
}  // namespace lumenar::report
