// The heavy reports of the reports window (stock totalization, sales average,
// best sellers, collection list, forecast) at three shop sizes and at
// 1,000,000 products, and the
// accountant's EFD of a small and a busy month of one shop, each printed by a
// process of its own through the program's path (heavy_report_run: panel,
// statement, layout, the preview's first page), beside the reference client
// replaying every statement that process sent, also a process of its own
// (replay_run). Each run starts both from their own copy of the same shop
// file; the reference takes the program's page cache and its answer to the
// engine's ICU search (as isql-fb does: icu_shortcut.h). Prints both wall
// times and their ratio, both processor times (user and system, which a busy
// machine disturbs less) and theirs (cpu_ratio), both peak memories, what the program held for the pages while
// the preview showed, the shop measured (products, sale_lines; invoices of
// the EFD's month) and isql-fb running the panel's statement as a second
// figure (isql_s, isql_mb). The shop is counted by a process of its own,
// outside the one timed. Goals: a ratio within 1.2, and a peak within 50 MB
// of the reference's plus the program's own start (start_mb, its peak when
// the report's panel opens: Qt, the windows, the connection), whatever the
// shop's size (mem_margin_mb not below 0); the busy month's EFD within 20 MB
// of the small one's.
// Beside them, every way out of the preview of "Totalização" ("Salvar" as
// text, HTML, spreadsheet, PDF and PNG, "Imprimir" into "Arquivo PDF"), each
// saved by heavy_report_run after the preview showed, with its peak beside
// the preview's (the "exportar_" benchmarks below), and the exports that grow
// with the shop (the handheld's files, the NF-e registration files, the
// fiscal inventory file) with what each adds to the process's peak.
// Run by hand, with low priority beside other work:
//   nice -n 10 build/bench/heavy_reports_bench [--benchmark_filter=/200000]
// Shops take minutes and a few hundred MB to make: with LUMENAR_BENCH_SHOPS
// naming a folder (outside the source tree), each is made there once and
// kept for the next runs; without it they are made in the scratch folder
// and removed at the end. A failed run stops its benchmark with the reason
// and the program ends with status 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/child_process.h"
#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/heavy_reports.h"
#include "bench/icu_shortcut.h"
#include "bench/run_folder.h"
#include "bench/shop_scale.h"
#include "platform/db/embedded.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;
namespace fs = std::filesystem;

constexpr int kSizes[] = {10000, 50000, 200000};
// The EFD's shop: January 2024 holds its usual invoices, March 2025 as many
// as the whole year.
constexpr int kEfdShop = 50000;
constexpr const char* kEfdMonths[] = {"efd-2024-01", "efd-2025-03"};

// Where the shops live: kept in LUMENAR_BENCH_SHOPS, else made for this run.
struct Shops {
  fs::path folder;
  bool keep = false;
  std::map<std::string, std::string> made;
  Shops() {
    // isql-fb then runs on the program's engine configuration and lock folder.
    test::prepareTestEnvironment();
    db::prepareEmbeddedEngine();
    const char* kept = std::getenv("LUMENAR_BENCH_SHOPS");
    keep = kept && *kept;
    folder = keep ? fs::path(kept) : bench::runFolder();
    fs::create_directories(folder);
  }
  ~Shops() {
    if (keep) return;
    for (const auto& [name, path] : made) fs::remove(path);
  }
};

// The shop file of that kind ("--shop", "--efd-shop") and size, made once by
// a process of its own, so the processes measured are the only ones that
// open its copies; throws with the reason when it cannot be made.
const std::string& shop(const std::string& kind, int products) {
  static Shops shops;
  const std::string name = (kind == "--efd-shop" ? "efd-shop-" : "heavy-reports-") + std::to_string(products) + ".fdb";
  std::string& path = shops.made[name];
  if (path.empty()) {
    const fs::path file = shops.folder / name;
    if (!fs::exists(file)) {
      const fs::path log = bench::runFolder() / "heavy_report_shop.err";
      if (!bench::runChild({HEAVY_REPORT_RUN, kind, std::to_string(products), file.string()}, {}, "/dev/null",
                           log.string())
               .ok())
        throw std::runtime_error("the shop of " + std::to_string(products) +
                                 " products could not be made: " + bench::messagesIn(log));
    }
    path = file.string();
  }
  return path;
}

