// Every statement and bound control of the program that writes a sale's
// fiscal numbers or marks (NOTA, CUPOM, CHAVENFE, CHAVESAT and SELECIONAI of
// CONTAREC and ITENSPEDIDO; every deletion of their rows; every write of
// NOTAS), found by walking the sources, and the routine of the fiscal hold
// each goes through. A writer in a file the table does not name, or one more
// or fewer in a file it names, fails until someone has looked at which rule
// it answers to and written it here.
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

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The SQL of the statement a string literal starts at `at`: the literals up
// to the C++ statement's end, joined, each piece of code between them a "?".
std::string statementAt(const std::string& src, std::size_t at) {
  std::string out;
  bool inLiteral = true, gap = false;
  for (std::size_t i = at; i < src.size(); ++i) {
    const char c = src[i];
    if (inLiteral) {
      if (c == '\\') {
        out += src.substr(i, 2);
        ++i;
      } else if (c == '"') {
        inLiteral = false;
      } else {
        out += c;
      }
    } else if (c == '"') {
      inLiteral = true;
      if (gap) out += " ? ";
      gap = false;
    } else if (c == ';') {
      break;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      gap = true;
    }
  }
  return out;
}

constexpr const char* kColumns[] = {"NOTA", "CUPOM", "CHAVENFE", "CHAVESAT", "SELECIONAI"};

// Whether the statement writes a guarded column: every deletion and every
// write of NOTAS does; an insert naming one; an update setting one to
// anything but itself (a lock).
bool writesGuarded(const std::string& kind, const std::string& table, const std::string& sql) {
  if (kind == "DELETE" || table == "NOTAS") return true;
  const std::string s = upper(sql);
  std::string part;
  if (kind == "INSERT") {
    const std::size_t open = s.find('('), close = s.find(')', open);
    part = open == std::string::npos ? std::string() : s.substr(open + 1, close - open - 1);
  } else {
    const std::size_t set = s.find(" SET "), where = s.find(" WHERE ", set);
    part = set == std::string::npos ? std::string() : s.substr(set, where == std::string::npos ? where : where - set);
  }
  for (const char* c : kColumns) {
    const std::regex named(kind == "INSERT" ? std::string("\\b") + c + "\\b"
                                            : std::string("(^|[^A-Z0-9_])(\\w+\\.)?") + c + "\\s*=\\s*([^,]*)");
    for (std::sregex_iterator m(part.begin(), part.end(), named), end; m != end; ++m) {
      if (kind == "INSERT") return true;
      std::string value = (*m)[3].str();
      value.erase(value.find_last_not_of(' ') + 1);
      if (value != c && value.rfind(std::string(c) + " ", 0) != 0) return true;
    }
  }
  return false;
}

// Writers found, by file relative to the root.
std::map<std::string, int> writers(std::vector<std::string>& seen) {
  std::map<std::string, int> found;
  const std::regex start(R"((update|insert\s+into|delete\s+from)\s+(contarec|itenspedido|notas)\b)", std::regex::icase);
  // A control bound to a column: a call on the control or its group whose
  // last argument is the column's name (a report's field or a reader's
  // column list is no control).
  const std::regex control(
      R"re((\.|->)(edit|setDataField|place|check|combo|memo|lookup)[A-Za-z]*\(\s*("[^"]*",\s*)?"(NOTA|CUPOM|CHAVENFE|CHAVESAT|SELECIONAI)"\s*\))re");
  const fs::path root(LUMENAR_SOURCE_ROOT);
  for (const char* top : {"app", "core", "finance", "invoices", "nfe_model", "nfe_services", "platform", "registrations",
                          "reports", "sales", "sat"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string src = read(e.path());
      const std::string name = fs::relative(e.path(), root).generic_string();
      for (std::sregex_iterator m(src.begin(), src.end(), start), end; m != end; ++m) {
        const std::size_t at = static_cast<std::size_t>(m->position());
        const std::size_t line = src.rfind('\n', at) + 1;
        if (std::count(src.begin() + static_cast<std::ptrdiff_t>(line), src.begin() + static_cast<std::ptrdiff_t>(at),
                       '"') % 2 == 0)
          continue;  // not in a literal: a comment's words
        const std::string sql = statementAt(src, at);
        std::string kind = upper((*m)[1].str());
        kind = kind.substr(0, kind.find_first_of(" \t\n"));
        if (!writesGuarded(kind, upper((*m)[2].str()), sql)) continue;
        ++found[name];
        seen.push_back(name + ": " + sql.substr(0, 140));
      }
      for (std::sregex_iterator m(src.begin(), src.end(), control), end; m != end; ++m) {
        ++found[name];
        seen.push_back(name + ": " + m->str().substr(0, 140));
      }
    }
  }
  return found;
}

