// Every road to the numbers an environment holds. Each statement of the
// program that reads or writes the numbers the state holds (NFENUMEROS), or
// reads the highest invoice number, is one of those listed here, in a file
// that applies the environment's rule (core/invoice_environment.h): a
// homologation number is never production's. A statement added anywhere
// else fails this test, named, until it goes through that rule and is listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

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

}  // namespace
}  // namespace lumenar::invoices::test
