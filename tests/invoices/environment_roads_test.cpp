// Every road to the numbers an environment holds. Each statement of the
// program that reads or writes the numbers the state holds (NFENUMEROS), or
// reads the highest invoice number, is one of those listed here, in a file
// that applies the environment's rule (core/invoice_environment.h): a
// homologation number is never production's. A statement added anywhere
// else fails this test, named, until it goes through that rule and is listed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace lumenar::invoices::test {
namespace {

namespace fs = std::filesystem;

// The program's folders (tests, benchmarks and fuzzers read the tables
// their own way).
constexpr const char* kFolders[] = {"app",   "core",          "finance", "invoices", "nfe_model", "nfe_services",
                                    "platform", "registrations", "reports", "sales",    "sat"};

struct Road {
  const char* file;
  int statements;
  bool numbers;  // reads numbers: goes through the environment's rule
};
const Road kRoads[] = {
    // The migration that fills older keys' fates: reads no number.
    {"core/data/held_fates.cpp", 2, false},
    // The highest issued number of an environment.
    {"invoices/emission.cpp", 1, true},
    // The one writer of NFENUMEROS and its readers for numbering.
    {"invoices/state_numbers.cpp", 9, true},
    // The EFD: production's invalidations and NF-e known only by their key.
    {"reports/fiscal_files/efd.cpp", 2, true},
    {"reports/fiscal_files/efd_state_held.cpp", 1, true},
};

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EnvironmentRoads, EveryStatementOnTheHeldNumbersGoesThroughTheEnvironmentsRule) {
  const fs::path root = LUMENAR_SOURCE_ROOT;
  const std::regex road(R"((from|into|update)\s+nfenumeros\b|max\(\s*(\w+\.)?nota\s*\))", std::regex::icase);
  std::map<std::string, int> found;
  for (const char* folder : kFolders)
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = slurp(entry.path());
      const auto n = std::distance(std::sregex_iterator(text.begin(), text.end(), road), std::sregex_iterator());
      if (n > 0) found[fs::relative(entry.path(), root).generic_string()] = static_cast<int>(n);
    }
  std::map<std::string, int> listed;
  for (const Road& r : kRoads) {
    listed[r.file] = r.statements;
    if (!r.numbers) continue;
    const std::string text = slurp(root / r.file);
    EXPECT_TRUE(text.find("core::numberedIn(") != std::string::npos ||
                text.find("core::environmentOf(") != std::string::npos)
        << r.file << " reads numbers without the environment's rule";
  }
  EXPECT_EQ(found, listed);
}

// The statements of a source file (split at each semicolon outside literals
// and comments), each as the text of its string literals (the SQL it spells
// out) beside its source.
struct Statement {
  std::string sql, source;
};
std::vector<Statement> statementsOf(const std::string& code) {
  std::vector<Statement> out(1);
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '/' && i + 1 < code.size() && (code[i + 1] == '/' || code[i + 1] == '*')) {
      const bool line = code[i + 1] == '/';
      const std::size_t close = code.find(line ? "\n" : "*/", i + 2);
      i = close == std::string::npos ? code.size() : close + (line ? 0 : 1);
      continue;
    }
    out.back().source += c;
    if (c == ';') {
      out.emplace_back();
    } else if (c == 'R' && i + 1 < code.size() && code[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_'))) {
      // A raw literal: R"delimiter( ... )delimiter".
      const std::size_t open = code.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string closing = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const std::size_t close = code.find(closing, open);
      const std::size_t stop = close == std::string::npos ? code.size() : close;
      out.back().sql += code.substr(open + 1, stop - open - 1) + " ";
      out.back().source += code.substr(i + 1, stop + closing.size() - i - 1);
      i = stop + closing.size() - 1;
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(code[i - 1]))))) {
      std::string text;
      for (++i; i < code.size() && code[i] != c; ++i) {
        if (code[i] == '\\' && i + 1 < code.size()) text += code[i++];
        text += code[i];
      }
      if (c == '"') out.back().sql += text + " ";
      out.back().source += text + c;
    }
  }
  return out;
}

