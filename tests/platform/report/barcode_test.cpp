// Bar codes drawn from the page model and read back by an independent reader,
// over exactly their element's rectangle, so the quiet zones must be inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>

#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "tests/platform/report/zbar_reader.h"

namespace lumenar::report {
namespace {

// Prints a bar code as the one element of a one-band report, draws just that element's rectangle
// to pixels and expects a reader to give the same text back. printBarcode builds the page model,
// read turns it into decoded symbols, and one states the expected answer. Other checks look at the
// encoders' own patterns, symbols and module counts, or measure the boxes in the page model for
// guard bars, module size and quiet zones.
const Rect kCodeRect{10, 10, 300, 60};  // 79 by 16 mm: modules of no whole number of dots

PageModel printBarcode(Symbology symbology, const std::string& value, bool showText = false) {
  Layout layout;
  Element code = makeBarcode("code", kCodeRect, symbology, {});
  code.text = value;
  code.showText = showText;
  layout.body.details.push_back(makeBand(BandKind::Detail, "band", 80, {code}));
  return Report(std::move(layout)).run();
}

// What a scanner reads off the element printed at dpi.
std::vector<test::Symbol> read(const PageModel& m, double dpi = 300) {
  // kCodeRect is relative to its band, so the band's printed position is added to get page
  // coordinates.
  const Rect& band = m.bands[0].rect;
  return test::readSymbols(
      test::drawBoxes(m, 0, {band.x + kCodeRect.x, band.y + kCodeRect.y, kCodeRect.w, kCodeRect.h}, dpi));
}

std::vector<test::Symbol> one(const char* type, std::string data) { return {{type, std::move(data)}}; }

TEST(Code128, EverySymbolHasThreeBarsAndThreeSpacesOfElevenModules) {
  // The set keeps views and not copies, so the patterns must live in storage that outlasts the
  // loop.
  std::set<std::string_view> seen;
  for (int v = 0; v < 106; ++v) {
    const std::string_view p = code128Pattern(v);
    ASSERT_EQ(p.size(), 6u) << v;
    int total = 0, bars = 0;
    for (std::size_t k = 0; k < 6; ++k) {
      total += p[k] - '0';
      if (k % 2 == 0) bars += p[k] - '0';
    }
    EXPECT_EQ(total, 11) << v;
    EXPECT_EQ(bars % 2, 0) << "bar modules of a symbol are even: " << v;
    EXPECT_TRUE(seen.insert(p).second) << "duplicate pattern " << v;
  }
  // The stop symbol stays out of the loop because it has a seventh element, a closing bar:
  // 2+3+3+1+1+1+2 makes 13 modules, not 11.
  EXPECT_EQ(code128Pattern(106), "2331112");
}

TEST(Code128, DecodesBackFromThePageModel) {
  // The automatic cases force choices between sets: even and odd runs of digits, digits between
  // letters, and control characters, which set B lacks, beside lower case, which set A lacks.
  const struct {
    std::string text;
    Symbology symbology;
  } cases[] = {
      {"ABC-123 xyz", Symbology::Code128},
      {"12345678", Symbology::Code128},
      {"123456789", Symbology::Code128},
      {"A1234567890B", Symbology::Code128},
      {"\tTAB", Symbology::Code128},
      {"lower\x01", Symbology::Code128},
      {"35200612345678000190590000000010000015873690", Symbology::Code128},
      {"ETIQUETA 42", Symbology::Code128A},
      {"Etiqueta 42", Symbology::Code128B},
      {"0042", Symbology::Code128C},
  };
  for (const auto& c : cases) {
    const PageModel m = printBarcode(c.symbology, c.text);
    EXPECT_EQ(read(m), one("CODE-128", c.text)) << c.text;
  }
}

TEST(Code128, AutomaticSetsPackDigitsInPairs) {
  EXPECT_EQ(code128Symbols("12345678").size(), 1 + 4 + 2u) << "start C, four pairs, check, stop";
  const std::vector<int> mixed = code128Symbols("A1234567890B");
  EXPECT_EQ(mixed.front(), 104);
  // None of the pairs 12 34 56 78 90 is itself 99, so that value among the symbols is the switch
  // to C.
  EXPECT_NE(std::find(mixed.begin(), mixed.end(), 99), mixed.end()) << "switches to C for the ten digits";
  EXPECT_EQ(code128Symbols("AB12").front(), 104) << "two digits at the end stay in B";
  EXPECT_THROW(code128Symbols("123", Code128Set::C), BarcodeError);
  EXPECT_THROW(code128Symbols("abc", Code128Set::A), BarcodeError);
  EXPECT_THROW(code128Symbols("Ação"), BarcodeError);
}

TEST(Ean13, DecodesBackWithItsCheckDigit) {
  // Each code goes in whole and then without its last digit, and both must read back as the same
  // thirteen. All zeros covers a sum of 0, whose check digit is 0 and not 10.
  for (const std::string code : {"4006381333931", "7891234567895", "0000000000000", "9780306406157"}) {
    EXPECT_EQ(read(printBarcode(Symbology::Ean13, code)), one("EAN-13", code));
    EXPECT_EQ(read(printBarcode(Symbology::Ean13, code.substr(0, 12)), 150), one("EAN-13", code))
        << "twelve digits get the check digit";
  }
  // In 400638133393 the odd places add up to 20 and the even ones to 23; 20 + 3 * 23 = 89, so the
  // check digit is 1 and a final 2 is refused.
  EXPECT_THROW(encodeEan13("4006381333932"), BarcodeError);
  EXPECT_THROW(encodeEan13("40063813339"), BarcodeError);
}

TEST(Ean13, GuardBarsReachIntoTheTextLine) {
  const PageModel m = printBarcode(Symbology::Ean13, "7891234567895", true);
  EXPECT_EQ(read(m), one("EAN-13", "7891234567895"));
  EXPECT_EQ(m.text(0, "code"), "7\n891234\n567895");
  double shortest = 1e9, tallest = 0;
  for (const PageItem& item : m.pages[0].items)
    if (const auto* b = std::get_if<BoxItem>(&item.shape)) {
      shortest = std::min(shortest, b->rect.h);
      tallest = std::max(tallest, b->rect.h);
    }
  EXPECT_GT(tallest, shortest);
}

TEST(Interleaved2of5, BankSlipNumberRoundTrips) {
  const std::string slip = "23797726700000123450001000000000000000000000";
  ASSERT_EQ(slip.size(), 44u);
  const PageModel m = printBarcode(Symbology::Interleaved2of5, slip);
  EXPECT_EQ(read(m), one("I2/5", slip));
  // A digit has two wide and three narrow elements, 2 * 3 + 3 = 9 modules; the start takes 4 and
  // the stop 3 + 1 + 1, 405 in all.
  EXPECT_EQ(encodeInterleaved2of5(slip).modules(), 4 + 44 * 9 + 5) << "3:1, 9 modules a digit";
  EXPECT_EQ(read(printBarcode(Symbology::Interleaved2of5, "12345")), one("I2/5", "012345"));
}

TEST(QrCode, MatrixHasItsThreeFinderPatterns) {
  const std::string text =
      "35200612345678000190590000000010000015873690|20200601120000|150.00|12345678909|assinatura";
  const QrMatrix q = encodeQr(text);
  ASSERT_GE(q.size, 21);
  EXPECT_EQ((q.size - 17) % 4, 0);
  auto finder = [&](int x0, int y0) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool border = x == 0 || x == 6 || y == 0 || y == 6;
        const bool inner = x >= 2 && x <= 4 && y >= 2 && y <= 4;
        if (q.at(x0 + x, y0 + y) != (border || inner)) return false;
      }
    return true;
  };
  EXPECT_TRUE(finder(0, 0));
  EXPECT_TRUE(finder(q.size - 7, 0));
  EXPECT_TRUE(finder(0, q.size - 7));

