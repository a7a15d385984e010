/*
 * Sorts a Firebird failure into cases a caller can act on, by looking for known GDS codes among
 * those a DbError carries. The codes are set at construction and the tests change nothing, so they
 * can be asked in any order. The cases overlap: one error can answer true to several of them. Two
 * tests also read the message text, where the codes alone do not tell enough.
 */
#include "platform/db/error.h"

#include <algorithm>
#include <string_view>

namespace lumenar::db {
namespace {
// Firebird's GDS codes (iberror.h), kept here so callers need no Firebird header.
constexpr std::intptr_t kDeadlock = 335544336;
constexpr std::intptr_t kIoError = 335544344;
constexpr std::intptr_t kLockConflict = 335544345;
constexpr std::intptr_t kNoDup = 335544349;
constexpr std::intptr_t kUnavailable = 335544375;
constexpr std::intptr_t kUpdateConflict = 335544451;
constexpr std::intptr_t kLogin = 335544472;
constexpr std::intptr_t kUniqueKey = 335544665;
constexpr std::intptr_t kNetwork = 335544721;
constexpr std::intptr_t kArithmetic = 335544321;
constexpr std::intptr_t kTransliteration = 335544565;
constexpr std::intptr_t kConvert = 335544334;
constexpr std::intptr_t kShutdown = 335544528;
constexpr std::intptr_t kColumnUnknown = 335544578;
constexpr std::intptr_t kTableUnknown = 335544580;
constexpr std::intptr_t kProcedureUnknown = 335544581;
constexpr std::intptr_t kConnLost = 335544648;
constexpr std::intptr_t kNetRead = 335544726;
constexpr std::intptr_t kNetWrite = 335544727;
constexpr std::intptr_t kIoCreate = 335544733;
constexpr std::intptr_t kIoOpen = 335544734;
constexpr std::intptr_t kIoRead = 335544736;
constexpr std::intptr_t kIoWrite = 335544737;
constexpr std::intptr_t kIoAccess = 335544739;
constexpr std::intptr_t kLostConnection = 335544741;
constexpr std::intptr_t kAttachmentShutdown = 335544856;
constexpr std::intptr_t kStringTruncation = 335544914;
constexpr std::intptr_t kNumericOutOfRange = 335544916;
}  // namespace

DbError::DbError(std::string message, int sqlCode, std::vector<std::intptr_t> gdsCodes)
    : std::runtime_error(std::move(message)), sqlCode_(sqlCode), codes_(std::move(gdsCodes)) {}

// Looks through the whole list, not just gdsCode(): a general code can come first and the precise
// one after it. An error built without codes matches nothing.
bool DbError::has(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isLockConflict() const {
  return has(kLockConflict) || has(kDeadlock) || has(kUpdateConflict);
}

bool DbError::isUniqueViolation() const { return has(kUniqueKey) || has(kNoDup); }

// The engine names the refused key in its message alone:
// 'Problematic key value is ("CODIGO" = 338)'.
bool DbError::isUniqueViolationOf(std::string_view column) const {
  if (!isUniqueViolation()) return false;
  // The opening parenthesis ties the match to the first column of the key, and the closing quote
  // keeps CODIGO from matching CODIGO2.
  const std::string prefix = "Problematic key value is (\"" + std::string(column) + "\" = ";
  const std::string_view text = what();
  size_t at = text.find(prefix);
  if (at == std::string_view::npos) return false;
  at += prefix.size();
  if (at < text.size() && text[at] == '-') ++at;
  // With 338) the scan passes three digits and stops on the parenthesis: true. A quoted text has
  // no digit here, and a key of several columns goes on after the number, so both give false.
  const size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at > digits && at < text.size() && text[at] == ')';
}

bool DbError::isConnectionFailure() const {
  // kIoError also counts in isFileFailure(), so a caller that treats the two differently must
  // choose which to ask first.
  return has(kIoError) || has(kUnavailable) || has(kNetwork) || has(kLogin);
}

bool DbError::isConnectionLost() const {
  return has(kShutdown) || has(kAttachmentShutdown) || has(kLostConnection) || has(kConnLost) || has(kNetRead) ||
         has(kNetWrite);
}

bool DbError::isConversionFailure() const {
  // A ConversionError can be built without any GDS code, so its type is tested as well as the
  // engine's code.
  return dynamic_cast<const ConversionError*>(this) != nullptr || has(kConvert);
}

bool DbError::isUntranslatableText() const { return has(kTransliteration); }

bool DbError::isValueTooLarge() const {
  // kArithmetic is a general code that can accompany a failed conversion or transliteration too;
  // alone it counts as too large only when neither of those is present.
  return has(kStringTruncation) || has(kNumericOutOfRange) ||
         (has(kArithmetic) && !has(kConvert) && !has(kTransliteration));
}

bool DbError::isMissingObject() const {
  return has(kTableUnknown) || has(kColumnUnknown) || has(kProcedureUnknown);
}

bool DbError::isFileFailure() const {
  return has(kIoError) || has(kIoCreate) || has(kIoOpen) || has(kIoRead) || has(kIoWrite) || has(kIoAccess);
}

bool DbError::isFileExists() const {
  // The engine passes the system's reason (EEXIST) as text only.
  return has(kIoCreate) && std::string_view(what()).find("File exists") != std::string_view::npos;
}

}  // namespace lumenar::db
