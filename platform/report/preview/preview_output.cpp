// Saving and printing the previewed pages.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"

namespace lumenar::report::preview {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFilter =
    "Arquivo PDF (*.pdf)|*.pdf|Imagem PNG (*.png)|*.png|Texto (*.txt)|*.txt|Página HTML (*.html)|*.html|"
    "Planilha CSV (*.csv)|*.csv";

std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("Não foi possível gravar " + path.string());
}

fs::path numbered(const fs::path& path, int page) {
  if (page == 0) return path;
  fs::path p = path;
  p.replace_filename(path.stem().string() + "_" + std::to_string(page + 1) + path.extension().string());
  return p;
}

}  // namespace

std::string saveReport(const PageModel& model, const std::string& path, const std::string& title) {
  fs::path target(path);
  std::string ext = lowerExtension(target);
  if (ext == ".png") {
    for (int i = 0; i < model.pageCount(); ++i) render::savePng(model, i, numbered(target, i).string());
  } else if (ext == ".txt") {
    writeText(target, toPlainText(model));
  } else if (ext == ".html" || ext == ".htm") {
    writeText(target, toHtml(model, title));
  } else if (ext == ".csv") {
    writeText(target, toCsv(model));
  } else {
    if (ext != ".pdf") target += ".pdf";
    render::writePdf(model, target.string(), title);
  }
  return target.string();
}

void ReportPreview::btsalvarClick() {
  const std::string path = application().dialogs().saveFile(kSaveFilter, {}, "relatorio", "pdf");
  if (path.empty()) return;
  saveReport(model_, path, title_);
}

void ReportPreview::btimprimirClick() {
  impressoras.items().clear();
  for (const std::string& name : render::printerNames()) impressoras.items().add(name);
  impressoras.items().add(kPrintToFile);
  const int preferred = impressoras.items().indexOf(render::defaultPrinterName());
  impressoras.setItemIndex(preferred >= 0 ? preferred : 0);
  copias.setText("1");
  gpimpressao.setVisible(true);
  impressoras.setFocus();
}

void ReportPreview::btconfirmarClick() {
  forms::Dialogs& dialogs = application().dialogs();
  int copies = 0;
  try {
    std::size_t used = 0;
    copies = std::stoi(copias.text(), &used);
    if (used != copias.text().size()) copies = 0;
  } catch (const std::exception&) {
    copies = 0;
  }
  if (copies < 1) {
    dialogs.message("Número de cópias inválido");
    copias.setFocus();
    return;
  }
  render::PrintOptions options;
  options.copies = copies;
  options.documentName = title_.empty() ? "Lumenar" : title_;
  if (impressoras.text() == kPrintToFile) {
    options.outputFile = dialogs.saveFile("Arquivo PDF (*.pdf)|*.pdf", {}, "relatorio", "pdf");
    if (options.outputFile.empty()) return;
  } else {
    options.printer = impressoras.text();
  }
  gpimpressao.setVisible(false);
  render::print(model_, options);
}

}  // namespace lumenar::report::preview
