// One heavy report printed through the program's own path, in a process of
// its own, so that its time and peak memory are measured whole:
//   heavy_report_run <database> <report> <script> [<saved> [imprimir]]
// and the shops it prints from, made once (a copy of the empty database,
// filled and closed; a size the tool cannot make is refused):
//   heavy_report_run --shop <products> <database>
//   heavy_report_run --efd-shop <products> <database>
// The reports window opens the report's panel, the period is set to the
// shop's year, "Imprimir" runs and the preview shows its first page and is
// closed. <script> receives the statement the panel handed the layout, its
// values written in, for isql-fb to run, and <script>.replay everything the
// process sent to the engine, for the reference client (replay_run) to run
// in a process of its own. The report "efd-<yyyy>-<mm>" is the EFD panel's
// file of that month instead (of an --efd-shop; no script for isql-fb).
// Prints "pages=<n> heap_mb=<m> cache_pages=<c> start_mb=<s>": m is what the
// program holds while the preview shows (the band prints and where each page
// lies: the pages themselves are in their page file), the engine's page cache
// it asked for, which the reference takes too, and the program's own start:
// its peak resident memory when the report's panel opens. What the shop
// holds is counted by a process of its own, outside the one measured:
//   heavy_report_run --count <database> <report>
// prints "products=<p> sale_lines=<l> invoices=<i>" (the invoices of the
// EFD's month).
// With <saved>, the pages are also saved through the preview's "Salvar"
// (.pdf, .txt, .html, .csv; .png at 300 dpi), or with "imprimir" through
// "Imprimir" into "Arquivo PDF" (one copy), and the EFD's file copied there,
// to compare the output of two builds and to measure what each way out of
// the preview costs: the line then ends with " preview_mb=<v> export_mb=<e>
// export_s=<t> file_mb=<f>", v the peak resident memory while the preview
// shows, e the peak once the pages are saved, t the save's time and f the
// size of what it wrote (every page's file of a PNG).
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/efd_shop.h"
#include "bench/heavy_reports.h"
#include "bench/isql_compare.h"
#include "bench/replay_file.h"
#include "bench/shop_export_run.h"
#include "bench/shop_scale.h"
#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/report/page_file.h"
#include "platform/report/preview/preview.h"
#include "reports/formrelatorios.h"
#include "reports/install.h"
#include "reports/panels/best_sellers.h"
#include "reports/panels/collection.h"
#include "reports/panels/efd.h"
#include "reports/panels/forecast.h"
#include "reports/panels/sales_average.h"
#include "reports/panels/stock_totalization.h"
#include "reports/state.h"
#include "reports/stock/requests.h"
#include "tests/support/gui_app.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

// The first and last days of a month written "2024-01".
std::pair<Date, Date> monthOf(std::string_view month) {
  const Date from = makeDate(std::stoi(std::string(month.substr(0, 4))),
                             static_cast<unsigned>(std::stoi(std::string(month.substr(5, 2)))), 1);
  return {from, std::chrono::year_month_day_last(from.year(), std::chrono::month_day_last(from.month()))};
}

bool isEfd(std::string_view report) { return report.starts_with("efd-") && report.size() == 11; }

double peakMegabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double heapMegabytes() {
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

std::string isqlScript(const std::string& sql, const db::NamedValues& params) {
  db::NamedValues literal = params;
  for (auto& [name, value] : literal)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  return bench::literalStatement(sql, literal);
}

struct Program {
  core::CoreState state;
  core::Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::Session session{.app = app, .conexao = conexao, .state = state};
  reports::ReportsState reports;
  std::string script;
  std::string saved;
  bool printing = false;  // saved through "Imprimir" instead of "Salvar"
  int pages = 0;
  double before = 0, held = 0, start = 0;
  double previewPeak = 0, exportPeak = 0, exportSeconds = 0, savedMegabytes = 0;

  explicit Program(const std::string& database) {
    report::setPageFolder(report::programPageFolder());  // as the program's start does
    conexao.TVKTAB.setDatabaseName(database);
    conexao.TVKTAB.open();
    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    auto& login = app.createForm<core::TFormlogin>(session);
    session.Formlogin = &login;
    login.config.open();
    auto& funcoes = app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = &funcoes;
    conexao.empresa.open();
    conexao.colabora.open();
    funcoes.LoadUserByCode(1);
  }

  // Keeps what the panel hands its layout, then lets the layout print it.
  void recordStatements() {
    auto stock = [this](auto& hook) {
      hook = [this, inner = hook](const auto& request) {
        script = isqlScript(request.rows.sql, request.rows.params);
        inner(request);
      };
    };
    stock(session.reports.totalizacao);
    stock(session.reports.media);
    stock(session.reports.rmaisvda);
    session.reports.cobranca = [this, inner = session.reports.cobranca](const core::CollectionPrint& p) {
      script = isqlScript(p.sql, p.params);
      inner(p);
    };
    auto& previsao = reports.layouts["previsao"];
    previsao = [this, inner = previsao](const reports::LayoutRun& run) {
      script = isqlScript(run.queries.front().sql, run.queries.front().params);
      inner(run);
    };
  }

  void measure(report::preview::ReportPreview& p) {
    pages = p.model().pageCount();
    held = heapMegabytes() - before;
    previewPeak = peakMegabytes();
    if (!saved.empty()) save(p);
    exportPeak = peakMegabytes();
  }

  // The pages saved as a user saves them, through the preview's buttons; a
  // failure shown to the user stops the run (ScriptError).
  void save(report::preview::ReportPreview& p) {
    namespace fs = std::filesystem;
    const auto began = std::chrono::steady_clock::now();
    dialogs.expectSaveFile(saved);
    if (printing) {
      p.btimprimir.userClick();
      p.impressoras.userSelectText(report::preview::kPrintToFile);
      p.copias.userSetText("1");
      p.btconfirmar.userClick();
    } else {
      if (fs::path(saved).extension() == ".png") dialogs.expectInput("300", report::preview::kPngDpiPrompt);
      p.btsalvar.userClick();
    }
    exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    dialogs.verifyAllConsumed();
    // A PNG is a file per page: "<name>.png", "<name>_2.png"...
    const fs::path first(saved);
    for (const fs::directory_entry& e : fs::directory_iterator(first.parent_path()))
      if (e.is_regular_file() && e.path().extension() == first.extension() &&
          e.path().stem().string().starts_with(first.stem().string()))
        savedMegabytes += static_cast<double>(e.file_size()) / (1024.0 * 1024.0);
  }

  // The EFD panel's file of a month: "efd-2024-01".
  void efd(reports::TFormrelatorios& w, std::string_view month) {
    const auto [from, to] = monthOf(month);
    dialogs.setAcceptUnscriptedMessages(true);
    w.runOpener("NotaEletronica1Click");
    w.efd->efdempresa.setKeyValue(db::Value{std::int64_t{1}});
    w.efd->efdini.setDate(from);
    w.efd->efdfim.setDate(to);
    w.efd->BitBtn85Click();
    held = heapMegabytes() - before;
    const std::vector<std::string> said = dialogs.texts(forms::DialogKind::Message);
    constexpr std::string_view kMade = "Arquivo Gerado na pasta ";
    if (said.empty() || !said.back().starts_with(kMade)) {
      std::fprintf(stderr, "%s\n", said.empty() ? "o arquivo EFD não foi gerado" : said.back().c_str());
      return;
    }
    script = "-- efd\n";
    if (!saved.empty())
      std::filesystem::copy_file(std::filesystem::path(said.back().substr(kMade.size())) / "EFDnfe.txt", saved,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  void print(std::string_view report) {
    const Date from = makeDate(bench::kShopYear, 1, 1), to = makeDate(bench::kShopYear, 12, 31);
    reports::TFormrelatorios& w = reports::installReportsWindow(session, reports);
    recordStatements();
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& f) {
      measure(dynamic_cast<report::preview::ReportPreview&>(f));
      f.close();
    });
    app.setModalHandler(w.name(), [&](forms::Form&) {
      before = heapMegabytes();
      start = peakMegabytes();
      if (report == "totalizacao") {
        w.runOpener("otalizaodosestoque1Click");
        reports::StockTotalizationPanel& p = *w.stockTotalization;
        p.dtpedido.setDate(from);
        p.dtpedidof.setDate(to);
        p.tpestoque.setItemIndex(p.tpestoque.items().indexOf("Geral"));
        p.BitBtn48.click();
      } else if (report == "media") {
        w.runOpener("Mdiadevendas1Click");
        w.salesAverage->print(makeDate(bench::kShopYear + 1, 1, 1));
      } else if (report == "maisvendidos") {
        w.runOpener("Maisvendidos1Click");
        reports::BestSellersPanel& p = *w.bestSellers;
        p.dtmaisini.setDate(from);
        p.dtmaisfim.setDate(to);
        p.BitBtn13.click();
      } else if (report == "cobranca") {
        w.runOpener("Cobrana1Click");
        reports::CollectionPanel& p = *w.collection;
        p.cobi.setDate(from);
        p.cobf.setDate(makeDate(bench::kShopYear + 1, 12, 31));
        p.SpeedButton1.click();
      } else if (isEfd(report)) {
        efd(w, report.substr(4));
      } else if (report == "previsao") {
        w.runOpener("ReceitasDespesas1Click");
        reports::ForecastPanel& p = *w.forecast;
        p.ini.setDate(from);
        p.fim.setDate(to);
        p.BitBtn1.click();
        // Its preview does not wait: it stays open among the application's forms.
        if (auto* shown = app.findForm<report::preview::ReportPreview>(report::preview::ReportPreview::kFormName))
          measure(*shown);
      }
      w.close();
    });
    w.showModal();
  }
};

// Copies the empty database to path and fills it as a shop of that size
// (through a file of its own: a shop cut short never takes the name); 0 when
// made, 1 with the reason on stderr.
int makeShop(std::string_view kind, std::string_view size, const std::string& path) {
  const std::optional<int> products = bench::parseShopSize(size);
  if (!products) {
    std::fprintf(stderr, "não há como fazer uma loja de \"%s\" produtos (de 1 a %d)\n", std::string(size).c_str(),
                 bench::kLargestShop);
    return 1;
  }
  const std::string building = path + ".building";
  try {
    std::filesystem::copy_file(test::templateDatabase(), building, std::filesystem::copy_options::overwrite_existing);
    db::Database database("shop");
    database.setDatabaseName(building);
    database.open();
    if (kind == "--efd-shop")
      bench::fillEfdShop(database.defaultTransaction(), *products, true);
    else
      bench::fillReportsShop(database.defaultTransaction(), *products);
    database.close();
    std::filesystem::rename(building, path);
    return 0;
  } catch (const std::exception& e) {
    std::filesystem::remove(building);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// What the shop holds (the invoices of the EFD's month); 0 when counted.
int countShop(const std::string& path, std::string_view report) {
  try {
    db::Database database("shop");
    database.setDatabaseName(path);
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    const bench::ShopSize shop = bench::countShop(tr);
    long long invoices = 0;
    if (isEfd(report)) {
      const auto [from, to] = monthOf(report.substr(4));
      invoices = db::toInt64(db::selectValue(tr, "select count(*) from notas where emissao>=:a and emissao<=:b",
                                             {{"a", from}, {"b", to}}));
    }
    std::printf("products=%d sale_lines=%d invoices=%lld\n", shop.products, shop.saleLines, invoices);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6 || (argc == 6 && std::string_view(argv[5]) != "imprimir")) {
    std::fprintf(stderr,
                 "uso: %s <banco> <relatório> <script> [<salvo> [imprimir]] | --shop <produtos> <banco> | "
                 "--efd-shop <produtos> <banco> | --count <banco> <relatório> | "
                 "--export <banco> <exportação> <pasta>\n",
                 argv[0]);
    return 2;
  }
  lumenar::test::prepareTestEnvironment();
  if (std::string_view(argv[1]) == "--shop" || std::string_view(argv[1]) == "--efd-shop")
    return argc == 4 ? makeShop(argv[1], argv[2], argv[3]) : 2;
  if (std::string_view(argv[1]) == "--count") return argc == 4 ? countShop(argv[2], argv[3]) : 2;
  if (std::string_view(argv[1]) == "--export") {
    const int status = argc == 5 ? lumenar::bench::runShopExport(argv[2], argv[3], argv[4]) : 2;
    std::error_code ec;
    std::filesystem::remove_all(lumenar::dataRoot(), ec);
    return status;
  }
  lumenar::test::ensureGuiApplication();
  lumenar::db::StatementLog sent;
  lumenar::db::StatementLog::Scope logging(sent);
  Program program(argv[1]);
  if (argc >= 5) program.saved = argv[4];
  program.printing = argc == 6;
  program.print(argv[2]);
  lumenar::bench::writeStatementLog(sent, std::string(argv[3]) + ".replay");
  if (program.script.empty()) {
    std::fprintf(stderr, "%s: nenhum relatório impresso\n", argv[2]);
    return 1;
  }
  std::ofstream(argv[3]) << program.script;
  std::printf("pages=%d heap_mb=%.1f cache_pages=%d start_mb=%.1f", program.pages, program.held,
              lumenar::db::configuredPageBuffers(argv[1]).value_or(0), program.start);
  if (!program.saved.empty() && !isEfd(argv[2]))
    std::printf(" preview_mb=%.1f export_mb=%.1f export_s=%.2f file_mb=%.1f", program.previewPeak, program.exportPeak,
                program.exportSeconds, program.savedMegabytes);
  std::printf("\n");
  program.app.destroyForms();
  // The run's own data folder (the EFD's file among it) goes with the run.
  std::error_code ec;
  std::filesystem::remove_all(lumenar::dataRoot(), ec);
  return 0;
}
