// Pictures that declare more pixels than a shop's picture can need: a file of
// a few hundred bytes whose header says 20000 x 20000 (more than a gigabyte
// decoded) or 8000 x 8000, and whole pictures of 5700 x 5700 (just past the
// bound, within every decoder's own limits: 124 MB decoded), as JPEG
// (baseline, progressive, with a stray byte before its frame header), PNG,
// BMP and GIF. Every road a picture takes to a decoder (a window's
// picture, a print's logo, a layout's picture file, the renderer's decoder
// and a page drawn with the picture) refuses it before a pixel is allocated,
// a window naming the file. Each road runs in a child under a cap on its
// memory, and the child reports how far its address space grew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/base/paths.h"
#include "platform/base/picture_file.h"
#include "platform/forms/picture.h"
#include "platform/report/picture_file.h"
#include "platform/report/render/picture_decode.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/support/bounded_call.h"
#include "tests/support/gui_app.h"
#include "tests/support/scratch_root.h"
#include "tests/support/test_jpeg.h"

namespace lumenar {
namespace {

namespace fs = std::filesystem;

std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string be32(unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A real 16 x 16 JPEG of libjpeg's, baseline or progressive.
std::string smallJpeg(bool progressive) { return test::jpegFile(16, 16, 0x80, progressive); }

// That JPEG with its frame header declaring width x height, as a patched
// logo would; with stray, a byte decoders skip stands before the frame header.
std::string jpegDeclaring(unsigned width, unsigned height, bool progressive, bool stray = false) {
  std::string bytes = smallJpeg(progressive);
  const std::size_t sof = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
  bytes.replace(sof + 5, 4, be16(height) + be16(width));
  if (stray) bytes.insert(sof, 1, '\0');
  return bytes;
}

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data) {
  return be32(static_cast<unsigned>(data.size())) + type + data + be32(crc32(type + data));
}

// A PNG whose header (its checksum right) declares an RGB picture of
// width x height; its data stops after a few rows.
std::string pngDeclaring(unsigned width, unsigned height) {
  // A stored (uncompressed) zlib stream of 16 zero bytes.
  const std::string zlib = std::string("\x78\x01\x01\x10\x00\xEF\xFF", 7) + std::string(16, '\0') + be32(0x00100001);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", be32(width) + be32(height) + std::string("\x08\x02\0\0\0", 5)) +
         pngChunk("IDAT", zlib) + pngChunk("IEND", "");
}

// A 24-bit BMP header declaring width x height, its rows missing.
std::string bmpDeclaring(unsigned width, unsigned height) {
  return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + le32(0) +
         le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
}

// A GIF whose screen and one frame are width x height, its data one code.
std::string gifDeclaring(unsigned width, unsigned height) {
  return "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
         "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\0\x02\x02\x44\x01\0;", 7);
}

// A whole JPEG of width x height, every row written (grey, so it packs to a
// few hundred kilobytes): one any decoder reads to its end.
std::string wholeJpeg(unsigned width, unsigned height) { return test::jpegFile(width, height, 0x80, false, 10); }

// A whole RGB PNG of width x height, black, its rows deflated as a stream.
std::string wholePng(unsigned width, unsigned height) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<unsigned char> row(1 + static_cast<std::size_t>(width) * 3, 0);
  std::string data;
  std::vector<unsigned char> chunk(1 << 16);
  for (unsigned y = 0; y <= height; ++y) {
    const bool last = y == height;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      data.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         pngChunk("IHDR", be32(width) + be32(height) + std::string("\x08\x02\0\0\0", 5)) + pngChunk("IDAT", data) +
         pngChunk("IEND", "");
}

// A whole 8-bit BMP of width x height, its rows run-length encoded (RLE8):
// a few hundred kilobytes for 64 million pixels.
std::string wholeBmp(unsigned width, unsigned height) {
  std::string rows;
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned left = width; left > 0;) {
      const unsigned run = std::min(left, 255u);
      rows += static_cast<char>(run);
      rows += '\0';
      left -= run;
    }
    rows += std::string(y + 1 == height ? "\0\x01" : "\0\0", 2);
  }
  std::string palette;
  for (int i = 0; i < 256; ++i) palette += std::string(4, static_cast<char>(i));
  const unsigned offset = 54 + 1024;
  return "BM" + le32(offset + static_cast<unsigned>(rows.size())) + le32(0) + le32(offset) + le32(40) + le32(width) +
         le32(height) + le16(1) + le16(8) + le32(1) + le32(static_cast<unsigned>(rows.size())) + le32(2835) +
         le32(2835) + le32(256) + le32(0) + palette + rows;
}

