#pragma once
// What the receivables window does to all the titles a search lists, free of
// the window: each operation is one or a few statements over the list of keys
// (db::executeForKeys), never one statement per title, as a shop's list may
// hold thousands of titles. None commits; the caller runs each in a savepoint.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
class Field;
}  // namespace lumenar::db

namespace lumenar::finance {

// A toggle over listed titles: each title flips by its own mark as read (mine
// tells whether the mark column holds this terminal's mark); the lines of a
// real sale follow the last of its titles in the list.
struct TogglePlan {
  std::vector<std::int64_t> mark, unmark, markSales, unmarkSales;
};
TogglePlan planToggle(db::Transaction& tr, std::span<const std::int64_t> titles, const char* markColumn,
                      const std::function<bool(const db::Field&)>& mine);

// "Cancelar Boletos": clears nosso número, slip number and slip date of the
// open titles that no remittance file carries (a slip the bank holds keeps
// its number, or its payment would come back unmatched). Gives how many of
// the titles given were left as they were.
std::int64_t cancelSlips(db::Transaction& tr, std::span<const std::int64_t> titles);

// "Vencto": the new due date of the open titles given.
void moveDueDates(db::Transaction& tr, std::span<const std::int64_t> titles, Date due);

// "Restrição" ('R') and "Bloquear" ('N'): the block code of the clients of
// the titles still owed (open, and not received at a cash desk).
void setClientsBlock(db::Transaction& tr, std::span<const std::int64_t> titles, std::string_view code);

// "Banco": bank and portfolio of the titles.
void setBankAndPortfolio(db::Transaction& tr, std::span<const std::int64_t> titles, std::int64_t bank,
                         std::int64_t portfolio);

// "Definir": the commission status letter of the titles and of their sales' lines.
void setCommissionStatus(db::Transaction& tr, std::span<const std::int64_t> titles, std::string_view letter);

// "SelecTudo": the text mark (SELECIONA, the terminal name) toggled on every
// title by its own mark, and on its sale's lines alike (the lines of a sale
// several titles share follow the last of them).
struct TextMarkOutcome {
  std::int64_t marked = 0, unmarked = 0;
};
TextMarkOutcome toggleTextMarks(db::Transaction& tr, std::span<const std::int64_t> titles,
                                const std::string& terminalName);

// "Sel.Geral" of the search box: toggles the terminal number on every title
// by its own mark and, alike, on its sale's lines that are neither purchase
// lines ('C') nor on an invoice, marking them for printing (IMPRIME 'S') and
// refreshing their working copies (UNITARIO2, TOTAL2, QTDE2).
void toggleTitlesAndPrintLines(db::Transaction& tr, std::span<const std::int64_t> titles, int terminal);

// "Atualizar": the open titles due today or earlier get the portfolio's daily
// interest (JUROSDIA percent of the value per day, counting the due day) and,
// once in a title's life, its fine (MULTA, an amount), and fall due tomorrow.
// The first charge appends kUpdatedMark and the former value to OBS; a title
// whose OBS holds the mark gets interest only; a title whose OBS has no room
// for the mark is left as it was and counted. A title a cash desk received
// (its money waits for the portfolio's compensation) is paid, a title of a
// sale with a fiscal document keeps the value the document states, and a
// title whose commission the pay-off paid keeps the value it was paid on:
// they are left as they were and named.
inline constexpr std::string_view kUpdatedMark = " Atualizado vl orig ";
struct InterestCharge {
  std::int64_t noRoom = 0;
  std::vector<std::int64_t> received;    // a cash desk holds their money
  std::vector<std::int64_t> documented;  // their sale (or they) have a fiscal document
  std::vector<std::int64_t> paidCommission;  // their commission was paid ('Q')
};
InterestCharge chargeInterestAndFine(db::Transaction& tr, std::span<const std::int64_t> titles, Date today);

// The hidden maintenance button of the commission page: every product of the
// database takes the PIS and COFINS situation codes the backup database holds
// for it; a product the backup lacks is left as it was and counted.
struct CodesCopy {
  std::int64_t copied = 0, missing = 0;
};
CodesCopy copyPisCofinsCodes(db::Transaction& main, db::Transaction& backup);

}  // namespace lumenar::finance
