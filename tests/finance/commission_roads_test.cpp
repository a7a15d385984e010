// What a sale earns in commission, and whether it was paid, on every road to
// the columns that hold it: the rule's own cases, and a walk over the
// program's sources that fails when a statement writes the paid mark past the
// rule or a file starts to name it unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "finance/titles/commission_rule.h"
#include "tests/app/shop_walk_catalogue.h"
#include "tests/support/decimals.h"

namespace lumenar::finance {
namespace {

namespace fs = std::filesystem;
using test::dec;

TEST(CommissionRuleTest, APaidStatusStaysPaidWhateverARoadAsks) {
  struct Case {
    const char* current;
    const char* wanted;
    const char* written;
  } const cases[] = {
      {"Q", "P", "Q"}, {"Q", "B", "Q"}, {"Q", "L", "Q"}, {"P", "B", "B"},
      {"B", "L", "L"}, {"", "P", "P"},  {"L", "P", "P"},
  };
  for (const Case& c : cases) EXPECT_EQ(commission::statusOver(c.current, c.wanted), c.written) << c.current << c.wanted;
  EXPECT_EQ(commission::keepPaid("quitacomissao", ":vqui"), "quitacomissao=iif(quitacomissao='Q', 'Q', :vqui)");
}

TEST(CommissionRuleTest, TitlesReplacingOthersCarryTheirPaymentOrRefuseAMix) {
  using Letters = std::vector<std::string>;
  EXPECT_EQ(commission::replacingStatus(Letters{"Q", "Q"}, "P"), "Q");
  EXPECT_EQ(commission::replacingStatus(Letters{"P", "B", ""}, "P"), "P");
  EXPECT_EQ(commission::replacingStatus(Letters{"Q", "P"}, "P"), std::nullopt);
}

TEST(CommissionRuleTest, ASplitLineSharesItsPurchaseValueWithoutLosingACent) {
  EXPECT_EQ(commission::keptPurchaseValue(dec("70.00"), dec("10"), dec("4")).toString(), "28.00");
  EXPECT_EQ(commission::keptPurchaseValue(dec("10.00"), dec("3"), dec("1")).toString(), "3.33");
  EXPECT_EQ(commission::keptPurchaseValue(dec("10.00"), dec("0"), dec("0")).toString(), "10.00");
}

// Every program file that names the paid mark (QUITACOMISSAO of a title,
// COMISSAOSTATUS of a sale line), and what it does with it.
enum class CommissionRoad {
  Reads,       // lists, reports, searches, the pay-off's own selection
  Declares,    // the table's declaration, a record's field, demo rows of a fresh database
  Births,      // a new title or sale line: the system's default letter
  Carries,     // a road over existing rows: through the rule (commission::)
  PaysOff,     // the commission pay-off: pending to paid, never again
  UserChoice,  // the status box of the receivables window: the user's own letter
};

// A file's road and, for a road that writes the mark (born, carried, paid
// off, chosen by the user), the action of the shop's random walk that takes
// it, the commission's invariant checked after each of its steps (none while
// no action takes the file: tests/app/shop_walk_catalogue.h).
struct MarkRoad {
  CommissionRoad kind;
  const char* action = nullptr;
};

const std::map<std::string, MarkRoad>& roads() {
  static const std::map<std::string, MarkRoad> table{
      {"core/data/demo_cash.cpp", {CommissionRoad::Declares}},
      {"core/data/demo_receivables.cpp", {CommissionRoad::Declares}},
      {"core/data/demo_reports.cpp", {CommissionRoad::Declares}},
      {"core/schema/tables_documents.cpp", {CommissionRoad::Declares}},
      {"core/schema/tables_finance.cpp", {CommissionRoad::Declares}},
      {"core/staff/colabora_commission.cpp", {CommissionRoad::Reads}},
      {"finance/cash/comanda.cpp", {CommissionRoad::Reads}},
      {"finance/cash/settle_receipt.cpp", {CommissionRoad::Carries, "caixa: receber um título"}},
      {"finance/receivables/batch_edits.cpp", {CommissionRoad::UserChoice, "receber: definir comissão"}},
      {"finance/receivables/ctarec_titles.cpp", {CommissionRoad::UserChoice, "receber: editar título"}},
      {"finance/receivables/formctarec.cpp", {CommissionRoad::Reads}},
      {"finance/receivables/general_settlement.cpp", {CommissionRoad::Carries, "receber: baixa geral"}},
      {"finance/receivables/general_settlement.h", {CommissionRoad::Reads}},
      {"finance/receivables/receivables_search.cpp", {CommissionRoad::Reads}},
      {"finance/receivables/renegotiation.cpp", {CommissionRoad::Carries, "receber: renegociação"}},
      {"finance/receivables/sale_line_operations.cpp", {CommissionRoad::Carries, "receber: exibir itens — excluir linha"}},
      {"finance/state.h", {CommissionRoad::Declares}},
      {"finance/titles/commission_rule.h", {CommissionRoad::Declares}},
      {"finance/titles/fiscal_numbers.cpp", {CommissionRoad::Reads}},
      {"finance/titles/receivable_title.h", {CommissionRoad::Declares}},
      {"finance/titles/renegotiation_rule.h", {CommissionRoad::Declares}},
      {"finance/titles/title_settlement.cpp", {CommissionRoad::Carries, "caixa: receber um título"}},
      {"finance/titles/title_writer.cpp", {CommissionRoad::Births, "receber: renegociação"}},
      {"finance/titles/title_writer.h", {CommissionRoad::Declares}},
      {"reports/financial/commission_items.cpp", {CommissionRoad::Reads}},
      {"reports/financial/commission_paid.cpp", {CommissionRoad::Reads}},
      {"reports/financial/commission_titles.cpp", {CommissionRoad::PaysOff, "relatórios: quitar comissões"}},
      {"reports/financial/forecast_previsao.cpp", {CommissionRoad::Reads}},
      {"reports/panels/commission_query.cpp", {CommissionRoad::Reads}},
      {"reports/panels/forecast_query.cpp", {CommissionRoad::Reads}},
      {"reports/panels/renegotiation.cpp", {CommissionRoad::Carries, "relatórios: cobrança — renegociar"}},
      {"sales/confirm/posting_lines.cpp", {CommissionRoad::Births, "balcão: venda"}},
      {"sales/confirm/posting_titles.cpp", {CommissionRoad::Births, "balcão: venda"}},
      {"sales/os/service_finalize.cpp", {CommissionRoad::Births, "os: ordem de serviço"}},
  };
  return table;
}

std::string lowered(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  // Adjacent string literals read as one statement.
  return std::regex_replace(text, std::regex("\"\\s*\""), "");
}

TEST(CommissionRoadsTest, EveryWriterOfThePaidMarkGoesThroughTheRule) {
  const fs::path root(PROJECT_ROOT);
  const std::regex names("\\b(quitacomissao|comissaostatus)\\b");
  // An entry of an update's set list giving the mark a value of its own.
  const std::regex sets("(\\bset\\s+|,\\s*)(\\w+\\.)?(quitacomissao|comissaostatus)\\s*=");
  std::map<std::string, bool> seen;
  for (const char* top : {"app", "core", "finance", "invoices", "nfe_model", "nfe_services", "platform", "registrations",
                          "reports", "sales", "sat"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = lowered(e.path());
      if (!std::regex_search(text, names)) continue;
      const std::string file = fs::relative(e.path(), root).generic_string();
      seen[file] = true;
      const auto road = roads().find(file);
      if (road == roads().end()) {
        ADD_FAILURE() << file << " names the commission's paid mark: add it to the table with what it does, and "
                      << "route a write through commission::keepPaid";
        continue;
      }
      const bool writesOwnLetter = std::regex_search(text, sets);
      const CommissionRoad kind = road->second.kind;
      const bool ownLetterAllowed = kind == CommissionRoad::PaysOff || kind == CommissionRoad::UserChoice;
      EXPECT_TRUE(!writesOwnLetter || ownLetterAllowed)
          << file << " sets the paid mark itself: a paid commission would be paid again; use commission::keepPaid";
      if (kind == CommissionRoad::Carries) {
        EXPECT_NE(text.find("commission::"), std::string::npos) << file << " carries the mark past the rule";
      }
    }
  }
  for (const auto& [file, road] : roads()) EXPECT_TRUE(seen.count(file)) << file << " no longer names the mark";
}

TEST(CommissionRoadsTest, EveryRoadWritingTheMarkNamesTheWalksActionOnIt) {
  for (const auto& [file, road] : roads()) {
    if (road.kind == CommissionRoad::Reads || road.kind == CommissionRoad::Declares) {
      EXPECT_EQ(road.action, nullptr) << file << " writes no mark: it needs no action";
      continue;
    }
    EXPECT_TRUE(app::walk::excuseNamesItsAction(file, road.action))
        << file << ": it names \"" << (road.action ? road.action : "")
        << "\", which is no action of the shop's walk taking its road (tests/app/shop_walk_catalogue.h)";
  }
}

}  // namespace
}  // namespace lumenar::finance
