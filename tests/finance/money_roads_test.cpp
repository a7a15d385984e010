// Every road that writes a title's money, found in the program's own source:
// the cash book (CAIXA), the bank book (BANCARIO) and the settlement of a
// title (BAIXA and CODCAIXA of CONTAREC and CONTAPAG). A statement that
// writes one of them belongs in finance/titles, where the rule of what money
// a title holds lives (title_settlement.h, cash_giveback.h); a control bound
// to a title's settlement column is read-only, its window's "Baixar" and
// "Estorno" being the roads that move it with its money. A new road fails
// here until it calls that rule. Every file excused below names the action
// of the shop's random walk that takes its road (shop_walk_catalogue.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shop_walk_catalogue.h"

namespace lumenar::finance {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTops[] = {"app",      "core",    "finance",       "invoices", "nfe_model", "nfe_services",
                                 "platform", "reports", "registrations", "sales",    "sat"};

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each source file outside finance/titles, by its path from the source root.
std::map<std::string, std::string> sources() {
  std::map<std::string, std::string> files;
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const char* top : kTops) {
    if (!fs::exists(root / top)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      if (rel.rfind("finance/titles/", 0) == 0) continue;
      files.emplace(rel, read(e.path()));
    }
  }
  return files;
}

// The statements that write the money's columns, counted per file: any
// statement on the cash or the bank book, a title's settlement set, a title
// born with one (or with columns built elsewhere), and statements whose table
// or columns are built elsewhere.
std::map<std::string, int> statementWriters() {
  static const std::regex writes(
      R"re((insert\s+into|delete\s+from|update)\s+(caixa|bancario)\b|update\s+(contarec|contapag)\s+set\s[^"]*\b(baixa|codcaixa)\s*=|update\s+(contarec|contapag)\s+set\s*"|insert\s+into\s+(contarec|contapag)\s*\((\s*"|[^)]*\b(baixa|codcaixa)\b)|"update\s*"\s*\+)re",
      std::regex::icase);
  std::map<std::string, int> found;
  for (const auto& [file, text] : sources()) {
    const int n = static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), writes), {}));
    if (n > 0) found[file] = n;
  }
  return found;
}

// An excuse of this walk: a file, and the action of the shop's random walk
// that takes its road, the invariants checked after each of its steps (none
// while no action takes the file: tests/app/shop_walk_catalogue.h).
struct Excuse {
  int writers;
  const char* action;
};

// Outside finance/titles, the only writers left, each with what holds it.
const std::map<std::string, Excuse> kRoadsAskingTheRule = {
    // The data set's own post: the controls bound to it are held by the test below.
    {"platform/db/dataset.cpp", {1, "caixa: editar lançamento"}},
    // Gives old renegotiations' log entries their reason, once: MOTIVO only,
    // on entries of 0,00 whose titles the renegotiation replaced; core does
    // not reach the finance subsystem.
    {"core/maintenance/ibge_fill.cpp", {1, "utilitários: acertos em massa"}},
};

void expectActionNamed(const std::string& file, const char* action) {
  EXPECT_TRUE(app::walk::excuseNamesItsAction(file, action))
      << file << ": its excuse names \"" << (action ? action : "")
      << "\", which is no action of the shop's walk taking its road (tests/app/shop_walk_catalogue.h)";
}

TEST(MoneyRoads, EveryStatementWritingATitlesMoneyIsKnown) {
  const std::map<std::string, int> found = statementWriters();
  for (const auto& [file, n] : found) {
    const auto known = kRoadsAskingTheRule.find(file);
    EXPECT_TRUE(known != kRoadsAskingTheRule.end() && n <= known->second.writers)
        << file << " writes CAIXA, BANCARIO or a title's settlement " << n
        << " time(s) outside finance/titles: call the rule there instead";
  }
  for (const auto& [file, excuse] : kRoadsAskingTheRule) {
    EXPECT_TRUE(found.contains(file)) << file << " no longer writes: take it off the list";
    expectActionNamed(file, excuse.action);
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The data set a control on this line is bound to, as the window names it:
// the same line, else the nearest grid or data source set above it.
std::string sourceOf(const std::vector<std::string>& lines, std::size_t at) {
  static const std::regex source(R"((FieldGrid\s+\w+\(\s*\w+,\s*|setDataSource\(&|\.bind\(&)([\w.]+))");
  for (std::size_t i = at + 1; i-- > 0 && at - i < 60;) {
    std::smatch m;
    if (std::regex_search(lines[i], m, source)) return m[2];
  }
  return {};
}

std::string tableOf(std::string source) {
  std::transform(source.begin(), source.end(), source.begin(), ::tolower);
  for (const char* t : {"contarec", "contapag", "bancario"})
    if (source.find(t) != std::string::npos) return t;
  return {};
}

// Controls bound to a settlement column of a table that is not a title's:
// the cash entry's own date (a pending entry is settled by its
// classification), a cheque's, a slip register's, a client contact's status.
const std::map<std::string, const char*> kOtherTables = {
    {"finance/cash/formcaixa.cpp", "caixa: editar lançamento"},
    {"finance/cheques/cherec_design.cpp", "cheques: novo cheque"},
    {"finance/slip_registers/formdupl.cpp", "tabelas: boletos bancários e duplicatas"},
    {"finance/slip_registers/formboleto.cpp", "tabelas: boletos bancários e duplicatas"},
    {"registrations/clients/cliente_contatos.cpp", nullptr},
};

TEST(MoneyRoads, NoWindowTypesATitlesSettlement) {
  static const std::regex bound(R"re((\.edit|\.lookup|setDataField|\.bind)\([^;]*"(BAIXA|CODCAIXA)")re");
  int titleControls = 0;
  for (const auto& [file, text] : sources()) {
    const std::vector<std::string> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!std::regex_search(lines[i], bound)) continue;
      const std::string table = tableOf(sourceOf(lines, i));
      if (table.empty()) {
        EXPECT_TRUE(kOtherTables.contains(file)) << file << ":" << i + 1 << " binds a settlement column of an unknown data set";
        continue;
      }
      ++titleControls;
      EXPECT_NE(lines[i].find("setReadOnly(true)"), std::string::npos)
          << file << ":" << i + 1 << " lets " << table << "'s settlement be typed: make it read-only";
    }
  }
  EXPECT_GE(titleControls, 4) << "the payables', receivables' and bank window's fields are found";
}

