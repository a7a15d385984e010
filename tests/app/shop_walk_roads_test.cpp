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
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <numeric>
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
                    "CHAVESAT", "TPAMBNOTA", "VENDEDOR", "QUITACOMISSAO", "CODCLI", "CONDPAGTO", "NOSSONUMERO",
                    "NOSSONUMBANCO", "CARTBANCO"}},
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

// The program's files that write a guarded table: through a statement or a
// data set, or through a control bound to a guarded column's field that is
// that column.
std::set<std::string> writerFiles(const Writers& w) {
  std::set<std::string> found = w.files;
  for (const auto& [file, tables] : w.byControl)
    if (!kNoGuardedControl.contains(file)) found.insert(file);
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
  const std::set<std::string> found = writerFiles(w);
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

// The list the reach command measures (scripts/walk_coverage.sh): with
// LUMENAR_WALK_WRITERS set, every file that writes a guarded table, one a
// line after "writer: ".
TEST(ShopWalkReach, WritersOfTheGuardedTables) {
  if (!std::getenv("LUMENAR_WALK_WRITERS")) GTEST_SKIP() << "LUMENAR_WALK_WRITERS=1 lists the writers";
  ASSERT_TRUE(fs::exists(ROADS_TO)) << "no road finder at " << ROADS_TO;
  const Writers& w = writers();
  ASSERT_TRUE(w.problems.empty()) << "the road finder could not list the writers:" << w.problems;
  for (const std::string& file : writerFiles(w)) std::cout << "writer: " << file << "\n";
}

// ---- The handler census ----------------------------------------------------------
//
// scripts/walk_census.py follows every event binding of the program's code
// through the calls to the writers of the guarded tables (the road finder's,
// as above) and writes tests/app/shop_walk_census.txt: each binding site,
// and each handler whose code reaches such a write ("Class|control", as the
// catalogue's `controls` name them). Every such handler is named by an
// action, or waits on the list below; a binding the census has not seen (a
// new button, a handler moved) fails until the census runs again.

// Handlers whose actions are being built now, each with the area building
// them ("Class|*": every handler of that window). The list empties as their
// work lands; a handler an action names comes off it.
const std::map<std::string, std::string> kPending = {
    {"TFormctarec|BitBtn39", "fiscal"},
    {"TFormdoc|BitBtn16", "fiscal"},
    {"TFormdoc|BitBtn21", "fiscal"},
    {"TFormdoc|BitBtn26", "fiscal"},
    {"TFormdoc|BitBtn29", "fiscal"},
    {"TFormdoc|BitBtn31", "fiscal"},
    {"TFormdoc|BitBtn36", "fiscal"},
    {"TFormdoc|BitBtn43", "fiscal"},
    {"TFormdoc|BitBtn6", "fiscal"},
    {"TFormdoc|BitBtn7", "fiscal"},
    {"TFormdoc|BitBtn8", "fiscal"},
    {"TFormdoc|DBEdit14", "fiscal"},
    {"TFormdoc|DBLookupComboBox10", "fiscal"},
    {"TFormdoc|DBLookupComboBox11", "fiscal"},
    {"TFormdoc|DBLookupComboBox12", "fiscal"},
    {"TFormdoc|DBLookupComboBox9", "fiscal"},
    {"TFormdoc|GroupBox1.ok", "fiscal"},
    {"TFormdoc|GroupBox2.ok", "fiscal"},
    {"TFormdoc|Label23", "fiscal"},
    {"TFormdoc|Label57", "fiscal"},
    {"TFormdoc|btnnfe", "fiscal"},
    {"TFormdoc|btnsairNFe", "fiscal"},
    {"TFormdoc|dbcondpg", "fiscal"},
    {"TFormdoc|dbemissao", "fiscal"},
    {"TFormdoc|dbsaida", "fiscal"},
    {"TFormdoc|dnaturezaop", "fiscal"},
    {"TFormdoc|edparcela.ok", "fiscal"},
    {"TFormdoc|edpreco.ok", "fiscal"},
    {"TFormdoc|gridItensNf", "fiscal"},
    {"TFormdoc|gridnfe", "fiscal"},
    {"TFormdoc|lnfecli", "fiscal"},
    {"TFormdoc|lnfeforn", "fiscal"},
    {"TFormdoc|vnemp", "fiscal"},
    {"TFormdoc|vntransp", "fiscal"},
    {"TFormnota|*", "fiscal"},
    {"TFormregistro|*", "fiscal"},
    {"TfrmExemplo|*", "fiscal"},
    {"TFormbancario|btextrato", "bank"},
    {"TFormboleto|*", "bank"},
    {"TFormctarec|BitBtn24", "bank"},
    {"TFormctarec|btncancelabol", "bank"},
    {"TFormdoc|btncertificado", "bank"},
    {"TFrmdupl|*", "bank"},
    {"TFormctarec|bt11", "supply"},
    {"TFormctarec|field:CARGA", "supply"},
    {"TFormctarec|field:ENTREGA", "supply"},
    {"TFormitensvda|*", "supply"},
    {"TFormproduto|*", "supply"},
    {"TFormvenda|btestoque", "supply"},
    {"TFormcaixa|BitBtn14", "titles"},
    {"TFormcaixa|BitBtn15", "titles"},
    {"TFormcaixa|BitBtn38", "titles"},
    {"TFormcaixa|DBLookupComboBox4", "titles"},
    {"TFormcaixa|F2", "titles"},
    {"TFormcaixa|btnbxitens", "titles"},
    {"TFormcaixa|btnfechar", "titles"},
    {"TFormcaixa|gridcaixa", "titles"},
    {"TFormcaixa|gridreceber", "titles"},
    {"TFormcaixa|lsele", "titles"},
    {"TFormcaixa|lselejur", "titles"},
    {"TFormcaixa|ltotal", "titles"},
    {"TFormcherec|BitBtn4", "titles"},
    {"TFormctapag|btnnovo", "titles"},
    {"TFormctarec|BitBtn1", "titles"},
    {"TFormctarec|BitBtn2", "titles"},
    {"TFormctarec|BitBtn22", "titles"},
    {"TFormctarec|BitBtn29", "titles"},
    {"TFormctarec|BitBtn3", "titles"},
    {"TFormctarec|BitBtn30", "titles"},
    {"TFormctarec|BitBtn32", "titles"},
    {"TFormctarec|BitBtn33", "titles"},
    {"TFormctarec|Label33", "titles"},
    {"TFormctarec|btnprogpto", "titles"},
    {"TFormdoc|BitBtn10", "titles"},
    {"TFormdoc|BitBtn12", "titles"},
    {"TFormdoc|BitBtn18", "titles"},
    {"TFormdoc|BitBtn19", "titles"},
    {"ClientDebtsPanel|BitBtn52", "reach"},
    {"TFormcherec|DBGrid1", "reach"},
    {"TFormcherec|DBGrid2", "reach"},
    {"TFormcherec|F2", "reach"},
    {"TFormcherec|F3", "reach"},
    {"TFormcherec|F5", "reach"},
    {"TFormcherec|F6", "reach"},
    {"TFormcherec|F7", "reach"},
    {"TFormcherec|F8", "reach"},
    {"TFormcherec|OnKeyPress", "reach"},
    {"TFormcliente|OnKeyDown", "reach"},
    {"TFormctapag|BtnSelecionados", "reach"},
    {"TFormctapag|OnKeyPress", "reach"},
    {"TFormctapag|btncopia", "reach"},
    {"TFormctapag|btnrecibo", "reach"},
    {"TFormctapag|btnsair", "reach"},
    {"TFormctarec|BitBtn12", "reach"},
    {"TFormctarec|BitBtn4", "reach"},
    {"TFormctarec|Label87", "reach"},
    {"TFormdoc|BitBtn2", "reach"},
    {"TFormdoc|BitBtn4", "reach"},
    {"TFormdoc|BitBtn9", "reach"},
    {"TFormfornece|framefornece", "reach"},
    {"TFormmotivo|DBGrid1", "reach"},
    {"TFormpreco|F4", "reach"},
    {"TFormtabela|DadosparaNFe1", "reach"},
    {"TFormvenda|btcriaorca", "reach"},
    {"TFormvenda|btvolume", "reach"},
    {"TFrmRecebeCx|ejur", "reach"},
    {"TFrmitemvda|BitBtn7", "reach"},
    {"TFrmitemvda|DBGrid1", "reach"},
    {"TFrmitemvda|OnKeyDown", "reach"},
};

// The events a clerk raises, as the census script lists them: the same
// regular expression finds the binding sites in both.
const std::regex& bindingPattern() {
  static const std::regex pattern(
      "\\bOn(Click|DblClick|Exit|Execute|Change|Changing|KeyDown|KeyPress|Close|CloseQuery|Enter|CellClick|"
      "TitleClick)(?=\\s*=[^=])");
  return pattern;
}

// A binding site: the program file and the text of its line up to the
// event, blanks run together (the census file's "site" key).
using Site = std::pair<std::string, std::string>;

std::string siteKey(const std::string& line, std::size_t end) {
  std::string key;
  bool blank = false;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if (std::isspace(ch)) {
      blank = !key.empty();
      continue;
    }
    if (blank) key += ' ';
    blank = false;
    key += line[i];
  }
  return key;
}

