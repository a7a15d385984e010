#pragma once
// Drawing a page model with Qt: PDF files, page images, printers, and the real
// font metrics to lay reports out with. Everything here needs a running
// QGuiApplication (the offscreen platform will do). This header includes no
// Qt header: a preview window passes its own QPainter by reference.
//
// What a preview needs: model.pageCount() and each page's size in layout
// units (1/96 inch), paintPage() at the zoom it shows, print(), and the savers
// below plus toPlainText/toHtml/toCsv of platform/report/export.h.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/byte_sink.h"
#include "platform/report/page_model.h"
#include "platform/report/text_metrics.h"

class QPainter;

namespace lumenar::report::render {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Paints page (0-based) with its top left at the painter's origin, dpi device
// pixels to the inch (96 draws layout units one to one).
void paintPage(const PageModel& model, int page, QPainter& painter, double dpi);

// A page as 32-bit ARGB pixels, row by row, on white.
struct PageImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t pixel(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};
PageImage renderPage(const PageModel& model, int page, double dpi = 96);

// Page images saved for people and other programs: fine enough that linear bar
// codes read.
inline constexpr double kPngDpi = 300;
// The PNG file of a page, written through a temporary as it is encoded (the
// old file stays whole when writing fails: FileWriteError).
void savePng(const PageModel& model, int page, const std::string& path, double dpi = kPngDpi);
// The PNG bytes of a page, into a sink (a file of a set of pages).
void writePng(const PageModel& model, int page, const ByteSink& out, double dpi = kPngDpi);

// The pages a PDF holds, in order: first to last (0-based; last -1: the
// model's last page), the whole run `copies` times over, collated.
struct PdfPages {
  int first = 0;
  int last = -1;
  int copies = 1;
};
// Every page at its own size, fonts embedded (texts extract as written),
// into a sink a page at a time, so a PDF of any length takes a page's worth
// of memory; the bytes whole (a mail's attachment); the file written as
// savePng writes its. A sink's failure stops the drawing and is thrown.
void writePdf(const PageModel& model, const ByteSink& out, const std::string& title = {}, const PdfPages& pages = {});
std::string pdfBytes(const PageModel& model, const std::string& title = {});
void writePdf(const PageModel& model, const std::string& path, const std::string& title = {},
              const PdfPages& pages = {});

enum class Duplex { None, LongEdge, ShortEdge };

struct PrintOptions {
  std::string printer;       // empty: the system's default printer
  int copies = 1;
  Duplex duplex = Duplex::None;
  int fromPage = 0;          // 1-based range; 0 prints from the first / to the last page
  int toPage = 0;
  std::string documentName;  // the job's name in the print queue
  std::string outputFile;    // set: the pages of the range, once per copy, into this PDF file (as writePdf) instead of a printer
};
void print(const PageModel& model, const PrintOptions& options);
std::vector<std::string> printerNames();
std::string defaultPrinterName();

// The fonts' own metrics, for layouts printed on paper.
const TextMetrics& fontMetrics();

}  // namespace lumenar::report::render
