// The digest against the published examples of the SHA-256 standard
// (FIPS 180-2, appendix B: one block, two blocks, a million letters) and,
// at every length around the block's padding boundaries, against the
// cryptographic library the rest of the program uses.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

#include "platform/base/sha256.h"

namespace lumenar {
namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
  std::string out;
  char two[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out;
}

std::string ours(const std::string& text) { return hex(sha256(text).data(), 32); }

TEST(Sha256, PublishedExamples) {
  const struct {
    std::string text, digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(Sha256, SameAsTheLibraryAtEveryLengthAroundTheBlocks) {
  std::string text;
  for (std::size_t n = 0; n <= 200; ++n) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    ASSERT_EQ(EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(ours(text), hex(digest, size)) << n << " bytes";
    text += static_cast<char>(0x80 + n % 120);  // bytes above 127 too
  }
}

}  // namespace
}  // namespace lumenar
