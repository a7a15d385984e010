#pragma once
// The report preview window: the pages of a laid-out report shown one at a
// time as a picture, with page navigation, zoom, printing and saving. It draws
// through the report renderers, so a QGuiApplication must be running (the
// offscreen platform will do); the window itself is a headless form like any
// other, so scripts drive it and read the model it shows.
//
// Windows call preview(): modal, it returns when the user closes the preview;
// non-modal, the preview stays open on its own copy of the pages, owned by the
// application, and is freed when closed.
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/scroll_box.h"
#include "platform/report/page_model.h"

namespace lumenar::forms {
class Application;
}

namespace lumenar::report {
class Report;
}

namespace lumenar::report::preview {

// The print choice that prints into a PDF file instead of on a printer.
inline constexpr const char* kPrintToFile = "Arquivo PDF";
// What "Salvar" asks when the chosen name is a PNG file (300 offered).
inline constexpr const char* kPngDpiPrompt = "Resolução da imagem (pontos por polegada):";

enum class Zoom { FitWidth, Actual };

class ReportPreview : public forms::Form {
 public:
  static constexpr const char* kFormName = "ReportPreview";

  ReportPreview(forms::Application& app, PageModel model, std::string title = {}, std::string formName = kFormName);

  const PageModel& model() const { return model_; }
  // 0-based; the page the picture shows.
  int pageIndex() const { return page_; }
  // Shows the page from its top (or, with atEnd, scrolled to its bottom).
  void showPage(int index, bool atEnd = false);
  Zoom zoom() const { return zoom_; }
  void setZoom(Zoom z);
  // Dots per inch the shown page was drawn at.
  double dpi() const { return dpi_; }

  forms::Panel barra{*this, "barra"};
  forms::SpeedButton btprimeira{barra, "btprimeira"};
  forms::SpeedButton btanterior{barra, "btanterior"};
  forms::Label lpagina{barra, "lpagina"};
  forms::SpeedButton btproxima{barra, "btproxima"};
  forms::SpeedButton btultima{barra, "btultima"};
  forms::SpeedButton btlargura{barra, "btlargura"};
  forms::SpeedButton bt100{barra, "bt100"};
  forms::Button btimprimir{barra, "btimprimir"};
  forms::Button btsalvar{barra, "btsalvar"};
  forms::Button btfechar{barra, "btfechar"};
  forms::GroupBox gpimpressao{*this, "gpimpressao"};
  forms::Label limpressora{gpimpressao, "limpressora"};
  forms::ComboBox impressoras{gpimpressao, "impressoras"};
  forms::Label lcopias{gpimpressao, "lcopias"};
  forms::Edit copias{gpimpressao, "copias"};
  forms::Button btconfirmar{gpimpressao, "btconfirmar"};
  forms::Button btcancelar{gpimpressao, "btcancelar"};
  forms::ScrollBox fundo{*this, "fundo"};
  forms::Image imagem{fundo, "imagem"};

  // The name "Salvar" offers the spreadsheet format under ("Planilha CSV").
  void setSpreadsheetName(std::string name) { spreadsheetName_ = std::move(name); }

  void btimprimirClick();
  void btconfirmarClick();
  void btsalvarClick();

 private:
  void layoutControls();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  // Page Down and Page Up: a screenful down the page, then the next page.
  void pageDown();
  void pageUp();
  void render();
  double fitWidthDpi() const;

  PageModel model_;
  std::string title_;
  std::string spreadsheetName_ = "Planilha CSV";
  int page_ = 0;
  Zoom zoom_ = Zoom::FitWidth;
  double dpi_ = 96;
};

// Shows the pages; with modal, returns when the preview is closed.
void preview(forms::Application& app, PageModel model, bool modal = true, std::string title = {});
// The same, modal, with the spreadsheet format offered under its own name.
void previewWithSpreadsheet(forms::Application& app, PageModel model, std::string title, std::string spreadsheetName);
// Lays the report out with the fonts' own metrics, then shows it.
void preview(forms::Application& app, Report& report, bool modal = true, std::string title = {});

// Writes the pages to path in the format its extension names: .pdf, .png (one
// file per page, numbered "_2", "_3"... after the first, at pngDpi), .txt,
// .html or .csv; any other name gets ".pdf" appended. Returns the path of the
// (first) file. Each file is written a page at a time, whole or not at all: a
// failure throws FileWriteError ("Não foi possível gravar ...") and leaves an
// existing file as it was, and no temporary beside it.
std::string saveReport(const PageModel& model, const std::string& path, const std::string& title = {},
                       double pngDpi = 300);

}  // namespace lumenar::report::preview