// A file's writers and the routine they go through: `guard` named in
// `where` (the file itself when empty). A writer that goes through no such
// routine (a cancellation's record, a release of marks the write-back does
// not need, a maintenance step) names in `shownBy` the test that shows the
// rule holds on its road ("tests/....cpp Suite.Name") and in `action` the
// action of the shop's random walk that takes its road, the invariants
// checked after each of its steps (none while no action takes the file:
// tests/app/shop_walk_catalogue.h); `why` says which rule.
struct Road {
  const char* file;
  int writers;
  const char* guard;
  const char* where;
  const char* why;
  const char* shownBy = nullptr;
  const char* action = nullptr;
};

// clang-format off
constexpr Road kRoads[] = {
    // The rules themselves.
    {"finance/titles/fiscal_hold.cpp", 2, "releaseTerminalMarks", "", "a terminal's marks released, a waiting sale's lines spared"},
    {"finance/titles/terminal_marks.cpp", 2, "fiscalHoldRefusal", "finance/cash/caixa_marks.cpp", "a title's mark by name or number"},
    // Marks for a fiscal document, each asking the hold first.
    {"finance/cash/caixa_marks.cpp", 4, "fiscalHoldRefusal", "", "cash desk F2-Selec., Selecionar"},
    {"finance/receivables/title_operations.cpp", 10, "fiscalHoldRefusal", "finance/receivables/formctarec.cpp", "receivables marks; deletions ask fiscalDeletionRefusal"},
    {"finance/receivables/batch_edits.cpp", 4, "fiscalHoldRefusal", "finance/receivables/formctarec.cpp", "Sel.Geral"},
    {"invoices/order_marks.cpp", 5, "fiscalHoldRefusal", "", "the desk's marks, held for its own NF-e"},
    {"invoices/desk_tools.cpp", 6, "couponSendsOf", "", "the desk's marks, typed coupon (never under a SAT send; cleared from the whole sale), N.F. copied"},
    {"invoices/doc_invoice.cpp", 8, "heldByPendingNfe", "invoices/doc_invoice.cpp", "the desk's draft and its release"},
    {"invoices/invoice_lines.cpp", 3, "draftStillThere", "invoices/doc_lines.cpp", "the draft's lines: a draft is past N.F.'s hold"},
    {"invoices/doc_orders.cpp", 1, "markingTerminal", "", "the collection run's marks, held for its own NF-e"},
    {"invoices/doc_lines.cpp", 1, "draftStillThere", "", "the draft's due dates"},
    {"invoices/draft_invoice.cpp", 3, "fiscalHoldRefusal", "", "N.F."},
    {"invoices/formdoc.cpp", 1, "heldByPendingNfe", "", "a draft dropped"},
    {"invoices/tax_run.cpp", 1, "draftStillThere", "invoices/doc_invoice.cpp", "Calcular on the draft"},
    {"invoices/collection_run.cpp", 1, "fiscalHoldRefusal", "invoices/doc_list.cpp", "collection marks after the desk's marks"},
    // The emission and its write-back, by the key.
    {"invoices/emission.cpp", 12, "fiscalHoldRefusal", "invoices/doc_emission.cpp", "issue, back to draft, write-back by key"},
    {"invoices/nfe_pending.cpp", 2, "pendingNfe", "invoices/nfe_window_pending.cpp", "Pendentes: the state's answer"},
    {"invoices/register_actions.cpp", 8, "numberIssued", "invoices/formnota.cpp", "cancellation's record; numbering repair refused for an issued number"},
    // Coupons: the SAT's own, and the record of a cancelled one.
    {"sat/window/coupon_send.cpp", 2, "couponSendsOf", "", "only a title with no coupon, under its own send's hold"},
    {"sat/window/unisat_record.cpp", 2, nullptr, nullptr, "a cancelled coupon's record, only from its authorised answer",
     "tests/sat/unisat_test.cpp UniSat.ACancellationIsRequestedForTheSoftwareHouseAndConsumerAndRecordedOnlyFromItsAuthorisedAnswer",
     "sat: arquivo autorizado do UniSAT"},
    // Deletions of a sale, a line or a sold item.
    {"finance/receivables/sale_line_operations.cpp", 3, "refusedForFiscalDocument", "finance/receivables/ctarec_items.cpp", "Exibir Itens: Excluir, new line"},
    {"sales/itensvda/itensvda_actions.cpp", 2, "fiscalDeletionRefusal", "", "sold items: Excluir, InformaNF"},
    {"invoices/order_cancel.cpp", 2, "markingTerminal", "invoices/doc_orders.cpp", "the desk's Cancelar of its whole marked order"},
    {"finance/receivables/renegotiation.cpp", 3, "renegotiationBars", "", "a title of a sale with a document is refused"},
    {"reports/panels/renegotiation.cpp", 1, "renegotiationBars", "", "a title of a sale with a document stays apart"},
    // Releases of title marks alone: the write-back finds its titles by key.
    {"finance/receivables/order_operations.cpp", 1, nullptr, nullptr, "titles' marks",
     "tests/app/fiscal_roads_test.cpp FiscalRoadTest.AWaitingNfeIsWrittenOnItsSaleWhateverClearedTheMarksAndTheSaleIsNeverDeleted",
     "receber: excluir"},
    // A sale's transfer lines (PEDIDO 1) carry no fiscal number: they go and move with their sale.
    {"core/funcoes/sale_transfer.cpp", 1, nullptr, nullptr, "a sale's transfer lines, deleted with their sale",
     "tests/finance/receivables/order_operations_test.cpp OrderOperationsTest.ATransferGoesWithItsSaleAndFollowsItsNumber",
     "receber: transferir o pedido para outra empresa"},
    {"finance/receivables/remittance.cpp", 1, nullptr, nullptr, "its own titles' marks",
     "tests/app/fiscal_roads_test.cpp FiscalRoadTest.AWaitingNfeIsWrittenOnItsSaleWhateverClearedTheMarksAndTheSaleIsNeverDeleted",
     "receber: remessa de boletos"},
    {"finance/cash/cash_reversal.cpp", 2, nullptr, nullptr, "the desk's marks of the titles it reversed",
     "tests/app/fiscal_roads_test.cpp FiscalRoadTest.AWaitingNfeIsWrittenOnItsSaleWhateverClearedTheMarksAndTheSaleIsNeverDeleted",
     "caixa: estorno de recebimento"},
    // The cash desk's "Itens": Editar and Excluir refused while the sale has a live fiscal document (the
    // comanda test's live-document rows); Inc.Pedido writes a new sale of its own.
    {"finance/cash/comanda.cpp", 4, "comandaChangeRefusal", "", "cash desk Itens: Editar, Excluir, Inc.Pedido"},
    // Maintenance and data fixes.
    // A purge takes a sale's lines only with its titles (the walk's "utilitários: organizar tabelas" and
    // "utilitários: excluir histórico de vendas").
    {"core/maintenance/purges.cpp", 3, nullptr, nullptr, "old sales whole, settled titles and dropped drafts",
     "tests/core/maintenance/purges_test.cpp PurgesTest.APurgeLeavesNoSaleWithoutItsLinesAndNoLinkToAGoneRow",
     "utilitários: organizar tabelas"},
    // The environment an NF-e went to the state in: no number, key or mark.
    {"core/data/invoice_environments.cpp", 2, nullptr, nullptr, "an older invoice's environment, never a typed one's",
     "tests/invoices/nfe_key_roads_test.cpp NfeKeyRoads.ANumberTypedOnSoldItemsKeepsTheEnvironmentItWasTypedIn"},
    {"invoices/issue_environment.cpp", 1, nullptr, nullptr, "the environment an NF-e is issued in",
     "tests/invoices/nfe_environment_test.cpp NfeEnvironmentTest.AnInvoiceNumberedInOneEnvironmentIsSentOnlyInIt",
     "nfe: emitir da mesa de documentos"},
    {"core/maintenance/sale_line_repairs.cpp", 1, nullptr, nullptr, "a number copied where none is",
     "tests/core/maintenance/sale_line_repairs_test.cpp SaleLineRepairsTest.EachRepairChangesOnlyTheLinesItsRuleNames",
     "utilitários: acertos em massa"},
    {"core/maintenance/bulk_corrections.cpp", 1, nullptr, nullptr, "the recipient's RG",
     "tests/core/maintenance/bulk_corrections_test.cpp BulkCorrectionsTest.EachUtilityChangesItsRowsAndSaysSo",
     "utilitários: acertos em massa"},
    // Bound controls.
    {"finance/receivables/ctarec_design.cpp", 3, "guardFiscalNumbers", "finance/receivables/formctarec.cpp", "N. Nota, Chave NF-e, Chave SAT"},
    {"invoices/doc_design.cpp", 1, "guardFiscalNumbers", "invoices/formdoc.cpp", "the Documento page's Nota"},
    {"finance/payables/ctapag_design.cpp", 1, nullptr, nullptr, "CONTAPAG's NOTA, a supplier's invoice",
     "tests/finance/payables/cte_test.cpp CteTest.AKnownCarrierGivesOnePayableAndTheSameFileAgainIsRefused",
     "pagar: editar conta"},
    {"invoices/formnota_design.cpp", 1, "guardInvoiceNumbers", "invoices/formnota.cpp", "the invoice register's number"},
};
// clang-format on