// The shop the benchmark's size names, or nullptr after failing the
// benchmark with the reason it could not be made.
const std::string* shopOrFail(benchmark::State& state, const std::string& kind) {
  try {
    return &shop(kind, static_cast<int>(state.range(0)));
  } catch (const std::exception& e) {
    bench::fail(state, e.what());
    return nullptr;
  }
}

struct ProgramLine {
  double pages = 0, heap = 0, cachePages = 0, start = 0;
  double previewPeak = 0, exportPeak = 0, exportSeconds = 0, file = 0;  // when the pages were saved
};
struct ShopLine {
  double products = 0, saleLines = 0, invoices = 0;
};

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

ProgramLine readProgramLine(const fs::path& file) {
  ProgramLine p;
  std::sscanf(firstLine(file).c_str(),
              "pages=%lf heap_mb=%lf cache_pages=%lf start_mb=%lf preview_mb=%lf export_mb=%lf export_s=%lf "
              "file_mb=%lf",
              &p.pages, &p.heap, &p.cachePages, &p.start, &p.previewPeak, &p.exportPeak, &p.exportSeconds, &p.file);
  return p;
}

ShopLine readShopLine(const fs::path& file) {
  ShopLine s;
  std::sscanf(firstLine(file).c_str(), "products=%lf sale_lines=%lf invoices=%lf", &s.products, &s.saleLines,
              &s.invoices);
  return s;
}

void BM_HeavyReport(benchmark::State& state, const std::string& report, const std::string& kind) {
  auto fail = [&](std::string why) { bench::fail(state, std::move(why)); };
  const std::string* shopFile = shopOrFail(state, kind);
  if (!shopFile) return;
  const std::string& database = *shopFile;
  const fs::path& dir = bench::runFolder();
  // Both start from their own copy of the same shop: what the program
  // writes (a report's numbering row) is not there for the reference.
  const std::string ours = (dir / "heavy_report_program.fdb").string();
  const std::string theirs = (dir / "heavy_report_reference.fdb").string();
  const std::string script = (dir / "heavy_report.sql").string();
  const std::string out = (dir / "heavy_report.out").string(), err = (dir / "heavy_report.err").string();
  ProgramLine line;
  bench::ChildRun program, reference, isql;
  const bool efd = report.starts_with("efd-");
  for (auto _ : state) {
    fs::copy_file(database, ours, fs::copy_options::overwrite_existing);
    fs::copy_file(database, theirs, fs::copy_options::overwrite_existing);
    program = bench::runChild({HEAVY_REPORT_RUN, ours, report, script}, {}, out, err);
    if (!program.ok()) {
      fail("heavy_report_run failed (status " + std::to_string(program.exitCode) + "): " + bench::messagesIn(err));
      return;
    }
    line = readProgramLine(out);
    reference = bench::runChild(
        {REPLAY_RUN, theirs, script + ".replay", std::to_string(static_cast<long long>(line.cachePages))}, {},
        "/dev/null", err);
    if (!reference.ok() || !(reference.seconds > 0)) {
      fail("the reference failed (status " + std::to_string(reference.exitCode) + "): " + bench::messagesIn(err));
      return;
    }
    if (!efd) {
      isql = bench::runChild({"isql-fb", "-q", "-user", "SYSDBA", "-ch", "UTF8", "-i", script, ours}, {}, "/dev/null",
                             err, {"LD_PRELOAD=" + bench::icuShortcutPreload()});
      if (!isql.ok() || fs::file_size(err) > 0) {
        fail("isql-fb failed: " + bench::messagesIn(err));
        return;
      }
    }
    state.SetIterationTime(program.seconds);
  }
  if (const bench::ChildRun count = bench::runChild({HEAVY_REPORT_RUN, "--count", ours, report}, {}, out, err);
      !count.ok()) {
    fail("the shop could not be counted (status " + std::to_string(count.exitCode) + "): " + bench::messagesIn(err));
    return;
  }
  const ShopLine shopLine = readShopLine(out);
  fs::remove(ours);
  fs::remove(theirs);
  state.counters["ours_s"] = program.seconds;
  state.counters["ref_s"] = reference.seconds;
  state.counters["ratio"] = program.seconds / reference.seconds;
  state.counters["ours_cpu_s"] = program.cpuSeconds;
  state.counters["ref_cpu_s"] = reference.cpuSeconds;
  state.counters["cpu_ratio"] = program.cpuSeconds / reference.cpuSeconds;
  // Each side's time is that of a whole process, every thread of it (the
  // engine's, the preview's): it can keep as many processors busy as this
  // benchmark may run on, which its children inherit.
  state.counters["threads"] = bench::allowedProcessorCount();
  state.counters["ours_mb"] = program.peakMegabytes;
  state.counters["ref_mb"] = reference.peakMegabytes;
  if (!efd) {
    state.counters["isql_s"] = isql.seconds;
    state.counters["isql_mb"] = isql.peakMegabytes;
    state.counters["pages"] = line.pages;
    state.counters["pages_mb"] = line.heap;
  } else {
    state.counters["invoices"] = shopLine.invoices;
  }
  state.counters["products"] = shopLine.products;
  state.counters["sale_lines"] = shopLine.saleLines;
  state.counters["start_mb"] = line.start;
  state.counters["mem_margin_mb"] = reference.peakMegabytes + line.start + 50 - program.peakMegabytes;
}

