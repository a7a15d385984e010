// The exports that grow with a shop (the handheld's four files, the NF-e
// registration files, the fiscal inventory file) go out as their rows are
// read, so the memory they add does not grow with the shop. Each case runs in
// a process of its own (getrusage): the export runs on a small shop, the shop
// grows forty-fold, and the second export may add only a few MB to what the
// process holds by then, beyond what the engine takes to hand it its rows
// (sorting a statement's rows costs the engine up to 64 MB of its own,
// whoever reads them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/maintenance/nfe_export.h"
#include "platform/base/paths.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "reports/fiscal_files/inventory.h"
#include "reports/fiscal_files/record_file.h"
#include "reports/fiscal_files/rows.h"
#include "sales/locacao/palm_export.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSmallShop = 1'000;
constexpr std::int64_t kLargeShop = 40'000;
// What the second export may add: a row, a line, the buffers of the files.
constexpr long kAddedMegabytes = 4;

class ExportPeaks : public core::test::SessionTest {
 protected:
  // Clients and products numbered from..to, each complete for every export.
  void grow(std::int64_t from, std::int64_t to) {
    const std::string codes =
        "with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a where n < 999) "
        "select i from (select x.n * 1000 + y.n + 1 i from a x cross join a y) where i between :f and :t";
    const db::NamedValues range = {{"f", from}, {"t", to}};
    exec("insert into clientes (codigo, nome, fantasia, logra, endereco, numero, bairro, cidade, estado, cep, cpf, "
         "fone, email, vendedor, cadastro) select i, 'Cliente de número ' || i, 'Loja ' || i, 'R', 'Rua ' || "
         "mod(i, 300), i, 'Centro', 'Campinas', 'SP', '13010-000', lpad(i, 11, '0'), '(19) 3' || lpad(i, 7, '0'), "
         "'cliente' || i || '@exemplo.com', 1, '2020-01-01' from (" + codes + ")",
         range);
    exec("insert into produtos (codigo, nome, unidade, qtembala, estoque, valor1, custo, comissao1, grupo, subgrupo, "
         "marca, fornecedor, ctr1, ctr5, obs, classificacaofiscal) select i, 'Parafuso sextavado de aço ' || i, "
         "'UN', 1, 0, 10.5, 7.25, 2, 1, 1, 1, 1, 'S', 'N', 'Prateleira ' || mod(i, 40), '7318.15.00' from (" +
             codes + ")",
         range);
    conexao.IB_TVKTAB.commitRetaining();
  }

  void SetUp() override {
    SessionTest::SetUp();
    exec("update or insert into grupopro (codigo, nome) values (1, 'Ferragens') matching (codigo)");
    exec("update or insert into grupoprosub (codigo, nome) values (1, 'Parafusos') matching (codigo)");
    exec("update or insert into marca (codigo, nome) values (1, 'Marca') matching (codigo)");
    exec("update or insert into fornecedor (codigo, nome) values (1, 'Fornecedor') matching (codigo)");
    exec("update or insert into condpagto (codigo, nome, receita, oppag07) values (1, 'A vista', 'S', 'S') "
         "matching (codigo)");
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(ExportPeaks, AnExportAddsTheSameFewMegabytesToALargeShopAsToASmallOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = lumenar::test::scratchRoot() / "export-peaks";
  reports::fiscal::InventoryInput inventory;
  inventory.company = 1;
  inventory.from = makeDate(2026, 1, 1);
  inventory.to = makeDate(2026, 1, 31);
  inventory.onlyWithStock = false;
  const struct {
    const char* name;
    std::function<void()> run;
    fs::path written;            // a file that grows with the shop
    std::function<void()> rows;  // the export's statement read bare, where the engine sorts its rows
  } cases[] = {
      {"handheld", [&] { sales::exchange::writePalmFiles(conexao.IB_TVKTAB, dir, {}, nullptr); }, dir / "cadpro.txt"},
      {"NF-e registrations",
       [&] {
         forms::Form form(app, "exportacao");
         forms::ProgressBar bar(form, "barra");
         forms::Label label(form, "rotulo");
         core::maintenance::Progress progress(bar, label);
         dialogs.expectMessage();
         core::maintenance::exportNfeRegistrations(session, progress);
       },
       mapPath(core::maintenance::kNfeProducts)},
      {"inventory file",
       [&] {
         reports::fiscal::saveRecords(dir / "inventario.txt", [&](reports::fiscal::RecordFile& file) {
           reports::fiscal::writeInventoryFile(conexao.IB_TVKTAB, inventory, file);
         });
       },
       dir / "inventario.txt",
       [&] {
         const reports::fiscal::ProductSet set = reports::fiscal::inventoryProducts(inventory, "");
         reports::fiscal::eachRow(conexao.IB_TVKTAB, set.sql, set.params, [](db::Query&) {});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          fs::create_directories(dir);
          grow(1, kSmallShop);
          c.run();
          grow(kSmallShop + 1, kLargeShop);
          long engine = 0;  // what the engine takes for the rows and gives back
          if (c.rows) {
            lumenar::test::restartPeak();
            c.rows();
            const long peak = lumenar::test::peakKilobytes();
            engine = peak - lumenar::test::restartPeak();
          }
          const long before = lumenar::test::restartPeak();
          if (before == 0) ::_exit(3);
          c.run();
          // Every product's line is there: the export did its whole work.
          if (fs::file_size(c.written) < static_cast<std::uintmax_t>(kLargeShop) * 40) ::_exit(4);
          lumenar::test::exitWithPeakGrowthUnder(before + engine, kAddedMegabytes);
        },
        ::testing::ExitedWithCode(0), "");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumenar
