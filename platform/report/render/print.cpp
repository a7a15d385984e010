/*
 * Prints a range of a page model through Qt, or writes it as a PDF when an output file is set.
 * Both ways share the same page range, worked out first. On a printer, the pages are drawn by
 * paintPage, as they are for the other outputs, each at its own size. The name queries need no
 * print job and can fill a list beforehand.
 */
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

std::vector<std::string> printerNames() {
  std::vector<std::string> out;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) out.push_back(name.toStdString());
  return out;
}

std::string defaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

void print(const PageModel& model, const PrintOptions& o) {
  if (model.pages.empty()) return;
  // Turns the 1-based range into 0-based indexes. On a model of 5 pages, 2 to 9 gives 1 to 4,
  // while a start at 6 gives 5 to 4 and prints nothing.
  const int first = std::max(o.fromPage, 1) - 1;
  const int last = (o.toPage > 0 ? std::min(o.toPage, model.pageCount()) : model.pageCount()) - 1;
  if (first > last) return;
  if (!o.outputFile.empty()) {
    // A file is written whole or not at all, like every other save; it holds
    // every copy a printer would have printed, collated.
    writePdf(model, o.outputFile, o.documentName, {.first = first, .last = last, .copies = o.copies});
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  const QString name = QString::fromStdString(o.printer.empty() ? defaultPrinterName() : o.printer);
  if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
    throw RenderError("Impressora \"" + name.toStdString() + "\" não encontrada");
  printer.setPrinterName(name);
  printer.setDocName(QString::fromStdString(o.documentName));
  // The loop below paints each page once; repeating them is left to the printer.
  printer.setCopyCount(std::max(o.copies, 1));
  printer.setDuplex(o.duplex == Duplex::LongEdge    ? QPrinter::DuplexLongSide
                    : o.duplex == Duplex::ShortEdge ? QPrinter::DuplexShortSide
                                                    : QPrinter::DuplexNone);
  // Puts the painter's origin at the paper's corner instead of the printable area's, as the page
  // model's coordinates expect.
  printer.setFullPage(true);
  printer.setPageLayout(pageLayout(model.pages[static_cast<std::size_t>(first)].width,
                                   model.pages[static_cast<std::size_t>(first)].height));
  QPainter painter;
  if (!painter.begin(&printer)) throw RenderError("Não foi possível iniciar a impressão");
  for (int i = first; i <= last; ++i) {
    if (i > first) {
      const Page& pg = model.pages[static_cast<std::size_t>(i)];
      // The layout must be set before newPage, since it applies to the page begun next.
      printer.setPageLayout(pageLayout(pg.width, pg.height));
      printer.newPage();
    }
    paintPage(model, i, painter, printer.resolution());
  }
  painter.end();
}

}  // namespace lumenar::report::render
