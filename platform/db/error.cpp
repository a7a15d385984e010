#include "platform/db/error.h"

#include <algorithm>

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
}  // namespace

DbError::DbError(std::string message, int sqlCode, std::vector<std::intptr_t> gdsCodes)
    : std::runtime_error(std::move(message)), sqlCode_(sqlCode), codes_(std::move(gdsCodes)) {}

bool DbError::has(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isLockConflict() const {
  return has(kLockConflict) || has(kDeadlock) || has(kUpdateConflict);
}

bool DbError::isUniqueViolation() const { return has(kUniqueKey) || has(kNoDup); }

bool DbError::isConnectionFailure() const {
  return has(kIoError) || has(kUnavailable) || has(kNetwork) || has(kLogin);
}

}  // namespace lumenar::db