// Whether the file holds the test "Suite.Name" (TEST, TEST_F or TEST_P).
bool holdsTest(const std::string& shownBy) {
  const std::size_t space = shownBy.find(' '), dot = shownBy.find('.', space);
  if (space == std::string::npos || dot == std::string::npos) return false;
  const std::string source = read(fs::path(LUMENAR_SOURCE_ROOT) / shownBy.substr(0, space));
  const std::string suite = shownBy.substr(space + 1, dot - space - 1), name = shownBy.substr(dot + 1);
  return std::regex_search(source, std::regex("TEST(_F|_P)?\\(" + suite + ",\\s*" + name + "\\)"));
}

TEST(FiscalWriters, EveryWriterOfASalesFiscalNumbersGoesThroughTheHold) {
  std::vector<std::string> seen;
  const std::map<std::string, int> found = writers(seen);
  std::map<std::string, int> listed;
  for (const Road& r : kRoads) {
    listed[r.file] = r.writers;
    if (!r.guard) {
      EXPECT_TRUE(r.shownBy && holdsTest(r.shownBy))
          << r.file << ": without a guard, its road is excused only by a test that shows the rule holds there";
      EXPECT_TRUE(app::walk::excuseNamesItsAction(r.file, r.action))
          << r.file << ": its excuse names \"" << (r.action ? r.action : "")
          << "\", which is no action of the shop's walk taking its road (tests/app/shop_walk_catalogue.h)";
      continue;
    }
    const std::string where = *r.where ? r.where : r.file;
    EXPECT_NE(read(fs::path(LUMENAR_SOURCE_ROOT) / where).find(r.guard), std::string::npos)
        << r.file << ": its writers go through " << r.guard << " in " << where;
  }
  std::string all;
  for (const std::string& s : seen) all += s + "\n";
  for (const auto& [file, n] : found) EXPECT_EQ(listed.count(file) ? listed[file] : 0, n) << file << "\n" << all;
  for (const auto& [file, n] : listed) EXPECT_EQ(found.count(file) ? found.at(file) : 0, n) << file;
}

}  // namespace
}  // namespace lumenar::finance
