#include "bench/shop_export_run.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "core/data/conexao.h"
#include "core/maintenance/nfe_export.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/scripted_dialogs.h"
#include "reports/fiscal_files/inventory.h"
#include "reports/fiscal_files/record_file.h"
#include "sales/locacao/palm_export.h"
#include "tests/support/peak_memory.h"

namespace lumenar::bench {
namespace {

namespace fs = std::filesystem;

struct Shop {
  core::CoreState state;
  core::Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::Session session{.app = app, .conexao = conexao, .state = state};

  explicit Shop(const std::string& database) {
    dialogs.setAcceptUnscriptedMessages(true);
    conexao.TVKTAB.setDatabaseName(database);
    conexao.TVKTAB.open();
    conexao.empresa.open();
  }
};

// The export's files, once written.
std::vector<fs::path> runExport(Shop& shop, std::string_view which, const fs::path& folder) {
  db::Transaction& tr = shop.conexao.IB_TVKTAB;
  if (which == "palm") {
    sales::exchange::writePalmFiles(tr, folder, {}, nullptr);
    return {folder / "cadcli.txt", folder / "caddup.txt", folder / "cadpro.txt", folder / "cadtpg.txt"};
  }
  if (which == "nfe") {
    forms::Form form(shop.app, "exportacao");
    forms::ProgressBar bar(form, "barra");
    forms::Label label(form, "rotulo");
    core::maintenance::Progress progress(bar, label);
    core::maintenance::exportNfeRegistrations(shop.session, progress);
    std::vector<fs::path> files;
    for (const char* name : {core::maintenance::kNfeErrorList, core::maintenance::kNfeClients,
                             core::maintenance::kNfeEmitters, core::maintenance::kNfeProducts,
                             core::maintenance::kNfeCarriers})
      files.push_back(mapPath(name));
    return files;
  }
  reports::fiscal::InventoryInput in;
  in.company = 1;
  in.from = makeDate(2024, 1, 1);
  in.to = makeDate(2024, 12, 31);
  in.onlyWithStock = false;
  const fs::path file = folder / "inventario.txt";
  reports::fiscal::saveRecords(
      file, [&](reports::fiscal::RecordFile& out) { reports::fiscal::writeInventoryFile(tr, in, out); });
  return {file};
}

}  // namespace

int runShopExport(const std::string& database, std::string_view which, const fs::path& folder) {
  if (which != "palm" && which != "nfe" && which != "inventario") return 2;
  try {
    Shop shop(database);
    if (which == "inventario") {
      db::Transaction& tr = shop.conexao.IB_TVKTAB;
      db::execute(tr, "update or insert into fornecedor (codigo, nome) values (1, 'Fornecedor') matching (codigo)");
      db::execute(tr, "update produtos set fornecedor = 1, ctr1 = 'S', ctr5 = 'N'");
      tr.commitRetaining();
    }
    const long start = test::restartPeak();
    const auto began = std::chrono::steady_clock::now();
    const std::vector<fs::path> files = runExport(shop, which, folder);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    const long peak = test::peakKilobytes();
    std::uintmax_t bytes = 0;
    for (const fs::path& f : files) bytes += fs::file_size(f);
    std::printf("start_mb=%.1f export_mb=%.1f export_s=%.2f file_mb=%.1f\n", static_cast<double>(start) / 1024.0,
                static_cast<double>(peak) / 1024.0, took.count(), static_cast<double>(bytes) / (1024.0 * 1024.0));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", std::string(which).c_str(), e.what());
    return 1;
  }
}

}  // namespace lumenar::bench
