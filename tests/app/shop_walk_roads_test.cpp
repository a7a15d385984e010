// Every program file that writes one of the tables the shop's invariants
// guard is named by an action of the walk's catalogue, so a new window that
// writes them fails here until the walk takes its road. A writer is what the
// team's road finder (../shared/tools/roads-to.sh TABLE COLUMN --reads, run
// from the repository's root) lists in its three sections of writers: a
// statement that inserts into, updates or deletes from the table, a data set
// bound to it (its window posts what the controls edit), and a control bound
// to one of its guarded columns; for the products only what writes their
// stock.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shop_walk_catalogue.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::app::walk {
namespace {

namespace fs = std::filesystem;

// The guarded tables and, of each, the columns the shop's invariants read
// (tests/support/shop_invariants.cpp): money, links and fiscal numbers. Keys
// are left out (a control bound to CODIGO is on every window). PRODUTOS is
// guarded for its stock alone: only its writers that name ESTOQUE count.
struct Guarded {
  const char* table;
  std::vector<const char*> columns;
};
const std::vector<Guarded>& guarded() {
  static const std::vector<Guarded> list = {
      {"CAIXA", {"CREDITO", "DEBITO", "REGISTRO"}},
      {"CAIXATITULO", {"CAIXA", "LADO", "TITULO", "VALOR"}},
      {"BANCARIO", {"PEDIDO", "CHEQUE", "VALORDEB", "VALORCRE", "BAIXA"}},
      {"CHEQUEREC", {"VALOR", "BAIXA", "PEDIDO"}},
      {"CONTAREC", {"VALOR", "DESCONTO", "BAIXA", "CODCAIXA", "VENCTO", "EMPRESA", "PEDIDO", "CHAVENFE", "CUPOM",
                    "CHAVESAT", "TPAMBNOTA", "VENDEDOR", "QUITACOMISSAO", "CODCLI", "CONDPAGTO"}},
      {"CONTAPAG", {"VALOR", "DESCONTO", "BAIXA", "CODCAIXA", "VENCTO", "EMPRESA", "CODCLI", "PEDIDO", "CONDPAGTO",
                    "NOTA", "ORCAMENTO"}},
      {"ITENSPEDIDO", {"PEDIDO", "PRODUTO", "VD", "QTDE", "TOTAL", "NOTA", "EMPRESA", "TPAMBNOTA", "VENDEDOR",
                       "COMISSAOSTATUS", "CODCLI", "DATAVENDA", "CODPAGTO"}},
      {"ITENSCOMPRA", {"PRODUTO", "VD", "QTDE", "PEDIDO", "DATACOMPRA", "CONDPAGTO", "NOTA", "FORNECEDOR", "ORCAMENTO",
                       "EMPRESA"}},
      {"DOCENTRADA", {"CHAVE", "PEDIDO", "ORCAMENTO"}},
      {"NOTAS", {"NOTA", "CHAVE", "CFOP", "CANCELADA", "PROTOCOLO", "EMPRESA", "TPAMB", "CONDPAGTO", "NFOP"}},
      {"VENDAEXTERNA", {"ORCAMENTO", "IDENT"}},
      {"SATENVIOS", {"PEDIDO", "CONTAREC", "SESSAO"}},
      {"PRODUTOS", {"ESTOQUE"}},
  };
  return list;
}

// Written while the database is made or upgraded, before any window opens:
// no clerk's road reaches them. Each must live where that work lives.
const std::map<std::string, std::string> kBeforeAnyWindow = {
    {"core/data/demo_purchases.cpp", "the demo database's rows"},
    {"core/data/demo_receivables.cpp", "the demo database's rows"},
    {"core/data/demo_report_panels.cpp", "the demo database's rows"},
    {"core/data/invoice_environments.cpp", "the start-up's upgrade of older invoices' environments"},
    {"core/data/device_order_records.cpp", "the start-up's upgrade of older device orders"},
};

// Files the finder lists only through a control bound to a field named as
// a guarded column, where that field is no guarded table's column the file
// can change: another table's field of the same name, a box shown read-only,
// or no control at all (a report's band, an import's check). Each must still
// be listed by the finder, through its controls alone.
const std::map<std::string, std::string> kNoGuardedControl = {
    {"core/company/empresa_design.cpp", "REGISTRO is the company's registration (its CNAE box)"},
    {"core/motivo/motivo.cpp", "QTDE is the reason's proportional box, of CANCELAMOTIVO"},
    {"finance/banks/carteira_design.cpp", "REGISTRO is the slip wallet's \"Com Registro\" box"},
    {"registrations/clients/cliente_contatos.cpp", "BAIXA is a client contact's status"},
    {"registrations/clients/cliente_design_record.cpp", "CONDPAGTO is the client's usual payment condition"},
    {"registrations/prices/formpreco_design.cpp", "the product's stock, shown read-only"},
    {"registrations/products/produto_design_record.cpp", "the stock shown read-only; CFOP is the product's tax class"},
    {"reports/financial/bank_accounts.cpp", "a report option naming the column it sorts by"},
    {"reports/fiscal_files/efd.cpp", "the fiscal file reading an invoice's fields"},
    {"reports/stock/history.cpp", "a report band's memo filled from a field read"},
    {"reports/stock/load_sheets.cpp", "a report band's memo filled from a field read"},
    {"reports/stock/sales_layouts.cpp", "a report band's memo filled from a field read"},
    {"sales/locacao/app_import.cpp", "the import's check that a text fits a quote's column"},
    {"sales/locacao/palm_import.cpp", "the import's check that a text fits a quote's column"},
};


// The road finder's output for one table and its guarded columns, asked
// once for all of them: the finder puts the column into its regular
// expressions, so an alternation of names asks for each.
struct FinderRun {
  int status = -1;
  std::string output;
};
FinderRun runFinder(const Guarded& g) {
  std::string columns;
  for (const char* c : g.columns) columns += std::string(columns.empty() ? "" : "|") + c;
  const std::string command = "cd '" + std::string(LUMENAR_SOURCE_ROOT) + "' && bash '" + std::string(ROADS_TO) + "' " +
                              g.table + " '(" + columns + ")' --reads 2>&1";
  FinderRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The files of the finder's sections of writers ("statements that write",
// "data sets and field lists bound", "controls bound to a field"), each line
// "path:line:text"; of PRODUTOS, the statements that name its stock and
// the controls bound to it.
void takeWriters(const Guarded& g, const std::string& output, std::set<std::string>& files,
                 std::map<std::string, std::set<std::string>>& byControl, std::string& problems) {
  const bool stockOnly = std::string_view(g.table) == "PRODUTOS";
  const std::regex stock("\\bestoque\\b", std::regex::icase);
  enum class Section { None, Statements, AllStatements, DataSets, Controls, Reads } at = Section::None;
  std::set<Section> seen;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("== statements that write")) at = Section::Statements;
    else if (line.starts_with("-- writers of")) at = Section::AllStatements;
    else if (line.starts_with("== data sets and field lists bound")) at = Section::DataSets;
    else if (line.starts_with("== controls bound to a field")) at = Section::Controls;
    else if (line.starts_with("== statements that read")) at = Section::Reads;
    else if (line.starts_with("==")) at = Section::None;
    else {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) continue;
      const std::string file = line.substr(0, colon);
      const bool writes = stockOnly ? at == Section::Statements && std::regex_search(line, stock)
                                    : at == Section::AllStatements || at == Section::DataSets;
      if (at == Section::Controls) byControl[file].insert(g.table);
      else if (writes) files.insert(file);
      continue;
    }
    seen.insert(at);
  }
  for (Section s : {Section::Statements, Section::DataSets, Section::Controls, Section::Reads})
    if (!seen.contains(s)) problems += std::string("\n  ") + g.table + ": the finder's output lacks a section";
}

