// Pictures that declare more pixels than any shop's picture: a file of a few
// hundred bytes whose header says 20000 x 20000 (more than a gigabyte
// decoded), as JPEG (baseline, progressive, with a stray byte before its
// frame header, behind a frame header hidden in a comment), PNG, BMP and
// GIF, and a whole run-length encoded BMP past what a picture read whole may
// have.
// Every road a picture takes to a decoder (a window's picture, a print's
// logo, a layout's picture file, the renderer's decoder and a page drawn
// with the picture) refuses it before a pixel is allocated, a window naming
// the file. Each road runs in a child under a cap on its memory, and the
// child reports how far its address space grew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/base/picture_file.h"
#include "platform/forms/picture.h"
#include "platform/picture/scaled_decode.h"
#include "platform/report/picture_file.h"
#include "platform/report/render/picture_decode.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/support/bounded_call.h"
#include "tests/support/gui_app.h"
#include "tests/support/scratch_root.h"
#include "tests/support/test_jpeg.h"
#include "tests/support/test_paths.h"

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

// That JPEG declaring width x height, behind a start that hides a frame
// header of 16 x 16 in a comment: a marker without parameters (RST0), two
// bytes a decoder skips as stray, then the comment. A reader that took the
// stray bytes for RST0's length lands on the hidden frame; libjpeg reads the
// real one.
std::string jpegBehindFakeFrame(unsigned width, unsigned height) {
  std::string bytes = jpegDeclaring(width, height, false);
  const std::string hidden("\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00", 13);
  bytes.insert(2, std::string("\xFF\xD0\x00\x06\xFF\xFE", 6) + be16(2 + static_cast<unsigned>(hidden.size())) + hidden);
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

// A GIF whose screen and one frame (interlaced or not) are width x height,
// its data one code.
std::string gifDeclaring(unsigned width, unsigned height, bool interlaced = false) {
  return "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
         "," + le16(0) + le16(0) + le16(width) + le16(height) + (interlaced ? "\x40" : std::string(1, '\0')) +
         std::string("\x02\x02\x44\x01\0;", 6);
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

// The largest picture file a window reads.
constexpr std::size_t kLargestWindowPicture = 32u << 20;

// A whole uncompressed BMP of width x height, black, stored bottom to top, in
// the most bits a pixel (24, 8, 4, 1) that keeps it within the largest file a
// window reads.
std::string wholePlainBmp(unsigned width, unsigned height) {
  for (const unsigned bits : {24u, 8u, 4u, 1u}) {
    const std::size_t stride = ((std::size_t{width} * bits + 31) / 32) * 4;
    const unsigned colours = bits <= 8 ? 1u << bits : 0;
    const std::size_t offset = 54 + std::size_t{colours} * 4;
    if (bits > 1 && offset + stride * height > kLargestWindowPicture) continue;
    std::string palette;
    for (unsigned i = 0; i < colours; ++i) palette += std::string(3, static_cast<char>(i * 255 / (colours - 1))) + '\0';
    return "BM" + le32(static_cast<unsigned>(offset + stride * height)) + le32(0) +
           le32(static_cast<unsigned>(offset)) + le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) +
           le32(0) + le32(static_cast<unsigned>(stride * height)) + le32(2835) + le32(2835) + le32(colours) + le32(0) +
           palette + std::string(stride * height, '\0');
  }
  return {};
}

// LZW codes of a GIF's frame (a two-colour table: minimum code size 2), each
// written in the code size a decoder reads it with, packed into sub-blocks.
class GifCodes {
 public:
  void put(unsigned code) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += size_;
    for (; count_ >= 8; count_ -= 8, bits_ >>= 8) data_ += static_cast<char>(bits_ & 0xFF);
    if (code == kClear) {
      size_ = 3, available_ = kClear + 2, first_ = true;
      return;
    }
    // A decoder adds a string after every code but the first after a clear.
    if (!first_ && available_ < 4096 && (++available_ & ((1u << size_) - 1)) == 0 && available_ < 4096) ++size_;
    first_ = false;
  }
  unsigned available() const { return available_; }
  std::string blocks() {
    if (count_ > 0) data_ += static_cast<char>(bits_ & 0xFF);
    std::string out;
    for (std::size_t at = 0; at < data_.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data_.size() - at);
      out += static_cast<char>(n) + data_.substr(at, n);
    }
    return out + '\0';
  }
  static constexpr unsigned kClear = 4;

 private:
  std::string data_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0, size_ = 3, available_ = kClear + 2;
  bool first_ = true;
};

