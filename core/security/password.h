#pragma once
// Staff passwords (VENDEDOR.SENHA) are stored as salted, slow hashes, never as
// typed, so a copy of the database does not give the passwords away:
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// Every check of a typed password goes through verifyPassword; no code
// compares SENHA with typed text. The count travels with each hash, so raising
// kDefaultIterations later leaves the stored passwords valid.
#include <string>
#include <string_view>

namespace lumenar::security {

// The work factor for real users' passwords (PBKDF2-HMAC-SHA256).
inline constexpr int kDefaultIterations = 600000;
// Counts outside 1..kMaxIterations are refused, so a tampered value cannot
// make a check run for minutes.
inline constexpr int kMaxIterations = 10000000;

// A new hash of the UTF-8 text with a fresh random salt. Counts below the
// default are for test fixtures only. Throws std::invalid_argument for a
// count out of range, std::runtime_error when the system has no randomness.
std::string hashPassword(std::string_view plain, int iterations = kDefaultIterations);

// True when plain matches stored, a value made by hashPassword at whatever
// count it carries; the comparison takes the same time wherever the bytes
// differ. A stored value not in that form (a plain-text password of an old
// database, an empty column, a damaged text) never matches.
bool verifyPassword(std::string_view plain, std::string_view stored);

// True for a text in the stored form, whatever password it holds.
bool isPasswordHash(std::string_view stored);

// Whether a member of staff of this kind (VENDEDOR.O041, trimmed) is a user:
// 1 user, 3 user and seller, and "S" or empty from older rows. Sellers only
// (2) and former employees (4) never log in nor authorise anything.
bool isLoginUser(std::string_view userKind);
// The same rule as a condition on VENDEDOR, for lists of who may log in or
// authorise (a fixed text of our own).
inline constexpr const char* kLoginUserCondition = "coalesce(trim(vendedor.o041), '') in ('', 'S', '1', '3')";

// Every check of who is at the keyboard (the login, the administrator's
// password, a message's sender): the typed password matches and the row's
// kind is a user. A refusal does not say which of the two failed.
bool verifyUser(std::string_view plain, std::string_view stored, std::string_view userKind);

}  // namespace lumenar::security