// Every binding site of the program's sources as they stand: the folders
// the census reads (all but the tests, benchmarks, fuzzers, build and hidden
// ones), lines that are no comment, with how often each text binds.
std::map<Site, int> bindingSites() {
  std::map<Site, int> sites;
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name == "tests" || name == "bench" || name == "fuzz" || name.starts_with("build") ||
        name.starts_with("."))
      continue;
    for (auto it = fs::recursive_directory_iterator(top.path()); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && it->path().filename().string().starts_with(".")) {
        it.disable_recursion_pending();
        continue;
      }
      const std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string path = fs::relative(it->path(), root).generic_string();
      std::ifstream in(it->path());
      for (std::string line; std::getline(in, line);) {
        if (line.find("On") == std::string::npos) continue;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), bindingPattern()), end; m != end; ++m)
          ++sites[{path, siteKey(line, static_cast<std::size_t>(m->position(0) + m->length(0)))}];
      }
    }
  }
  return sites;
}

struct CensusFile {
  std::map<Site, int> sites;
  std::map<std::string, std::string> handlers;  // "Class|control" -> its line
};

CensusFile readCensus() {
  CensusFile census;
  std::ifstream in(fs::path(LUMENAR_SOURCE_ROOT) / "tests/app/shop_walk_census.txt");
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    if (cells.size() == 5 && cells[0] == "site") census.sites[{cells[1], cells[2]}] = std::stoi(cells[3]);
    else if (cells.size() == 5 && cells[0] == "handler") census.handlers[cells[1]] = line;
  }
  return census;
}