// A whole GIF of width x height, every pixel colour 0 (black), compressed as
// LZW does a single colour: each code one pixel longer than the one before,
// then the longest over and over once the table is full. A 100-megapixel
// picture takes a few tens of kilobytes.
std::string wholeGif(unsigned width, unsigned height) {
  GifCodes codes;
  codes.put(GifCodes::kClear);
  for (std::uint64_t left = std::uint64_t{width} * height, run = 1; left > 0; ++run) {
    const std::uint64_t longest = codes.available() < 4096 ? run : 4095 - GifCodes::kClear;
    const auto r = static_cast<unsigned>(std::min(longest, left));
    codes.put(r == 1 ? 0 : GifCodes::kClear + r);
    left -= r;
  }
  codes.put(GifCodes::kClear + 1);
  return "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
         "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\0\x02", 2) + codes.blocks() + ";";
}

// The virtual memory the process has mapped, and the most it ever had, in KB.
long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

// What a print shows for a picture file: "carregada" with its picture, or the
// words printed where it would have been (a band wide enough for them on
// one line).
std::string shownOnPage(const report::Element& image) {
  report::Layout l;
  l.body.details.push_back(report::makeBand(report::BandKind::Detail, "det", 100, {image}));
  const report::PageModel m = report::Report(l).run();
  report::render::renderPage(m, 0, 24);
  std::string words;
  for (const report::PageItem& item : m.itemsOf(0)) {
    if (std::get_if<report::ImageItem>(&item.shape)) return "carregada";
    if (const auto* t = std::get_if<report::TextItem>(&item.shape)) words += (words.empty() ? "" : " ") + t->text;
  }
  return words.empty() ? "nada" : words;
}

std::string printedLogo(const fs::path& file) {
  report::Element logo = report::makeImage("logo", {0, 0, 5000, 100}, {});
  if (!report::loadPicture(logo, file.string())) return "nada";
  return shownOnPage(logo);
}

std::string printedFile(const fs::path& file) { return shownOnPage(report::makeImage("foto", {0, 0, 5000, 100}, file.string())); }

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
      {"JPEG 20000 x 20000, a stray byte before its frame", jpegDeclaring(20000, 20000, false, true), "jpg", 20000,
       20000, true},
      {"JPEG 20000 x 20000 behind a frame of 16 x 16 in a comment", jpegBehindFakeFrame(20000, 20000), "jpg", 20000,
       20000, true},
      {"PNG 20000 x 20000", pngDeclaring(20000, 20000), "png", 20000, 20000, true},
      {"BMP 20000 x 20000", bmpDeclaring(20000, 20000), "bmp", 20000, 20000, false},
      {"GIF 20000 x 20000", gifDeclaring(20000, 20000), "gif", 20000, 20000, false},
      // A whole picture within the decoder's own limits, which it would
      // decode to its end: only the bound stops it.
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
       [](const Bomb&, const fs::path& file) { return printedLogo(file); }, true},
      {"a layout's picture file, printed",
       [](const Bomb&, const fs::path& file) { return printedFile(file); }, false},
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
      if (std::string(r.name).starts_with("a window's") || jpegRoad || std::string(r.name).starts_with("a print's") ||
          std::string(r.name).starts_with("a layout's"))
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

