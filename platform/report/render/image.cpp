#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "platform/base/file_write.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

namespace {

QImage draw(const PageModel& model, int page, double dpi) {
  if (page < 0 || page >= model.pageCount()) throw RenderError("page out of range");
  const Page& pg = model.pages[static_cast<std::size_t>(page)];
  const double s = dpi / kUnitsPerInch;
  QImage image(static_cast<int>(std::ceil(pg.width * s)), static_cast<int>(std::ceil(pg.height * s)),
               QImage::Format_ARGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPage(model, page, painter, dpi);
  return image;
}

}  // namespace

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

std::string pngBytes(const PageModel& model, int page, double dpi) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!draw(model, page, dpi).save(&buffer, "PNG")) throw RenderError("Não foi possível gerar a imagem PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void savePng(const PageModel& model, int page, const std::string& path, double dpi) {
  writeFileAtomically(path, pngBytes(model, page, dpi));
}

}  // namespace lumenar::report::render