// One report's benchmark, its repetitions guarded (compare.h).
benchmark::internal::Benchmark* registered(const char* report, const char* kind) {
  auto guard = std::make_shared<bench::RepetitionGuard>(report, bench::repetitions());
  return benchmark::RegisterBenchmark(
             report,
             [guard, report = std::string(report), kind = std::string(kind)](benchmark::State& state) {
               (*guard)(state, [&](benchmark::State& s) { BM_HeavyReport(s, report, kind); });
             })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(bench::repetitions())
      ->Unit(benchmark::kSecond);
}

// A way out of the preview: the file "Salvar" is given (its extension names
// the format), or the file "Imprimir" writes into.
struct ExportWay {
  const char* name;
  const char* file;
  bool printing;
};
constexpr ExportWay kExportWays[] = {
    {"exportar_totalizacao_txt", "totalizacao.txt", false},
    {"exportar_totalizacao_html", "totalizacao.html", false},
    {"exportar_totalizacao_csv", "totalizacao.csv", false},
    {"exportar_totalizacao_pdf", "totalizacao.pdf", false},
    {"exportar_totalizacao_impressao", "impressao.pdf", true},
    {"exportar_totalizacao_png", "totalizacao.png", false},
};
// The shops the exports are measured at. A PNG is a file per page, drawn at
// 300 dpi a page at a time whatever the shop: the smallest shop tells its
// memory, and its 21,277 pages at 1,000,000 products would take hours.
constexpr int kExportSizes[] = {200000, bench::kLargestShop};
constexpr int kPngExportSize = 10000;

// "Totalização" printed, shown and saved one way, in a process of its own:
// preview_mb, its peak while the preview shows; export_mb, its peak once
// saved; export_over_mb, what the save added to the preview's peak (the goal:
// a few MB, whatever the shop); export_s, the save's time; file_mb, what it
// wrote; ours_mb, the whole process's peak as the system counted it.
void BM_Export(benchmark::State& state, const ExportWay& way) {
  auto fail = [&](std::string why) { bench::fail(state, std::move(why)); };
  const std::string* shopFile = shopOrFail(state, "--shop");
  if (!shopFile) return;
  const std::string& database = *shopFile;
  const fs::path& dir = bench::runFolder();
  const std::string ours = (dir / "heavy_report_export.fdb").string();
  const std::string script = (dir / "heavy_report_export.sql").string();
  const std::string out = (dir / "heavy_report_export.out").string(), err = (dir / "heavy_report_export.err").string();
  const fs::path folder = dir / "exportado";
  ProgramLine line;
  bench::ChildRun program;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(database, ours, fs::copy_options::overwrite_existing);
    std::vector<std::string> args{HEAVY_REPORT_RUN, ours, "totalizacao", script, (folder / way.file).string()};
    if (way.printing) args.emplace_back("imprimir");
    program = bench::runChild(args, {}, out, err);
    if (!program.ok()) {
      fail("heavy_report_run failed (status " + std::to_string(program.exitCode) + "): " + bench::messagesIn(err));
      return;
    }
    line = readProgramLine(out);
    if (!(line.file > 0)) {
      fail("nothing was saved: " + firstLine(out));
      return;
    }
    state.SetIterationTime(program.seconds);
  }
  fs::remove_all(folder);
  fs::remove(ours);
  state.counters["pages"] = line.pages;
  state.counters["preview_mb"] = line.previewPeak;
  state.counters["export_mb"] = line.exportPeak;
  state.counters["export_over_mb"] = line.exportPeak - line.previewPeak;
  state.counters["export_s"] = line.exportSeconds;
  state.counters["file_mb"] = line.file;
  state.counters["ours_mb"] = program.peakMegabytes;
  state.counters["ours_s"] = program.seconds;
}

