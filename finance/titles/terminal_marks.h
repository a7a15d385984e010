#pragma once
// The per-terminal selection marks of receivable titles: a window marks the
// titles it hands to the next step with this workstation's terminal, and the
// next step takes the titles so marked. Two forms live side by side:
// SELECIONAI holds the terminal number (the integer of the terminal name's
// first two characters, "01-Vendas" gives 1) and SELECIONA the whole name.
// A null or empty mark means unselected. A terminal whose name does not begin
// with two digits has no number and never marks by number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

std::optional<int> terminalNumber(std::string_view terminal);
// Why a terminal cannot mark by number (its name does not begin with 01..99),
// or empty when it can. The cash desk and the documents desk show it.
std::string terminalNumberRefusal(std::string_view terminal);

// Marks one title with the terminal's number; false (nothing written) for a
// terminal without one.
bool markByNumber(db::Transaction& tr, std::int64_t title, std::string_view terminal);
// Marks one title with the terminal's name.
void markByName(db::Transaction& tr, std::int64_t title, std::string_view terminal);
// Clears the terminal's marks of both forms from every title; gives how many
// titles were unmarked.
std::int64_t clearMarks(db::Transaction& tr, std::string_view terminal);
// The titles marked by the terminal in either form, by code.
std::vector<std::int64_t> markedTitles(db::Transaction& tr, std::string_view terminal);

}  // namespace lumenar::finance