// The resident memory the process holds at its peak, in KB, the peak first
// started over at what it holds now (Linux's clear_refs).
long residentPeakSinceNow() {
  std::ofstream("/proc/self/clear_refs") << "5" << std::flush;
  return statusKb("VmHWM:");
}

// A shop's large photos and scans (a 12-megapixel camera's, a phone's 48, a
// 100-megapixel one, an A4 page scanned at 600 dpi) as JPEG, PNG, GIF and BMP
// (uncompressed, in as many bits a pixel as a window's largest file allows):
// every road shows them (a print embeds JPEG and PNG only), scaled down to at most the pixels a picture is shown
// with, its shape kept, and the memory a road takes for one stays within the
// bound a picture may cost. Each road runs in a child of its own, which
// measures its resident peak.
TEST_F(PictureBombs, LargePhotosAndScansAreShownScaledDownWithinTheMemoryBound) {
  const struct Size {
    const char* name;
    unsigned width, height;
  } sizes[] = {{"12 MP", 4000, 3000}, {"48 MP", 8000, 6000}, {"100 MP", 12500, 8000}, {"A4 a 600 dpi", 4961, 7016}};
  struct Road {
    const char* name;
    std::function<QSize(const fs::path&)> show;  // the size the picture is shown at; empty when refused
    bool printed;                                // a print, which embeds JPEG and PNG only
  };
  const auto pictureOfPage = [](const report::Element& image) {
    report::Layout l;
    l.body.details.push_back(report::makeBand(report::BandKind::Detail, "det", 100, {image}));
    const report::PageModel m = report::Report(l).run();
    report::render::renderPage(m, 0, 96);
    for (const report::PageItem& item : m.itemsOf(0))
      if (const auto* shown = std::get_if<report::ImageItem>(&item.shape))
        return report::render::decodePicture(*shown->data).size();
    return QSize();
  };
  const Road roads[] = {
      {"a window's picture (logo at the login, product, client)",
       [](const fs::path& file) {
         const forms::Picture p = forms::loadPicture(file.string());
         return p.decoded() ? QSize(p.width, p.height) : report::render::decodePicture(p.encoded).size();
       },
       false},
      {"a print's logo",
       [&](const fs::path& file) {
         report::Element logo = report::makeImage("logo", {0, 0, 100, 100}, {});
         return report::loadPicture(logo, file.string()) ? pictureOfPage(logo) : QSize();
       },
       true},
      {"a layout's picture file, printed",
       [&](const fs::path& file) { return pictureOfPage(report::makeImage("foto", {0, 0, 100, 100}, file.string())); },
       true},
  };
  const std::map<std::string, std::function<std::string(unsigned, unsigned)>> makers = {
      {"jpg", wholeJpeg}, {"png", wholePng}, {"bmp", wholePlainBmp}, {"gif", wholeGif}};
  const auto memoryCap = static_cast<long>(kPictureMemoryBytes >> 10);
  for (const Size& size : sizes) {
    for (const auto& [format, make] : makers) {
      const fs::path file = dir / ("foto." + format);
      std::ofstream(file, std::ios::binary) << make(size.width, size.height);
      const bool printable = format == "jpg" || format == "png";
      for (const Road& r : roads) {
        if (r.printed && !printable) continue;
        SCOPED_TRACE(std::string(size.name) + " " + format + ", " + r.name);
        const test::BoundedCall call = test::callInChild([&] {
          const long before = residentPeakSinceNow();
          std::string said;
          try {
            const QSize shown = r.show(file);
            said = std::to_string(shown.width()) + " " + std::to_string(shown.height());
          } catch (const std::exception& e) {
            said = e.what();
          }
          return std::to_string(statusKb("VmHWM:") - before) + "|" + said;
        });
        ASSERT_TRUE(call.ended);
        long grew = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(call.said.c_str(), "%ld|%ld %ld", &grew, &width, &height), 3) << call.said;
        EXPECT_LT(grew, memoryCap) << "KB of memory for the picture";
        EXPECT_GT(width * height, 0);
        EXPECT_LE(static_cast<std::uint64_t>(width * height), kShownPicturePixels) << width << " x " << height;
        EXPECT_NEAR(static_cast<double>(width) / height, static_cast<double>(size.width) / size.height, 0.01);
        std::cout << size.name << " " << format << ", " << r.name << ": " << width << " x " << height << ", "
                  << grew / 1024 << " MB\n";
      }
    }
  }
}

