#pragma once
// What the banks, portfolios and bank-movements windows do alike to the data
// module's list they edit: post pending edits (a refusal is shown and keeps
// the row in edit), search by name with a bound pattern and a fixed order,
// give the list its design text back on close, and check the counters typed
// into a bank or a portfolio before they are saved.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace lumenar::core {
struct Session;
}
namespace lumenar::db {
class DataSet;
class OrderBy;
}  // namespace lumenar::db
namespace lumenar::forms {
class Button;
class Form;
class PageControl;
class TabSheet;
}  // namespace lumenar::forms

namespace lumenar::finance {

bool postList(core::Session& session, db::DataSet& list);

// Reopens the list on "select * from <table> where upper(nome) like <typed
// text anywhere, any case>" and the order the caption names.
bool searchByName(core::Session& session, db::DataSet& list, std::string_view table, std::string_view typed,
                  const db::OrderBy& order, std::string_view caption);

// Commits (retaining) and gives the list back its design-time text, so other
// windows see the whole table again.
void closeList(core::Session& session, db::DataSet& list);

// The code of the list's current row; 0 when the list is closed or empty.
std::int64_t currentCode(db::DataSet& list);

// The current user's flag is "S".
bool userMay(core::Session& session, std::string_view flag);
// "Excluir" of the three windows needs O002 "S"; without it the user is told.
bool deletionAllowed(core::Session& session);

// The edit page, its name field focused.
void showRecordPage(forms::Form& window, forms::PageControl& pages, forms::TabSheet& record);
// The buttons under a list, left to right.
void placeButtons(std::initializer_list<std::pair<forms::Button*, const char*>> buttons, int top, int width,
                  int step);

// A column that holds only digits (a counter or a sequence).
struct DigitColumn {
  const char* column;
  const char* caption;
};
// Before a bank or a portfolio is posted: each digit column holds digits
// only (else the user is told and nothing is saved), and a "nosso número"
// counter typed lower than the stored one is confirmed ("No" puts the stored
// value back).
bool countersAccepted(core::Session& session, db::DataSet& list, std::span<const DigitColumn> digits,
                      const char* counter);

}  // namespace lumenar::finance