struct Writers {
  std::set<std::string> files;  // through a statement or a data set
  // The files the finder lists through a control bound to a field of a
  // guarded column's name, with the tables whose columns it named.
  std::map<std::string, std::set<std::string>> byControl;
  std::string problems;  // empty: every run of the finder answered whole
};

// The program's files that write a guarded table, as the road finder lists them.
const Writers& writers() {
  static const Writers found = [] {
    Writers w;
    if (!fs::exists(ROADS_TO)) {
      w.problems = std::string("\n  the road finder is missing at ") + ROADS_TO +
                   " (the shared folder beside the repository): the writers cannot be listed";
      return w;
    }
    std::vector<std::future<FinderRun>> runs;
    for (const Guarded& g : guarded()) runs.push_back(std::async(std::launch::async, runFinder, std::cref(g)));
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const FinderRun run = runs[i].get();
      if (run.status != 0) {
        w.problems += std::string("\n  ") + guarded()[i].table + ": the road finder failed (status " +
                      std::to_string(run.status) + "): " + run.output.substr(0, 300);
        continue;
      }
      takeWriters(guarded()[i], run.output, w.files, w.byControl, w.problems);
    }
    return w;
  }();
  return found;
}

std::set<std::string> named() {
  std::set<std::string> files;
  for (const CatalogueEntry& e : kCatalogue) {
    std::istringstream list(e.files);
    for (std::string f; list >> f;) files.insert(f);
  }
  return files;
}

