#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "platform/base/file_write.h"
#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

std::string pdfBytes(const PageModel& model, const std::string& title) {
  if (model.pages.empty()) throw RenderError("relatório sem páginas");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(QString::fromStdString(title));
  writer.setCreator("Lumenar");
  writer.setResolution(600);
  writer.setPageLayout(pageLayout(model.pages[0].width, model.pages[0].height));
  QPainter painter;
  if (!painter.begin(&writer)) throw RenderError("Não foi possível gerar o PDF");
  for (int i = 0; i < model.pageCount(); ++i) {
    if (i > 0) {
      const Page& pg = model.pages[static_cast<std::size_t>(i)];
      writer.setPageLayout(pageLayout(pg.width, pg.height));
      writer.newPage();
    }
    paintPage(model, i, painter, writer.resolution());
  }
  painter.end();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writePdf(const PageModel& model, const std::string& path, const std::string& title) {
  writeFileAtomically(path, pdfBytes(model, title));
}

}  // namespace lumenar::report::render
