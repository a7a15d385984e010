/*
 * Keeps each user's messages as one text in vendedor.obs, newest first, with a leading "." meaning
 * read. Changes are single conditional updates: the room check or the comparison with the shown
 * text sits in the WHERE clause, so no other workstation can write between test and change. The
 * number of changed rows is therefore the answer, and zero means the condition failed. Both writes
 * go through runWaitingForLock, while the remaining functions only compute text.
 */
#include "core/messages/mailbox.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/base/codepage.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// The new mailbox: the entry, then a line break and the previous text when there
// was one. Firebird's TRIM takes blanks; the texts stored here have no other
// characters at their ends.
constexpr const char* kNewMailbox =
    "cast(:vmsg as varchar(900)) || case when coalesce(obs, '') = '' then '' "
    "else ascii_char(13) || ascii_char(10) || trim(obs) end";

// Two limits apply. With 100 characters stored, 20 typed and an entry of 45, the first needs 100 +
// 20 within kMailboxLimit; the second needs the whole new text, 45 + 2 + 100 = 147, within
// kMailboxColumn, heading included.
std::string deliverySql() {
  return std::string("update vendedor set obs = ") + kNewMailbox +
         " where cod = :vcod and char_length(coalesce(obs, '')) + :vtam <= " + std::to_string(kMailboxLimit) +
         " and char_length(" + kNewMailbox + ") <= " + std::to_string(kMailboxColumn);
}

// Runs a write that another workstation may be holding for a moment (its own
// write to the same row, committed right after), waiting as mailboxLockWait
// says; the last conflict goes to the caller.
std::int64_t runWaitingForLock(db::Statement& sele, const std::string& sql, const db::NamedValues& params) {
  std::int64_t changed = 0;
  std::optional<db::DbError> conflict;
  const bool ran = db::runWithLockRetry(mailboxLockWait(), [&] {
    try {
      changed = sele.run(sql, params);
    } catch (const db::DbError& e) {
      // Remembers the conflict and still rethrows, because runWithLockRetry has to see the failure
      // to try again.
      if (e.isLockConflict()) conflict = e;
      throw;
    }
  });
  if (!ran && conflict) throw *conflict;
  return changed;
}

// The buffer holds two digits and the terminator, so n must be 0 to 99; 7 gives "07".
std::string twoDigits(int n) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

// Strips blanks and control characters, so " oi\r\n" gives "oi". The unsigned cast keeps UTF-8
// bytes above 127 from counting as negative and being cut. The result points into the caller's
// text and must not outlive it.
std::string_view trimText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// The entry starts with "De:", never with ".", so putting it before a read mailbox makes the whole
// unread again.
std::string messageEntry(std::string_view sender, const Timestamp& at, std::string_view text) {
  std::string entry = "De:";
  entry += sender;
  entry += ": " + toBr(at.date) + " " + twoDigits(at.time.hour) + ":" + twoDigits(at.time.minute) + ":" +
           twoDigits(at.time.second);
  entry += kLineBreak;
  entry += trimText(text);
  return entry;
}

// Returns the one shared policy by reference: a change made through it applies to every later
// mailbox write.
db::RetryPolicy& mailboxLockWait() {
  static db::RetryPolicy policy{std::chrono::milliseconds(1000), std::chrono::milliseconds(50),
                                std::chrono::milliseconds(50), {}};
  return policy;
}

// "De:Ana" is unread; ".De:Ana", an empty text and one of blanks only are not.
bool hasUnreadMessage(std::string_view mailbox) { return !mailbox.starts_with('.') && !trimText(mailbox).empty(); }

// Lengths are in characters, not bytes. With 100 stored and 20 typed the result is "20/" followed
// by kMailboxLimit - 120.
std::string counterText(std::string_view mailbox, std::string_view typed) {
  const auto typedLength = static_cast<long>(utf8Length(typed));
  const auto left = kMailboxLimit - static_cast<long>(utf8Length(trimText(mailbox))) - typedLength;
  return std::to_string(typedLength) + "/" + std::to_string(left);
}

// False means no row was changed: the text did not fit, or no row has this code.
bool deliverMessage(db::Statement& sele, std::int64_t cod, std::string_view entry, std::string_view typed) {
  return runWaitingForLock(
             sele, deliverySql(),
             {{"vmsg", std::string(entry)}, {"vcod", cod}, {"vtam", static_cast<std::int64_t>(utf8Length(typed))}}) > 0;
}

// coalesce lets an empty shown text match a NULL column. Without a replacement the value stays as
// default-constructed. False means the mailbox no longer held the shown text, and it is left
// untouched.
bool replaceShownMailbox(db::Statement& sele, std::int64_t cod, std::string_view shown,
                         const std::optional<std::string>& replacement) {
  db::Value value;
  if (replacement) value = *replacement;
  return runWaitingForLock(sele, "update vendedor set obs = :vobs where cod = :vcod and coalesce(obs, '') = :vvisto",
                           {{"vobs", value}, {"vcod", cod}, {"vvisto", std::string(shown)}}) > 0;
}

// The added "." can push a full mailbox past the column, so the end, where the oldest message
// stands, is cut to kMailboxColumn characters.
std::string readMark(std::string_view mailbox) {
  return utf8Substr("." + std::string(trimText(mailbox)), 0, kMailboxColumn);
}

}  // namespace lumenar::core
