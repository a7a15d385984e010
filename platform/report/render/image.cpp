#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "platform/base/file_write.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

namespace {

// Pages are drawn on a canvas kept from the page before, when it has the
// same size: a page at 300 dpi takes 35 MB, and fresh memory costs a page
// fault every 4 KB, which made up most of the time of saving a page.
QImage& canvas(int width, int height) {
  thread_local QImage kept;
  if (kept.width() != width || kept.height() != height)
    kept = QImage(width, height, QImage::Format_RGB32);  // white paper: no alpha to paint or to store
  return kept;
}

QImage draw(const PageModel& model, int page, double dpi) {
  if (page < 0 || page >= model.pageCount()) throw RenderError("page out of range");
  const Page& pg = model.pages[static_cast<std::size_t>(page)];
  const double s = dpi / kUnitsPerInch;
  QImage& image = canvas(static_cast<int>(std::ceil(pg.width * s)), static_cast<int>(std::ceil(pg.height * s)));
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPage(model, page, painter, dpi);
  painter.end();  // a copy of an image still painted on would be a deep one
  return image;
}


}  // namespace

void writePng(const PageModel& model, int page, const ByteSink& out, double dpi) {
  // The page is encoded into memory first (its compressed picture, smaller
  // than the canvas drawn): the PNG encoder drops its row buffer when a write
  // fails under it, so a full disk must meet our own write, not the encoder's.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  // zlib's fastest level (Qt's quality 80): a page at 300 dpi is written in
  // about two thirds of the default's time, at much the same size.
  constexpr int kFastPng = 80;
  if (!draw(model, page, dpi).save(&buffer, "PNG", kFastPng)) throw RenderError("Não foi possível gerar a imagem PNG");
  out(std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

PageImage renderPage(const PageModel& model, int page, double dpi) {
  const QImage image = draw(model, page, dpi);
  PageImage out;
  out.width = image.width();
  out.height = image.height();
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::copy(line, line + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

void savePng(const PageModel& model, int page, const std::string& path, double dpi) {
  writeFileAtomically(path, [&](const ByteSink& out) { writePng(model, page, out, dpi); });
}

}  // namespace lumenar::report::render
