// The zip reader takes files from the network: any damage to them, above all
// to the offsets and lengths of the central directory, is refused with a
// FiscalError and never read past the data. A short fuzzing run mutates a seed
// corpus of real zips (under the sanitizer preset every read is checked);
// the damages found by fuzzing stay as fixed cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/zip_entry.h"

namespace lumenar::fiscal::detail {
namespace {
namespace fs = std::filesystem;

constexpr std::size_t kMaxSize = 1 << 20;
constexpr int kMutationsPerSeed = 4000;

std::vector<std::string> seeds() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(ZIP_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    out.push_back(s.str());
  }
  return out;
}

// The zip's content, or "refused" when the reader gives the fiscal error.
std::string outcome(const std::string& zip) {
  try {
    return unzipSingleEntry(zip, kMaxSize);
  } catch (const FiscalError&) {
    return "refused";
  }
}

std::size_t centralDirectory(const std::string& zip) {
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  return static_cast<unsigned char>(zip[end + 16]) | static_cast<unsigned char>(zip[end + 17]) << 8;
}

void put16(std::string& zip, std::size_t at, std::uint16_t v) {
  zip[at] = static_cast<char>(v & 0xFF);
  zip[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& zip, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) zip[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string seed(const char* name) {
  std::ifstream in(fs::path(ZIP_SEEDS) / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ZipEntry, DamagedCentralDirectoryFieldsAreRefused) {
  const std::string good = seed("stored.zip");
  ASSERT_NE(outcome(good), "refused");
  const std::size_t cd = centralDirectory(good);
  struct Damage {
    const char* what;
    std::size_t offset;  // from the central directory entry
    int bytes;
    std::uint32_t value;
  };
  for (const Damage& d :
       {Damage{"name length past the end", 28, 2, 0xFFFF}, Damage{"local header past the end", 42, 4, 0xFFFFFFF0},
        Damage{"packed size past the end", 20, 4, 0x7FFFFFFF},
        Damage{"unpacked size over the limit", 24, 4, 0x7FFFFFFF}}) {
    std::string zip = good;
    if (d.bytes == 2)
      put16(zip, cd + d.offset, static_cast<std::uint16_t>(d.value));
    else
      put32(zip, cd + d.offset, d.value);
    EXPECT_EQ(outcome(zip), "refused") << d.what;
  }
  std::string far = good;
  put32(far, far.size() - 22 + 16, 0xFFFFFF00);  // the directory itself past the end
  EXPECT_EQ(outcome(far), "refused");
}

TEST(ZipEntry, MutatedSeedsAreReadOrRefusedNeverOverrun) {
  const std::vector<std::string> corpus = seeds();
  ASSERT_GE(corpus.size(), 3u);
  std::mt19937 random(20261213);
  std::size_t read = 0;
  for (const std::string& original : corpus) {
    for (int n = 0; n < kMutationsPerSeed; ++n) {
      std::string zip = original;
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !zip.empty(); ++e) {
        const std::size_t at = random() % zip.size();
        switch (random() % 5) {
          case 0:
            zip[at] = static_cast<char>(zip[at] ^ (1 << (random() % 8)));
            break;
          case 1:
            zip[at] = static_cast<char>(random());
            break;
          case 2:
            zip.resize(at);
            break;
          case 3:
            if (at + 4 <= zip.size()) put32(zip, at, random() % 2 ? 0xFFFFFFFF : static_cast<std::uint32_t>(random()));
            break;
          default:
            zip.insert(at, 1, static_cast<char>(random()));
            break;
        }
      }
      if (outcome(zip) != "refused") ++read;
    }
  }
  EXPECT_GT(read, 0u) << "some mutations leave a readable zip (the run reaches past the first checks)";
}

}  // namespace
}  // namespace lumenar::fiscal::detail
