// The bank's nosso número of a title it numbers (NOSSONUMBANCO) names the
// title in every later return: it is written by the return that first names
// the title by its code (return_titles.cpp, once), copied to the rest of a
// slip paid in part (title_settlement.cpp) and cleared with the slip
// (batch_edits.cpp). Every road to the column in the program's sources is
// listed here; a new statement, data set or bound control that writes it
// fails this test until it goes through those two.
//
// An instruction's file stamped on its titles (ARQMOV) is what stops "Cancelar
// Remessa" from sending as new a title the bank holds.
//
// A remittance's record (REMESSAARQ) is what tells a return the bank
// received a title: every remittance that stamps titles writes one, the
// program's files (remittance.cpp) and the slip service's (slipservice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace lumenar::finance::test {
namespace {

namespace fs = std::filesystem;

// The program's sources (lower case) that contain any of the words.
std::set<std::string> sourcesNaming(std::initializer_list<const char*> words) {
  const fs::path root(LUMENAR_SOURCE_DIR);
  std::set<std::string> found;
  for (const char* folder : {"app", "core", "finance", "invoices", "nfe_model", "nfe_services", "platform",
                             "registrations", "reports", "sales", "sat"}) {
    if (!fs::exists(root / folder)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string lower = text.str();
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      for (const char* w : words)
        if (lower.find(w) != std::string::npos) found.insert(fs::relative(e.path(), root).string());
    }
  }
  return found;
}

TEST(BankNumberRoads, OnlyTheReturnKeepsTheBanksNumberAndOnlyCancellingTheSlipClearsIt) {
  const std::set<std::string> roads = {
      "core/schema/tables_finance.cpp",          // declared
      "core/data/migrations.cpp",                // added to older databases
      "finance/receivables/return_titles.cpp",   // read, and kept once from a return
      "finance/receivables/batch_edits.cpp",     // cleared with the slip
      "finance/titles/renegotiation_rule.cpp",   // read: a title the bank numbered is not renegotiated
      "finance/titles/receivable_title.h",       // read: the number the slip carries, listed and printed
      "finance/receivables/ctarec_design.cpp",   // read: shown in a read-only box of the edit page
      "finance/titles/title_settlement.cpp",     // copied to the rest of a slip paid in part
      "finance/titles/slip_parts.cpp",           // read: the titles of one slip, found by it
      "finance/receivables/remittance.cpp",      // read: an entry the bank confirmed is not cancelled
  };
  EXPECT_EQ(sourcesNaming({"nossonumbanco"}), roads);
}

// The last instruction a remittance asked of the bank for a title (ARQMOV,
// NUMMOV) is written only by the run that asked it and read only by
// "Cancelar Remessa", which it stops.
TEST(BankNumberRoads, OnlyAnInstructionRunStampsItsFileAndOnlyCancellingReadsIt) {
  const std::set<std::string> roads = {
      "core/schema/tables_finance.cpp",       // declared
      "core/data/migrations.cpp",             // added to older databases
      "finance/receivables/remittance.cpp",   // written by the instruction's run, read by "Cancelar Remessa"
      "finance/titles/title_settlement.cpp",  // copied to the rest of a slip paid in part, which the bank holds alike
  };
  EXPECT_EQ(sourcesNaming({"arqmov", "nummov"}), roads);
}

TEST(BankNumberRoads, EveryRemittanceThatStampsTitlesRecordsItself) {
  const std::set<std::string> roads = {
      "finance/receivables/remittance.cpp",  // the program's remittance files
      "finance/slipservice/remittance.cpp",  // the slip service's remittances
  };
  EXPECT_EQ(sourcesNaming({"into remessaarq", "update remessaarq", "delete from remessaarq"}), roads);
  EXPECT_EQ(sourcesNaming({"set arqrem=:", "set contarec.arqrem=:"}), roads) << "the writers that stamp titles";
}

}  // namespace
}  // namespace lumenar::finance::test
