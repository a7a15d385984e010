// Password hashes: what matches, what never does, and the stored form.
#include <gtest/gtest.h>

#include <string>

#include "core/security/password.h"

namespace lumenar::security {
namespace {

constexpr int kFast = 1000;  // the stored count is what verification uses

TEST(PasswordTest, OnlyTheSamePasswordMatches) {
  const std::string stored = hashPassword("adm123", kFast);
  struct Case {
    const char* typed;
    bool matches;
  };
  // Near misses on each side: another letter case, a trailing space, one character fewer and one
  // more. None may be trimmed or folded into a match.
  const Case cases[] = {
      {"adm123", true},   {"adm124", false}, {"ADM123", false},  {"adm12", false},
      {"adm123 ", false}, {"", false},       {"adm1234", false},
  };
  for (const Case& c : cases) EXPECT_EQ(verifyPassword(c.typed, stored), c.matches) << c.typed;
  EXPECT_TRUE(verifyPassword("", hashPassword("", kFast))) << "an empty password is a password too";
  EXPECT_TRUE(verifyPassword("çãé1", hashPassword("çãé1", kFast)));
}

TEST(PasswordTest, StoredFormCarriesSchemeCountSaltAndHash) {
  const std::string a = hashPassword("caixa", kFast);
  const std::string b = hashPassword("caixa", kFast);
  EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u) << a;
  // Equal passwords give different stored texts, so a password can only be checked with
  // verifyPassword, not by hashing again and comparing.
  EXPECT_NE(a, b) << "each hash has its own salt";
  EXPECT_TRUE(isPasswordHash(a));
  EXPECT_LE(a.size(), 100u) << "fits VENDEDOR.SENHA";
}

TEST(PasswordTest, DefaultCountIsTheRealUsersOne) {
  // Without a count the default is used, and it must appear in the stored text, where verification
  // reads it back.
  const std::string stored = hashPassword("venda");
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$" + std::to_string(kDefaultIterations) + "$", 0), 0u);
  EXPECT_TRUE(verifyPassword("venda", stored));
  EXPECT_LE(stored.size(), 100u) << "fits VENDEDOR.SENHA";
}

TEST(PasswordTest, TamperedOrForeignValuesNeverMatch) {
  const std::string stored = hashPassword("admin", kFast);
  const std::size_t hashAt = stored.rfind('$') + 1;
  // hashAt - 2 is the character just before the last dollar sign, so the search finds the sign
  // that opens the salt.
  const std::size_t saltAt = stored.rfind('$', hashAt - 2) + 1;
  auto flipped = [&](std::size_t at) {
    std::string s = stored;
    // Picks a replacement that always differs from the present character; writing a fixed 'A'
    // would sometimes change nothing.
    s[at] = s[at] == 'A' ? 'B' : 'A';
    return s;
  };
  std::string otherCount = stored;
  // Replaces the four digits of 1000 right after the scheme, leaving salt and hash as they were.
  otherCount.replace(std::string("pbkdf2-sha256$").size(), 4, "1001");
  // The cut positions depend on kFast having four digits: the scheme name takes 13 characters, and
  // with its dollar sign and "1000" it takes 18. What follows then starts at the dollar sign
  // before the salt.
  const std::string cases[] = {
      flipped(hashAt),                        // hash changed
      flipped(saltAt),                        // salt changed
      otherCount,                             // count changed
      "admin",                                // a plain-text password of an old database
      "",                                     // empty column
      "pbkdf2-sha256$1000$$",                 // parts missing
      "pbkdf2-sha1" + stored.substr(13),      // another scheme
      stored.substr(0, stored.size() - 4),    // cut short
      "pbkdf2-sha256$0" + stored.substr(18),  // count out of range
      "pbkdf2-sha256$99999999" + stored.substr(18),
      "pbkdf2-sha256$1e3" + stored.substr(18),
  };
  for (const std::string& c : cases) {
    EXPECT_FALSE(verifyPassword("admin", c)) << c;
    // Typing the stored text itself must fail too, which a plain comparison of the two strings
    // would let through.
    EXPECT_FALSE(verifyPassword(c, c)) << "the stored text is not the password: " << c;
  }
  // The first three cases are left out because they keep a valid form; only their contents no
  // longer fit together. The indexes follow the order of the array above, so a case inserted there
  // shifts them.
  for (const std::string& c : {cases[3], cases[4], cases[5], cases[6], cases[7], cases[8], cases[9], cases[10]})
    EXPECT_FALSE(isPasswordHash(c)) << c;
}

TEST(PasswordTest, CountOutOfRangeIsRefused) {
  // The two values lie just outside the accepted range, one at each end.
  EXPECT_THROW(hashPassword("x", 0), std::invalid_argument);
  EXPECT_THROW(hashPassword("x", kMaxIterations + 1), std::invalid_argument);
}

}  // namespace
}  // namespace lumenar::security