// The virtual memory the process has mapped, and the most it ever had, in KB.
long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

struct Bomb {
  const char* name;
  std::string bytes;
  const char* extension;
  unsigned width, height;
  bool printable;  // a format a print embeds (JPEG, PNG)
};

class PictureBombs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::ensureGuiApplication(); }
  void SetUp() override {
    dir = test::scratchRoot() / ("picture-bombs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setDataRoot(dir);
  }
  void TearDown() override {
    setDataRoot({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(PictureBombs, EveryDecoderRefusesAPictureDeclaringMorePixelsThanAShopsPictureNeeds) {
  const Bomb bombs[] = {
      {"JPEG 20000 x 20000", jpegDeclaring(20000, 20000, false), "jpg", 20000, 20000, true},
      {"JPEG 65500 x 65500", jpegDeclaring(65500, 65500, false), "jpg", 65500, 65500, true},
      {"JPEG 8000 x 8000", jpegDeclaring(8000, 8000, false), "jpg", 8000, 8000, true},
      {"progressive JPEG 20000 x 20000", jpegDeclaring(20000, 20000, true), "jpg", 20000, 20000, true},
      {"progressive JPEG 8000 x 8000", jpegDeclaring(8000, 8000, true), "jpg", 8000, 8000, true},
      {"JPEG 8000 x 8000, a stray byte before its frame", jpegDeclaring(8000, 8000, false, true), "jpg", 8000, 8000,
       true},
      {"PNG 20000 x 20000", pngDeclaring(20000, 20000), "png", 20000, 20000, true},
      {"PNG 8000 x 8000", pngDeclaring(8000, 8000), "png", 8000, 8000, true},
      {"BMP 20000 x 20000", bmpDeclaring(20000, 20000), "bmp", 20000, 20000, false},
      {"BMP 8000 x 8000", bmpDeclaring(8000, 8000), "bmp", 8000, 8000, false},
      {"GIF 20000 x 20000", gifDeclaring(20000, 20000), "gif", 20000, 20000, false},
      {"GIF 8000 x 8000", gifDeclaring(8000, 8000), "gif", 8000, 8000, false},
      // Whole pictures within every decoder's own limits, which each would
      // decode to its end: only the bound stops them.
      {"whole JPEG 5700 x 5700", wholeJpeg(5700, 5700), "jpg", 5700, 5700, true},
      {"whole PNG 5700 x 5700", wholePng(5700, 5700), "png", 5700, 5700, true},
      {"whole BMP (RLE8) 5700 x 5700", wholeBmp(5700, 5700), "bmp", 5700, 5700, false},
  };
  // Each road the bytes or the file take to a decoder, and what it says.
  struct Road {
    const char* name;
    std::function<std::string(const Bomb&, const fs::path&)> take;
    bool onlyPrintable;  // JPEG and PNG only (the JPEG road: JPEG only)
  };
  const Road roads[] = {
      {"a window's picture (logo at the login, product, client, sale)",
       [](const Bomb&, const fs::path& file) {
         try {
           forms::loadPicture(file.string());
           return std::string("carregada");
         } catch (const forms::PictureError& e) {
           return std::string(e.what());
         }
       },
       false},
      {"a JPEG's bytes decoded for a window",
       [](const Bomb& b, const fs::path& file) {
         try {
           forms::decodeJpeg(b.bytes, file.string());
           return std::string("carregada");
         } catch (const forms::PictureError& e) {
           return std::string(e.what());
         }
       },
       true},
      {"a print's logo (orders, slips, DANFE, SAT extract, reports)",
       [](const Bomb&, const fs::path& file) {
         report::Element logo = report::makeImage("logo", {0, 0, 100, 100}, {});
         return std::string(report::loadPicture(logo, file.string()) || logo.imageData ? "carregada" : "recusada");
       },
       true},
      {"a layout's picture file, printed",
       [](const Bomb&, const fs::path& file) {
         report::Layout l;
         l.body.details.push_back(report::makeBand(report::BandKind::Detail, "det", 100,
                                                   {report::makeImage("foto", {0, 0, 100, 100}, file.string())}));
         const report::PageModel m = report::Report(l).run();
         report::render::renderPage(m, 0, 24);
         for (const report::PageItem& item : m.itemsOf(0))
           if (std::get_if<report::ImageItem>(&item.shape)) return std::string("carregada");
         return std::string("recusada");
       },
       false},
      {"the renderer's decoder (pages, a window's other formats, button glyphs)",
       [](const Bomb& b, const fs::path&) {
         return std::string(report::render::decodePicture(b.bytes).isNull() ? "recusada" : "carregada");
       },
       false},
      {"a page drawn with the picture in memory",
       [](const Bomb& b, const fs::path&) {
         report::Layout l;
         report::Element pic = report::makeImage("foto", {0, 0, 100, 100}, {});
         pic.imageData = std::make_shared<const std::string>(b.bytes);
         l.body.details.push_back(report::makeBand(report::BandKind::Detail, "det", 100, {pic}));
         const report::render::PageImage page = report::render::renderPage(report::Report(l).run(), 0, 24);
         return std::string(page.width > 0 ? "desenhada" : "sem página");
       },
       false},
  };
  // The child may map what the test has mapped plus a gigabyte: enough for
  // any decoder that ignored the bound to map a 244 MB picture (so the
  // growth shows), never the computer's memory.
  const auto cap = static_cast<std::size_t>(statusKb("VmSize:") / 1024 + 1024);
  for (const Bomb& b : bombs) {
    const fs::path file = dir / (std::string("bomba.") + b.extension);
    std::ofstream(file, std::ios::binary) << b.bytes;
    for (const Road& r : roads) {
      if (r.onlyPrintable && !b.printable) continue;
      const bool jpegRoad = std::string(r.name).starts_with("a JPEG's");
      if (jpegRoad && std::string(b.extension) != "jpg") continue;
      SCOPED_TRACE(std::string(b.name) + ", " + r.name);
      const test::BoundedCall call = test::callInChild(
          [&] {
            const long before = statusKb("VmPeak:");
            const std::string said = r.take(b, file);
            return std::to_string((statusKb("VmPeak:") - before) / 1024) + " MB|" + said;
          },
          {.wait = std::chrono::seconds(60), .memoryMegabytes = cap});
      EXPECT_TRUE(call.ended) << "the decoder ran on for a minute";
      const std::size_t bar = call.said.find('|');
      if (bar == std::string::npos) {
        ADD_FAILURE() << "the child said " << call.said;
        continue;
      }
      EXPECT_LT(std::atol(call.said.c_str()), 16) << "the address space grew by " << call.said.substr(0, bar);
      const std::string said = call.said.substr(bar + 1);
      if (std::string(r.name).starts_with("a window's") || jpegRoad)
        EXPECT_EQ(said, tooManyPixelsText(file, b.width, b.height));
      else if (std::string(r.name).starts_with("a page drawn"))
        EXPECT_EQ(said, "desenhada");
      else
        EXPECT_EQ(said, "recusada");
    }
  }
}

// The bound itself, and pictures within it still shown and printed.
TEST_F(PictureBombs, PicturesWithinTheBoundAreDecodedAsBefore) {
  const struct {
    std::uint64_t width, height;
    bool within;
  } sizes[] = {
      {6000, 4000, true},  // a 24-megapixel camera's photo
      {5656, 5656, true},        {5657, 5657, false}, {32'000'000, 1, true}, {32'000'001, 1, false},
      {1, 32'000'001, false},    {0, 0, true},        {65535, 65535, false}, {4294967295u, 4294967295u, false},
  };
  for (const auto& s : sizes)
    EXPECT_EQ(withinPicturePixels(s.width, s.height), s.within) << s.width << " x " << s.height;

  const fs::path jpeg = dir / "logo.jpg";
  std::ofstream(jpeg, std::ios::binary) << smallJpeg(true);
  const forms::Picture p = forms::loadPicture(jpeg.string());
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.rgb.size(), 16u * 16u * 3u);
  report::Element logo = report::makeImage("logo", {0, 0, 100, 100}, {});
  EXPECT_TRUE(report::loadPicture(logo, jpeg.string()));
  EXPECT_FALSE(report::render::decodePicture(smallJpeg(false)).isNull());
  EXPECT_EQ(report::render::decodePicture(smallJpeg(false)).width(), 16);
}

}  // namespace
}  // namespace lumenar