// What is wrong with a statement on the sale lines or titles, or nothing: a
// condition that ties them to an invoice by number and company, or an
// assignment that links them to a number without its environment, written
// by hand instead of through the link's rule (core/invoice_link.h).
std::string handWrittenLink(const Statement& st) {
  const auto icase = std::regex::icase;
  static const std::regex table(R"(\b(itenspedido|contarec)\b)", icase);
  if (!std::regex_search(st.sql, table)) return {};
  std::string lower = st.sql;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The names NOTAS goes by in the statement.
  std::set<std::string> invoices{"notas"};
  static const std::regex alias(R"(\bnotas\s+(\w+))");
  for (std::sregex_iterator m(lower.begin(), lower.end(), alias), end; m != end; ++m)
    if (const std::string a = (*m)[1].str(); a != "where" && a != "join" && a != "left" && a != "on" && a != "set")
      invoices.insert(a);
  static const std::regex join(R"(\b(\w+)\.nota\s*=\s*(\w+)\.nota\b)");
  for (std::sregex_iterator m(lower.begin(), lower.end(), join), end; m != end; ++m)
    if (invoices.count((*m)[1].str()) || invoices.count((*m)[2].str())) return "joins NOTAS by number";
  static const std::regex where(R"(\bwhere\b)");
  std::smatch w;
  if (std::regex_search(lower, w, where)) {
    const std::string condition = w.suffix().str();
    static const std::regex number(R"((^|[^\w.])(\w+\.)?nota\s*=\s*:\w+)"), company(R"(empresa\s*=\s*:\w+)");
    if (std::regex_search(condition, number) && std::regex_search(condition, company))
      return "picks an invoice's rows by number and company";
  }
  static const std::regex update(R"(^\s*update\b.*?\bset\b(.*?)(\bwhere\b|$))");
  static const std::regex linked(R"((^|[\s,.])nota\s*=\s*(:\w+|\w+\.nota|\())");
  std::smatch u;
  if (std::regex_search(lower, u, update) && std::regex_search(u[1].first, u[1].second, linked) &&
      lower.find("tpambnota") == std::string::npos && st.source.find("core::linkEnvironmentSet(") == std::string::npos)
    return "links to a number without its environment";
  return {};
}

// The files that link sale lines or titles to an invoice, or read or free an
// invoice's own rows, each through the link's rule.
const char* const kLinkRoads[] = {
    "invoices/emission.cpp",          // the emission's write-back, the receivables' number check
    "invoices/register_actions.cpp",  // cancel, repairs, company change, the receivables check
    "invoices/formnota.cpp",          // the register's items and listing
    "invoices/accounting_file.cpp",   // the accountant's files
    "invoices/invoice_file.cpp",
    "reports/fiscal_files/efd.cpp",   // the EFD's items
    "reports/panels/production_query.cpp",
};

TEST(EnvironmentRoads, EveryLinkOfSaleLinesAndTitlesToAnInvoiceNamesItsEnvironment) {
  const fs::path root = LUMENAR_SOURCE_ROOT;
  std::vector<std::string> found;
  for (const char* folder : kFolders)
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const Statement& st : statementsOf(slurp(entry.path())))
        if (const std::string why = handWrittenLink(st); !why.empty())
          found.push_back(fs::relative(entry.path(), root).generic_string() + ": " + why + ": " + st.sql.substr(0, 160));
    }
  EXPECT_EQ(found, std::vector<std::string>{});
  for (const char* file : kLinkRoads) {
    const std::string text = slurp(root / file);
    EXPECT_TRUE(text.find("core::linkedTo") != std::string::npos ||
                text.find("core::linkEnvironmentSet(") != std::string::npos)
        << file << " reads or links an invoice's rows without the link's rule";
  }
}

}  // namespace
}  // namespace lumenar::invoices::test
