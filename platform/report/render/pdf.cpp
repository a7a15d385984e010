#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "platform/base/file_write.h"
#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"
#include "platform/report/render/sink_device.h"

namespace lumenar::report::render {

// Qt's PDF engine writes each page out when the next begins and keeps only
// the places of what it wrote, the fonts' glyphs and the pictures' numbers,
// so the device sees the file as it is made.
void writePdf(const PageModel& model, const ByteSink& out, const std::string& title, const PdfPages& pages) {
  if (model.pages.empty()) throw RenderError("relatório sem páginas");
  const int first = std::clamp(pages.first, 0, model.pageCount() - 1);
  const int last = pages.last < 0 ? model.pageCount() - 1 : std::clamp(pages.last, first, model.pageCount() - 1);
  SinkDevice device(out);
  QPdfWriter writer(&device);
  writer.setTitle(QString::fromStdString(title));
  writer.setCreator("Lumenar");
  writer.setResolution(600);
  writer.setPageLayout(pageLayout(model.pages[static_cast<std::size_t>(first)].width,
                                  model.pages[static_cast<std::size_t>(first)].height));
  QPainter painter;
  if (!painter.begin(&writer)) throw RenderError("Não foi possível gerar o PDF");
  bool started = false;
  for (int copy = 0; copy < std::max(pages.copies, 1) && !device.failed(); ++copy) {
    for (int i = first; i <= last && !device.failed(); ++i) {
      if (started) {
        const Page& pg = model.pages[static_cast<std::size_t>(i)];
        writer.setPageLayout(pageLayout(pg.width, pg.height));
        writer.newPage();
      }
      started = true;
      paintPage(model, i, painter, writer.resolution());
    }
  }
  painter.end();
  device.rethrow();
}

std::string pdfBytes(const PageModel& model, const std::string& title) {
  return bytesOf([&](const ByteSink& out) { writePdf(model, out, title); });
}

void writePdf(const PageModel& model, const std::string& path, const std::string& title, const PdfPages& pages) {
  writeFileAtomically(path, [&](const ByteSink& out) { writePdf(model, out, title, pages); });
}

}  // namespace lumenar::report::render