// One rule of what is shown, the same on every road: a phone's 100-megapixel
// photo in a file past 32 MB (comments fill it, as a camera's maker notes do)
// is shown by the window and printed, as the decoder reads it within the
// memory bound; a 48-megapixel progressive photo, whose coefficients alone
// outgrow the bound, is refused by every road in the same words (a print
// says them where the picture would have been), never printed as nothing.
TEST_F(PictureBombs, APictureIsShownOrRefusedAlikeOnEveryRoad) {
  std::string padded = wholeJpeg(12500, 8000);
  std::string comments;
  while (comments.size() < (33u << 20)) comments += "\xFF\xFE" + be16(65535) + std::string(65533, 'x');
  padded.insert(2, comments);
  const struct {
    const char* name;
    std::string bytes;
    std::string said;  // empty: shown
  } pictures[] = {
      {"100 MP, a file of 33 MB", padded, ""},
      {"48 MP progressive", test::jpegFile(8000, 6000, 0x80, true, 10), "refused"},
  };
  const struct {
    const char* name;
    std::function<std::string(const fs::path&)> take;
  } roads[] = {
      {"a window's picture",
       [](const fs::path& file) {
         try {
           return forms::loadPicture(file.string()).decoded() ? std::string("carregada") : std::string("sem pixels");
         } catch (const forms::PictureError& e) {
           return std::string(e.what());
         }
       }},
      {"a print's logo", printedLogo},
      {"a layout's picture file", printedFile},
  };
  for (const auto& p : pictures) {
    const fs::path file = dir / "foto.jpg";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << p.bytes;
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(p.name) + ", " + r.name);
      const test::BoundedCall call = test::callInChild([&] { return r.take(file); });
      ASSERT_TRUE(call.ended);
      EXPECT_EQ(call.said, p.said.empty() ? std::string("carregada") : tooManyPixelsText(file, 8000, 6000));
    }
  }
}

