// The benchmarks' reporter on made-up repetitions: a printed ratio (or memory
// margin) is worked out from the figures printed beside it, all of one
// repetition, the one whose ratio is the median; counters nothing is worked
// out from stay their own medians; failed repetitions are still printed.
#include "bench/median_reporter.h"

#include "bench/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lumenar::bench {
namespace {

using Figures = std::map<std::string, double>;
// Not "Run": inside a test that names the test's own Run().
using Repetition = benchmark::BenchmarkReporter::Run;

Repetition repetition(const std::string& name, int index, int count, const Figures& figures) {
  Repetition r;
  r.run_name.function_name = name;
  r.run_type = Repetition::RT_Iteration;
  r.repetition_index = index;
  r.repetitions = count;
  r.iterations = 1;
  r.threads = 1;
  r.time_unit = benchmark::kMillisecond;
  // The benchmark's time is its own side's: ours_us or ours_s.
  const double ours = figures.count("ours_us") ? figures.at("ours_us") * 1e-6 : figures.at("ours_s");
  r.real_accumulated_time = ours;
  r.cpu_accumulated_time = ours;
  for (const auto& [counter, value] : figures) r.counters[counter] = benchmark::Counter(value);
  return r;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The aggregates as the benchmark library makes them: each counter and the
// time its own median (and a mean the reporter leaves out).
std::vector<Repetition> aggregates(const std::vector<Repetition>& reps) {
  std::vector<Repetition> out;
  for (const char* name : {"mean", "median"}) {
    Repetition a = reps.front();
    a.run_type = Repetition::RT_Aggregate;
    a.aggregate_name = name;
    a.repetition_index = Repetition::no_repetition_index;
    std::vector<double> times;
    for (const Repetition& r : reps) times.push_back(r.real_accumulated_time);
    a.real_accumulated_time = a.cpu_accumulated_time = medianOf(times);
    for (auto& [counter, value] : a.counters) {
      std::vector<double> values;
      for (const Repetition& r : reps) values.push_back(r.counters.at(counter).value);
      value = benchmark::Counter(std::string(name) == "mean" ? values.front() : medianOf(values));
    }
    out.push_back(a);
  }
  return out;
}

std::vector<Repetition> repetitions(const std::string& name, const std::vector<Figures>& each) {
  std::vector<Repetition> reps;
  for (std::size_t i = 0; i < each.size(); ++i)
    reps.push_back(repetition(name, static_cast<int>(i), static_cast<int>(each.size()), each[i]));
  return reps;
}

// A number as the console prints it: "79k", "115.2k", "0.686", "5m".
double printedNumber(const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  static const std::map<char, double> prefixes = {{'k', 1e3}, {'M', 1e6}, {'G', 1e9}, {'T', 1e12},
                                                  {'m', 1e-3}, {'u', 1e-6}, {'n', 1e-9}};
  if (end && *end && prefixes.count(*end)) v *= prefixes.at(*end);
  return v;
}

struct PrintedRow {
  std::string name;
  double time = 0;  // the first time column, in the row's unit
  Figures counters;
};

// The rows the reporter printed, without colours or columns: "name time unit
// cpu unit iterations counter=value ...".
std::vector<PrintedRow> printedRows(const std::string& text) {
  std::vector<PrintedRow> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("BM_")) continue;
    std::istringstream words(line);
    PrintedRow row;
    std::string word;
    words >> row.name;
    if (words >> word) row.time = std::strtod(word.c_str(), nullptr);
    while (words >> word)
      if (const std::size_t eq = word.find('='); eq != std::string::npos)
        row.counters[word.substr(0, eq)] = printedNumber(word.substr(eq + 1));
    rows.push_back(row);
  }
  return rows;
}

struct Printed {
  std::vector<PrintedRow> rows;
  std::string text;
  bool failed = false;
};

Printed report(const std::vector<std::vector<Repetition>>& calls) {
  std::ostringstream out, err;
  MedianReporter reporter(benchmark::ConsoleReporter::OO_None);
  reporter.SetOutputStream(&out);
  reporter.SetErrorStream(&err);
  for (const std::vector<Repetition>& runs : calls) reporter.ReportRuns(runs);
  reporter.Finalize();
  return {printedRows(out.str()), out.str(), reporter.failed};
}

const PrintedRow& row(const Printed& p, const std::string& name) {
  static const PrintedRow none;
  for (const PrintedRow& r : p.rows)
    if (r.name == name) return r;
  ADD_FAILURE() << "no row " << name << " in\n" << p.text;
  return none;
}

