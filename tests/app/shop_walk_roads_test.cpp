// Every program file that writes one of the tables the shop's invariants
// guard is named by an action of the walk's catalogue, so a new window that
// writes them fails here until the walk takes its road. A writer is what the
// team's road finder lists: a statement that inserts into, updates or
// deletes from the table, a data set bound to it (its window posts what the
// controls edit), and for the products only a write of their stock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/shop_walk_catalogue.h"

namespace lumenar::app::walk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTops[] = {"app",      "core",    "finance",       "invoices", "nfe_model", "nfe_services",
                                 "platform", "reports", "registrations", "sales",    "sat"};

// The guarded tables: money, titles, sale and purchase lines, invoices,
// devices' orders; PRODUTOS for its stock alone.
constexpr const char* kGuarded = "caixa|caixatitulo|bancario|chequerec|contarec|contapag|itenspedido|itenscompra|"
                                 "notas|vendaexterna|satenvios";

// Written while the database is made or upgraded, before any window opens:
// no clerk's road reaches them. Each must live where that work lives.
const std::map<std::string, std::string> kBeforeAnyWindow = {
    {"core/data/demo_purchases.cpp", "the demo database's rows"},
    {"core/data/demo_receivables.cpp", "the demo database's rows"},
    {"core/data/demo_report_panels.cpp", "the demo database's rows"},
    {"core/data/invoice_environments.cpp", "the start-up's upgrade of older invoices' environments"},
    {"core/data/device_order_records.cpp", "the start-up's upgrade of older device orders"},
};

// Writers no action of the catalogue takes yet: the walk's next actions
// (purchases, service orders, deliveries, imports, slips and remittances, the
// maintenance tools, the invoice register). Printed by every run of the test;
// the list only shrinks: a file not on it fails above until an action names it.
// clang-format off
constexpr const char* kNotWalkedYet[] = {
    "core/data/conexao.cpp",
    "core/funcoes/stock_balance.cpp",
    "core/maintenance/bulk_corrections.cpp",
    "core/maintenance/ibge_fill.cpp",
    "core/maintenance/order_checks.cpp",
    "core/maintenance/purges.cpp",
    "core/maintenance/quote_lines.cpp",
    "core/maintenance/receivable_walks.cpp",
    "core/maintenance/sale_line_repairs.cpp",
    "finance/banks/movements_search.cpp",
    "finance/payables/payables_search.h",
    "finance/receivables/ctarec_remittance.cpp",
    "finance/receivables/remittance.cpp",
    "finance/receivables/return_settlement.cpp",
    "finance/receivables/return_titles.cpp",
    "finance/receivables/slip_issue.cpp",
    "finance/slip_registers/formboleto.cpp",
    "finance/slip_registers/formdupl.cpp",
    "finance/slipservice/remittance.cpp",
    "finance/slipservice/slip_run.cpp",
    "finance/titles/payable_writer.cpp",
    "invoices/collection_run.cpp",
    "invoices/desk_slips.cpp",
    "invoices/formnota.cpp",
    "invoices/register_actions.cpp",
    "invoices/register_search.h",
    "registrations/clients/cliente_email.cpp",
    "registrations/purchases/formitenscpa.cpp",
    "registrations/purchases/purchase_entry.cpp",
    "registrations/suppliers/fornece_prints.cpp",
    "reports/financial/supplier_pending.cpp",
    "reports/panels/accounting_billing_query.cpp",
    "reports/panels/cheques_query.cpp",
    "reports/panels/client_debts_query.cpp",
    "reports/panels/production.cpp",
    "sales/reconta/stock_recount.cpp",
};
// clang-format on

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's files that write a guarded table, as the road finder lists them.
std::set<std::string> writers() {
  const std::string t = kGuarded;
  const std::regex statement("(insert\\s+into|update|delete\\s+from)\\s+(" + t + ")\\b", std::regex::icase);
  const std::regex dataSet("(setTableName|tableName|InsertSQL|ModifySQL|DeleteSQL)[^;]*\\b(" + t + ")\\b",
                           std::regex::icase);
  const std::regex boundSelect("select\\s+(\\*|(" + t + ")\\.\\*)\\s+from\\s+(" + t + ")\\b", std::regex::icase);
  const std::regex stock("update\\s+produtos\\s+set[^\"]*\\bestoque\\s*=", std::regex::icase);
  std::set<std::string> found;
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const char* top : kTops) {
    if (!fs::exists(root / top)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = read(e.path());
      if (std::regex_search(text, statement) || std::regex_search(text, dataSet) ||
          std::regex_search(text, boundSelect) || std::regex_search(text, stock))
        found.insert(fs::relative(e.path(), root).generic_string());
    }
  }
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
  const std::set<std::string> found = writers(), roads = named();
  ASSERT_GT(found.size(), 40u) << "the finder reads the program's sources";
  const std::set<std::string> notYet(std::begin(kNotWalkedYet), std::end(kNotWalkedYet));
  std::string missing;
  for (const std::string& file : found)
    if (!roads.contains(file) && !kBeforeAnyWindow.contains(file) && !notYet.contains(file)) missing += "\n  " + file;
  for (const std::string& file : notYet) {
    EXPECT_TRUE(found.contains(file) && !roads.contains(file)) << file << ": take it off the list of writers not walked yet";
    std::cout << "[walk] no action takes the road of " << file << " yet\n";
  }
  EXPECT_TRUE(missing.empty()) << "files that write a guarded table and no action of the walk names:" << missing;
  for (const auto& [file, why] : kBeforeAnyWindow) {
    EXPECT_TRUE(found.contains(file)) << file << " no longer writes a guarded table: take it off the list";
    EXPECT_TRUE(file.starts_with("core/data/")) << file << ": " << why;
  }
}

TEST(ShopWalkCatalogue, EveryFileAnActionNamesExists) {
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const std::string& file : named()) EXPECT_TRUE(fs::exists(root / file)) << file;
}

}  // namespace
}  // namespace lumenar::app::walk
