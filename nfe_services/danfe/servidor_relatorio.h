#pragma once
// The report side of the fiscal communication server: the settings a print
// component writes (template, data as JSON, printer, copies, duplex, export
// file and format, logo) and the four operations that draw the report with
// the report engine. The JSON (dataset_json.h) is read back into memory tables
// with their links and bound to the layout by set name.
//
// Layout handlers besides the engine's own: band "seCampo:F1;F2" prints only
// when one of the fields is not empty; band "primeiraPagina" prints on the
// first page only; element "grupos4:F" shows the field in
// groups of four characters; "dataHoraXml:F" an XML date-time as
// "dd/mm/aaaa hh:mm:ss"; an image element named "logotipo" receives the
// logo.
#include <string>

#include "platform/report/page_model.h"

namespace lumenar::forms {
class Application;
}

namespace lumenar::nfe {

struct TqelReportSettings {
  std::string Template;
  std::string Xml;
  std::string Params;
  std::string JsonData;
  std::string Printer;     // empty: the system's default; "*.pdf": that PDF file
  std::string ExportFile;
  int ExportFormat = 1;    // 1 PDF, 2 HTML
  int Copies = 1;
  int Duplex = 0;          // 0 none, 1 long edge (vertical), 2 short edge
  std::string Logo;
  std::string Title = "DANFE";
};

class TqelReportServer {
 public:
  TqelReportSettings ReportSettings;
  forms::Application* Aplicacao = nullptr;  // the preview's window; needed by preview and design

  // The report laid out with the fonts' own metrics.
  report::PageModel Montar();
  void PrintReport();
  void PreviewReport();
  void ExportReport();
  // No designer here: previews and names the layout file, which is plain text.
  void DesignReport();
};

}  // namespace lumenar::nfe