void expectNear(double printed, double expected, const char* what) {
  EXPECT_NEAR(printed, expected, std::abs(expected) * 1e-4) << what;
}

// Each repetition's processor time within its wall time, as measured ones
// are (a made-up one beyond it fails the run: see the last test).
// The counter sale's shape: five repetitions whose medians taken one by one
// print ours_us 79k beside ref_us 47.7k (1.66 apart) with ratio 0.686, and a
// cpu_ratio of another repetition again.
const std::vector<Figures> kCounter = {
    {{"ours_us", 79000}, {"ref_us", 115200}, {"ratio", 79000.0 / 115200}, {"ours_cpu_us", 60000},
     {"ref_cpu_us", 50000}, {"cpu_ratio", 1.2}, {"steps", 162}, {"isql_us", 9000}},
    {{"ours_us", 30000}, {"ref_us", 47700}, {"ratio", 30000.0 / 47700}, {"ours_cpu_us", 20000},
     {"ref_cpu_us", 40000}, {"cpu_ratio", 0.5}, {"steps", 163}, {"isql_us", 12000}},
    {{"ours_us", 90000}, {"ref_us", 30000}, {"ratio", 3.0}, {"ours_cpu_us", 56000}, {"ref_cpu_us", 28000},
     {"cpu_ratio", 2.0}, {"steps", 161}, {"isql_us", 7000}},
    {{"ours_us", 100000}, {"ref_us", 40000}, {"ratio", 2.5}, {"ours_cpu_us", 30000}, {"ref_cpu_us", 37500},
     {"cpu_ratio", 0.8}, {"steps", 162}, {"isql_us", 8000}},
    {{"ours_us", 60000}, {"ref_us", 100000}, {"ratio", 0.6}, {"ours_cpu_us", 45000}, {"ref_cpu_us", 50000},
     {"cpu_ratio", 0.9}, {"steps", 164}, {"isql_us", 10000}},
};

// A heavy report's shape: wall and processor seconds and the memory margin.
const std::vector<Figures> kHeavy = {
    {{"ours_s", 12}, {"ref_s", 10}, {"ratio", 1.2}, {"ours_cpu_s", 11}, {"ref_cpu_s", 10}, {"cpu_ratio", 1.1},
     {"ours_mb", 150}, {"ref_mb", 89}, {"start_mb", 50}, {"mem_margin_mb", 39}, {"pages", 900}},
    {{"ours_s", 10}, {"ref_s", 10}, {"ratio", 1.0}, {"ours_cpu_s", 10.5}, {"ref_cpu_s", 10}, {"cpu_ratio", 1.05},
     {"ours_mb", 120}, {"ref_mb", 100}, {"start_mb", 48}, {"mem_margin_mb", 78}, {"pages", 901}},
    {{"ours_s", 20}, {"ref_s", 10}, {"ratio", 2.0}, {"ours_cpu_s", 10}, {"ref_cpu_s", 10}, {"cpu_ratio", 1.0},
     {"ours_mb", 150}, {"ref_mb", 80}, {"start_mb", 52}, {"mem_margin_mb", 32}, {"pages", 899}},
    {{"ours_s", 15}, {"ref_s", 15}, {"ratio", 1.0}, {"ours_cpu_s", 12}, {"ref_cpu_s", 8}, {"cpu_ratio", 1.5},
     {"ours_mb", 140}, {"ref_mb", 95}, {"start_mb", 50}, {"mem_margin_mb", 55}, {"pages", 900}},
    {{"ours_s", 11}, {"ref_s", 5.5}, {"ratio", 2.0 - 1e-9}, {"ours_cpu_s", 4.5}, {"ref_cpu_s", 5}, {"cpu_ratio", 0.9},
     {"ours_mb", 125}, {"ref_mb", 90}, {"start_mb", 51}, {"mem_margin_mb", 66}, {"pages", 902}},
};

// Each worked-out figure printed beside the figures it comes from, per row:
// ratio, cpu_ratio and mem_margin_mb each from one repetition.
void expectWorkedOutFromThePrintedFigures(const PrintedRow& r) {
  for (const WorkedOut& w : kWorkedOut) {
    if (!r.counters.count(w.figure)) continue;
    std::vector<double> from;
    for (const char* f : w.from)
      if (r.counters.count(f)) from.push_back(r.counters.at(f));
    if (from.size() != w.from.size()) continue;
    SCOPED_TRACE(w.figure);
    const double expected = std::string(w.figure) == "export_over_mb" ? from[0] - from[1]
                            : from.size() == 2                        ? from[0] / from[1]
                                                                      : from[0] + from[1] + 50 - from[2];
    expectNear(r.counters.at(w.figure), expected, "the figure is worked out from the ones printed beside it");
  }
}