std::set<std::string> namedControls() {
  std::set<std::string> controls;
  for (const CatalogueEntry& e : kCatalogue) {
    std::istringstream list(e.controls);
    for (std::string c; list >> c;) controls.insert(c);
  }
  return controls;
}

const std::string* pendingArea(const std::string& handler) {
  for (const std::string& key : {handler, handler.substr(0, handler.find('|')) + "|*"})
    if (const auto found = kPending.find(key); found != kPending.end()) return &found->second;
  return nullptr;
}

TEST(ShopWalkCatalogue, EveryHandlerThatWritesAGuardedTableIsNamedByAnAction) {
  const CensusFile census = readCensus();
  ASSERT_GT(census.handlers.size(), 200u) << "the census file was read";
  const std::set<std::string> named = namedControls();
  std::string missing;
  std::map<std::string, int> pending;
  for (const auto& [handler, line] : census.handlers) {
    if (named.contains(handler)) continue;
    if (const std::string* area = pendingArea(handler)) ++pending[*area];
    else missing += "\n  " + line;
  }
  EXPECT_TRUE(missing.empty()) << "handlers that write a guarded table and no action's controls name (make the action, "
                                  "or name it in the action that takes it):"
                               << missing;
  for (const auto& [key, area] : kPending) {
    if (key.ends_with("|*")) {
      const std::string window = key.substr(0, key.size() - 1);
      const bool any = std::any_of(census.handlers.begin(), census.handlers.end(),
                                   [&](const auto& h) { return h.first.starts_with(window) && !named.contains(h.first); });
      EXPECT_TRUE(any) << key << " (" << area << "): no handler of it waits any more; take it off the list";
      continue;
    }
    EXPECT_TRUE(census.handlers.contains(key)) << key << " (" << area << ") is no handler of the census; take it off";
    EXPECT_FALSE(named.contains(key)) << key << " (" << area << ") is named by an action now; take it off the list";
  }
  std::string counts;
  for (const auto& [area, n] : pending) counts += " " + area + " " + std::to_string(n);
  std::cout << "[census] " << census.handlers.size() << " handlers write a guarded table; "
            << census.handlers.size() - std::accumulate(pending.begin(), pending.end(), std::size_t{0},
                                                        [](std::size_t t, const auto& p) { return t + p.second; })
            << " named by actions, pending:" << counts << "\n";
}

TEST(ShopWalkCatalogue, TheControlsTheCatalogueNamesAreHandlersOfTheCensus) {
  const CensusFile census = readCensus();
  for (const CatalogueEntry& e : kCatalogue) {
    std::istringstream list(e.controls);
    for (std::string c; list >> c;)
      EXPECT_TRUE(census.handlers.contains(c)) << e.name << " names " << c
                                               << ", which writes no guarded table by the census (or is misspelt)";
  }
}

TEST(ShopWalkCatalogue, TheCensusHasSeenEveryEventBinding) {
  const CensusFile census = readCensus();
  ASSERT_GT(census.sites.size(), 500u) << "the census file was read";
  const std::map<Site, int> now = bindingSites();
  std::string unseen, gone;
  for (const auto& [site, n] : now)
    if (const auto found = census.sites.find(site); found == census.sites.end() || found->second != n)
      unseen += "\n  " + site.first + ": " + site.second + " (" + std::to_string(n) + ")";
  for (const auto& [site, n] : census.sites)
    if (!now.contains(site)) gone += "\n  " + site.first + ": " + site.second;
  EXPECT_TRUE(unseen.empty() && gone.empty())
      << "the program's event bindings changed since the census: run scripts/walk_census.py, commit "
         "tests/app/shop_walk_census.txt and name any new handler that writes a guarded table in an action"
      << (unseen.empty() ? "" : "\nnew or more often bound:" + unseen) << (gone.empty() ? "" : "\ngone:" + gone);
}

TEST(ShopWalkCatalogue, EveryFileAnActionNamesExists) {
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const std::string& file : named()) EXPECT_TRUE(fs::exists(root / file)) << file;
}

}  // namespace
}  // namespace lumenar::app::walk
