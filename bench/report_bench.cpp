// A grouped listing of 1,000 products with 166 columns, a logo on every
// page: laying it out, writing it to PDF and to PNG pages at 300 dpi. Run by
// hand:
//   build/bench/report_bench
// The picture benchmark sets the PDF of a report with a large photo on every
// page against one decoding of that photo: a ratio near 1 means the pages
// share one decoding.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/compare.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::seconds;

void ensureGui() {
  static QGuiApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// The run's output folder, removed when the run ends (its PDFs and pictures
// only matter while they are timed).
fs::path scratch() {
  struct Folder {
    fs::path dir = fs::temp_directory_path() / ("report-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  };
  static const Folder folder;
  return folder.dir;
}

// A picture of the given size with some detail, as JPEG bytes.
std::string photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < height; y += 16)
    for (int x = 0; x < width; x += 16) p.fillRect(x, y, 16, 16, QColor((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes.toStdString();
}

// The products' 166 columns, the listed ones among the last.
MemoryTable& products() {
  static MemoryTable table = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 160; ++i) names.push_back("COLUNA" + std::to_string(i));
    for (const char* n : {"GRUPO", "NOME", "UNIDADE", "ESTOQUE", "VALOR1", "OBS"}) names.emplace_back(n);
    MemoryTable t(names);
    for (int i = 0; i < 1000; ++i) {
      std::vector<db::Value> row(160);
      row.push_back(std::int64_t{i / 50});
      row.push_back("Produto " + std::to_string(i) + " parafuso sextavado zincado");
      row.push_back(std::string("UN"));
      row.push_back(Decimal::fromScaled(i * 1500, 3));
      row.push_back(Decimal::fromScaled(990 + i * 137, 2));
      row.push_back(std::string(i % 10 ? "curto" : "uma observação longa que quebra em mais de uma linha do memorando"));
      t.append(std::move(row));
    }
    return t;
  }();
  return table;
}

// The logo from a file (read once per run), or a picture a handler set.
Report listing(std::shared_ptr<const std::string> picture, std::string file) {
  Layout l;
  l.dataSource = "produtos";
  Element logo = makeImage("logo", {0, 0, 120, 40}, std::move(file));
  logo.imageData = std::move(picture);
  l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 50,
                                   {logo, makeSystem("pag", {600, 0, 100, 14}, "Pag.: {page}/{pages}")}));
  Section g;
  g.name = "grupo";
  g.keyFields = {"GRUPO"};
  g.headers.push_back(makeBand(BandKind::Header, "gh", 16, {makeField("grupo", {0, 0, 80, 14}, "GRUPO")}));
  Band det = makeBand(BandKind::Detail, "det", 16,
                      {makeField("nome", {0, 0, 260, 14}, "NOME"), makeField("un", {265, 0, 30, 14}, "UNIDADE"),
                       makeField("estoque", {300, 0, 70, 14}, "ESTOQUE", "#,##0.000"),
                       makeField("valor", {375, 0, 80, 14}, "VALOR1", "#,###,##0.00;-#,###,##0.00;0.00"),
                       makeMemo("obs", {460, 0, 250, 14}, {})});
  det.elements[4].field = "OBS";
  g.body.details.push_back(det);
  g.footers.push_back(makeBand(BandKind::Footer, "gf", 16, {makeSum("s", {375, 0, 80, 14}, "VALOR1", "#,##0.00")}));
  l.body.sections.push_back(g);
  Report r(std::move(l));
  r.setData("produtos", products());
  return r;
}

PageModel layOut(std::shared_ptr<const std::string> picture, std::string file = {}) {
  Report r = listing(std::move(picture), std::move(file));
  RunOptions o;
  o.metrics = &render::fontMetrics();
  return r.run(o);
}

const std::string& logoFile() {
  static const std::string path = [] {
    fs::path p = scratch() / "logo.jpg";
    std::ofstream(p, std::ios::binary) << photo(480, 160);
    return p.string();
  }();
  return path;
}

void BM_GroupedListingLayout(benchmark::State& state) {
  ensureGui();
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(layOut(nullptr, logoFile()));
    state.SetIterationTime(seconds(Clock::now() - t0));
  }
}
LUMENAR_BENCH(BM_GroupedListingLayout);

void BM_GroupedListingPdf(benchmark::State& state) {
  ensureGui();
  fs::path pdf = scratch() / "listagem.pdf";
  int pages = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    PageModel m = layOut(nullptr, logoFile());
    render::writePdf(m, pdf.string(), "Listagem");
    state.SetIterationTime(seconds(Clock::now() - t0));
    pages = m.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(fs::file_size(pdf)) / (1024.0 * 1024.0);
}
LUMENAR_BENCH(BM_GroupedListingPdf)->Iterations(3);

// Every page saved as its own PNG at 300 dpi, as the preview's export does.
void BM_GroupedListingPng300(benchmark::State& state) {
  ensureGui();
  fs::path dir = scratch();
  int pages = 0;
  double bytes = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    PageModel m = layOut(nullptr, logoFile());
    bytes = 0;
    for (int i = 0; i < m.pageCount(); ++i) {
      fs::path png = dir / ("pagina" + std::to_string(i + 1) + ".png");
      render::savePng(m, i, png.string(), 300);
      bytes += static_cast<double>(fs::file_size(png));
    }
    state.SetIterationTime(seconds(Clock::now() - t0));
    pages = m.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = bytes / (1024.0 * 1024.0);
}
LUMENAR_BENCH(BM_GroupedListingPng300)->Iterations(1);

// A 4000 x 3000 photo on each of the listing's pages, to PDF, against one
// decoding of the photo.
void BM_PhotoOnEveryPage(benchmark::State& state) {
  ensureGui();
  auto big = std::make_shared<const std::string>(photo(4000, 3000));
  fs::path pdf = scratch() / "foto.pdf";
  double ours = 0, reference = 0;
  int pages = 0;
  for (auto _ : state) {
    PageModel m = layOut(big);
    Clock::time_point t0 = Clock::now();
    render::writePdf(m, pdf.string());
    Clock::time_point t1 = Clock::now();
    QImage once = QImage::fromData(reinterpret_cast<const uchar*>(big->data()), static_cast<int>(big->size()));
    benchmark::DoNotOptimize(once.constBits());
    Clock::time_point t2 = Clock::now();
    ours += seconds(t1 - t0);
    reference += seconds(t2 - t1);
    pages = m.pageCount();
    state.SetIterationTime(seconds(t1 - t0));
  }
  bench::reportComparison(state, ours, reference, static_cast<double>(state.iterations()));
  state.counters["pages"] = pages;
}
LUMENAR_BENCH(BM_PhotoOnEveryPage)->Iterations(1);

}  // namespace
}  // namespace lumenar::report