TEST(MedianReporter, ARatioIsPrintedWithTheTimesOfTheRepetitionItCameFrom) {
  const std::vector<Repetition> counter = repetitions("BM_CounterSale20Scans/50000", kCounter);
  const std::vector<Repetition> heavy = repetitions("BM_MediaListing/200000", kHeavy);
  const Printed p = report({counter, aggregates(counter), heavy, aggregates(heavy)});
  EXPECT_FALSE(p.failed);
  ASSERT_EQ(p.rows.size(), 2u) << p.text;

  const PrintedRow& c = row(p, "BM_CounterSale20Scans/50000_median");
  SCOPED_TRACE(p.text);
  expectWorkedOutFromThePrintedFigures(c);
  // The ratio is the median of the repetitions' ratios (the first one's,
  // 0.686), printed with that repetition's times and time column.
  expectNear(c.counters.at("ratio"), 79000.0 / 115200, "ratio");
  expectNear(c.counters.at("ours_us"), 79000, "ours_us");
  expectNear(c.counters.at("ref_us"), 115200, "ref_us");
  expectNear(c.time, 79.0, "the time column is the same repetition's");
  // The processor time's ratio from its own median repetition (the fifth, 0.9).
  expectNear(c.counters.at("cpu_ratio"), 0.9, "cpu_ratio");
  expectNear(c.counters.at("ours_cpu_us"), 45000, "ours_cpu_us");
  expectNear(c.counters.at("ref_cpu_us"), 50000, "ref_cpu_us");
  // What no figure is worked out from stays its own median.
  expectNear(c.counters.at("steps"), 162, "steps");
  expectNear(c.counters.at("isql_us"), 9000, "isql_us");

  const PrintedRow& h = row(p, "BM_MediaListing/200000_median");
  expectWorkedOutFromThePrintedFigures(h);
  expectNear(h.counters.at("ratio"), 1.2, "ratio");
  expectNear(h.counters.at("ours_s"), 12, "ours_s");
  // The processor time's ratio and the memory margin each from a repetition
  // of its own (the second, 1.05; the fourth, 55 MB).
  expectNear(h.counters.at("cpu_ratio"), 1.05, "cpu_ratio");
  expectNear(h.counters.at("ours_cpu_s"), 10.5, "ours_cpu_s");
  expectNear(h.counters.at("mem_margin_mb"), 55, "mem_margin_mb");
  expectNear(h.counters.at("ours_mb"), 140, "ours_mb");
  expectNear(h.counters.at("ref_mb"), 95, "ref_mb");
  expectNear(h.counters.at("pages"), 900, "pages");
}

// An even count takes the lower middle repetition; a single repetition and
// the repetitions of a benchmark without aggregates print as they ran; a
// failed repetition is printed with its reason and fails the run.
TEST(MedianReporter, EvenCountsSingleRunsAndFailuresPrintWhatWasMeasured) {
  std::vector<Figures> four(kCounter.begin(), kCounter.begin() + 4);
  const std::vector<Repetition> even = repetitions("BM_Even", four);
  const Repetition median = medianRow(even, aggregates(even)[1]);
  EXPECT_DOUBLE_EQ(median.counters.at("ratio").value, 79000.0 / 115200) << "0.629, 0.686, 2.5, 3.0: the lower middle";
  EXPECT_DOUBLE_EQ(median.counters.at("ours_us").value, 79000);
  EXPECT_DOUBLE_EQ(median.counters.at("cpu_ratio").value, 0.8);
  EXPECT_DOUBLE_EQ(median.counters.at("ref_cpu_us").value, 37500);

  const std::vector<Repetition> single = repetitions("BM_Single", {kCounter[2]});
  std::vector<Repetition> failing = repetitions("BM_Failing", {kCounter[0], kCounter[1]});
  failing[1].error_occurred = true;
  failing[1].error_message = "isql-fb failed: status 1";
  const Printed p = report({single, failing});
  EXPECT_TRUE(p.failed);
  SCOPED_TRACE(p.text);
  const PrintedRow& s = row(p, "BM_Single");
  expectNear(s.counters.at("ratio"), 3.0, "ratio");
  expectNear(s.counters.at("ours_us"), 90000, "ours_us");
  expectWorkedOutFromThePrintedFigures(s);
  EXPECT_NE(p.text.find("isql-fb failed: status 1"), std::string::npos);
}