// The exports that grow with a shop (shop_export_run.h), on the shops the
// saves of "Totalização" are measured at, each in a process of its own:
// start_mb, what the process held once the shop was open; export_mb, its
// peak once the files were written; export_over_mb, what the export added
// (the goal: the same at both sizes, whatever the files' size: the engine's
// sort of the rows, which stops growing at 64 MB, and a few MB of the
// program's); export_s and file_mb.
constexpr const char* kShopExports[] = {"palm", "nfe", "inventario"};

void BM_ShopExport(benchmark::State& state, const std::string& which) {
  auto fail = [&](std::string why) { bench::fail(state, std::move(why)); };
  const std::string* shopFile = shopOrFail(state, "--shop");
  if (!shopFile) return;
  const fs::path& dir = bench::runFolder();
  const std::string ours = (dir / "shop_export.fdb").string();
  const std::string out = (dir / "shop_export.out").string(), err = (dir / "shop_export.err").string();
  const fs::path folder = dir / "exportado";
  double start = 0, peak = 0, seconds = 0, file = 0;
  bench::ChildRun program;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(*shopFile, ours, fs::copy_options::overwrite_existing);
    program = bench::runChild({HEAVY_REPORT_RUN, "--export", ours, which, folder.string()}, {}, out, err);
    if (!program.ok() || std::sscanf(firstLine(out).c_str(), "start_mb=%lf export_mb=%lf export_s=%lf file_mb=%lf",
                                     &start, &peak, &seconds, &file) != 4) {
      fail("heavy_report_run --export failed (status " + std::to_string(program.exitCode) +
           "): " + bench::messagesIn(err));
      return;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(folder);
  fs::remove(ours);
  state.counters["start_mb"] = start;
  state.counters["export_mb"] = peak;
  state.counters["export_over_mb"] = peak - start;
  state.counters["export_s"] = seconds;
  state.counters["file_mb"] = file;
  state.counters["ours_mb"] = program.peakMegabytes;
}

const bool registeredAll = [] {
  for (const char* report : bench::kHeavyReports) {
    auto* b = registered(report, "--shop");
    // Every panel at the largest shop the tools make too: none may hold
    // what it reads.
    for (int size : kSizes) b->Arg(size);
    b->Arg(bench::kLargestShop);
  }
  for (const char* month : kEfdMonths) registered(month, "--efd-shop")->Arg(kEfdShop);
  // One repetition each: a peak moves by a MB or so between runs, and time is
  // no goal of these.
  for (const ExportWay& way : kExportWays) {
    auto guard = std::make_shared<bench::RepetitionGuard>(way.name, 1);
    auto* b = benchmark::RegisterBenchmark(way.name,
                                           [guard, &way](benchmark::State& state) {
                                             (*guard)(state, [&](benchmark::State& s) { BM_Export(s, way); });
                                           })
                  ->UseManualTime()
                  ->Iterations(1)
                  ->Repetitions(1)
                  ->Unit(benchmark::kSecond);
    if (std::string_view(way.file).ends_with(".png"))
      b->Arg(kPngExportSize);
    else
      for (int size : kExportSizes) b->Arg(size);
  }
  for (const char* which : kShopExports) {
    const std::string name = std::string("exportar_") + which;
    auto guard = std::make_shared<bench::RepetitionGuard>(name, 1);
    auto* b = benchmark::RegisterBenchmark(name.c_str(),
                                           [guard, which = std::string(which)](benchmark::State& state) {
                                             (*guard)(state, [&](benchmark::State& s) { BM_ShopExport(s, which); });
                                           })
                  ->UseManualTime()
                  ->Iterations(1)
                  ->Repetitions(1)
                  ->Unit(benchmark::kSecond);
    for (int size : kExportSizes) b->Arg(size);
  }
  return true;
}();

}  // namespace
