/*
 * Finds the characters of a text that a character set lacks and words the refusal for the user.
 * Both entry paths share missingCharacters: checkStorable works with one field's set and size and
 * throws the message, while searchTextAccepted works with the database's set, ignores length and
 * shows a message box.
 */
#include "platform/forms/storable_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/text_input.h"

namespace lumenar::forms {
namespace {

constexpr size_t kListedAtMost = 10;

// Only WIN1252, the shop database's character set, is checked here; a column
// of another set is left to the engine, whose refusal the error box words.
bool holds(std::string_view characterSet, char32_t c) { return characterSet != "WIN1252" || win1252Has(c); }

// Characters that show nothing on their own (controls, joiners, variation
// selectors, combining marks) are named by their code.
bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFEFF || (c >= 0xE0000 && c <= 0xE01EF);
}

std::string shown(char32_t c) {
  if (!invisible(c)) return encodeUtf8(c);
  char code[16];
  // Pads to four hex digits, so a tab becomes U+0009, and longer codes keep all their digits. The
  // buffer has room for the eight digits of a 32-bit value.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

// The characters the set lacks, each once, in the order typed.
std::string missingCharacters(std::string_view text, std::string_view characterSet) {
  std::vector<char32_t> missing;
  bool more = false;
  for (char32_t c : decodeUtf8(text)) {
    if (holds(characterSet, c) || std::find(missing.begin(), missing.end(), c) != missing.end()) continue;
    // Repeats were skipped above, so the ellipsis appears only for an eleventh different
    // character, not for another occurrence of a listed one.
    if (missing.size() == kListedAtMost) {
      more = true;
      break;
    }
    missing.push_back(c);
  }
  std::string list;
  for (char32_t c : missing) list += (list.empty() ? "" : " ") + shown(c);
  return more ? list + " …" : list;
}

}  // namespace

std::string storableTextProblem(std::string_view text, std::string_view characterSet, int maxChars) {
  // Characters are checked before length, so a text that fails both ways is reported only for its
  // characters.
  if (std::string missing = missingCharacters(text, characterSet); !missing.empty())
    return "O banco de dados não aceita estes caracteres: " + missing + ". Apague-os ou troque-os por outros.";
  const size_t length = utf8Length(text);
  if (maxChars > 0 && length > static_cast<size_t>(maxChars))
    return "O texto tem " + std::to_string(length) + " caracteres e o campo aceita até " + std::to_string(maxChars) +
           ". Encurte o texto.";
  return {};
}

void checkStorable(const db::Field& field, std::string_view text) {
  if (!field.isText()) return;
  // A text blob passes 0, which turns the length check off; its characters are still checked.
  const int maxChars = field.dataType() == db::FieldType::TextBlob ? 0 : field.size();
  if (std::string problem = storableTextProblem(text, field.characterSet(), maxChars); !problem.empty())
    throw TextNotStorable(problem);
}

bool searchTextAccepted(Dialogs& dialogs, db::Database& database, std::string_view text) {
  // Plain ASCII is accepted without asking the database for its character set. The cast is needed
  // where char is signed: bytes from 0x80 up would be negative there and pass as ASCII.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return true;
  const std::string missing = missingCharacters(text, database.characterSet());
  if (missing.empty()) return true;
  dialogs.message("A pesquisa tem caracteres que o banco de dados não aceita, e nenhum registro os contém: " +
                  missing + ". Apague-os e pesquise de novo.");
  return false;
}

}  // namespace lumenar::forms