// What a save adds to the preview's peak is printed with the two peaks it
// comes from, of one repetition: medians taken counter by counter would
// print 120 and 120 beside -10.
TEST(MedianReporter, TheSavesMemoryIsPrintedWithThePeaksItCameFrom) {
  const std::vector<Figures> saves = {
      {{"ours_s", 10}, {"ref_s", 10}, {"ratio", 1.0}, {"preview_mb", 120}, {"export_mb", 110}, {"export_over_mb", -10}},
      {{"ours_s", 10}, {"ref_s", 10}, {"ratio", 1.0}, {"preview_mb", 100}, {"export_mb", 120}, {"export_over_mb", 20}},
      {{"ours_s", 10}, {"ref_s", 10}, {"ratio", 1.0}, {"preview_mb", 130}, {"export_mb", 135}, {"export_over_mb", 5}},
  };
  const std::vector<Repetition> reps = repetitions("BM_Totalizacao", saves);
  const Printed p = report({reps, aggregates(reps)});
  SCOPED_TRACE(p.text);
  const PrintedRow& r = row(p, "BM_Totalizacao_median");
  expectWorkedOutFromThePrintedFigures(r);
  expectNear(r.counters.at("export_over_mb"), 5, "export_over_mb");
  expectNear(r.counters.at("preview_mb"), 130, "preview_mb");
  expectNear(r.counters.at("export_mb"), 135, "export_mb");
}

// A side's processor time beyond its wall time on the threads it ran on
// means the two were measured over different spans (all of an iteration's
// runs against one of them): such a row fails, naming the figures; one
// within its threads prints as it ran.
TEST(MedianReporter, ProcessorTimeBeyondItsWallTimeFailsTheRow) {
  struct Case {
    Figures figures;
    bool fails;
  };
  const Case cases[] = {
      {{{"ours_us", 1410}, {"ref_us", 1047}, {"ratio", 1.347}, {"ours_cpu_us", 49930}, {"ref_cpu_us", 1043},
        {"cpu_ratio", 47.88}},
       true},
      {{{"ours_us", 1410}, {"ref_us", 1047}, {"ratio", 1.347}, {"ours_cpu_us", 1400}, {"ref_cpu_us", 29000},
        {"cpu_ratio", 0.048}},
       true},
      {{{"ours_s", 2}, {"ref_s", 2}, {"ratio", 1.0}, {"ours_cpu_s", 7}, {"ref_cpu_s", 2}, {"cpu_ratio", 3.5}}, true},
      {{{"ours_us", 1410}, {"ref_us", 1047}, {"ratio", 1.347}, {"ours_cpu_us", 1450}, {"ref_cpu_us", 1000},
        {"cpu_ratio", 1.45}},
       false},
      {{{"ours_s", 2}, {"ref_s", 2}, {"ratio", 1.0}, {"ours_cpu_s", 7}, {"ref_cpu_s", 2}, {"cpu_ratio", 3.5},
        {"threads", 4}},
       false},
      // A whole process on two processors, its engine and preview working
      // beside each other.
      {{{"ours_s", 9.53}, {"ref_s", 8.08}, {"ratio", 1.18}, {"ours_cpu_s", 11.34}, {"ref_cpu_s", 9.6},
        {"cpu_ratio", 1.18}, {"threads", 2}},
       false},
  };
  for (const Case& c : cases) {
    const std::vector<Repetition> single = repetitions("BM_Case", {c.figures});
    const Printed p = report({single});
    EXPECT_EQ(p.failed, c.fails) << p.text;
    EXPECT_EQ(p.text.find("measured over different spans") != std::string::npos, c.fails) << p.text;
    const std::vector<Repetition> three = repetitions("BM_Three", {c.figures, c.figures, c.figures});
    EXPECT_EQ(report({three, aggregates(three)}).failed, c.fails) << "with repetitions too";
  }
}

// A long run asks for fewer repetitions through the environment; anything
// but a whole number from 1 to 100 leaves the usual five.
TEST(Repetitions, TheEnvironmentSetsAWholeNumberFromOneToAHundred) {
  struct Case {
    const char* set;
    int repetitions;
  };
  const Case cases[] = {
      {nullptr, kRepetitions}, {"", kRepetitions},  {"1", 1},           {"3", 3},
      {"100", 100},            {"0", kRepetitions}, {"101", kRepetitions}, {"-2", kRepetitions},
      {"2x", kRepetitions},    {"x", kRepetitions},
  };
  for (const Case& c : cases) EXPECT_EQ(repetitionsFrom(c.set), c.repetitions) << (c.set ? c.set : "(unset)");
}

}  // namespace
}  // namespace lumenar::bench
