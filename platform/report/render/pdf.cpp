#include <QPainter>
#include <QPdfWriter>

#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

void writePdf(const PageModel& model, const std::string& path, const std::string& title) {
  if (model.pages.empty()) throw RenderError("relatório sem páginas");
  QPdfWriter writer(QString::fromStdString(path));
  writer.setTitle(QString::fromStdString(title));
  writer.setCreator("Lumenar");
  writer.setResolution(600);
  writer.setPageLayout(pageLayout(model.pages[0].width, model.pages[0].height));
  QPainter painter;
  if (!painter.begin(&writer)) throw RenderError("Não foi possível gravar " + path);
  for (int i = 0; i < model.pageCount(); ++i) {
    if (i > 0) {
      const Page& pg = model.pages[static_cast<std::size_t>(i)];
      writer.setPageLayout(pageLayout(pg.width, pg.height));
      writer.newPage();
    }
    paintPage(model, i, painter, writer.resolution());
  }
  painter.end();
}

}  // namespace lumenar::report::render
