// Bar codes as filled boxes on the band: linear codes stretch to the element's
// width unless a module width is given, their quiet zones included, so a code
// reads wherever its element stands; a QR code keeps square modules.
#include "platform/report/barcode.h"
#include "platform/report/engine.h"

namespace lumenar::report::detail {

namespace {

Code128Set code128Set(Symbology s) {
  switch (s) {
    case Symbology::Code128A: return Code128Set::A;
    case Symbology::Code128B: return Code128Set::B;
    case Symbology::Code128C: return Code128Set::C;
    default: return Code128Set::Auto;
  }
}

// What the items of one bar code share: its element, its name and font as the
// model keeps them, and where they go.
struct Items {
  const Element& e;
  std::string_view name;
  FontRef font;
  std::vector<PageItem>& out;

  void text(const Rect& r, std::string s, HAlign align) {
    out.push_back({TextItem{r, std::move(s), font, e.color, align, VAlign::Top, 0}, -1, name});
  }
  void box(const Rect& r) { out.push_back({BoxItem{r, 0, e.color, e.color}, -1, name}); }
};

// Blank modules a scanner needs on each side of the bars. EAN-13 prints its
// first digit in the left one.
struct QuietZone {
  int left;
  int right;
};
constexpr QuietZone kEanQuietZone{11, 7};
constexpr QuietZone kQuietZone{10, 10};
constexpr int kEanFirstDigitModules = 7;

void linear(Items& out, const BarPattern& p, double textHeight) {
  const Element& e = out.e;
  const bool ean = e.symbology == Symbology::Ean13;
  const QuietZone quiet = ean ? kEanQuietZone : kQuietZone;
  const int total = quiet.left + p.modules() + quiet.right;
  const double mw = e.moduleWidth > 0 ? e.moduleWidth : e.rect.w / total;
  const double x0 = e.rect.x + quiet.left * mw;
  const double barHeight = e.rect.h - (e.showText ? textHeight : 0);
  double x = x0;
  for (std::size_t i = 0; i < p.widths.size(); ++i) {
    const double w = p.widths[i] * mw;
    if (i % 2 == 0) {
      const double h = barHeight + (ean && e.showText && p.guard[i] ? textHeight / 2 : 0);
      out.box({x, e.rect.y, w, h});
    }
    x += w;
  }
  if (!e.showText) return;
  const double ty = e.rect.y + barHeight;
  if (ean) {
    out.text({x0 - kEanFirstDigitModules * mw, ty, kEanFirstDigitModules * mw, textHeight}, p.text.substr(0, 1),
             HAlign::Right);
    out.text({x0 + 3 * mw, ty, 42 * mw, textHeight}, p.text.substr(1, 6), HAlign::Center);
    out.text({x0 + 50 * mw, ty, 42 * mw, textHeight}, p.text.substr(7, 6), HAlign::Center);
  } else {
    out.text({x0, ty, x - x0, textHeight}, p.text, HAlign::Center);
  }
}

void qr(Items& out, const QrMatrix& m) {
  const Element& e = out.e;
  const double side = std::min(e.rect.w, e.rect.h);
  const double mw = e.moduleWidth > 0 ? e.moduleWidth : side / m.size;
  const double x0 = e.rect.x + (e.rect.w - mw * m.size) / 2;
  const double y0 = e.rect.y + (e.rect.h - mw * m.size) / 2;
  for (int y = 0; y < m.size; ++y) {
    for (int x = 0; x < m.size;) {
      if (!m.at(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < m.size && m.at(x + run, y)) ++run;
      out.box({x0 + x * mw, y0 + y * mw, run * mw, mw});
      x += run;
    }
  }
}

}  // namespace

void barcodeItems(const Element& e, std::string_view value, std::string_view name, FontRef font, double lineHeight,
                  std::vector<PageItem>& out) {
  if (value.empty()) return;
  Items items{e, name, font, out};
  try {
    switch (e.symbology) {
      case Symbology::QrCode: qr(items, encodeQr(value)); break;
      case Symbology::Ean13: linear(items, encodeEan13(value), lineHeight); break;
      case Symbology::Interleaved2of5:
        linear(items, encodeInterleaved2of5(value, static_cast<int>(e.wideRatio + 0.5)), lineHeight);
        break;
      default: linear(items, encodeCode128(value, code128Set(e.symbology)), lineHeight); break;
    }
  } catch (const BarcodeError&) {
    // A value the symbology cannot hold prints no bars, as a blank field would.
  }
}

}  // namespace lumenar::report::detail