TEST(ShopWalkCatalogue, EveryWriterOfAGuardedTableIsAnActionsRoad) {
  // The team's road finder lives in the shared folder beside the repository;
  // a clone without it cannot list the writers (a finder that is there and
  // fails still fails the test).
  if (!fs::exists(ROADS_TO)) GTEST_SKIP() << "no road finder at " << ROADS_TO << ": the writers were not listed";
  const Writers& w = writers();
  ASSERT_TRUE(w.problems.empty()) << "the road finder could not list the writers:" << w.problems;
  std::set<std::string> found = w.files;
  for (const auto& [file, tables] : w.byControl)
    if (!kNoGuardedControl.contains(file)) found.insert(file);
  const std::set<std::string> roads = named();
  ASSERT_GT(found.size(), 40u) << "the finder reads the program's sources";
  std::string missing;
  for (const std::string& file : found)
    if (!roads.contains(file) && !kBeforeAnyWindow.contains(file)) missing += "\n  " + file;
  EXPECT_TRUE(missing.empty()) << "files that write a guarded table and no action of the walk names:" << missing;
  for (const auto& [file, why] : kBeforeAnyWindow) {
    EXPECT_TRUE(found.contains(file)) << file << " no longer writes a guarded table: take it off the list";
    EXPECT_TRUE(file.starts_with("core/data/")) << file << ": " << why;
  }
  for (const auto& [file, why] : kNoGuardedControl)
    EXPECT_TRUE(w.byControl.contains(file) && !w.files.contains(file))
        << file << " (" << why << "): the finder no longer lists it through its controls alone; take it off the list";
}

// The guarded columns are at least those the invariants read ("TABLE.COL,
// COL; ..." in each invariant's reads), keys aside: a column an invariant
// starts to read brings the controls bound to it into the list of writers.
TEST(ShopWalkCatalogue, TheGuardedColumnsAreTheOnesTheInvariantsRead) {
  const std::regex clause("^\\s*([A-Z]+(?: and [A-Z]+)*)\\.([A-Z, ]+)");
  const std::regex word("[A-Z]+");
  int read = 0;
  for (const test::ShopInvariant& inv : test::shopInvariants()) {
    std::istringstream clauses(inv.reads);
    for (std::string c; std::getline(clauses, c, ';');) {
      std::smatch m;
      if (!std::regex_search(c, m, clause)) continue;
      const std::string tables = m[1], columns = m[2];
      for (std::sregex_iterator t(tables.begin(), tables.end(), word), end; t != end; ++t) {
        const auto g = std::find_if(guarded().begin(), guarded().end(), [&](const Guarded& x) { return x.table == t->str(); });
        if (g == guarded().end()) continue;
        for (std::sregex_iterator col(columns.begin(), columns.end(), word); col != end; ++col) {
          ++read;
          if (col->str() == "CODIGO") continue;
          EXPECT_TRUE(std::find(g->columns.begin(), g->columns.end(), col->str()) != g->columns.end())
              << inv.name << " reads " << t->str() << "." << col->str() << ", which the list of writers does not guard";
        }
      }
    }
  }
  EXPECT_GT(read, 40) << "the invariants' reads were parsed";
}

// The source walks' excuses (money_roads_test.cpp, fiscal_writers_test.cpp,
// commission_roads_test.cpp) are checked there by excuseNamesItsAction: an
// action that exists and names the file whole; none only while no action
// takes the file.
static_assert(walks("caixa: receber um título", "finance/cash/settle_receipt.cpp"));
static_assert(!walks("caixa: receber um título", "finance/cash/settle"));
static_assert(!walks("caixa: receber um título", "finance/cash/caixa_estorno.cpp"));
static_assert(!walks("no such action", "finance/cash/settle_receipt.cpp"));
static_assert(excuseNamesItsAction("finance/cash/caixa_estorno.cpp", "caixa: estorno de recebimento"));
static_assert(!excuseNamesItsAction("finance/cash/caixa_estorno.cpp", nullptr));
static_assert(excuseNamesItsAction("core/data/invoice_environments.cpp", nullptr));

TEST(ShopWalkCatalogue, EveryFileAnActionNamesExists) {
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const std::string& file : named()) EXPECT_TRUE(fs::exists(root / file)) << file;
}

}  // namespace
}  // namespace lumenar::app::walk