// The size each header declares, read from its own fields: a GIF's height
// from its height (a wide strip shows, a tall one past the bound does not;
// an interlaced one is held whole, so a smaller one is past it),
// a BMP stored top to bottom (a negative height) as tall as it is, and a JPEG
// the way libjpeg reads it.
TEST_F(PictureBombs, EachHeaderIsReadFromItsOwnFields) {
  const std::string topDown = "BM" + le32(54 + 8) + le32(0) + le32(54) + le32(40) + le32(2) + le32(0u - 1u) + le16(1) +
                              le16(24) + le32(0) + le32(8) + le32(2835) + le32(2835) + le32(0) + le32(0) +
                              std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);  // a red pixel, a blue one
  const struct {
    const char* name;
    std::string bytes;
    unsigned width, height;
    bool readable;
  } cases[] = {
      {"GIF 8000 x 100", gifDeclaring(8000, 100), 8000, 100, true},
      {"GIF 5000 x 65535", gifDeclaring(5000, 65535), 5000, 65535, false},
      {"GIF 12000 x 12000", gifDeclaring(12000, 12000), 12000, 12000, true},
      {"GIF 12000 x 12000 interlaced, its indexes held whole", gifDeclaring(12000, 12000, true), 12000, 12000, false},
      {"BMP 4000 x 3000 stored top to bottom", bmpDeclaring(4000, 0u - 3000u), 4000, 3000, true},
      {"BMP 2 x 1 stored top to bottom", topDown, 2, 1, true},
      {"JPEG behind a frame hidden in a comment", jpegBehindFakeFrame(20000, 20000), 20000, 20000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PixelSize> size = pictureSize(c.bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
    EXPECT_EQ(picture::checkScaled(c.bytes).result != picture::Decoded::TooLarge, c.readable);
  }
  // The top-down picture shows its first row on top.
  const QImage shown = report::render::decodePicture(topDown);
  ASSERT_EQ(shown.size(), QSize(2, 1));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
}

// A BMP of width x height whose pixel (x, y) is colour(x, y) as the file
// stores it (an index, or the bits of a 16 or 32-bit pixel; 24 bits: BGR),
// with a header of headerSize bytes (40, or 108 with an alpha mask), the
// compression, masks and palette given, stored bottom to top unless topDown.
std::string bmpOf(unsigned width, unsigned height, unsigned bits, bool topDown, unsigned compression,
                  const std::vector<unsigned>& masks, const std::string& palette, unsigned headerSize,
                  const std::function<unsigned(unsigned, unsigned)>& colour) {
  const std::size_t stride = ((std::size_t{width} * bits + 31) / 32) * 4;
  std::string rows(stride * height, '\0');
  for (unsigned y = 0; y < height; ++y) {
    const std::size_t at = stride * (topDown ? y : height - 1 - y);
    for (unsigned x = 0; x < width; ++x) {
      const unsigned v = colour(x, y);
      if (bits < 8) {
        rows[at + x * bits / 8] = static_cast<char>(static_cast<unsigned char>(rows[at + x * bits / 8]) |
                                                    (v << (8 - bits * (x % (8 / bits) + 1))));
      } else {
        for (unsigned k = 0; k < bits / 8; ++k) rows[at + x * bits / 8 + k] = static_cast<char>(v >> (8 * k));
      }
    }
  }
  std::string info = le32(headerSize) + le32(width) + le32(topDown ? 0u - height : height) + le16(1) + le16(bits) +
                     le32(compression) + le32(static_cast<unsigned>(rows.size())) + le32(2835) + le32(2835) +
                     le32(static_cast<unsigned>(palette.size() / 4)) + le32(0);
  std::string extra;
  for (const unsigned m : masks) extra += le32(m);
  if (headerSize > 40) {
    info += extra;
    info += std::string(headerSize - info.size(), '\0');
    extra.clear();
  }
  const unsigned offset = static_cast<unsigned>(14 + info.size() + extra.size() + palette.size());
  return "BM" + le32(offset + static_cast<unsigned>(rows.size())) + le32(0) + le32(offset) + info + extra + palette +
         rows;
}

// A GIF of a screen of width x height with one frame (its place, size and
// colour indexes in index(x, y), the frame's own coordinates), four colours,
// each index a code of its own and a clear code before every second one (so
// the codes stay 3 bits); interlaced: the rows in the four passes; the
// transparent index, when there is one, in a graphic control extension.
std::string gifOf(unsigned width, unsigned height, unsigned left, unsigned top, unsigned frameWidth,
                  unsigned frameHeight, bool interlaced, int transparent,
                  const std::function<unsigned(unsigned, unsigned)>& index) {
  std::vector<unsigned> order;
  if (interlaced) {
    for (const auto& [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}})
      for (unsigned y = start; y < frameHeight; y += step) order.push_back(y);
  } else {
    for (unsigned y = 0; y < frameHeight; ++y) order.push_back(y);
  }
  GifCodes codes;
  unsigned n = 0;
  for (const unsigned y : order)
    for (unsigned x = 0; x < frameWidth; ++x, ++n) {
      if (n % 2 == 0) codes.put(GifCodes::kClear);
      codes.put(index(x, y));
    }
  codes.put(GifCodes::kClear + 1);
  const std::string control = transparent < 0 ? std::string()
                                              : std::string("\x21\xF9\x04\x01\0\0", 6) +
                                                    static_cast<char>(transparent) + std::string(1, '\0');
  return "GIF89a" + le16(width) + le16(height) + std::string("\x81\0\0", 3) +
         std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12) + control + "," + le16(left) + le16(top) +
         le16(frameWidth) + le16(frameHeight) + std::string(1, interlaced ? '\x40' : '\0') + "\x02" + codes.blocks() +
         ";";
}