// The windows whose controls type a cash entry's amounts (CREDITO, DEBITO) or
// that delete whole entries through a data set, each with the file that puts
// the ledger's guard (finance/titles/ledger_guard.h) on that data set: an
// entry that moved a title's money keeps its amounts and stays.
struct LedgerGuard {
  const char* file;    // where the guard is put on the data set
  const char* action;  // the walk's action on that road
};
const std::map<std::string, LedgerGuard> kGuardedLedgers = {
    // "Laç.do Caixa", the entry page.
    {"finance/cash/formcaixa.cpp", {"finance/cash/formcaixa.cpp", "caixa: editar lançamento"}},
    // "Excluir" of the ledger.
    {"finance/cash/caixa_ledger.cpp", {"finance/cash/formcaixa.cpp", "caixa: excluir lançamento"}},
};
// The classification dialog types the amounts of the entries its own
// settlement is writing, in that settlement's unit, before their shares are
// recorded (cash_shares.h): no entry of the book's past.
const std::map<std::string, const char*> kSettlementsOwnEntries = {
    {"finance/recebecx/frmrecebecx.cpp", "caixa: receber um título"},
    {"finance/recebecx/recebecx_classify.cpp", "caixa: receber em partes"},
};

TEST(MoneyRoads, NoWindowChangesTheMoneyOfATitlesCashEntry) {
  static const std::regex bound(
      R"re(\{&\w+,\s*"(CREDITO|DEBITO)"\}|setDataField\("(CREDITO|DEBITO)"\)|(\.edit|\.lookup|\.bind)\([^;]*"(CREDITO|DEBITO)")re");
  // A deletion, or an amount set in code, on a data set of cash entries.
  static const std::regex writes(
      R"re(\b\w*(caixa|ledger|lanc)\w*\.(remove\(\)|fieldByName\("(CREDITO|DEBITO)"\)\.set))re");
  int found = 0;
  for (const auto& [file, text] : sources()) {
    const std::vector<std::string> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool writesEntry = std::regex_search(lines[i], writes);
      if (!writesEntry && !std::regex_search(lines[i], bound)) continue;
      if (kSettlementsOwnEntries.contains(file)) continue;
      // The data set a table of controls is bound to follows the table.
      std::string source;
      static const std::regex after(R"(setDataSource\(&([\w.]+))");
      for (std::size_t j = i; j < std::min(lines.size(), i + 8) && source.empty(); ++j) {
        std::smatch m;
        if (std::regex_search(lines[j], m, after)) source = m[1];
      }
      if (source.empty()) source = sourceOf(lines, i);
      std::transform(source.begin(), source.end(), source.begin(), ::tolower);
      if (!writesEntry && source.find("caixa") == std::string::npos) continue;  // another table's credit
      ++found;
      const auto guarded = kGuardedLedgers.find(file);
      EXPECT_TRUE(guarded != kGuardedLedgers.end() &&
                  read(fs::path(LUMENAR_SOURCE_ROOT) / guarded->second.file).find("guardTitleCash(") != std::string::npos)
          << file << ":" << i + 1 << " changes or deletes cash entries without the ledger's guard (guardTitleCash)";
    }
  }
  EXPECT_GE(found, 2) << "the entry page's amounts and the ledger's deletion are found";
}

TEST(MoneyRoads, EveryExcuseNamesTheWalksActionOnItsRoad) {
  for (const auto& [file, action] : kOtherTables) expectActionNamed(file, action);
  for (const auto& [file, action] : kSettlementsOwnEntries) expectActionNamed(file, action);
  for (const auto& [file, guard] : kGuardedLedgers) expectActionNamed(file, guard.action);
}

}  // namespace
}  // namespace lumenar::finance
