/*
 * Builds each schema and product set once per process as a template file in the run folder, then
 * hands out plain file copies of it. The product template itself starts as a copy of the empty one
 * and is filled by a single insert. A separate helper reads the process's resident memory from
 * Linux's /proc.
 */
#include "bench/bench_db.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench/compare.h"
#include "bench/run_folder.h"
#include "core/data/database_setup.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {
namespace fs = std::filesystem;
namespace {

// Digits 0..9 crossed five times: the numbers 1..100000, for inserts by select.
constexpr const char* kNumbers =
    "(with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9)"
    " select a.n * 10000 + b.n * 1000 + c.n * 100 + e.n * 10 + f.n + 1 i from d a, d b, d c, d e, d f)";

void fillProducts(const std::string& path) {
  db::Database database("bench");
  database.setDatabaseName(path);
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  // Columns derive from i, so each build gives the same rows apart from the dates. For i = 1234:
  // grupo 35, subgrupo 3, marca 35, estoque 234 * 1.5 = 351, valor1 9.9 + 23.4 = 33.3, codbarra1
  // 7890000001234.
  db::execute(tr,
              std::string("insert into produtos (codigo, nome, nomeres, grupo, subgrupo, marca, fornecedor, codfabrica,"
                          " unidade, codbarra1, ncm, cfop, cest, classificacaofiscal, ctr1, ctr2, ctr3, ctr5, ctr9,"
                          " estoque, qtminima, valor1, valor2, valor3, custo, precotabela, margem1, margem2, ipi,"
                          " icmsnf, decimais, decimaisv1, dtcadastro, atualiza1, empresa, etiqueta, listagem)"
                          " select i, 'Produto ' || lpad(i, 6, '0') || ' parafuso sextavado zincado 1/4',"
                          " 'Parafuso ' || i, mod(i, 40) + 1, mod(i, 7) + 1, mod(i, 300) + 1, mod(i, 90) + 1,"
                          " 'F' || lpad(i, 8, '0'), 'UN', '789' || lpad(i, 10, '0'), '73181500', '5102', '1001500',"
                          " '7318.15.00', 'S', 'N', 'S', 'N', 'S', mod(i, 500) * 1.5, 10, 9.9 + mod(i, 1000) / 10.0,"
                          " 9.5 + mod(i, 1000) / 10.0, 9.0 + mod(i, 1000) / 10.0, 5 + mod(i, 700) / 10.0,"
                          " 6 + mod(i, 700) / 10.0, 45, 40, 5, 18, 2, 2, current_date, current_date, 1, 0, 'S' from ") +
                  kNumbers + " where i <= " + std::to_string(kProducts));
  tr.commit();
}

// The copy lands beside its template and replaces a file of the same name, so callers must not
// pass "empty.template" or "products.template".
std::string copyOf(const std::string& templatePath, const std::string& name) {
  fs::path copy = fs::path(templatePath).parent_path() / (name + ".fdb");
  fs::copy_file(templatePath, copy, fs::copy_options::overwrite_existing);
  return copy.string();
}

const std::string& emptyTemplate() {
  // If creation throws, the static stays unset and the next call tries again; the remove below
  // clears what a failed try or an earlier run left.
  static const std::string path = [] {
    std::string p = (runFolder() / "empty.template.fdb").string();
    fs::remove(p);
    core::createFullDatabase(p, core::configuredCredentials(), true);
    return p;
  }();
  return path;
}

}  // namespace

std::string emptyDatabase(const std::string& name) { return copyOf(emptyTemplate(), name); }

std::string productsDatabase(const std::string& name) {
  static const std::string path = [] {
    std::string p = copyOf(emptyTemplate(), "products.template");
    // The database object is local to the fill, so it is destroyed before the template is copied.
    fillProducts(p);
    return p;
  }();
  return copyOf(path, name);
}

double residentMegabytes() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The first two fields are total and resident size in pages: 25600 resident pages of 4096 bytes
  // give 100. An unreadable file leaves 0.
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace lumenar::bench