// GIFs and uncompressed BMPs of every kind the program reads scaled down,
// each decoded by it at full size and by Qt's own readers of those formats:
// every pixel the same (a 5 or 6-bit channel widened within one step), the
// area of the screen outside a GIF's frame transparent.
TEST_F(PictureBombs, GifsAndBmpsReadScaledShowThePixelsQtsOwnReadersShow) {
  std::string grey4, grey16, grey256;
  for (unsigned i = 0; i < 2; ++i) grey4 += std::string(3, static_cast<char>(i * 255)) + '\0';
  for (unsigned i = 0; i < 16; ++i) grey16 += std::string(1, static_cast<char>(i * 17)) + static_cast<char>(255 - i * 17) + static_cast<char>(i * 5) + '\0';
  for (unsigned i = 0; i < 256; ++i) grey256 += std::string(1, static_cast<char>(i)) + static_cast<char>(255 - i) + static_cast<char>(i / 2) + '\0';
  const auto pattern = [](unsigned x, unsigned y) { return x * 7 + y * 13 + x * y; };
  const struct {
    const char* name;
    std::string bytes;
    QRect frame;  // a GIF's frame on its screen: outside it, transparent
  } cases[] = {
      {"BMP 1 bit", bmpOf(13, 5, 1, false, 0, {}, grey4, 40, [&](unsigned x, unsigned y) { return pattern(x, y) % 2; }), {}},
      {"BMP 4 bits", bmpOf(11, 6, 4, false, 0, {}, grey16, 40, [&](unsigned x, unsigned y) { return pattern(x, y) % 16; }), {}},
      {"BMP 8 bits, top to bottom", bmpOf(9, 7, 8, true, 0, {}, grey256, 40, [&](unsigned x, unsigned y) { return pattern(x, y) % 256; }), {}},
      {"BMP 16 bits (5-5-5)", bmpOf(7, 3, 16, false, 0, {}, {}, 40, [&](unsigned x, unsigned y) { return pattern(x, y) * 331 % 32768; }), {}},
      {"BMP 16 bits, masks 5-6-5", bmpOf(7, 3, 16, false, 3, {0xF800, 0x07E0, 0x001F}, {}, 40, [&](unsigned x, unsigned y) { return pattern(x, y) * 331 % 65536; }), {}},
      {"BMP 24 bits", bmpOf(5, 4, 24, false, 0, {}, {}, 40, [&](unsigned x, unsigned y) { return pattern(x, y) * 100003 % 16777216; }), {}},
      {"BMP 24 bits, top to bottom", bmpOf(5, 4, 24, true, 0, {}, {}, 40, [&](unsigned x, unsigned y) { return pattern(x, y) * 100003 % 16777216; }), {}},
      {"BMP 32 bits", bmpOf(6, 2, 32, false, 0, {}, {}, 40, [&](unsigned x, unsigned y) { return pattern(x, y) * 100003 % 16777216; }), {}},
      {"BMP 32 bits, masks with alpha", bmpOf(6, 2, 32, false, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, 108, [&](unsigned x, unsigned y) { return pattern(x, y) * 100003 % 16777216 | 0xFF000000u; }), {}},
      {"GIF", gifOf(7, 5, 0, 0, 7, 5, false, -1, [&](unsigned x, unsigned y) { return pattern(x, y) % 4; }), QRect(0, 0, 7, 5)},
      {"GIF interlaced", gifOf(6, 11, 0, 0, 6, 11, true, -1, [&](unsigned x, unsigned y) { return pattern(x, y) % 4; }), QRect(0, 0, 6, 11)},
      {"GIF, a frame inside its screen, a transparent colour", gifOf(8, 6, 2, 1, 4, 3, false, 2, [&](unsigned x, unsigned y) { return pattern(x, y) % 4; }), QRect(2, 1, 4, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage ours = report::render::decodePicture(c.bytes).convertToFormat(QImage::Format_ARGB32);
    QByteArray data(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QImage theirs = QImageReader(&buffer).read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(ours.size(), theirs.size());
    const int step = std::string_view(c.name).find("16 bits") != std::string_view::npos ? 8 : 0;
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
        const bool outside = !c.frame.isNull() && !c.frame.contains(x, y);
        const bool same = outside ? a.alpha() == 0
                                  : a.alpha() == b.alpha() && (a.alpha() == 0 || (std::abs(a.red() - b.red()) <= step &&
                                                                                  std::abs(a.green() - b.green()) <= step &&
                                                                                  std::abs(a.blue() - b.blue()) <= step));
        if (!same && ++differing <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << a.name(QColor::HexArgb).toStdString() << " against "
                        << b.name(QColor::HexArgb).toStdString();
      }
    EXPECT_EQ(differing, 0);
  }
}

// A canvas that counts the work a decoder asks of it: the pixels it makes
// and the rows it writes.
class CountingCanvas : public picture::Canvas {
 public:
  void begin(int width, int height, int channels) override {
    pixels += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    row_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels), 0);
  }
  std::uint8_t* row(int) override {
    ++rows;
    return row_.data();
  }
  std::uint64_t pixels = 0, rows = 0;

 private:
  std::vector<std::uint8_t> row_;
};

std::string corpusFile(const char* name) {
  std::ifstream in(fs::path(PICTURE_CORPUS) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a GIF costs follows the bytes it holds: a few bytes declaring a large
// screen and a frame far down it, or a frame with no pixels, make no picture
// and say so, before a row of the screen is made or a pixel averaged (counted
// by the canvas, whatever the computer's speed). The files are the fuzz
// corpus's own.
TEST(GifCost, AFewBytesThatDecodeToNothingCostNothingAndSaySo) {
  const struct {
    const char* file;
    std::size_t size;
    const char* message;
  } cases[] = {
      {"screen-16000-frame-at-row-11520.gif", 89, "dados da imagem incompletos"},
      {"interlaced-width-0.gif", 40, "imagem sem pixels"},
      {"frame-beside-screen.gif", 49, "imagem sem pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = corpusFile(c.file);
    ASSERT_EQ(bytes.size(), c.size);
    CountingCanvas canvas;
    const picture::Outcome out = picture::decodeScaled(bytes, canvas);
    EXPECT_EQ(out.result, picture::Decoded::Failed);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(canvas.pixels, 0u) << "no picture made";
    EXPECT_EQ(canvas.rows, 0u);
  }
  // The same screen with a whole frame of one pixel far down it: a picture,
  // made once at the size it is shown (no row of the screen decoded twice).
  const std::string onePixel = gifOf(16000, 16000, 9000, 11520, 1, 1, false, -1, [](unsigned, unsigned) { return 1u; });
  CountingCanvas canvas;
  const picture::Outcome out = picture::decodeScaled(onePixel, canvas);
  ASSERT_EQ(out.result, picture::Decoded::Done) << out.message;
  const std::uint32_t factor = picture::scaleFactor(16000, 16000);
  const std::uint64_t side = (16000 + factor - 1) / factor;
  EXPECT_EQ(canvas.pixels, side * side);
  EXPECT_EQ(canvas.rows, side);
}

}  // namespace
}  // namespace lumenar
