#pragma once
// Text typed by the user, checked before it reaches the database: every
// character must exist in the column's character set and the text must fit
// the column. The engine would refuse it with an error in English quoting
// the statement; the user is told instead, in plain words, which characters
// the database cannot hold, and nothing is written.
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumenar::db {
class Database;
class Field;
}  // namespace lumenar::db

namespace lumenar::forms {

class Dialogs;

// Typed text a column cannot hold; what() is the message for the user.
class TextNotStorable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a column of this character set and size cannot hold the text, for the
// user; empty when it can. maxChars 0: no limit.
std::string storableTextProblem(std::string_view text, std::string_view characterSet, int maxChars);

// Throws TextNotStorable when the field's column cannot hold the text.
void checkStorable(const db::Field& field, std::string_view text);

// For search boxes: true when the database can hold every character of the
// typed text; otherwise tells the user which characters no record can
// contain and returns false, and the window does not search.
bool searchTextAccepted(Dialogs& dialogs, db::Database& database, std::string_view text);

}  // namespace lumenar::forms
