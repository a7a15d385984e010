#include <QFontMetricsF>
#include <QImage>
#include <utility>
#include <vector>

#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

namespace {

// Measured ten times larger, so hinting at small sizes does not round widths.
constexpr double kOversize = 10;

class QtMetrics : public TextMetrics {
 public:
  QtMetrics() : device_(1, 1, QImage::Format_ARGB32) {
    const int dotsPerMeter = static_cast<int>(kUnitsPerInch / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
  }
  double width(const Font& font, std::string_view text) const override {
    return metrics(font).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) /
           kOversize;
  }
  double lineHeight(const Font& font) const override { return metrics(font).lineSpacing() / kOversize; }

 private:
  // A report measures every cell that may be wider than its element: the
  // metrics of its few fonts are made once per thread, not once a cell.
  const QFontMetricsF& metrics(const Font& font) const {
    thread_local std::vector<std::pair<Font, QFontMetricsF>> made;
    for (const auto& [f, m] : made)
      if (f == font) return m;
    if (made.size() >= 32) made.erase(made.begin());
    made.emplace_back(font, QFontMetricsF(toQFont(font, device_.logicalDpiY(), kUnitsPerInch * kOversize), &device_));
    return made.back().second;
  }
  QImage device_;
};

}  // namespace

const TextMetrics& fontMetrics() {
  static const QtMetrics metrics;
  return metrics;
}

}  // namespace lumenar::report::render