  const PageModel m = printBarcode(Symbology::QrCode, text);
  EXPECT_EQ(read(m), one("QR-Code", text));
  double area = 0;
  for (const PageItem& item : m.pages[0].items)
    if (const auto* b = std::get_if<BoxItem>(&item.shape)) {
      // A box may cover several dark modules side by side, but its width has to be a whole
      // multiple of its height.
      EXPECT_NEAR(b->rect.w / b->rect.h, std::round(b->rect.w / b->rect.h), 1e-9) << "whole modules";
      area += b->rect.w * b->rect.h;
    }
  const long dark = std::count(q.dark.begin(), q.dark.end(), true);
  // The element is 300 by 60, so its height sets the module. A module left out or drawn twice
  // would upset the sum of areas.
  const double module = 60.0 / q.size;
  EXPECT_NEAR(area, static_cast<double>(dark) * module * module, 1e-6);
}

TEST(LinearCodes, QuietZonesStayInsideTheElement) {
  const struct {
    Symbology symbology;
    const char* value;
    int left, right;  // blank modules
  } cases[] = {{Symbology::Ean13, "7891234567895", 11, 7},
               {Symbology::Code128, "ABC-123", 10, 10},
               {Symbology::Interleaved2of5, "1234567890", 10, 10}};
  for (const auto& c : cases) {
    const PageModel m = printBarcode(c.symbology, c.value);
    // Each of these codes has bars one module wide, so the thinnest box gives the module without
    // asking the encoder.
    double first = 1e9, last = 0, thinnest = 1e9;
    for (const PageItem& item : m.pages[0].items)
      if (const auto* b = std::get_if<BoxItem>(&item.shape)) {
        first = std::min(first, b->rect.x);
        last = std::max(last, b->rect.right());
        thinnest = std::min(thinnest, b->rect.w);
      }
    const double x = m.bands[0].rect.x + kCodeRect.x;
    // Blanks and bars together take the whole width: EAN-13 has 95 modules of its own, so 11 + 95
    // + 7 = 113 share 300 units, about 2.65 each, and the left blank is about 29.2.
    EXPECT_NEAR(first - x, c.left * thinnest, 1e-6) << c.value;
    EXPECT_NEAR(x + kCodeRect.w - last, c.right * thinnest, 1e-6) << c.value;
  }
}

}  // namespace
}  // namespace lumenar::report
