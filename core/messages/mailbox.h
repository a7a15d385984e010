#pragma once
// The internal mailbox of a collaborator: the text column VENDEDOR.OBS, every
// message received, the newest first. A message is stored as
//
//   "De:" sender ": " date " " time CR LF text
//
// followed, when the mailbox held something, by CR LF and the previous text.
// A mailbox whose text begins with "." has been read.
//
// Delivery is one statement that puts the message in front of whatever the
// row holds when it runs, so two workstations writing to one mailbox at once
// both land; nothing is read by the client and written back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Statement;
struct RetryPolicy;
}

namespace lumenar::core {

// A mailbox is full when its length plus the typed text's length exceeds this.
inline constexpr int kMailboxLimit = 850;
// What the column holds; a message that would not fit is refused as full too.
inline constexpr int kMailboxColumn = 900;

// How a delivery or a mark waits for a row another workstation holds for a
// moment (its own write, committed right after): about a second of short
// pauses, then the conflict goes to the caller. Its sleep is replaceable.
db::RetryPolicy& mailboxLockWait();

// Blanks and control characters off both ends.
std::string_view trimText(std::string_view text);

// One message as it goes in front of a mailbox (text trimmed, no trailing break).
std::string messageEntry(std::string_view sender, const Timestamp& at, std::string_view text);

// Something in the mailbox not yet marked read.
bool hasUnreadMessage(std::string_view mailbox);

// "typed/left": the typed text's length and what the mailbox leaves for it.
std::string counterText(std::string_view mailbox, std::string_view typed);

// Puts entry in front of collaborator cod's mailbox and commits; typed is the
// text as the user wrote it, which the full rule counts. False when the
// mailbox is full (or the collaborator is gone). Waits briefly for another
// workstation's write to the same row to end.
bool deliverMessage(db::Statement& sele, std::int64_t cod, std::string_view entry, std::string_view typed);

// Replaces the mailbox by replacement (empty: null) only while it still holds
// shown, what the user saw, so a message that arrived meanwhile is never lost
// by a mark or a delete. Commits; false when the mailbox had changed.
bool replaceShownMailbox(db::Statement& sele, std::int64_t cod, std::string_view shown,
                         const std::optional<std::string>& replacement);

// "." and the trimmed mailbox, kept within the column.
std::string readMark(std::string_view mailbox);

}  // namespace lumenar::core
