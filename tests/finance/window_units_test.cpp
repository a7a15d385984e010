// The receivables and payables windows commit what an action writes before
// the action ends. A walk over the windows' sources: every call of an
// operation that deletes or edits titles, payables, sale lines or purchase
// items, and every post of the title or payable being edited, sits in a
// committed unit (committed, inUnit, saveTitle, deleteUnpaid, or a savepoint
// the transaction's commit ends). A new call left for the window's closing
// fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace lumenar::finance {
namespace {

namespace fs = std::filesystem;

// The operations that write; marks and searches are not among them.
constexpr const char* kWriters =
    "deleteTitle|reverseSettlement|deleteWholeSale|changeClient|propagateToLines|deletePayable|"
    "deleteWholePurchase|reversePayable|settlePayables|changePayableSupplier|copyConditionToItems|"
    "activatePendingItems|splitLine|swapProduct|setPickup|setDelivery|deleteLine|refreshCosts|changeSeller|"
    "settleMarked|renumberSale|t\\.post|contarec\\.post|contapag\\.post";
// How far before a call its unit may open, and after it the commit may come.
constexpr int kReach = 6;

bool windowFile(const std::string& name) {
  for (const char* prefix : {"formctarec", "ctarec_", "formctapag", "ctapag_"})
    if (name.rfind(prefix, 0) == 0) return name.ends_with(".cpp");
  return false;
}

TEST(WindowUnitsTest, EveryWriteOfTheReceivablesAndPayablesWindowsIsCommittedByItsAction) {
  const fs::path root(PROJECT_ROOT);
  const std::regex call("\\b(" + std::string(kWriters) + ")\\(");
  const std::regex unit("\\b(committed|inUnit|saveTitle|deleteUnpaid|commitUnit)\\(");
  // The unit's own helpers post and hand on; they are the rule, not its users.
  const std::regex helper("^(bool|void) TForm\\w+::(postRecord|saveTitle|deleteUnpaid)\\(");
  int calls = 0;
  std::vector<std::string> loose;
  for (const char* folder : {"finance/receivables", "finance/payables"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(root / folder)) {
      if (!windowFile(e.path().filename().string())) continue;
      std::ifstream in(e.path());
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      bool inHelper = false;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::regex_search(lines[i], helper)) inHelper = true;
        if (lines[i] == "}") inHelper = false;
        if (inHelper || !std::regex_search(lines[i], call)) continue;
        ++calls;
        const std::size_t from = i >= kReach ? i - kReach : 0, to = std::min(lines.size(), i + kReach + 1);
        bool inUnit = false, savepoint = false, commit = false;
        for (std::size_t k = from; k < to; ++k) {
          if (k <= i && std::regex_search(lines[k], unit)) inUnit = true;
          if (k <= i && lines[k].find("db::Savepoint") != std::string::npos) savepoint = true;
          if (k >= i && lines[k].find("commitRetaining()") != std::string::npos) commit = true;
        }
        if (!inUnit && !(savepoint && commit))
          loose.push_back(fs::relative(e.path(), root).generic_string() + ":" + std::to_string(i + 1) + ": " +
                          lines[i]);
      }
    }
  }
  EXPECT_GE(calls, 15) << "the walk found the windows' writers";
  for (const std::string& l : loose) ADD_FAILURE() << "written outside a committed unit: " << l;
}

}  // namespace
}  // namespace lumenar::finance
