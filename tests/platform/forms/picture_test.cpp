// Pictures: a JPEG written here with libjpeg loads back with its size and
// colours; files that are missing or not pictures fail and keep the old one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"
#include "tests/support/test_jpeg.h"

namespace lumenar::forms {
namespace {

// A width x height picture, red in the left half and blue in the right.
std::string encodeJpeg(int width, int height) {
  // The row number is ignored because all rows are alike. With a width of 32, pixels 0 to 15 are
  // red and 16 to 31 blue; with an odd width the middle column is blue.
  return test::jpegFile(static_cast<unsigned>(width), static_cast<unsigned>(height), [&](unsigned, unsigned char* rgb) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = rgb + static_cast<std::size_t>(x) * 3;
      p[0] = x < width / 2 ? 255 : 0;
      p[1] = 0;
      p[2] = x < width / 2 ? 0 : 255;
    }
  });
}

std::string writeFile(const std::string& name, const std::string& bytes) {
  std::filesystem::path path = test::scratchDir() / name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its path is handed out.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(PictureTest, JpegDecodesToItsSizeAndColours) {
  ScriptedDialogs dialogs;
  Application app(dialogs);
  Form frm(app, "TFormlogin");
  Image imageemp(frm, "imageemp");
  imageemp.loadFromFile(writeFile("logo1.jpg", encodeJpeg(32, 16)));

  const Picture& p = imageemp.picture();
  ASSERT_EQ(p.width, 32);
  ASSERT_EQ(p.height, 16);
  ASSERT_EQ(p.rgb.size(), 32u * 16u * 3u);
  // Rows follow each other without padding, three bytes a pixel: (4, 8) starts at byte (8 * 32 +
  // 4) * 3 = 780. JPEG loses detail, so the points checked lie well away from the border at 16 and
  // the limits leave a margin.
  auto pixel = [&](int x, int y) { return &p.rgb[(static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 3]; };
  EXPECT_GT(pixel(4, 8)[0], 230);
  EXPECT_LT(pixel(4, 8)[2], 25);
  EXPECT_LT(pixel(28, 8)[0], 25);
  EXPECT_GT(pixel(28, 8)[2], 230);
}

TEST(PictureTest, EncodedPixelsDecodeBack) {
  Picture in;
  in.width = 20;
  in.height = 10;
  // The first 100 pixels are rows 0 to 4, with red 250; rows 5 to 9 have red 5.
  for (int i = 0; i < 200; ++i) in.rgb.insert(in.rgb.end(), {static_cast<std::uint8_t>(i < 100 ? 250 : 5), 120, 30});
  Picture out = decodeJpeg(forms::encodeJpeg(in));
  ASSERT_EQ(out.width, 20);
  ASSERT_EQ(out.height, 10);
  EXPECT_GT(out.rgb[0], 230);                    // top half red
  EXPECT_LT(out.rgb[(9 * 20 + 5) * 3], 25);      // bottom half not
  EXPECT_THROW(forms::encodeJpeg(Picture{}), PictureError);
}

TEST(PictureTest, UnreadableFilesFailAndKeepThePreviousPicture) {
  ScriptedDialogs dialogs;
  Application app(dialogs);
  Form frm(app, "TFormlogin");
  Image imageemp(frm, "imageemp");
  std::string good = writeFile("logo2.jpg", encodeJpeg(8, 8));
  imageemp.loadFromFile(good);
  // Forty bytes keep the start of a JPEG but not its image data, so the failure comes from
  // decoding and not from an unknown format.
  std::string truncated = encodeJpeg(8, 8).substr(0, 40);
  // The process number keeps runs side by side from sharing the link. An old link is removed first
  // because create_symlink fails on a name in use. The device never ends, so a loader reading it
  // to the end would not return.
  const std::filesystem::path zero = test::scratchDir() / ("zero-" + std::to_string(::getpid()) + ".jpg");
  std::filesystem::remove(zero);
  std::filesystem::create_symlink("/dev/zero", zero);  // a device, through a link of the test's own
  for (const std::string& bad :
       {writeFile("cut.jpg", truncated), (test::scratchDir() / "missing.jpg").string(), zero.string()}) {
    EXPECT_THROW(imageemp.loadFromFile(bad), PictureError) << bad;
    EXPECT_EQ(imageemp.picture().fileName, good);
  }
  std::filesystem::remove(zero);
  // The content is no real bitmap, yet loading succeeds: the bytes are kept without being checked.
  Picture other = loadPicture(writeFile("logo.bmp", "BM not decoded here"));
  EXPECT_FALSE(other.decoded()) << "other formats are left to the renderer";
  EXPECT_EQ(other.encoded, "BM not decoded here") << "in the bytes read once, never by its name again";
}

}  // namespace
}  // namespace lumenar::forms
