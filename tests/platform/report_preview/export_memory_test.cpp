// The memory a long report takes to save, each way out of the preview in a
// process of its own (getrusage): its pages in a page file as the preview
// keeps them, the file made a page at a time, so the save adds a few MB to
// what the preview took, whatever the file's size.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/report/page_file.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/support/gui_app.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report::preview {
namespace {

namespace fs = std::filesystem;

// What a save may add to the preview's peak. Each file below is 3.5 to 24 MB;
// made whole in memory they added 8 to 45 MB.
constexpr long kSaveMegabytes = 4;

// A listing of rows as long as a stock listing's widest, its pages in a page
// file under folder.
PageModel longListing(const fs::path& folder, int rows) {
  setPageFolder(folder / "paginas");
  MemoryTable table({"N", "NOME", "GRUPO"});
  for (int i = 1; i <= rows; ++i)
    table.append({std::int64_t{i} * 7919, "Produto de número " + std::to_string(i) + " em caixa de papelão ondulado",
                  "Grupo " + std::to_string(i % 97) + " — mercearia, bebidas e limpeza"});
  Layout l;
  l.dataSource = "rows";
  l.page = PageSetup::paper("A4");
  l.body.details.push_back(makeBand(BandKind::Detail, "det", 16,
                                    {makeField("n", {0, 0, 60, 14}, "N"), makeField("nome", {64, 0, 330, 14}, "NOME"),
                                     makeField("grupo", {400, 0, 300, 14}, "GRUPO")}));
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 16,
                                   {makeSystem("pagina", {0, 0, 200, 14}, "Página {page} de {pages}")}));
  Report r(std::move(l));
  r.setData("rows", table);
  return r.run();
}

TEST(ExportMemory, EachWayOutAddsAFewMegabytesToThePreviewsPeak) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = lumenar::test::scratchRoot() / "export-memory";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const struct {
    const char* file;  // "Salvar" with this name; "impresso.pdf": "Imprimir" into "Arquivo PDF"
    int rows;          // enough for a file of several MB
  } cases[] = {
      {"lista.txt", 150'000}, {"lista.csv", 150'000}, {"lista.html", 40'000},
      {"lista.pdf", 60'000},  {"impresso.pdf", 60'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir / c.file;
    EXPECT_EXIT(
        {
          lumenar::test::ensureGuiApplication();
          const PageModel m = longListing(dir, c.rows);
          render::renderPage(m, 0);  // the first page, as the preview shows it
          // The peak from here on: what the preview holds, and what the save adds.
          const long preview = lumenar::test::restartPeak();
          if (preview == 0) ::_exit(3);
          if (std::string_view(c.file) == "impresso.pdf") {
            render::PrintOptions o;
            o.outputFile = file.string();
            render::print(m, o);
          } else {
            saveReport(m, file.string(), "Lista");
          }
          lumenar::test::exitWithPeakGrowthUnder(preview, kSaveMegabytes);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove(file);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumenar::report::preview
